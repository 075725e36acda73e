// The scoreboard request (157), the client events relayed to the players streaming the sender (168,
// 169, 172) and the weapon the client dropped (176). Dispatch has applied the catalogue's guard; a
// message cut short is dropped.
#pragma once

#include "platform/Types.h"

/// 157: no fields; the scoreboard to the sender.
void HandleScoreboardRequest(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 168: u8 first, u8 second.
void HandleEvent168(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 169: u32 value, u8 first, u8 second.
void HandleEvent169(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 172: u8 first, u8 second, u8 third; the sender is not locked.
void HandleEvent172(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 176: u8 weapon; taken away without a message to the client, which already dropped it.
void HandleWeaponRemoved(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
