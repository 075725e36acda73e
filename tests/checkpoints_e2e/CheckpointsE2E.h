// What the checkpoint tests against the real server share: the server with the checkpoints test
// plugin, two spawned players near the spawn point, the plugin's commands and the checkpoint
// messages received.
#pragma once

#include "harness/PluginStepE2E.h"
#include "harness/ServerProcess.h"
#include "netclient/JoinClient.h"
#include "netclient/WireBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace checkpoints_e2e
{
typedef std::vector<u8> ByteVec;

/// The shared waits, by the names the tests use.
constexpr int kWaitMs = kStepWaitMs;
constexpr int kQuietMs = kStepQuietMs;

/// The checkpoint messages (228 to 231).
bool IsCheckpointMessage(i32 nId);

/// A joined, spawned client with its key.
struct CheckpointPlayer : CStepPlayer
{
    /// The checkpoint messages received so far, in order.
    std::vector<NetMessage> CheckpointMessages() const { return Matching(IsCheckpointMessage); }
};

typedef ExpectedMessage Expected;

/// The server with the checkpoints plugin; A and B joined and spawned, and quiet. Command and Step
/// answer with the "[checkpoints] " lines, CountEvents counts "[checkpoint-event] TEXT".
class CheckpointsE2E : public CPluginStepE2E<CheckpointPlayer>
{
protected:
    CheckpointsE2E();
};

/// 228's payload.
ByteVec CreateBytes(u16 wId, u8 bySphere, float x, float y, float z, const ByteVec& colour, float fRadius);
/// 186's payload: the id and the entered bit.
ByteVec ReportBytes(u16 wId, bool bEntered);
} // namespace checkpoints_e2e
