// The pickup writers. Numbers are big-endian; the stream-in position is the reversed block, the
// position message three floats, x first.
#pragma once

#include "math/Vector.h"
#include "messages/Recipient.h"
#include "network/MessageCatalogue.h"
#include "platform/Types.h"

/// What a client learns when a pickup streams in.
struct PickupStreamIn
{
    i32 nKey;
    u16 wModel; // the model's low 16 bits
    i32 nQuantity;
    CVector vecPosition;
    u8 byAlpha;
};

/// 216.
void SendPickupStreamInMessage(const PickupStreamIn& pickup, const MessageRecipient& to);
/// 217 (stream-out) or 220 (refresh, with the new key): the key alone.
void SendPickupKeyMessage(ServerMsg eId, i32 nKey, const MessageRecipient& to);
/// 218.
void SendPickupAlphaMessage(i32 nKey, u8 byAlpha, const MessageRecipient& to);
/// 219.
void SendPickupPositionMessage(i32 nKey, const CVector& vecPosition, const MessageRecipient& to);
