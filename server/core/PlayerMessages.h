// The writers of the messages about one player that the player record sends: join information,
// departure, options, name and the kick notice. They keep the networking library out of the world.
#pragma once

#include "platform/Types.h"

class CPlayer;

/// Kind byte of the kick notice.
enum KickNoticeKind : u8
{
    KICK_NOTICE_KICKED = 0,
    KICK_NOTICE_BANNED = 1,
};

/// The connection's IPv4 address as "a.b.c.d" (first octet in the address word's lowest byte).
void FormatConnectionAddress(i32 nSlot, char* szBuffer, u32 nSize);

/// 152 about the subject to one slot, or to every slot except the subject's with -1.
void SendPlayerJoinedMessage(const CPlayer& subject, i32 nReceiverSlot);
/// 153 (key, reason) to every slot except the subject's.
void SendPlayerLeftMessage(const CPlayer& subject, u8 byReason);
/// 194 (all option bits, flag byte) to the player.
void SendPlayerOptionsMessage(const CPlayer& player);
/// 154 (key, name) to every player, the one concerned included.
void SendPlayerNameMessage(const CPlayer& player);
/// 179 (kind) to the player.
void SendKickNoticeMessage(const CPlayer& player, u8 byKind);
