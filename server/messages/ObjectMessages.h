// The object writers: stream-in (208) with the motion under way, stream-out (209), alpha (210),
// flags (211), the rotation and the move over time (212, 213) and at once (214, 215). Numbers are
// big-endian; positions and rotations in blocks are reversed.
#pragma once

#include "math/Quaternion.h"
#include "math/Vector.h"
#include "messages/Recipient.h"
#include "network/MessageCatalogue.h"
#include "platform/Types.h"

// Bits of the stream-in message's motion byte.
constexpr u8 OBJECT_MOTION_MOVE = 0x01;
constexpr u8 OBJECT_MOTION_ROTATE = 0x02;

/// What a client learns when an object streams in; the times left and targets go only with their bit.
struct ObjectStreamIn
{
    u16 wId;
    u16 wModel;
    u8 byAlpha;
    CVector vecPosition;
    CQuaternion quatRotation;
    u8 byFlags;
    u8 byMotion;
    u32 dwMoveLeftMs;
    CVector vecMoveTo;
    u32 dwRotateLeftMs;
    CQuaternion quatRotateTo;
};

/// 208.
void SendObjectStreamInMessage(const ObjectStreamIn& object, const MessageRecipient& to);
/// 209: the object id alone.
void SendObjectStreamOutMessage(u16 wObjectId, const MessageRecipient& to);
/// 210: the alpha and the fade duration the client takes for it.
void SendObjectAlphaMessage(u16 wObjectId, u8 byAlpha, u16 wFadeMs, const MessageRecipient& to);
/// 211.
void SendObjectFlagsMessage(u16 wObjectId, u8 byFlags, const MessageRecipient& to);
/// 212: a rotation over time, from and to, with the low 16 bits of its duration.
void SendObjectRotateMessage(u16 wObjectId, u16 wDurationMs, const CQuaternion& quatFrom, const CQuaternion& quatTo,
                             const MessageRecipient& to);
/// 213: a move over time, from and to, with the low 16 bits of its duration.
void SendObjectMoveMessage(u16 wObjectId, u16 wDurationMs, const CVector& vecFrom, const CVector& vecTo,
                           const MessageRecipient& to);
/// 214: the rotation at once.
void SendObjectRotationMessage(u16 wObjectId, const CQuaternion& quatRotation, const MessageRecipient& to);
/// 215: the position at once.
void SendObjectPositionMessage(u16 wObjectId, const CVector& vecPosition, const MessageRecipient& to);
