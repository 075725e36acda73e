// What a client reports of pickups, objects and checkpoints: a claim (177), a shot (181), a touch
// (182) and entering or leaving a checkpoint (186). Dispatch has applied the catalogue's guard; a
// message cut short is dropped, and one naming no entity or coming from a slot without a player
// does nothing.
#pragma once

#include "platform/Types.h"

/// 177: i32 key; only the pickup's current key counts.
void HandlePickupPick(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 181: u16 object id, u8 weapon.
void HandleObjectShot(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 182: u16 object id.
void HandleObjectTouched(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 186: u16 checkpoint id, one bit (1 entered, 0 left).
void HandleCheckpointReport(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
