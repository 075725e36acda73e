/*
 * Ties the shared plugin test harness to the checkpoint plugin and its messages, and builds the
 * payloads the tests compare with or send.
 */
#include "CheckpointsE2E.h"

namespace checkpoints_e2e
{
bool IsCheckpointMessage(i32 nId)
{
    return nId >= 228 && nId <= 231;
}

namespace
{
const PluginStepKind kCheckpoints = {
    "checkpoints", DRUX_CHECKPOINTS_PLUGIN, "[checkpoints] ", "[checkpoint-event] ",
    IsCheckpointMessage, "checkpoint messages",
    false /* id lists */, false /* streamed in */, false /* cleared */};
} // namespace

CheckpointsE2E::CheckpointsE2E() : CPluginStepE2E(kCheckpoints) {}

ByteVec CreateBytes(u16 wId, u8 bySphere, float x, float y, float z, const ByteVec& colour, float fRadius)
{
    return U16Bytes(wId) + ByteVec{bySphere} + VectorBytes(x, y, z) + colour + FloatBytes(fRadius);
}

ByteVec ReportBytes(u16 wId, bool bEntered)
{
    // The flag is a single bit at the top of its byte, so entering id 0 ends in 0x80.
    return U16Bytes(wId) + ByteVec{(u8)(bEntered ? 0x80 : 0x00)};
}
} // namespace checkpoints_e2e
