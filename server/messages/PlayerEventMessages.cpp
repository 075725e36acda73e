/*
 * Builds the relayed player events, the scoreboard and the removal of a weapon. Each function
 * writes plain values in a fixed order and sends them to the given recipient, keeping no state.
 */
#include "messages/PlayerEventMessages.h"

#include "network/MessageWriter.h"

void SendPlayerEvent168Message(u32 dwKey, u8 byFirst, u8 bySecond, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_PLAYER_EVENT_168);
    RakNet::BitStream& stream = msg.Stream();
    stream.Write((i32)dwKey);
    stream.Write(byFirst);
    stream.Write(bySecond);
    SendToRecipient(msg, to);
}

void SendPlayerEvent169Message(u32 dwKey, u32 dwValue, u8 byFirst, u8 bySecond, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_PLAYER_EVENT_169);
    RakNet::BitStream& stream = msg.Stream();
    stream.Write((i32)dwKey);
    stream.Write(dwValue);
    stream.Write(byFirst);
    stream.Write(bySecond);
    SendToRecipient(msg, to);
}

void SendPlayerEvent172Message(u32 dwKey, u8 byFirst, u8 bySecond, u8 byThird, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_PLAYER_EVENT_172);
    RakNet::BitStream& stream = msg.Stream();
    stream.Write((i32)dwKey);
    stream.Write(byFirst);
    stream.Write(bySecond);
    stream.Write(byThird);
    SendToRecipient(msg, to);
}

void SendScoreboardMessage(u8 byCount, bool bAdmin, const ScoreboardEntry* pEntries, u32 nEntries,
                           const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_SCOREBOARD);
    RakNet::BitStream& stream = msg.Stream();
    // The count byte goes out as given and is not derived from nEntries, which alone bounds the
    // loop.
    stream.Write(byCount);
    // The cast makes this a whole byte, since RakNet writes a bool as a single bit. It comes
    // before the entries because it tells their size: 9 bytes each without the address, 13 with
    // it.
    stream.Write((u8)(bAdmin ? 1 : 0));
    // A null list writes no entries, whatever nEntries says.
    for (u32 i = 0; pEntries && i < nEntries; ++i)
    {
        stream.Write(pEntries[i].bySlot);
        stream.Write(pEntries[i].nScore);
        stream.Write(pEntries[i].dwPing);
        // One flag covers the whole message, so everyone in the recipient gets the addresses when
        // it is set.
        if (bAdmin)
            stream.Write(pEntries[i].dwAddress);
    }
    SendToRecipient(msg, to);
}

void SendRemoveWeaponMessage(u32 dwCounter, u8 byWeapon, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_REMOVE_WEAPON);
    msg.Stream().Write(dwCounter);
    msg.Stream().Write(byWeapon);
    SendToRecipient(msg, to);
}
