// The server's table of client messages: for every catalogue row its guard, the handler that does
// its work and whether the work waits for the server to run. Registration is generated from it, and
// dispatch applies the guard and the running test once, before any handler sees the message.
#pragma once

#include "network/MessageCatalogue.h"
#include "network/Network.h"

/// Whether a message's work waits for the server to run; the guard is applied either way.
enum class HandlerWhen : u8
{
    Always = 0,
    WhileRunning = 1, // dropped while the running flag is off
};

/// One client message: its id (0 for an id without a row), the catalogue's guard, its handler (null:
/// the guard alone) and its running rule.
struct ClientHandlerRow
{
    i32 nId;
    MessageGuard eGuard;
    MessageHandler pfnHandler;
    HandlerWhen eWhen;
};

/// The row of a client message id; null for an id the catalogue does not list. The row is static.
const ClientHandlerRow* FindClientHandler(i32 nId);

/// Registers dispatch for every row that has a guard or a handler; ids without either get nothing.
void RegisterClientHandlers(CNetwork* pNetwork);

/// The handler registered for every such id: the row of the message id, then DispatchThroughRow.
void DispatchClientMessage(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);

/// The guard (a kick ends it), then the running test, then the row's handler, if any.
void DispatchThroughRow(const ClientHandlerRow& row, i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
