/*
 * Writes a vehicle's full state for stream-in, and the short messages that carry its id alone or
 * with the damage bits. The short writers take the message id from the caller and do not check
 * that it fits the body they write.
 */
#include "messages/VehicleMessages.h"

#include "messages/BlockFields.h"

void SendVehicleStreamInMessage(const VehicleStreamIn& vehicle, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_VEHICLE_STREAM_IN);
    // The stream and the helpers given msg append to the same message, so the order of calls is
    // the field order.
    RakNet::BitStream& stream = msg.Stream();
    stream.Write(vehicle.wId);
    stream.Write(vehicle.wRespawnCount);
    stream.Write(vehicle.wModel);
    WriteVector(msg, vehicle.vecPosition);
    WriteQuaternion(msg, vehicle.quatRotation);
    stream.Write(vehicle.byColour1);
    stream.Write(vehicle.byColour2);
    stream.Write(vehicle.fHealth);
    stream.Write(vehicle.dwDamage);
    stream.Write(vehicle.byOptionFlags);
    stream.Write(vehicle.byFlagByte);
    SendToRecipient(msg, to);
}

void SendVehicleIdMessage(ServerMsg eId, u16 wVehicleId, const MessageRecipient& to)
{
    CMessageWriter msg(eId);
    msg.Stream().Write(wVehicleId);
    SendToRecipient(msg, to);
}

void SendVehicleDamageWordMessage(ServerMsg eId, u16 wVehicleId, u32 dwDamage, const MessageRecipient& to)
{
    CMessageWriter msg(eId);
    msg.Stream().Write(wVehicleId);
    msg.Stream().Write(dwDamage);
    SendToRecipient(msg, to);
}
