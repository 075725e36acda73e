// The writers of the messages about one player: join information, departure, options, name and the
// kick notice. Plain values in, so the world never touches a bit stream.
#pragma once

#include "messages/Recipient.h"
#include "platform/Types.h"

#include <vector>

struct ContentFileRef;

/// Kind byte of the kick notice.
enum KickNoticeKind : u8
{
    KICK_NOTICE_KICKED = 0,
    KICK_NOTICE_BANNED = 1,
};

/// The connection's IPv4 address as "a.b.c.d" (first octet in the address word's lowest byte).
void FormatConnectionAddress(i32 nSlot, char* szBuffer, u32 nSize);

/// Most entries the content list of 175 carries: its count is one byte.
constexpr u32 JOIN_CONTENT_MAX_ENTRIES = 255;

/// The entries of the store's list that 175 can carry, in list order: names shorter than 256
/// bytes (their length is one byte), at most 255 of them. The pointers stay the store's.
void SelectJoinContent(const std::vector<ContentFileRef>& all, std::vector<ContentFileRef>& out);

/// What a joining player's client learns first.
struct JoinAcceptedInfo
{
    u32 dwKey;
    const f32* pfWorldBounds; // four values: max x, min x, max y, min y
    const char* szServerName; // cut to 255 bytes
    const char* szPlayerName; // cut to 255 bytes
    const std::vector<ContentFileRef>* pContent; // as SelectJoinContent gives it; null: none
};

/// 175: key, world bounds, server name, player name, content list (digest and name of each entry;
/// the count byte always equals the entries written).
void SendJoinAcceptedMessage(const JoinAcceptedInfo& info, const MessageRecipient& to);

/// 176: the reason a join request was refused.
void SendJoinRejectedMessage(u8 byReason, const MessageRecipient& to);

/// What other clients learn of a player that joins.
struct PlayerJoinedInfo
{
    u32 dwKey;
    u32 dwColour;
    u16 wOptionFlags;
    const char* szName; // cut to 255 bytes
};

/// 152: key, colour, option bits, name.
void SendPlayerJoinedMessage(const PlayerJoinedInfo& info, const MessageRecipient& to);
/// 153: key, reason.
void SendPlayerLeftMessage(u32 dwKey, u8 byReason, const MessageRecipient& to);
/// 194: all option bits, flag byte.
void SendPlayerOptionsMessage(u16 wOptionFlags, u8 byFlagByte, const MessageRecipient& to);
/// 154: key, name (cut to 255 bytes).
void SendPlayerNameMessage(u32 dwKey, const char* szName, const MessageRecipient& to);
/// 179: kind.
void SendKickNoticeMessage(u8 byKind, const MessageRecipient& to);
