// The vehicle record's writers: stream-in (233) and the messages that carry only the vehicle id
// (234 stream-out, 247 sync stop, 249 explosion), and those of the id and the damage bits (245, 248). Numbers are big-endian; the position and rotation
// are the reversed blocks.
#pragma once

#include "math/Quaternion.h"
#include "math/Vector.h"
#include "messages/Recipient.h"
#include "network/MessageCatalogue.h"
#include "platform/Types.h"

/// What a client learns when a vehicle streams in.
struct VehicleStreamIn
{
    u16 wId;
    u16 wRespawnCount;
    u16 wModel;
    CVector vecPosition;
    CQuaternion quatRotation;
    u8 byColour1;
    u8 byColour2;
    f32 fHealth;
    u32 dwDamage;
    u8 byOptionFlags; // with bit 0x80 while wrecked
    u8 byFlagByte;
};

/// 233.
void SendVehicleStreamInMessage(const VehicleStreamIn& vehicle, const MessageRecipient& to);
/// 234, 247 or 249: the vehicle id alone.
void SendVehicleIdMessage(ServerMsg eId, u16 wVehicleId, const MessageRecipient& to);
/// 245 (damage to the sync source) or 248 (sync start): the vehicle id and its damage bits.
void SendVehicleDamageWordMessage(ServerMsg eId, u16 wVehicleId, u32 dwDamage, const MessageRecipient& to);
