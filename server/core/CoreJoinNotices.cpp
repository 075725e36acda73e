// The connect and disconnect log lines. The notices to the players join these with the server
// message writers.
#include "core/Core.h"

#include "core/TableLog.h"
#include "world/Player.h"

static const char* GetDisconnectSuffix(u8 byReason)
{
    switch (byReason)
    {
    case DISCONNECT_TIMEOUT: return " (timeout)";
    case DISCONNECT_KICKED: return " (kicked)";
    case DISCONNECT_CRASHED: return " (crashed)";
    case DISCONNECT_CHEATING: return " (probable cheating)";
    default: return "";
    }
}

void CCore::SendConnectMessage(CPlayer* pPlayer)
{
    TableLogMessage("Player '%s' ID %d connected.", pPlayer->GetName(), pPlayer->GetSlot());
}

void CCore::SendDisconnectMessage(CPlayer* pPlayer, u8 byReason)
{
    TableLogMessage("Player '%s' ID %d disconnected%s.", pPlayer->GetName(), pPlayer->GetSlot(),
                    GetDisconnectSuffix(byReason));
}
