#include "messages/PlayerMessages.h"

#include "network/ConnectionId.h"
#include "network/MessageWriter.h"
#include "network/Network.h"

#include <cstdio>

void FormatConnectionAddress(i32 nSlot, char* szBuffer, u32 nSize)
{
    GetSlotConnectionId(nSlot).FormatAddress(szBuffer, nSize);
}

void SendJoinAcceptedMessage(const JoinAcceptedInfo& info, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_JOIN_ACCEPTED);
    RakNet::BitStream& stream = msg.Stream();
    stream.Write((i32)info.dwKey);
    for (u32 i = 0; i < 4; ++i)
        stream.Write(info.pfWorldBounds[i]);
    msg.WriteShortText(info.szServerName);
    msg.WriteShortText(info.szPlayerName);
    // The store's content list joins here with the store; until then it is empty.
    stream.Write((u8)0);
    SendToRecipient(msg, to);
}

void SendJoinRejectedMessage(u8 byReason, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_JOIN_REJECTED);
    msg.Stream().Write(byReason);
    SendToRecipient(msg, to);
}

void SendPlayerJoinedMessage(const PlayerJoinedInfo& info, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_PLAYER_JOINED);
    RakNet::BitStream& stream = msg.Stream();
    stream.Write((i32)info.dwKey);
    stream.Write(info.dwColour);
    stream.Write(info.wOptionFlags);
    msg.WriteShortText(info.szName);
    SendToRecipient(msg, to);
}

void SendPlayerLeftMessage(u32 dwKey, u8 byReason, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_PLAYER_LEFT);
    msg.Stream().Write((i32)dwKey);
    msg.Stream().Write(byReason);
    SendToRecipient(msg, to);
}

void SendPlayerOptionsMessage(u16 wOptionFlags, u8 byFlagByte, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_PLAYER_OPTIONS);
    msg.Stream().Write(wOptionFlags);
    msg.Stream().Write(byFlagByte);
    SendToRecipient(msg, to);
}

void SendPlayerNameMessage(u32 dwKey, const char* szName, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_PLAYER_NAME);
    msg.Stream().Write((i32)dwKey);
    msg.WriteShortText(szName);
    SendToRecipient(msg, to);
}

void SendKickNoticeMessage(u8 byKind, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_KICK_NOTICE);
    msg.Stream().Write(byKind);
    SendToRecipient(msg, to);
}
