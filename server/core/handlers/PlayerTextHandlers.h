// The players' texts and small reports: the text report (154), the client flag (155, 156), chat (161),
// private messages (162), commands (163), the reported value (185) and the client data block (188).
// Dispatch has applied the catalogue's guard (185 has none). Every length a client announces is
// bounded: a text whose announced bytes are not all there is taken as empty, a text report or data
// block like that is dropped.
#pragma once

#include "platform/Types.h"

/// Bytes of chat, private message and command text read; a longer text is cut to this.
constexpr u32 PLAYER_TEXT_MAX = 511;
/// The longest text report taken; a longer one is dropped whole.
constexpr u32 TEXT_REPORT_MAX = 15000;
/// Bytes of client data read; a longer block is cut to this.
constexpr u32 CLIENT_DATA_MAX = 4095;

/// 154: u16 length, text; the plugins hear it when the sender has a player.
void HandleTextReport(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 155: no fields.
void HandleClientFlagOn(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 156: no fields.
void HandleClientFlagOff(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 161: u16 length, text; the sender is locked around its chat line.
void HandleChat(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 162: u8 recipient slot, u16 length, text; an empty slot still reaches the sender's player.
void HandlePrivateMessage(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 163: u16 length, text.
void HandleCommand(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 185: f64 value, in any state of the connection as long as the slot holds a player.
void HandleClientValueReport(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 188: u32 length, bytes; logged with the length read, then handed to the plugins.
void HandleClientData(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
