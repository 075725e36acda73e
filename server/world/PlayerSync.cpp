// Sync intake: what a client reports of its own player, taken into the player's record. The handlers
// hold the player locked, so a plugin deleting it during a notice only marks it and the intake runs
// on to its end.
#include "math/Quaternion.h"
#include "math/WorldBox.h"
#include "messages/SyncRecords.h"
#include "world/Player.h"
#include "world/Streamer.h"
#include "world/World.h"
#include "world/PlayerPool.h"
#include "world/WorldHost.h"

// Player option bits the keys depend on.
static constexpr u16 OPTION_KEEP_KEY_0x200 = 0x40;
static constexpr u16 OPTION_DRIVER_KEY_0x200 = 0x02;
// Server option 6 on the world's clock.
static constexpr u32 SERVER_OPTION_6 = 0x40;
static constexpr u16 GAME_KEY_0x200 = 0x200;
static constexpr u8 SYNC_FLAG_BIT0 = 0x01;
static constexpr u8 SYNC_FLAG_BIT1 = 0x02;
static constexpr u8 IN_VEHICLE_SEATED = 3;
static constexpr u16 SURF_VEHICLE_LAST = 1000;
static constexpr u16 SURF_OBJECT_FIRST = 1001;
static constexpr u16 SURF_OBJECT_LAST = 4000;

void CPlayer::UpdateSyncTime()
{
    m_dwLastSyncTime = GetTickCount();
    if (!m_bAway)
        return;
    m_bAway = 0;
    if (IWorldHost* pHost = GetHost())
        pHost->NotifyPlayerAwayChange(this, 0);
}

void CPlayer::UpdateSpeedHistory(const CVector& vecSpeed)
{
    CVector vecSum(0.0f, 0.0f, 0.0f);
    for (u32 i = 0; i + 1 < PLAYER_SPEED_SAMPLES; ++i)
    {
        m_vecSpeedSamples[i] = m_vecSpeedSamples[i + 1];
        vecSum += m_vecSpeedSamples[i];
    }
    m_vecSpeedSamples[PLAYER_SPEED_SAMPLES - 1] = vecSpeed;
    vecSum += vecSpeed;
    m_vecAverageSpeed = vecSum / (f32)PLAYER_SPEED_SAMPLES;
}

CPlayer::SurfaceRef CPlayer::FindSurface(u16 wSurfId) const
{
    SurfaceRef surface;
    CStreamer* pStreamer = GetStreamer();
    if (!pStreamer || wSurfId == 0 || wSurfId > SURF_OBJECT_LAST)
        return surface;
    if (wSurfId <= SURF_VEHICLE_LAST)
        surface.pVehicle = pStreamer->FindVehicle(wSurfId);
    else
        surface.pObject = pStreamer->FindObject(wSurfId - SURF_OBJECT_FIRST);
    return surface;
}

bool CPlayer::PlaceOnSurface(u16 wSurfId, const CVector& vecOffset)
{
    SurfaceRef surface = FindSurface(wSurfId);
    CVector vecBase;
    CQuaternion quatRotation;
    if (surface.pVehicle)
    {
        vecBase = surface.pVehicle->GetStreamPosition();
        quatRotation = surface.pVehicle->GetStreamRotation();
    }
    else if (surface.pObject)
    {
        vecBase = surface.pObject->GetStreamPosition();
        quatRotation = surface.pObject->GetStreamRotation();
    }
    else
        return false;
    m_vecSurfOffset = FiniteOrZero(vecOffset);
    CVector vecWorld = m_vecSurfOffset;
    quatRotation.RotateInPlace(vecWorld);
    vecWorld += vecBase;
    UpdatePosition(vecWorld.x, vecWorld.y, vecWorld.z);
    m_wSurfId = wSurfId;
    return true;
}

// The keys as received decide the notice; the stored copy may lose bit 0x200.
static void TakeGameKeys(CPlayer* pPlayer, IWorldHost* pHost, u16& wStored, u16 wReported, bool bKeep0x200)
{
    if (wReported != wStored && pHost)
        pHost->NotifyPlayerGameKeysChange(pPlayer, wStored, wReported);
    wStored = wReported;
    if (!bKeep0x200)
        wStored &= (u16)~GAME_KEY_0x200;
}

