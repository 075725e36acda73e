// Vehicle sync: the record from the sync source, the relays, and the election of the sync source.
#include "world/Vehicle.h"

#include "math/WorldBox.h"
#include "messages/SyncRecords.h"
#include "messages/VehicleMessages.h"
#include "messages/VehicleSyncMessages.h"
#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/Streamer.h"
#include "world/VehiclePool.h"

namespace
{
// A nearby source gives way to a candidate this much nearer, or this many times nearer.
constexpr f32 SOURCE_MARGIN_UNITS = 5.0f;
constexpr f32 SOURCE_MARGIN_FACTOR = 2.5f;

/// The slots that get the relay: every viewer but the sync source.
struct RelayReceivers
{
    u8 bySource;
    i32 nSlots[PLAYER_POOL_SLOTS];
    u32 nCount;
};

void CollectRelayReceiver(CPlayer* pReceiver, IStreamedEntity* /*pVehicle*/, void* pContext)
{
    RelayReceivers& receivers = *static_cast<RelayReceivers*>(pContext);
    if (pReceiver->GetSlot() != receivers.bySource && receivers.nCount < PLAYER_POOL_SLOTS)
        receivers.nSlots[receivers.nCount++] = pReceiver->GetSlot();
}
} // namespace

// A deletion still tells the old source that its turn is over: the destructor's clear acts on a
// vehicle that is marked, once its destruction is under way.
static bool IgnoresSourceClear(const CVehicle* pVehicle)
{
    return pVehicle->IsMarkedForDelete() && !pVehicle->IsDeleted();
}

bool CVehicle::ProcessSync(i32 nSlot, const VehicleSyncData* pData)
{
    if (!pData || IsMarkedForDelete() || nSlot < 0 || !GetPlayerAt((u32)nSlot) || nSlot != m_bySyncSource)
        return false;
    u32 dwNow = GetTickCount();
    m_fHealth = pData->fHealth;
    CVector vecPosition = pData->vecPosition;
    SetPositionVec(&vecPosition, false, false);
    m_quatRotation = pData->quatRotation;
    m_vecSpeed = pData->vecSpeed;
    m_wSyncWord = pData->wSyncWord;
    m_fSyncAngleH = pData->fSyncAngleHorizontal;
    m_fSyncAngleV = pData->fSyncAngleVertical;
    // A grace end more than the grace ahead is one the tick has long passed (it wrapped since).
    u32 dwGraceLeft = m_dwDamageGraceEnd - dwNow;
    if (dwGraceLeft == 0 || dwGraceLeft > VEHICLE_DAMAGE_GRACE_MS)
        m_dwDamage = pData->dwDamage;
    if (pData->bWatchdog != 0 && !m_bWatchdogArmed)
    {
        m_bWatchdogArmed = 1;
        m_dwWatchdogTime = dwNow;
    }
    else if (pData->bWatchdog == 0 && m_bWatchdogArmed)
    {
        m_bWatchdogArmed = 0;
        m_dwWatchdogTime = 0;
    }
    bool bDriven = m_byDriverSlot != VEHICLE_NO_SLOT && m_byDriverState == SEAT_OCCUPIED;
    m_bDriverSyncSeen = bDriven ? 1 : 0;
    m_bUnoccupiedSyncSeen = bDriven ? 0 : 1;
    // The occupants move with the vehicle: the streamer looks ahead along their speed.
    CVector vecSpeed = FiniteOrZero(m_vecSpeed);
    for (u32 i = 0; i < VEHICLE_OCCUPANT_SLOTS; ++i)
    {
        if (CPlayer* pOccupant = GetPlayerAt(GetOccupantSlot(i)))
            pOccupant->UpdateSpeedHistory(vecSpeed);
    }
    return true;
}

void CVehicle::GetSyncData(VehicleSyncData* pOut) const
{
    if (!pOut)
        return;
    pOut->vecPosition = m_vecPosition;
    pOut->vecSpeed = m_vecSpeed;
    pOut->quatRotation = m_quatRotation;
    pOut->dwDamage = m_dwDamage;
    pOut->fHealth = m_fHealth;
    pOut->bWatchdog = 0;
    pOut->fSyncAngleHorizontal = m_fSyncAngleH;
    pOut->fSyncAngleVertical = m_fSyncAngleV;
    pOut->wSyncWord = m_wSyncWord;
}

void CVehicle::RelayUnoccupiedSync()
{
    CStreamer* pStreamer = m_pPool ? m_pPool->GetStreamer() : nullptr;
    if (IsMarkedForDelete() || !pStreamer)
        return;
    alignas(4) VehicleSyncData record; // its vectors are written in place
    GetSyncData(&record);
    record.fSyncAngleHorizontal = 0.0f;
    record.fSyncAngleVertical = 0.0f;
    RelayReceivers receivers;
    receivers.bySource = m_bySyncSource;
    receivers.nCount = 0;
    pStreamer->ForEachPlayerStreamingVehicle(this, &CollectRelayReceiver, &receivers);
    // One message built, the same bytes to each receiver.
    if (receivers.nCount != 0)
        SendUnoccupiedSyncMessage(m_wId, record, MessageRecipient::Set(receivers.nSlots, receivers.nCount));
}

void CVehicle::SendUnoccupiedSync(CPlayer* pPlayer, const VehicleSyncData* pData) const
{
    if (pPlayer && pData && pPlayer->GetSlot() != m_bySyncSource)
        SendUnoccupiedSyncMessage(m_wId, *pData, MessageRecipient::One(pPlayer->GetSlot()));
}

bool CVehicle::IsSyncedBy(const CPlayer* pPlayer) const
{
    if (!pPlayer)
        return true;
    return pPlayer->GetVehicle() == this && pPlayer->GetSlot() == m_bySyncSource;
}

