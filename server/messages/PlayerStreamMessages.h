// The writers of what one viewer learns when a player streams in or out, and of a player's public
// option bits.
#pragma once

#include "messages/Recipient.h"
#include "platform/Types.h"

/// A player as a viewer's client first sees it.
struct PlayerStreamInInfo
{
    u32 dwKey;
    u8 byTeam;
    u8 bySkin;
    u8 byAlpha;
    f32 fX;
    f32 fY;
    f32 fZ;
    f32 fHeading;
    u16 wOccupiedVehicle;
    u8 bySeat;        // 255 for none
    u16 wOptionFlags; // only the public bits are written
};

/// 156: key, team, skin, alpha, position (one reversed block), heading, vehicle, seat byte (0 for none,
/// else the seat + 1), public option bits.
void SendPlayerStreamInMessage(const PlayerStreamInInfo& info, const MessageRecipient& to);
/// 157: key.
void SendPlayerStreamOutMessage(u32 dwKey, const MessageRecipient& to);
/// 166: slot, public option bits.
void SendPlayerPublicOptionsMessage(u8 bySlot, u16 wOptionFlags, const MessageRecipient& to);
