// CCore's removal of connections: kicks, player bans and the sweep of silent connections.
#include "core/Core.h"

#include "core/Globals.h"
#include "plugin/TableLog.h"
#include "messages/PlayerMessages.h"
#include "network/Network.h"
#include "util/Timer.h"
#include "world/Player.h"
#include "world/PlayerPool.h"

/// How long a new connection has to send its join request.
constexpr u32 JOIN_REQUEST_TIMEOUT = 2500;
// Sweeps are spaced by this many ticks, so a connection can outlast its join deadline by a little.
constexpr u32 CONNECT_SWEEP_INTERVAL = 100;

/// The slot's player unless it is already on its way out.
static CPlayer* GetLivePlayer(CPlayerPool* pPool, i32 nSlot)
{
    CPlayer* pPlayer = pPool ? pPool->Get((u32)nSlot) : nullptr;
    return pPlayer && !pPlayer->IsMarkedForDelete() ? pPlayer : nullptr;
}

void CCore::KickPlayer(i32 nSlot, bool bSilent)
{
    if (CPlayer* pPlayer = GetLivePlayer(GetPlayerPool(), nSlot))
    {
        // The notice has to go out before Delete, while the player still exists and the connection
        // is open.
        if (!bSilent)
            pPlayer->SendKickNotice(KICK_NOTICE_KICKED);
        GetPlayerPool()->Delete(nSlot, DISCONNECT_KICKED);
    }
    // Runs without a live player too, so a connection that never sent its join request is closed
    // as well.
    CloseSlot(nSlot, bSilent);
}

void CCore::BanPlayer(i32 nSlot)
{
    if (CPlayer* pPlayer = GetLivePlayer(GetPlayerPool(), nSlot))
    {
        char szAddress[20];
        // The address is copied out before Delete takes the player away. With no live player in
        // the slot no address is banned, but the slot is still closed.
        pPlayer->GetIP(szAddress, sizeof(szAddress));
        BanAddress(szAddress);
        pPlayer->SendKickNotice(KICK_NOTICE_BANNED);
        GetPlayerPool()->Delete(nSlot, DISCONNECT_KICKED);
    }
    CloseSlot(nSlot, false);
}

void CCore::CloseSlot(i32 nSlot, bool bSilent)
{
    if (g_pNetwork)
        g_pNetwork->CloseConnection(nSlot, bSilent);
    SetConnectionState(nSlot, CONNECTION_NONE);
    SetConnectDeadline(nSlot, 0);
}

void CCore::StartJoinDeadline(i32 nSlot)
{
    SetConnectionState(nSlot, CONNECTION_CONNECTING);
    // At tick 10000 the join request is due by tick 12500.
    SetConnectDeadline(nSlot, m_dwTickCount + JOIN_REQUEST_TIMEOUT);
}

void CCore::ProcessConnectSweep()
{
    if (!IntervalPassed(m_dwTickCount, m_dwLastConnectSweep, CONNECT_SWEEP_INTERVAL))
        return;
    for (i32 i = 0; i < MAX_CONNECTIONS; ++i)
    {
        if (!m_Connections.IsJoinOverdue(i, m_dwTickCount))
            continue;
        TableLogMessage("Disconnecting client at ID %d - hasn't told us who he is.", i);
        // Silent, as no notice is wanted here; KickPlayer ends in CloseSlot, which resets the
        // slot's state and deadline.
        KickPlayer(i, true);
    }
    m_dwLastConnectSweep = m_dwTickCount;
}
