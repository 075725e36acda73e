/*
 * Builds the messages about one player's joining, leaving, options, name and kick, and prepares
 * the content list a joining client receives. SelectJoinContent filters the store's list first;
 * its result is then passed in JoinAcceptedInfo and written as the last part of the accepted
 * message. The writer checks the list's limits again for itself, so the count and the entries
 * agree even for an unfiltered list.
 */
#include "messages/PlayerMessages.h"

#include "network/ConnectionId.h"
#include "network/MessageWriter.h"
#include "network/Network.h"
#include "store/ServerFileList.h"

#include <cstdio>
#include <cstring>

// A name the list can carry is shorter than this: its length goes in one byte.
constexpr u32 JOIN_CONTENT_NAME_LIMIT = 256;

void FormatConnectionAddress(i32 nSlot, char* szBuffer, u32 nSize)
{
    GetSlotConnectionId(nSlot).FormatAddress(szBuffer, nSize);
}

void SelectJoinContent(const std::vector<ContentFileRef>& all, std::vector<ContentFileRef>& out)
{
    // Clearing first means the two arguments must be different vectors; with the same one the
    // source would be empty before the loop.
    out.clear();
    for (const ContentFileRef& entry : all)
    {
        // Only accepted entries count towards the limit, so skipped ones do not use up room.
        if (out.size() >= JOIN_CONTENT_MAX_ENTRIES)
            break;
        // strnlen stops after 256 bytes: a name of 255 passes, while one of 256 or more returns
        // the limit and is left out.
        if (entry.pDigest && entry.szName && strnlen(entry.szName, JOIN_CONTENT_NAME_LIMIT) < JOIN_CONTENT_NAME_LIMIT)
            out.push_back(entry);
    }
}

namespace
{
/// The count, then each entry's digest and name. Whatever the list holds, no more entries are
/// written than the count says.
void WriteJoinContent(CMessageWriter& msg, const std::vector<ContentFileRef>* pContent)
{
    u32 nCount = pContent ? (u32)pContent->size() : 0;
    // The cap must come before the cast to a byte, which would turn 300 into 44 while the loop
    // still wrote 300 entries.
    if (nCount > JOIN_CONTENT_MAX_ENTRIES)
        nCount = JOIN_CONTENT_MAX_ENTRIES;
    msg.Stream().Write((u8)nCount);
    for (u32 i = 0; i < nCount; ++i)
    {
        const ContentFileRef& entry = (*pContent)[i];
        static const u8 s_abNoDigest[SHA1_DIGEST_SIZE] = {};
        // A missing digest is replaced by zeros of the same length, so the name after it stays
        // where the reader expects it.
        msg.Stream().Write((const char*)(entry.pDigest ? entry.pDigest : s_abNoDigest), SHA1_DIGEST_SIZE);
        msg.WriteShortText(entry.szName);
    }
}
} // namespace

void SendJoinAcceptedMessage(const JoinAcceptedInfo& info, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_JOIN_ACCEPTED);
    RakNet::BitStream& stream = msg.Stream();
    stream.Write((i32)info.dwKey);
    // Reads four floats without a null check, so the pointer must refer to a full set of bounds.
    for (u32 i = 0; i < 4; ++i)
        stream.Write(info.pfWorldBounds[i]);
    msg.WriteShortText(info.szServerName);
    msg.WriteShortText(info.szPlayerName);
    WriteJoinContent(msg, info.pContent);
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
