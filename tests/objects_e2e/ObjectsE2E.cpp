/*
 * Configures the shared plugin-step fixture for the objects plugin and builds the byte sequences
 * that the tests compare with received object messages; IsObjectMessage is the filter by which the
 * fixture picks those messages out.
 */
#include "ObjectsE2E.h"

namespace objects_e2e
{
namespace
{
constexpr i32 kFirstObjectMessage = 208;
constexpr i32 kLastObjectMessage = 215;
} // namespace

bool IsObjectMessage(i32 nId)
{
    return nId >= kFirstObjectMessage && nId <= kLastObjectMessage;
}

namespace
{
const PluginStepKind kObjects = {
    "objects", DRUX_OBJECTS_PLUGIN, "[objects] ", "[object-event] ",
    IsObjectMessage, "object messages",
    false /* id lists */, true /* streamed in */, true /* cleared */};
} // namespace

ObjectsE2E::ObjectsE2E() : CPluginStepE2E(kObjects) {}

ByteVec QuaternionBytes(const CQuaternion& quat)
{
    return FloatBytes(quat.w) + FloatBytes(quat.z) + FloatBytes(quat.y) + FloatBytes(quat.x);
}

ByteVec StreamInBytes(u16 wId, u16 wModel, u8 byAlpha, const CVector& position)
{
    // In order: id, model, alpha, position, rotation, then two zero bytes for flags and motion.
    return U16Bytes(wId) + U16Bytes(wModel) + ByteVec{byAlpha} + VectorBytes(position.x, position.y, position.z) +
           QuaternionBytes(CQuaternion()) + ByteVec{0, 0};
}
} // namespace objects_e2e
