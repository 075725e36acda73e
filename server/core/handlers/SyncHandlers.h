// The clients' sync of their own players (147 to 150). Dispatch has applied the joined guard and the
// running test; each handler reads the acknowledged set counter and the records (a message too short
// for any of them is dropped whole), then hands them to the sender's player, locked for the intake.
#pragma once

#include "platform/Types.h"

/// 147: u32 counter, on-foot record.
void HandleOnFootSync(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 148: u32 counter, on-foot record, aim record.
void HandleAimSync(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 149: u32 counter, driver record, vehicle record.
void HandleDriverSync(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 150: u32 counter, passenger record.
void HandlePassengerSync(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
