/*
 * Builds one message per checkpoint event and hands it to the recipient. Each writer starts with
 * the checkpoint id, and the order of the writes is the wire layout, so it must not change.
 */
#include "messages/CheckpointMessages.h"

#include "messages/BlockFields.h"

namespace
{
void WriteColour(RakNet::BitStream& stream, const CheckpointColour& colour)
{
    // Written byte by byte, red first, which fixes the order independently of how the struct is
    // laid out.
    stream.Write(colour.byRed);
    stream.Write(colour.byGreen);
    stream.Write(colour.byBlue);
    stream.Write(colour.byAlpha);
}
} // namespace

void SendCheckpointCreateMessage(const CheckpointCreate& checkpoint, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_CHECKPOINT_CREATE);
    RakNet::BitStream& stream = msg.Stream();
    stream.Write(checkpoint.wId);
    stream.Write(checkpoint.bySphere);
    // The reversed block puts z first, unlike the x-first fields of the position update.
    WriteVector(msg, checkpoint.vecPosition);
    WriteColour(stream, checkpoint.colour);
    stream.Write(checkpoint.fRadius);
    SendToRecipient(msg, to);
}

void SendCheckpointDestroyMessage(u16 wId, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_CHECKPOINT_DESTROY);
    msg.Stream().Write(wId);
    SendToRecipient(msg, to);
}

void SendCheckpointPositionMessage(u16 wId, const CVector& vecPosition, const MessageRecipient& to)
{
    // Shares its message id with the radius form, and no form byte is written: only the length
    // tells them apart, 14 bytes after the message id here against 6 there.
    CMessageWriter msg(ServerMsg::ID_CHECKPOINT_UPDATE);
    msg.Stream().Write(wId);
    WriteVectorFields(msg, vecPosition);
    SendToRecipient(msg, to);
}

void SendCheckpointRadiusMessage(u16 wId, f32 fRadius, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_CHECKPOINT_UPDATE);
    msg.Stream().Write(wId);
    msg.Stream().Write(fRadius);
    SendToRecipient(msg, to);
}

void SendCheckpointColourMessage(u16 wId, const CheckpointColour& colour, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_CHECKPOINT_COLOUR);
    msg.Stream().Write(wId);
    WriteColour(msg.Stream(), colour);
    SendToRecipient(msg, to);
}
