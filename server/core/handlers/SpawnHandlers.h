// The client's class selection, spawn and death messages (164 to 167).
#pragma once

#include "platform/Types.h"

/// Called by dispatch once the sender's guard passed. Each handler locks the sender around its call;
/// a message too short for its fields is dropped.
/// 164: u8 direction (1 next, 255 previous, anything else the same class).
void HandleRequestClass(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 165: no fields.
void HandleRequestSpawn(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 166: no fields.
void HandleSpawned(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 167: u8 reason, u8 killer slot, u8 body part.
void HandleDied(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