void CVehicle::SetSyncType(u32 dwType)
{
    if (!IsMarkedForDelete())
        m_dwSyncType = dwType;
}

void CVehicle::SetSyncSource(i32 nSlot)
{
    if (IsMarkedForDelete())
        return;
    if (nSlot < 0 || !GetPlayerAt((u32)nSlot))
    {
        ElectSyncSource();
        return;
    }
    ChangeSyncSource(m_bySyncSource, nSlot);
    m_bySyncSource = (u8)nSlot;
}

// The type is read before the caller sets the new one: whoever takes over a vehicle that had no
// source learns of it only when the caller set a type first.
void CVehicle::ChangeSyncSource(i32 nOldSlot, i32 nNewSlot)
{
    if (IgnoresSourceClear(this) || nOldSlot == nNewSlot)
        return;
    if (CPlayer* pOld = nOldSlot >= 0 ? GetPlayerAt((u32)nOldSlot) : nullptr)
        SendVehicleIdMessage(ServerMsg::ID_VEHICLE_SYNC_STOP, m_wId, MessageRecipient::One(pOld->GetSlot()));
    if (IsMarkedForDelete())
        return; // a vehicle being destroyed hands its turn to nobody
    CPlayer* pNew = nNewSlot >= 0 ? GetPlayerAt((u32)nNewSlot) : nullptr;
    if (pNew && m_dwSyncType != VEHICLE_SYNC_NONE)
        SendVehicleDamageWordMessage(ServerMsg::ID_VEHICLE_SYNC_START, m_wId, m_dwDamage, MessageRecipient::One(pNew->GetSlot()));
}

void CVehicle::ClearSyncSource()
{
    if (IgnoresSourceClear(this))
        return;
    ChangeSyncSource(m_bySyncSource, VEHICLE_NO_SLOT);
    m_bySyncSource = VEHICLE_NO_SLOT;
    m_dwSyncType = VEHICLE_SYNC_NONE;
}

void CVehicle::ElectSyncSource()
{
    if (IsMarkedForDelete())
        return;
    bool bHadSource = m_bySyncSource != VEHICLE_NO_SLOT;
    // A player still entering (reserved) is never elected.
    if (GetPlayerAt(m_byDriverSlot) && m_byDriverState == SEAT_OCCUPIED)
    {
        SetSyncSource(m_byDriverSlot);
        SetSyncType(VEHICLE_SYNC_DRIVER);
        return;
    }
    for (u32 nSeat = 0; nSeat < VEHICLE_PASSENGER_SEATS; ++nSeat)
    {
        if (GetPlayerAt(m_bySeatPlayer[nSeat]) && m_bySeatState[nSeat] == SEAT_OCCUPIED)
        {
            SetSyncSource(m_bySeatPlayer[nSeat]);
            SetSyncType(VEHICLE_SYNC_PASSENGER);
            return;
        }
    }
    ChangeSyncSource(m_bySyncSource, VEHICLE_NO_SLOT);
    m_bySyncSource = VEHICLE_NO_SLOT;
    m_dwSyncType = VEHICLE_SYNC_NONE;
    // The search ends: with no source now, a second election does not search again.
    CStreamer* pStreamer = m_pPool ? m_pPool->GetStreamer() : nullptr;
    if (bHadSource && pStreamer)
        pStreamer->ElectUnoccupiedSyncSource(static_cast<IStreamedVehicle*>(this));
}

bool CVehicle::ConsiderUnoccupiedSyncSource(i32 nCandidate, f32 fCandidateDistance)
{
    if (IsMarkedForDelete())
        return false;
    if (m_dwSyncType == VEHICLE_SYNC_NEARBY)
    {
        CPlayer* pSource = GetPlayerAt(m_bySyncSource);
        if (pSource)
        {
            f32 fDistance = CStreamer::Distance(pSource->GetPosition(), m_vecPosition);
            if (!(fDistance > fCandidateDistance + SOURCE_MARGIN_UNITS ||
                  fDistance > fCandidateDistance * SOURCE_MARGIN_FACTOR))
                return false;
            bool bCandidate = nCandidate != VEHICLE_NO_SLOT;
            SetSyncType(bCandidate ? VEHICLE_SYNC_NEARBY : VEHICLE_SYNC_NONE);
            SetSyncSource(bCandidate ? nCandidate : VEHICLE_NO_SLOT);
            return true;
        }
        // The source left without a word: nobody is told, and the vehicle is offered anew.
        m_dwSyncType = VEHICLE_SYNC_NONE;
        m_bySyncSource = VEHICLE_NO_SLOT;
    }
    if (m_dwSyncType == VEHICLE_SYNC_NONE)
    {
        SetSyncType(VEHICLE_SYNC_NEARBY);
        SetSyncSource(nCandidate);
    }
    return false;
}

bool CVehicle::HasSyncSource() const
{
    switch (m_dwSyncType)
    {
    case VEHICLE_SYNC_NONE:
        return false;
    case VEHICLE_SYNC_NEARBY:
        return IsStoodOnByAnyPlayer();
    default:
        return m_dwSyncType == VEHICLE_SYNC_DRIVER || m_dwSyncType == VEHICLE_SYNC_PASSENGER;
    }
}

bool CVehicle::IsStoodOnByAnyPlayer() const
{
    for (u32 nSlot = 0; nSlot < (u32)PLAYER_POOL_SLOTS; ++nSlot)
    {
        CPlayer* pPlayer = GetPlayerAt(nSlot);
        if (pPlayer && pPlayer->IsStandingOn(m_wId))
            return true;
    }
    return false;
}
