// A vehicle's life after construction: the per-frame pass with its respawn rules, the respawn and the
// explosion.
#include "world/Vehicle.h"

#include "refcounter/EntityLock.h"
#include "util/Timer.h"
#include "world/Player.h"
#include "world/Streamer.h"
#include "world/VehiclePool.h"
#include "world/WorldHost.h"

namespace
{
constexpr u32 BOUNDS_CHECK_INTERVAL = 500;
constexpr u32 BOUNDS_UNUSED_TIME = 3000;
constexpr f32 BOUNDS_LOWEST_Z = -50.0f;
constexpr u32 WATCHDOG_TIMEOUT = 8000;
constexpr f32 DEFAULT_RESPAWN_HEIGHT = 200.0f; // a vehicle without a host follows the server's default

void SendExplodeTo(CPlayer* pReceiver, IStreamedEntity* /*pEntity*/, void* pContext)
{
    static_cast<const CVehicle*>(pContext)->SendExplode(pReceiver);
}
} // namespace

void CVehiclePool::Process()
{
    // A plugin called from one vehicle's pass may delete any other: the snapshot looks each id up again.
    ForEachSnapshot([](CVehicle* pVehicle) { pVehicle->Process(); });
}

void CVehicle::Process()
{
    if (IsMarkedForDelete())
        return;
    // Every respawn raises exit notices, every notice may delete the vehicle: stop once it is marked.
    CEntityLock lock(this);
    const u32 dwNow = GetTickCount();
    IWorldHost* pHost = m_pPool ? m_pPool->GetHost() : nullptr;
    auto respawnAndTestGone = [this, &lock] {
        Respawn();
        return lock.IsGone();
    };

    if (!m_bJustRespawned && m_bWrecked && m_dwRespawnDue != 0 && DeadlinePassed(dwNow, m_dwRespawnDue) &&
        respawnAndTestGone())
        return;

    if (IntervalPassed(dwNow, m_dwLastBoundsCheck, BOUNDS_CHECK_INTERVAL))
    {
        const f32 fHighest = pHost ? pHost->GetVehicleRespawnHeight() : DEFAULT_RESPAWN_HEIGHT;
        const bool bOutOfBounds = m_vecPosition.z < BOUNDS_LOWEST_Z || m_vecPosition.z > fHighest;
        if (!m_bJustRespawned && IntervalPassed(dwNow, m_dwLastUsed, BOUNDS_UNUSED_TIME) && bOutOfBounds &&
            respawnAndTestGone())
            return;
        m_dwLastBoundsCheck = dwNow;
    }

    if (!m_bJustRespawned && m_dwIdleRespawnMs != 0 && IntervalPassed(dwNow, m_dwLastUsed, m_dwIdleRespawnMs) &&
        respawnAndTestGone())
        return;

    // The watchdog does not wait for a respawn earlier in this pass.
    if (m_bWatchdogArmed && DurationElapsed(dwNow, m_dwWatchdogTime, WATCHDOG_TIMEOUT))
    {
        if (HasSyncSource())
            m_dwWatchdogTime = dwNow;
        else if (respawnAndTestGone())
            return;
        else
        {
            m_bWatchdogArmed = 0;
            m_dwWatchdogTime = 0;
        }
    }

    if (m_bUnoccupiedSyncSeen)
    {
        RelayUnoccupiedSync();
        m_bUnoccupiedSyncSeen = 0;
        if (pHost)
            pHost->NotifyVehicleUpdate(this, VEHICLE_UPDATE_UNOCCUPIED_SYNC);
        if (lock.IsGone())
            return;
    }
    else if (m_bDriverSyncSeen)
    {
        m_bDriverSyncSeen = 0;
        if (pHost)
            pHost->NotifyVehicleUpdate(this, VEHICLE_UPDATE_DRIVER_SYNC);
        if (lock.IsGone())
            return;
    }

    if (m_bJustRespawned)
    {
        m_bJustRespawned = 0;
        if (pHost)
            pHost->NotifyVehicleRespawn(this);
    }
}

void CVehicle::Respawn()
{
    if (IsMarkedForDelete())
        return;
    // The occupants' exit notices may delete the vehicle.
    CEntityLock lock(this);
    CStreamer* pStreamer = m_pPool ? m_pPool->GetStreamer() : nullptr;
    if (pStreamer)
    {
        pStreamer->RemoveVehicle(this);
        if (lock.IsGone())
            return;
    }
    ++m_wRespawnCount;
    SetRotationQuat(m_quatSpawnRotation, false);
    SetPositionVec(&m_vecSpawnPosition, false, false);
    m_bWrecked = 0;
    m_fHealth = VEHICLE_FULL_HEALTH;
    m_dwDamage = 0;
    if (pStreamer)
        pStreamer->UpdateVehicle(this);
    m_bJustRespawned = 1;
    m_bDriverSyncSeen = 0;
    m_bUnoccupiedSyncSeen = 0;
    MarkUsed();
}

bool CVehicle::Explode(i32 nSlot, bool bForced)
{
    if (IsMarkedForDelete())
        return false;
    if (!bForced)
    {
        const bool bSource = nSlot >= 0 && nSlot < VEHICLE_NO_SLOT && m_bySyncSource == (u8)nSlot;
        if (!bSource || !GetPlayerAt((u32)nSlot))
            return false;
    }
    if (m_bWrecked)
        return false;
    if (CStreamer* pStreamer = m_pPool ? m_pPool->GetStreamer() : nullptr)
        pStreamer->ForEachPlayerStreamingVehicle(this, &SendExplodeTo, this);
    m_bWrecked = 1;
    const u32 dwDue = GetTickCount() + (m_pPool ? m_pPool->GetRespawnDelay() : VEHICLE_DEFAULT_RESPAWN_DELAY);
    // 0 means no respawn is due: a due time landing on it comes 1 ms later.
    m_dwRespawnDue = dwDue != 0 ? dwDue : 1;
    if (IWorldHost* pHost = m_pPool ? m_pPool->GetHost() : nullptr)
        pHost->NotifyVehicleExplode(this);
    return true;
}