void CPlayer::OnFootSync(const OnFootSyncData* pData, bool bRaiseUpdate)
{
    UpdateSyncTime();
    if (!pData || !m_bSpawned || m_bEnteringHold)
        return;
    if (m_wVehicleId != 0 && m_byInVehicleStatus == IN_VEHICLE_SEATED)
        RemoveFromVehicle(true);
    if (!PlaceOnSurface(pData->wSurfId, pData->vecPosition))
    {
        UpdatePosition(pData->vecPosition.x, pData->vecPosition.y, pData->vecPosition.z);
        m_wSurfId = 0;
    }
    m_fHeading = FiniteOrZero(pData->fHeading);
    m_vecSpeed = FiniteOrZero(pData->vecSpeed);
    IWorldHost* pHost = GetHost();
    TakeGameKeys(this, pHost, m_wGameKeys, pData->wGameKeys, GetOptionFlag(OPTION_KEEP_KEY_0x200));
    UpdateSpeedHistory(m_vecSpeed);
    TakeReportedLevel(SET_KIND_HEALTH, m_byHealth, pData->byHealth);
    TakeReportedLevel(SET_KIND_ARMOUR, m_byArmour, pData->byArmour);
    if (pData->byAction != m_byAction && pHost)
        pHost->NotifyPlayerActionChange(this, m_byAction, pData->byAction);
    m_byAction = pData->byAction;
    m_bySyncByte = pData->bySyncByte;
    u8 byChanged = (u8)(pData->bySyncFlags ^ m_bySyncFlags);
    if ((byChanged & SYNC_FLAG_BIT0) && pHost)
        pHost->NotifyPlayerSyncBit0Change(this, pData->bySyncFlags & SYNC_FLAG_BIT0);
    if ((byChanged & SYNC_FLAG_BIT1) && pHost)
        pHost->NotifyPlayerSyncBit1Change(this, (pData->bySyncFlags & SYNC_FLAG_BIT1) >> 1);
    m_bySyncFlags = pData->bySyncFlags;
    m_byWeapon = pData->byWeapon;
    m_wAmmo = pData->wAmmo;
    CheckWeapons();
    SetPendingRelay(SYNC_RELAY_ON_FOOT);
    SetState(PLAYER_STATE_ON_FOOT);
    if (bRaiseUpdate && pHost)
        pHost->NotifyPlayerUpdate(this, 0);
}

void CPlayer::OnAimSync(const OnFootSyncData* pData, const AimSyncData* pAim)
{
    UpdateSyncTime();
    if (!pData || !pAim || !m_bSpawned || m_bEnteringHold)
        return;
    OnFootSync(pData, false);
    m_vecAimDirection = FiniteOrZero(pAim->vecAimDirection);
    m_vecAimPosition = FiniteOrZero(pAim->vecAimPosition);
    SetPendingRelay(SYNC_RELAY_AIM);
    SetState(PLAYER_STATE_AIMING);
    if (IWorldHost* pHost = GetHost())
        pHost->NotifyPlayerUpdate(this, 1);
}

// Vehicles are not in the world yet: the intake runs up to the vehicle lookup, which finds none, and
// the entry completion (which would put the player back on foot) has nothing to complete.
void CPlayer::OnDriverSync(const DriverSyncData* pData, VehicleSyncData* pVehicleData)
{
    UpdateSyncTime();
    if (!pData || !pVehicleData || !m_bSpawned)
        return;
    if (m_bEnteringHold)
        return; // only a completed entry lets it through, and an entry needs a vehicle
    ClampToWorldBox(pVehicleData->vecPosition);
    IWorldHost* pHost = GetHost();
    CWorld* pWorld = m_pPool ? m_pPool->GetWorld() : nullptr;
    bool bOption6 = pWorld && pWorld->GetClock().GetOptionFlag(SERVER_OPTION_6);
    TakeGameKeys(this, pHost, m_wGameKeys, pData->wGameKeys,
                 GetOptionFlag(OPTION_KEEP_KEY_0x200) && GetOptionFlag(OPTION_DRIVER_KEY_0x200) && !bOption6);
    m_byHealth = pData->byHealth;
    m_byArmour = pData->byArmour;
    UpdatePosition(pVehicleData->vecPosition.x, pVehicleData->vecPosition.y, pVehicleData->vecPosition.z);
    m_byWeapon = pData->byWeapon;
    m_wAmmo = pData->wAmmo;
    CheckWeapons();
}

void CPlayer::OnPassengerSync(const PassengerSyncData* pData)
{
    UpdateSyncTime();
    if (!pData || !m_bSpawned)
        return;
    if (m_bEnteringHold)
        return; // only a completed entry lets it through, and an entry needs a vehicle
    m_byHealth = pData->byHealth;
    m_byArmour = pData->byArmour;
    SelectFists();
}
