// The client's key-bind report (183).
#pragma once

#include "platform/Types.h"

/// Called by dispatch once the sender's guard passed: u8 bind id, u8 state (1 pressed). A message too
/// short for both fields is dropped; the bind and the player are checked by the key-bind table.
void HandleKeyBindPacket(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
