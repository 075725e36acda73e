/*
 * Each writer puts the vehicle id first, then the new value, and sends the message. Where several
 * messages share a body, one function serves them all and the caller's message id alone tells the
 * client what the value means.
 */
#include "messages/VehicleSetterMessages.h"

#include "messages/BlockFields.h"

void SendVehicleVectorMessage(ServerMsg eId, u16 wVehicleId, const CVector& vec, const MessageRecipient& to)
{
    CMessageWriter msg(eId);
    msg.Stream().Write(wVehicleId);
    WriteVector(msg, vec);
    SendToRecipient(msg, to);
}

void SendVehicleRotationMessage(u16 wVehicleId, const CQuaternion& quat, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_VEHICLE_ROTATION);
    msg.Stream().Write(wVehicleId);
    WriteQuaternion(msg, quat);
    SendToRecipient(msg, to);
}

// The bytes go out in argument order and their meaning depends on eId, so swapped arguments go
// unnoticed here.
void SendVehicleBytePairMessage(ServerMsg eId, u16 wVehicleId, u8 byFirst, u8 bySecond, const MessageRecipient& to)
{
    CMessageWriter msg(eId);
    RakNet::BitStream& stream = msg.Stream();
    stream.Write(wVehicleId);
    stream.Write(byFirst);
    stream.Write(bySecond);
    SendToRecipient(msg, to);
}

void SendVehicleHealthMessage(u16 wVehicleId, f32 fHealth, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_VEHICLE_HEALTH);
    msg.Stream().Write(wVehicleId);
    // Written as a plain stream number, not as a reversed block like the vectors and rotations.
    msg.Stream().Write(fHealth);
    SendToRecipient(msg, to);
}


void SendVehicleRadioMessage(u16 wVehicleId, u8 byStation, bool bLocked, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_VEHICLE_RADIO);
    RakNet::BitStream& stream = msg.Stream();
    stream.Write(wVehicleId);
    stream.Write(byStation);
    stream.Write(bLocked); // a single bit, nothing padded after it
    SendToRecipient(msg, to);
}
