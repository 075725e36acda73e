/*
 * Builds, at compile time, a constant table of client messages indexed by id, and runs incoming
 * messages through it. Registration walks the table and gives the network one shared entry point.
 * A message arriving there is mapped back to its row, which decides in turn whether the sender is
 * kicked, whether the message is dropped while the server is stopped, and which handler gets it.
 * Nothing writes to the table afterwards.
 */
#include "core/handlers/ClientHandlerTable.h"

#include "core/Core.h"
#include "core/Globals.h"
#include "core/handlers/ClientHandlerList.h"
#include "core/handlers/ConnectionHandlers.h"

namespace
{
struct HandlerTable
{
    ClientHandlerRow aRows[HANDLER_COUNT];
};

// One row per catalogue line, at its id; every other id keeps an empty row.
constexpr HandlerTable BuildTable()
{
    HandlerTable table{};
    const ClientHandlerRow rows[] = {
#define MSG_CLIENT(Id, Name, Guard) \
    {Id, Guard, g_HandlerColumn<ClientMsg::Name>.pfnHandler, g_HandlerColumn<ClientMsg::Name>.eWhen},
#include "network/MessageList.h"
    };
    // Since the table is a constant expression, a catalogue id that falls outside the array stops
    // the build instead of writing past its end.
    for (const ClientHandlerRow& row : rows)
        table.aRows[row.nId - FIRST_HANDLER_ID] = row;
    return table;
}

constexpr HandlerTable s_Table = BuildTable();

/// The row's guard; true when it kicked the sender.
bool KickedByGuard(MessageGuard eGuard, i32 nSlot)
{
    switch (eGuard)
    {
    case GUARD_CONNECTING:
        return KickUnlessConnecting(nSlot);
    case GUARD_JOINED:
        return KickUnlessJoined(nSlot);
    default:
        return false;
    }
}
} // namespace

const ClientHandlerRow* FindClientHandler(i32 nId)
{
    if (nId < FIRST_HANDLER_ID || nId > LAST_HANDLER_ID)
        return nullptr;
    const ClientHandlerRow& row = s_Table.aRows[nId - FIRST_HANDLER_ID];
    // An id in range but without a catalogue line lands on a zeroed row, whose id 0 does not match
    // it.
    return row.nId == nId ? &row : nullptr;
}

void RegisterClientHandlers(CNetwork* pNetwork)
{
    if (!pNetwork)
        return;
    for (const ClientHandlerRow& row : s_Table.aRows)
    {
        if (row.nId != 0 && (row.eGuard != GUARD_NONE || row.pfnHandler))
            pNetwork->RegisterHandler(row.nId, DispatchClientMessage);
    }
}

void DispatchClientMessage(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength)
{
    if (const ClientHandlerRow* pRow = FindClientHandler(nMessageId))
        DispatchThroughRow(*pRow, nSlot, nMessageId, pData, nLength);
}

void DispatchThroughRow(const ClientHandlerRow& row, i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength)
{
    // The guard runs before the running test, so a sync message from a slot that has not joined
    // gets it kicked even while the server is stopped.
    if (KickedByGuard(row.eGuard, nSlot))
        return;
    if (row.eWhen == HandlerWhen::WhileRunning && !(g_pCore && g_pCore->IsRunning()))
        return;
    if (row.pfnHandler)
        row.pfnHandler(nSlot, nMessageId, pData, nLength);
}
