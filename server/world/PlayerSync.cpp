// Sync intake: what a client reports of its own player, taken into the player's record. The handlers
// hold the player locked, so a plugin deleting it during a notice only marks it and the intake runs
// on to its end.
#include "math/Quaternion.h"
#include "math/WorldBox.h"
#include "messages/SyncRecords.h"
#include "refcounter/EntityLock.h"
#include "world/Player.h"
#include "world/Streamer.h"
#include "world/World.h"
#include "world/PlayerPool.h"
#include "world/Vehicle.h"
#include "world/VehiclePool.h"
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
// Surface ids share one number range: 0 is no surface, 1 to 1000 are vehicles and 1001 to 4000 are
// objects.
static constexpr u16 SURF_VEHICLE_LAST = 1000;
static constexpr u16 SURF_OBJECT_FIRST = 1001;
static constexpr u16 SURF_OBJECT_LAST = 4000;

void CPlayer::UpdateSyncTime()
{
    // The handlers call this before their own checks, so even a report they then refuse renews the
    // time and ends the away state.
    m_dwLastSyncTime = GetTickCount();
    if (!m_bAway)
        return;
    // Cleared before the notice, so one return raises it once, however many syncs follow.
    m_bAway = 0;
    if (IWorldHost* pHost = GetHost())
        pHost->NotifyPlayerAwayChange(this, 0);
}

void CPlayer::UpdateSpeedHistory(const CVector& vecSpeed)
{
    CVector vecSum(0.0f, 0.0f, 0.0f);
    // Shifts the samples down by one, dropping the oldest, and sums the kept ones on the way. If
    // there were three samples 1, 2, 3 and a 6 came in, they would become 2, 3, 6 with an average
    // of 11/3.
    for (u32 i = 0; i + 1 < PLAYER_SPEED_SAMPLES; ++i)
    {
        m_vecSpeedSamples[i] = m_vecSpeedSamples[i + 1];
        vecSum += m_vecSpeedSamples[i];
    }
    m_vecSpeedSamples[PLAYER_SPEED_SAMPLES - 1] = vecSpeed;
    vecSum += vecSpeed;
    m_vecAverageSpeed = vecSum / (f32)PLAYER_SPEED_SAMPLES;
}

// At most one of the two pointers is set, and neither when the id is out of range or there is no
// streamer. Id 1000 looks up vehicle 1000, while 1001 looks up object 0 and 4000 object 2999.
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

// Turns the offset by the surface's rotation and adds the surface's position to get the world
// position. Returns false before changing anything on the player, which lets the caller fall back
// to a plain position.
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
    // The stored offset stays in the surface's own frame; only the copy below is rotated.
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
    // Raised before the write: wStored refers to the player's own field, so the notice can still
    // give the old keys. With 0x204 reported and the bit not kept, the notice carries 0x204 and
    // 0x004 is stored.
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
    // An on-foot report from a seated player means it has left, so the seat is given back, with
    // the exit notice, before the position is taken.
    if (m_wVehicleId != 0 && m_byInVehicleStatus == IN_VEHICLE_SEATED)
        RemoveFromVehicle(true);
    // The same three numbers are an offset when the surface is found and a world position when it
    // is not.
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
    // Health and armour go through their set kinds here, while the driver and passenger handlers
    // assign the reported values directly.
    TakeReportedLevel(SET_KIND_HEALTH, m_byHealth, pData->byHealth);
    TakeReportedLevel(SET_KIND_ARMOUR, m_byArmour, pData->byArmour);
    // The notice needs the old action, so the field is overwritten only afterwards.
    if (pData->byAction != m_byAction && pHost)
        pHost->NotifyPlayerActionChange(this, m_byAction, pData->byAction);
    m_byAction = pData->byAction;
    m_bySyncByte = pData->bySyncByte;
    // XOR leaves just the bits that differ. With 0x01 stored and 0x02 reported both have changed:
    // the bit 0 notice gets 0 and the bit 1 notice gets 1, shifted down from 0x02.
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
    // The second argument tells the kind of sync: 0 on foot, 1 aiming, 2 driver, 3 passenger.
    if (bRaiseUpdate && pHost)
        pHost->NotifyPlayerUpdate(this, 0);
}

void CPlayer::OnAimSync(const OnFootSyncData* pData, const AimSyncData* pAim)
{
    UpdateSyncTime();
    // The on-foot handler's own refusals are repeated here, since it returns nothing that would
    // tell this one to stop.
    if (!pData || !pAim || !m_bSpawned || m_bEnteringHold)
        return;
    // Passing false leaves the update notice to the end of this handler, so an aim sync raises it
    // once, with kind 1. The state still passes through on foot before it becomes aiming.
    OnFootSync(pData, false);
    m_vecAimDirection = FiniteOrZero(pAim->vecAimDirection);
    m_vecAimPosition = FiniteOrZero(pAim->vecAimPosition);
    SetPendingRelay(SYNC_RELAY_AIM);
    SetState(PLAYER_STATE_AIMING);
    if (IWorldHost* pHost = GetHost())
        pHost->NotifyPlayerUpdate(this, 1);
}

