/*
 * Builds the messages for a player's death, the spectate target and the answers that consist of an
 * id alone.
 */
#include "messages/PlayerLifeMessages.h"

#include "messages/WorldMessages.h"
#include "network/MessageWriter.h"

void SendPlayerDeathMessage(u32 dwKey, u8 byReason, u8 byKillerSlot, u8 byBodyPart, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_PLAYER_DEATH);
    RakNet::BitStream& stream = msg.Stream();
    stream.Write((i32)dwKey);
    stream.Write(byReason);
    stream.Write(byKillerSlot);
    stream.Write(byBodyPart);
    SendToRecipient(msg, to);
}

void SendSpectateTargetMessage(i32 nTargetKey, const MessageRecipient& to)
{
    // The cast keeps the bits, so -1 for nobody travels as 0xFFFFFFFF in the same four bytes.
    SendU32Message(ServerMsg::ID_SPECTATE_TARGET, (u32)nTargetKey, to);
}

void SendEmptyMessage(ServerMsg eId, const MessageRecipient& to)
{
    CMessageWriter msg(eId);
    SendToRecipient(msg, to);
}
