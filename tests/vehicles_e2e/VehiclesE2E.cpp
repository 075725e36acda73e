/*
 * Tells the shared step harness which plugin, line prefixes and message filter the vehicle tests
 * use, and builds the expected payload bytes that those tests compare with what the clients
 * received.
 */
#include "VehiclesE2E.h"

namespace vehicles_e2e
{
namespace
{
const PluginStepKind kVehicles = {
    "vehicles", DRUX_VEHICLES_PLUGIN, "[vehicles] ", "[vehicle-event] ",
    IsVehicleMessage, "vehicle messages",
    false /* id lists */, true /* streamed in */, true /* cleared */};
} // namespace

bool IsVehicleMessage(i32 nId)
{
    // Ids 238 to 243 and 245 go to the sync source alone, so they stay out of the lists a step
    // compares; the driver tests filter them by id.
    switch (nId)
    {
    case 233: // stream in
    case 234: // stream out
    case 235: // position
    case 236: // rotation
    case 237: // colours
    case 244: // health
    case 246: // flags
    case 249: // explosion
    case 250: // radio
        return true;
    default:
        return false;
    }
}

VehiclesE2E::VehiclesE2E() : CPluginStepE2E(kVehicles) {}

ByteVec QuaternionBytes(const CQuaternion& quat)
{
    return FloatBytes(quat.w) + FloatBytes(quat.z) + FloatBytes(quat.y) + FloatBytes(quat.x);
}

ByteVec StreamInBytes(u16 wId, u16 wRespawnCount, u16 wModel, const CVector& position, const CQuaternion& rotation,
                      u8 byColour1, u8 byColour2)
{
    // The last two bytes are the options and the flag byte.
    return U16Bytes(wId) + U16Bytes(wRespawnCount) + U16Bytes(wModel) + VectorBytes(position.x, position.y, position.z) +
           QuaternionBytes(rotation) + ByteVec{byColour1, byColour2} + FloatBytes(1000.0f) + U32Bytes(0) +
           ByteVec{0, 0};
}
} // namespace vehicles_e2e