// During the entering hold only the first sync of the entry it completes gets through.
bool CPlayer::CompletesHeldDriverEntry(u16 wVehicleId)
{
    CVehicle* pVehicle = FindVehicle(wVehicleId);
    // Tested before calling the completion because that puts the player back on foot on a
    // mismatch. A sync for some other vehicle during the hold is thus merely dropped and the
    // reservation survives.
    if (wVehicleId != m_wVehicleId || !pVehicle || pVehicle->GetDriverSlot() != m_bySlot)
        return false;
    CEntityLock lock(pVehicle);
    return CompleteDriverEntry(pVehicle);
}

bool CPlayer::CompletesHeldPassengerEntry(u16 wVehicleId, u8 bySeat)
{
    CVehicle* pVehicle = FindVehicle(wVehicleId);
    // The reported seat counts from 1 and the vehicle's seats from 0. The range test comes first,
    // so that the subtraction cannot wrap before it is used as an index.
    if (wVehicleId != m_wVehicleId || !pVehicle || bySeat < 1 || bySeat > VEHICLE_PASSENGER_SEATS ||
        pVehicle->GetPassengerSlot(bySeat - 1u) != m_bySlot)
        return false;
    CEntityLock lock(pVehicle);
    return CompletePassengerEntry(pVehicle, bySeat - 1u);
}

void CPlayer::OnDriverSync(const DriverSyncData* pData, VehicleSyncData* pVehicleData)
{
    UpdateSyncTime();
    if (!pData || !pVehicleData || !m_bSpawned)
        return;
    if (m_bEnteringHold && !CompletesHeldDriverEntry(pData->wVehicleId))
        return;
    // Changes the caller's record in place, so the vehicle later processes the same clamped
    // position the player gets.
    ClampToWorldBox(pVehicleData->vecPosition);
    IWorldHost* pHost = GetHost();
    CWorld* pWorld = m_pPool ? m_pPool->GetWorld() : nullptr;
    bool bOption6 = pWorld && pWorld->GetClock().GetOptionFlag(SERVER_OPTION_6);
    // A driver keeps bit 0x200 only with both player options set and server option 6 off; on foot
    // the one option is enough.
    TakeGameKeys(this, pHost, m_wGameKeys, pData->wGameKeys,
                 GetOptionFlag(OPTION_KEEP_KEY_0x200) && GetOptionFlag(OPTION_DRIVER_KEY_0x200) && !bOption6);
    m_byHealth = pData->byHealth;
    m_byArmour = pData->byArmour;
    UpdatePosition(pVehicleData->vecPosition.x, pVehicleData->vecPosition.y, pVehicleData->vecPosition.z);
    m_byWeapon = pData->byWeapon;
    m_wAmmo = pData->wAmmo;
    CheckWeapons();
    // Looked up again: a notice above may have deleted the vehicle. Held across the completion's
    // notice so the record and the use go to a vehicle that still exists.
    CVehicle* pVehicle = FindVehicle(pData->wVehicleId);
    CEntityLock lock(pVehicle);
    // Also refuses a null vehicle, so pVehicle can be used without a test below. When the hold
    // check above has already completed the entry, the seat reads as occupied and this returns
    // true without a second enter notice.
    if (!CompleteDriverEntry(pVehicle))
        return; // the completion put the player back on foot
    SetPendingRelay(SYNC_RELAY_DRIVER);
    pVehicle->ProcessSync(m_bySlot, pVehicleData);
    pVehicle->MarkUsed();
    SetState(PLAYER_STATE_DRIVER);
    if (pHost)
        pHost->NotifyPlayerUpdate(this, 2);
}

void CPlayer::OnPassengerSync(const PassengerSyncData* pData)
{
    UpdateSyncTime();
    if (!pData || !m_bSpawned)
        return;
    if (m_bEnteringHold && !CompletesHeldPassengerEntry(pData->wVehicleId, pData->bySeat))
        return;
    m_byHealth = pData->byHealth;
    m_byArmour = pData->byArmour;
    // A passenger's weapon is not taken from the report: weapon slot 0 is selected on every
    // passenger sync.
    SelectFists();
    // A seat byte of 0 names no seat: the completion refuses it.
    CVehicle* pVehicle = FindVehicle(pData->wVehicleId);
    CEntityLock lock(pVehicle);
    // Seat 1 becomes index 0, while 0 wraps to 4294967295, far beyond the last seat.
    if (!CompletePassengerEntry(pVehicle, (u32)pData->bySeat - 1u))
        return;
    SetPendingRelay(SYNC_RELAY_PASSENGER);
    SetState(PLAYER_STATE_PASSENGER);
    pVehicle->MarkUsed();
    if (IWorldHost* pHost = GetHost())
        pHost->NotifyPlayerUpdate(this, 3);
}
