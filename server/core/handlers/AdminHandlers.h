// The client messages that end or rule over connections from the game client: the player's own
// quit (153), and the administrator's login (158), kick (159) and ban (160).
#pragma once

#include "platform/Types.h"

/// Called by dispatch once the sender's guard passed. A message too short for its fields is dropped;
/// a slot that holds no player changes nothing, except that a quit still closes the connection.
/// 153: u8 reason; logs the quit when the slot has a player, deletes it with that reason and kicks the slot.
void HandleQuit(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 158: u32 length, password bytes (at most 127 read); the sender becomes an administrator when
/// they are the configured administrator password, and is told either way.
void HandleAdminLogin(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 159: u8 target slot; an administrator's kick of whatever connection the slot has.
void HandleAdminKick(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 160: u8 target slot; an administrator's ban of the slot's player.
void HandleAdminBan(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
