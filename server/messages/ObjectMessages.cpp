/*
 * Builds the messages that show, hide and change an object on clients. Each public function fills
 * a message writer in a fixed field order and hands it to the recipient helper; nothing is kept
 * between calls. The four position and rotation messages go through two templates, one for changes
 * at once and one for changes over time, which differ by message id and by the type of their
 * blocks.
 */
#include "messages/ObjectMessages.h"

#include "messages/BlockFields.h"

namespace
{
// The two overloads let the templates below pick the vector or quaternion layout from the
// argument's type. They stand above the templates so that ordinary name lookup finds them there.
void WriteBlock(CMessageWriter& msg, const CVector& vec)
{
    WriteVector(msg, vec);
}

void WriteBlock(CMessageWriter& msg, const CQuaternion& quat)
{
    WriteQuaternion(msg, quat);
}

/// 214 and 215: the id and one block.
template <class TBlock>
void SendIdAndBlock(ServerMsg eId, u16 wObjectId, const TBlock& block, const MessageRecipient& to)
{
    // The id is not checked against the block's type, so the caller must pair them: 214 with a
    // quaternion, 215 with a vector.
    CMessageWriter msg(eId);
    msg.Stream().Write(wObjectId);
    WriteBlock(msg, block);
    SendToRecipient(msg, to);
}

/// 212 and 213: the id, the duration and the blocks of the start and the target.
template <class TBlock>
void SendIdDurationAndBlocks(ServerMsg eId, u16 wObjectId, u16 wDurationMs, const TBlock& from, const TBlock& target,
                             const MessageRecipient& to)
{
    CMessageWriter msg(eId);
    msg.Stream().Write(wObjectId);
    // Two bytes on the wire, at most 65535 ms. A longer duration passed by a caller loses its high
    // bits: 70000 would arrive as 4464.
    msg.Stream().Write(wDurationMs);
    WriteBlock(msg, from);
    WriteBlock(msg, target);
    SendToRecipient(msg, to);
}
} // namespace

void SendObjectStreamInMessage(const ObjectStreamIn& object, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_OBJECT_STREAM_IN);
    RakNet::BitStream& stream = msg.Stream();
    stream.Write(object.wId);
    stream.Write(object.wModel);
    stream.Write(object.byAlpha);
    WriteVector(msg, object.vecPosition);
    WriteQuaternion(msg, object.quatRotation);
    stream.Write(object.byFlags);
    stream.Write(object.byMotion);
    // The motion byte has gone out just before, so the reader knows which parts follow. With 0x03
    // both do, the move first; with 0x02 only the rotation; with 0 the message ends here. The move
    // and rotate fields are not read unless their bit is set, so they need no value then.
    if (object.byMotion & OBJECT_MOTION_MOVE)
    {
        // The time left takes four bytes here, unlike the two-byte duration of 212 and 213.
        stream.Write(object.dwMoveLeftMs);
        WriteVector(msg, object.vecMoveTo);
    }
    if (object.byMotion & OBJECT_MOTION_ROTATE)
    {
        stream.Write(object.dwRotateLeftMs);
        WriteQuaternion(msg, object.quatRotateTo);
    }
    SendToRecipient(msg, to);
}

void SendObjectStreamOutMessage(u16 wObjectId, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_OBJECT_STREAM_OUT);
    msg.Stream().Write(wObjectId);
    SendToRecipient(msg, to);
}

void SendObjectAlphaMessage(u16 wObjectId, u8 byAlpha, u16 wFadeMs, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_OBJECT_ALPHA);
    msg.Stream().Write(wObjectId);
    msg.Stream().Write(byAlpha);
    msg.Stream().Write(wFadeMs);
    SendToRecipient(msg, to);
}

void SendObjectFlagsMessage(u16 wObjectId, u8 byFlags, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_OBJECT_FLAGS);
    msg.Stream().Write(wObjectId);
    msg.Stream().Write(byFlags);
    SendToRecipient(msg, to);
}

void SendObjectRotateMessage(u16 wObjectId, u16 wDurationMs, const CQuaternion& quatFrom, const CQuaternion& quatTo,
                             const MessageRecipient& to)
{
    SendIdDurationAndBlocks(ServerMsg::ID_OBJECT_ROTATE, wObjectId, wDurationMs, quatFrom, quatTo, to);
}

void SendObjectMoveMessage(u16 wObjectId, u16 wDurationMs, const CVector& vecFrom, const CVector& vecTo,
                           const MessageRecipient& to)
{
    SendIdDurationAndBlocks(ServerMsg::ID_OBJECT_MOVE, wObjectId, wDurationMs, vecFrom, vecTo, to);
}

void SendObjectRotationMessage(u16 wObjectId, const CQuaternion& quatRotation, const MessageRecipient& to)
{
    SendIdAndBlock(ServerMsg::ID_OBJECT_ROTATION, wObjectId, quatRotation, to);
}

void SendObjectPositionMessage(u16 wObjectId, const CVector& vecPosition, const MessageRecipient& to)
{
    SendIdAndBlock(ServerMsg::ID_OBJECT_POSITION, wObjectId, vecPosition, to);
}
