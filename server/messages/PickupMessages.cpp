/*
 * Builds the pickup messages, each by writing its fields in order into a fresh writer and sending
 * it to the recipient. Pickups are named by a signed 32-bit key throughout.
 */
#include "messages/PickupMessages.h"

#include "messages/BlockFields.h"

void SendPickupStreamInMessage(const PickupStreamIn& pickup, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_PICKUP_STREAM_IN);
    RakNet::BitStream& stream = msg.Stream();
    stream.Write(pickup.nKey);
    stream.Write(pickup.wModel);
    stream.Write(pickup.nQuantity);
    WriteVector(msg, pickup.vecPosition);
    stream.Write(pickup.byAlpha);
    SendToRecipient(msg, to);
}

// Stream-out and refresh share this layout, so the id alone tells them apart; it is not checked
// here.
void SendPickupKeyMessage(ServerMsg eId, i32 nKey, const MessageRecipient& to)
{
    CMessageWriter msg(eId);
    msg.Stream().Write(nKey);
    SendToRecipient(msg, to);
}

void SendPickupAlphaMessage(i32 nKey, u8 byAlpha, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_PICKUP_ALPHA);
    msg.Stream().Write(nKey);
    msg.Stream().Write(byAlpha);
    SendToRecipient(msg, to);
}

void SendPickupPositionMessage(i32 nKey, const CVector& vecPosition, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_PICKUP_POSITION);
    msg.Stream().Write(nKey);
    // Not interchangeable with the WriteVector of the stream-in message: the two put the
    // components in opposite order.
    WriteVectorFields(msg, vecPosition);
    SendToRecipient(msg, to);
}
