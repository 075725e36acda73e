// The connection pseudo messages (145, 146), the join request (152) and the two guards that
// dispatch applies to client messages before their handlers act.
#pragma once

#include "platform/Types.h"

class CNetwork;

/// Registers 145, 146 and 256, and dispatch for every client message of the handler table.
void RegisterConnectionHandlers(CNetwork* pNetwork);

/// The guard of the join request: false when the slot is connecting; otherwise logs, kicks
/// silently and gives true (the message is dropped).
bool KickUnlessConnecting(i32 nSlot);
/// The guard of every other client message: false when the slot has joined; otherwise logs, kicks
/// silently and gives true.
bool KickUnlessJoined(i32 nSlot);

void HandleConnected(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
void HandleDisconnected(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// The join request of a slot that dispatch found connecting: refuses it or creates the player.
void HandleJoinRequest(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
