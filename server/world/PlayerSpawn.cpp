// Class selection, spawning, death and spectating. Every step that raises a plugin callback holds the
// player locked and stops once a plugin has deleted it.
#include "world/Player.h"

#include "math/SpatialGrid.h"
#include "messages/PlayerLifeMessages.h"
#include "refcounter/EntityLock.h"
#include "world/PlayerClass.h"
#include "world/PlayerPool.h"
#include "world/Streamer.h"
#include "world/WorldHost.h"

namespace
{
/// The class's non-zero weapons, through the setter given (set or give).
template <class TSet>
void ForEachClassWeapon(const CPlayerClass& cls, TSet&& fnSet)
{
    for (u32 i = 0; i < 3; ++i)
    {
        if (cls.byWeapons[i] != 0)
            fnSet(cls.byWeapons[i], cls.wAmmo[i]);
    }
}

/// The class's position, look and weapons at the spawn; false once the player is gone.
bool TakeClassLook(CPlayer* pPlayer, const CPlayerClass& cls, const CEntityLock& lock)
{
    pPlayer->SetPositionVec(cls.GetPosition(), true);
    if (lock.IsGone())
        return false;
    pPlayer->SetHeading(cls.fAngle, true);
    pPlayer->SetSkin(cls.bySkin, true);
    pPlayer->SetTeam(cls.byTeam, true);
    pPlayer->SetColour(cls.dwColour, true);
    pPlayer->ResetSpeedHistory();
    ForEachClassWeapon(cls, [pPlayer](u8 byWeapon, u16 wAmmo) { pPlayer->GiveWeapon(byWeapon, wAmmo, false); });
    return true;
}

/// The player of the slot unless it is leaving.
CPlayer* FindLivePlayer(CPlayerPool* pPool, u32 nSlot)
{
    CPlayer* pPlayer = pPool ? pPool->Get(nSlot) : nullptr;
    return pPlayer && !pPlayer->IsMarkedForDelete() ? pPlayer : nullptr;
}
} // namespace

void CPlayer::RequestClass(i32 nDirection)
{
    IWorldHost* pHost = GetHost();
    if (!pHost || IsMarkedForDelete())
        return;
    CEntityLock lock(this);
    i32 nArgument = nDirection;
    if (pHost->GetUseClasses())
    {
        i32 nCount = pHost->GetPlayerClassCount();
        if (nCount > 0)
        {
            m_byClass = (u8)(((i32)m_byClass + nCount + nDirection) % nCount);
            nArgument = m_byClass;
            SetCameraPosition(pHost->GetSpawnCameraPosition(), pHost->GetSpawnCameraLookAt());
            SetPositionVec(pHost->GetSpawnPlayerPosition(), true);
            if (lock.IsGone())
                return;
            if (const CPlayerClass* pClass = pHost->GetPlayerClass(m_byClass))
            {
                const CPlayerClass cls = *pClass;
                SetSkin(cls.bySkin, true);
                SetTeam(cls.byTeam, true);
                SetColour(cls.dwColour, true);
                ForEachClassWeapon(cls, [this](u8 byWeapon, u16 wAmmo) { SetWeapon(byWeapon, wAmmo, true); });
            }
        }
    }
    pHost->NotifyPlayerRequestClass(this, nArgument);
    if (lock.ReleaseAndTestGone())
        return;
    SendEmptyMessage(ServerMsg::ID_REQUEST_DONE, MessageRecipient::One(m_bySlot));
}

void CPlayer::RequestSpawn()
{
    IWorldHost* pHost = GetHost();
    if (!pHost || IsMarkedForDelete())
        return;
    CEntityLock lock(this);
    if (pHost->NotifyPlayerRequestSpawn(this))
        ForceSpawn();
    if (lock.ReleaseAndTestGone())
        return;
    SendEmptyMessage(ServerMsg::ID_REQUEST_DONE, MessageRecipient::One(m_bySlot));
}

void CPlayer::ForceSpawn()
{
    if (IsMarkedForDelete() || IsDownloadPending() || IsSpawned())
        return;
    m_byHealth = 100;
    m_byArmour = 0;
    m_bSpawnPending = 1;
    SendEmptyMessage(ServerMsg::ID_SPAWN_ALLOWED, MessageRecipient::One(m_bySlot));
}

void CPlayer::Spawn()
{
    IWorldHost* pHost = GetHost();
    if (!pHost || IsMarkedForDelete() || !m_bSpawnPending)
        return;
    pHost->GetPlayerClassCount();
    const CPlayerClass* pClass = nullptr;
    if (pHost->GetUseClasses())
    {
        pClass = pHost->GetPlayerClass(m_byClass);
        if (!pClass)
            return; // the spawn stays pending
    }
    CEntityLock lock(this);
    m_vecSpeed = CVector();
    ClearWeapons();
    ClearProjectiles();
    SetSpawned();
    if (pClass && !TakeClassLook(this, CPlayerClass(*pClass), lock))
        return;
    m_bCameraLocked = 0;
    if (m_pGrid)
        m_pGrid->Move(this, &m_GridLink, m_vecPosition.x, m_vecPosition.y);
    if (CStreamer* pStreamer = GetStreamer())
        pStreamer->RefreshPlayer(this);
    if (lock.IsGone())
        return;
    pHost->NotifyPlayerSpawn(this);
    if (lock.IsGone())
        return;
    m_bSpawnPending = 0;
}

