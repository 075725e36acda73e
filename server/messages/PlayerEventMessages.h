// The writers of the players' small events: the relayed client events (164, 168, 169), the scoreboard
// (197) and the removal of one weapon (193).
#pragma once

#include "messages/Recipient.h"
#include "network/MessageCatalogue.h"
#include "platform/Types.h"

/// One present player's line of the scoreboard; the address is written only to administrators.
struct ScoreboardEntry
{
    u8 bySlot;
    i32 nScore;
    u32 dwPing;
    u32 dwAddress;
};

/// 168: the subject's key and the two bytes its client sent.
void SendPlayerEvent168Message(u32 dwKey, u8 byFirst, u8 bySecond, const MessageRecipient& to);
/// 169: the subject's key, the value and the two bytes its client sent.
void SendPlayerEvent169Message(u32 dwKey, u32 dwValue, u8 byFirst, u8 bySecond, const MessageRecipient& to);
/// 164: the subject's key and the three bytes its client sent as 172.
void SendPlayerEvent172Message(u32 dwKey, u8 byFirst, u8 bySecond, u8 byThird, const MessageRecipient& to);
/// 197: count, administrator byte, then the entries in the order given (the caller owns them).
void SendScoreboardMessage(u8 byCount, bool bAdmin, const ScoreboardEntry* pEntries, u32 nEntries,
                           const MessageRecipient& to);
/// 193: the weapons set counter and the weapon taken away.
void SendRemoveWeaponMessage(u32 dwCounter, u8 byWeapon, const MessageRecipient& to);
