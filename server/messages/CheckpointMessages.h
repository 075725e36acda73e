// The checkpoint writers: create (228), destroy (229), the two forms of update (230) and the colour
// (231). Numbers are big-endian; the position of 228 is the reversed block, while 230 carries x, y, z
// as three floats in that order.
#pragma once

#include "math/Vector.h"
#include "messages/Recipient.h"
#include "network/MessageCatalogue.h"
#include "platform/Types.h"

/// A checkpoint's colour as it is stored and sent.
struct CheckpointColour
{
    u8 byRed;
    u8 byGreen;
    u8 byBlue;
    u8 byAlpha;
};

/// What a client learns when a checkpoint streams in.
struct CheckpointCreate
{
    u16 wId;
    u8 bySphere; // 0 or 1
    CVector vecPosition;
    CheckpointColour colour;
    f32 fRadius;
};

/// 228.
void SendCheckpointCreateMessage(const CheckpointCreate& checkpoint, const MessageRecipient& to);
/// 229: the id alone.
void SendCheckpointDestroyMessage(u16 wId, const MessageRecipient& to);
/// 230, position form: the id, then x, y, z.
void SendCheckpointPositionMessage(u16 wId, const CVector& vecPosition, const MessageRecipient& to);
/// 230, radius form: the id, then the radius.
void SendCheckpointRadiusMessage(u16 wId, f32 fRadius, const MessageRecipient& to);
/// 231.
void SendCheckpointColourMessage(u16 wId, const CheckpointColour& colour, const MessageRecipient& to);