// Only a spawned player can die: a report from class selection is ignored even after browsing the
// classes has put the player on foot.
void CPlayer::OnDeath(u8 byKillerSlot, u8 byReason, u8 byBodyPart)
{
    IWorldHost* pHost = GetHost();
    if (!pHost || IsMarkedForDelete() || !IsSpawned() || m_nState == PLAYER_STATE_NOT_SPAWNED)
        return;
    CEntityLock lock(this);
    CPlayer* pKiller = FindLivePlayer(m_pPool, byKillerSlot);
    CEntityLock killerLock(pKiller);
    RemoveFromVehicle(true);
    if (lock.IsGone())
        return;
    ClearSpawned();
    SetState(PLAYER_STATE_NOT_SPAWNED);
    if (lock.IsGone())
        return;
    if (killerLock.IsGone())
        pKiller = nullptr;
    pHost->SendDeathMessage(this, pKiller, byReason, byBodyPart);
    SendPlayerDeathMessage(m_dwKey, byReason, byKillerSlot, byBodyPart, MessageRecipient::All());
    LeavePlay();
    if (lock.IsGone())
        return;
    if (killerLock.IsGone())
        pKiller = nullptr;
    pHost->NotifyPlayerDeath(this, pKiller, byReason, byBodyPart);
}

// Out of the world until the next spawn: the camera held, no projectiles, out of the grid and
// streamed out for whoever no longer sees it.
void CPlayer::LeavePlay()
{
    m_bCameraLocked = 1;
    ClearProjectiles();
    if (m_pGrid)
        m_pGrid->Remove(&m_GridLink);
    if (CStreamer* pStreamer = GetStreamer())
        pStreamer->OnPlayerDespawn(this);
}

// Reached from plugins without a lock of theirs: the vehicle exit and the state notice may end the
// player, so it holds its own.
void CPlayer::ForceSelect()
{
    if (IsMarkedForDelete())
        return;
    CEntityLock lock(this);
    RemoveFromVehicle(true);
    if (lock.IsGone())
        return;
    ClearSpawned();
    SetState(PLAYER_STATE_NOT_SPAWNED);
    if (lock.IsGone())
        return;
    LeavePlay();
    if (lock.IsGone())
        return;
    m_byHealth = 100;
    m_byArmour = 0;
    ClearWeapons();
    SendEmptyMessage(ServerMsg::ID_FORCE_SELECT, MessageRecipient::One(m_bySlot));
}

// A target in another world, the player itself, or one that is leaving means none.
void CPlayer::SetSpectateTarget(CPlayer* pTarget)
{
    if (IsMarkedForDelete())
        return;
    if (pTarget && (pTarget == this || pTarget->IsMarkedForDelete() || pTarget->GetWorld() != m_wWorld))
        pTarget = nullptr;
    u8 byNewSlot = pTarget ? pTarget->GetSlot() : PLAYER_NO_SLOT;
    if (byNewSlot == m_bySpectateTarget)
        return;
    i32 nTargetKey = pTarget ? (i32)pTarget->GetKey() : -1;
    CEntityLock lock(this);
    CEntityLock targetLock(pTarget);
    SetSpectateTargetSlot(byNewSlot);
    if (CStreamer* pStreamer = GetStreamer())
        pStreamer->RefreshPlayer(this);
    if (lock.IsGone())
        return;
    if (IWorldHost* pHost = GetHost())
        pHost->NotifyPlayerSpectate(this, targetLock.IsGone() ? nullptr : pTarget);
    if (lock.IsGone())
        return;
    SendSpectateTargetMessage(nTargetKey, MessageRecipient::One(m_bySlot));
}

// Releasing a spectator calls out, so the walk takes the players as they were and looks each up again.
template <class TTest>
static void ReleaseSpectatorsWhere(CPlayer* pTarget, CPlayerPool* pPool, TTest&& fnTest)
{
    if (!pPool)
        return;
    WalkListSnapshot<CPlayer, PLAYER_POOL_SLOTS>(
        pPool->GetList(), [pPool](int nId) { return pPool->Get((u32)nId); },
        [&](CPlayer* pSpectator) {
            if (pSpectator != pTarget && pSpectator->GetSpectateTarget() == pTarget->GetSlot() && fnTest(pSpectator))
                pSpectator->SetSpectateTarget(nullptr);
        });
}

void CPlayer::ReleaseSpectators()
{
    ReleaseSpectatorsWhere(this, m_pPool, [](CPlayer*) { return true; });
}

void CPlayer::ReleaseSpectatorsInOtherWorlds()
{
    ReleaseSpectatorsWhere(this, m_pPool, [this](CPlayer* pSpectator) { return pSpectator->GetWorld() != m_wWorld; });
}
