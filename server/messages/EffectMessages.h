// The area effects family: explosions (201) and sounds (202).
#pragma once

#include "messages/Recipient.h"
#include "network/MessageCatalogue.h"
#include "platform/Types.h"

/// Message 201.
struct ExplosionMessage
{
    u8 byType;
    f32 fX; // a world position, or an offset from the vehicle when wVehicleId is not 0
    f32 fY;
    f32 fZ;
    i32 nResponsibleKey; // the key of the responsible player, -1 for none
    u8 byFlag;
    u16 wVehicleId;
};
void SendExplosionMessage(const ExplosionMessage& explosion, const MessageRecipient& to);

/// Message 202: u16 sound, then x, y, z.
void SendSoundMessage(u16 wSound, f32 fX, f32 fY, f32 fZ, const MessageRecipient& to);
