// Entering and leaving vehicles: the request with its checks and reservation, the completion by the
// first sync, the plugins' direct entry, and leaving.
#include "world/Player.h"

#include "messages/VehicleEntryMessages.h"
#include "refcounter/EntityLock.h"
#include "world/PlayerPool.h"
#include "world/Streamer.h"
#include "world/Vehicle.h"
#include "world/VehicleEntry.h"
#include "world/VehiclePool.h"
#include "world/World.h"
#include "world/WorldHost.h"

#include <cstdio>

namespace
{
constexpr u32 BROKEN_ENTRY_COLOUR = 0xFFFFFFFF;
constexpr const char* BROKEN_DOOR = "X8454X";
constexpr const char* BROKEN_SEAT = "U5970H";
constexpr const char* BROKEN_DRIVER = "Z1502Q";
// The failed completions put the player back on foot this much higher, twice over.
constexpr f32 RESET_NO_VEHICLE = 0.0f;
constexpr f32 RESET_NOT_DRIVER = 1.0f;
constexpr f32 RESET_MISMATCH = 2.0f;
// Notices number the driver 0 and passengers from 1, so passenger index 0 is reported as seat 1.
constexpr i32 DRIVER_NOTICE_SEAT = 0;

/// The context is the request.
void SendEnterVehicleToViewer(CPlayer* pReceiver, CPlayer* pSubject, void* pContext)
{
    const VehicleEntryRequest* pRequest = static_cast<const VehicleEntryRequest*>(pContext);
    pSubject->SendEnterVehicle(pReceiver, pRequest->wVehicleId, pRequest->byCodeA, pRequest->byCodeB,
                               pRequest->bySelector);
}

/// The reserved door is this player's: free to complete through, or to give back.
bool HoldsDoor(const CVehicle* pVehicle, u8 byDoor, u8 bySlot)
{
    // The range test stands first so that the door getters are asked only about doors that exist.
    return byDoor < VEHICLE_DOORS && pVehicle->GetDoorState(byDoor) == DOOR_RESERVED &&
           pVehicle->GetDoorPlayer(byDoor) == bySlot;
}
} // namespace

CVehicle* CPlayer::FindVehicle(u16 wVehicleId) const
{
    CWorld* pWorld = m_pPool ? m_pPool->GetWorld() : nullptr;
    CVehiclePool* pVehicles = pWorld ? pWorld->GetVehiclePool() : nullptr;
    return pVehicles ? pVehicles->Get(wVehicleId) : nullptr;
}

// m_wVehicleId is set by the reservation, so a player still on its way in gets the vehicle too;
// m_wOccupiedVehicle is filled only once the entry completes.
CVehicle* CPlayer::GetVehicle() const
{
    return FindVehicle(m_wVehicleId);
}

// Hands the error back, so a caller can send the refusal and return its code in one statement.
u8 CPlayer::DenyEntry(const VehicleEntryRequest& request, u8 byError)
{
    SendEnterVehicleDeniedMessage(m_dwKey, request, byError, MessageRecipient::One(m_bySlot));
    return byError;
}

// Every check comes before the first write, so a refusal leaves nothing to undo. Their order picks
// the error when several apply: door, then seat, then lock.
u8 CPlayer::ReserveEntry(CVehicle* pVehicle, const VehicleEntryPlan& plan)
{
    const bool bHasDoor = plan.byDoor < VEHICLE_DOORS;
    if (bHasDoor && pVehicle->GetDoorState(plan.byDoor) != DOOR_FREE)
        return plan.byDoorTakenError;
    u8 bySeatState = plan.bDriver ? pVehicle->GetDriverState() : pVehicle->GetSeatState(plan.bySeat);
    if (bySeatState != SEAT_FREE)
        return plan.bySeatTakenError;
    if (plan.bLockApplies && pVehicle->IsLocked())
        return VEHICLE_ENTER_LOCKED;
    if (bHasDoor)
        pVehicle->SetDoor(plan.byDoor, DOOR_RESERVED, m_bySlot);
    if (plan.bDriver)
        pVehicle->SetDriver(m_bySlot, SEAT_RESERVED);
    else
        pVehicle->SetSeat(plan.bySeat, SEAT_RESERVED, m_bySlot);
    // The player's side of the reservation. The completion compares it with the vehicle's door and
    // seat, and RemoveFromVehicle uses it to find what to give back, so both sides have to change
    // together.
    m_byEntryDoor = plan.byDoor;
    m_wVehicleId = pVehicle->GetId();
    m_bySeat = plan.bySeat; // ENTRY_NO_SEAT for the driver, so no stale seat outlives a reservation
    m_dwEntryDeadline = GetTickCount() + plan.dwTime;
    m_byInVehicleStatus = IN_VEHICLE_ENTERING;
    return VEHICLE_ENTER_ACCEPTED;
}

// Leaving, the veto notice and streaming the vehicle in all call out: this player and the vehicle
// are held, and a vehicle deleted during the veto refuses the entry like the veto itself.
u8 CPlayer::RequestEnterVehicle(u16 wVehicleId, u8 byCodeA, u8 byCodeB, u8 bySelector, u8 bForced)
{
    if (IsMarkedForDelete())
        return VEHICLE_ENTER_PLAYER_MARKED;
    VehicleEntryRequest request = {wVehicleId, byCodeA, byCodeB, bySelector};
    if (!IsSpawned())
        return DenyEntry(request, VEHICLE_ENTER_NOT_SPAWNED);
    CEntityLock lock(this);
    // Done before the checks, so the player's own earlier seat or reservation is free again when
    // they run. A request denied further down therefore still leaves the player out of its former
    // vehicle.
    RemoveFromVehicle(true);
    if (lock.IsGone())
        return VEHICLE_ENTER_PLAYER_MARKED;
    CVehicle* pVehicle = FindVehicle(wVehicleId);
    if (!pVehicle || pVehicle->IsMarkedForDelete() || pVehicle->IsWrecked())
        return DenyEntry(request, VEHICLE_ENTER_NO_VEHICLE);
    VehicleEntryPlan plan = PlanVehicleEntry(pVehicle->GetModelType(), pVehicle->GetModel(),
                                             pVehicle->GetSeatState(0), byCodeA, byCodeB, bySelector, bForced != 0);
    // The reservation is tried only when the plan itself has no error; otherwise the plan's error
    // is sent.
    u8 byError = plan.byError != VEHICLE_ENTER_ACCEPTED ? plan.byError : ReserveEntry(pVehicle, plan);
    if (byError != VEHICLE_ENTER_ACCEPTED)
        return DenyEntry(request, byError);
    pVehicle->MarkUsed();
    CEntityLock vehicleLock(pVehicle);
    IWorldHost* pHost = GetHost();
    i32 nNoticeSeat = plan.bDriver ? DRIVER_NOTICE_SEAT : (i32)plan.bySeat + 1;
    // Asked with door and seat already reserved, so nobody else can take them during the call;
    // both refusals below have to give them back.
    bool bAllowed = !pHost || pHost->NotifyPlayerRequestEnterVehicle(this, pVehicle, nNoticeSeat);
    if (lock.IsGone())
    {
        RemoveFromVehicle(false);
        return VEHICLE_ENTER_PLAYER_MARKED;
    }
    if (!bAllowed || vehicleLock.IsGone())
    {
        RemoveFromVehicle(false);
        return DenyEntry(request, VEHICLE_ENTER_REFUSED_BY_PLUGIN);
    }
    // Set only once the entry is allowed. While it lasts, on-foot and aim syncs are dropped after
    // renewing the sync time, and a driver or passenger sync has to complete this very entry.
    m_bEnteringHold = 1;
    m_dwEnteringHoldEnd = GetTickCount() + ENTERING_HOLD_MS;
    CStreamer* pStreamer = GetStreamer();
    // The vehicle is streamed in before the enter message goes out, so the message does not name
    // one the client has not been shown.
    if (pStreamer && !pStreamer->IsVehicleStreamedIn(this, wVehicleId))
        pStreamer->StreamInVehicle(this, static_cast<IStreamedVehicle*>(pVehicle));
    SendToViewersThenSelf(&SendEnterVehicleToViewer, &request);
    return VEHICLE_ENTER_ACCEPTED;
}

void CPlayer::SendEnterVehicle(CPlayer* pReceiver, u16 wVehicleId, u8 byCodeA, u8 byCodeB, u8 bySelector) const
{
    if (!pReceiver)
        return;
    const VehicleEntryRequest request = {wVehicleId, byCodeA, byCodeB, bySelector};
    const MessageRecipient to = MessageRecipient::One(pReceiver->GetSlot());
    // Only the entering player is sent the radio state; viewers get a null pointer in its place.
    if (pReceiver != this)
    {
        SendEnterVehicleMessage(m_dwKey, request, nullptr, to);
        return;
    }
    const CVehicle* pVehicle = FindVehicle(wVehicleId);
    const VehicleEntryRadio radio = {pVehicle ? pVehicle->GetRadio() : (u8)0, pVehicle && pVehicle->IsRadioLocked()};
    SendEnterVehicleMessage(m_dwKey, request, &radio, to);
}

// The eject's exit notice may delete either player or the vehicle; the request then refuses as it
// finds them.
i32 CPlayer::PutInVehicle(CVehicle* pVehicle, i32 nSeat, i32 nEject, i32 nDirect)
{
    if (IsMarkedForDelete() || !pVehicle)
        return 0;
    CEntityLock lock(this);
    CEntityLock vehicleLock(pVehicle);
    // Kept from before the eject, whose notice may delete the vehicle; the request looks the id up
    // afresh.
    const u16 wVehicleId = pVehicle->GetId();
    // Only the driver's seat can be cleared for the newcomer, and only with nEject equal to 1. A
    // taken passenger seat is left for the request to judge.
    if (nSeat == 0 && pVehicle->GetDriverState() != SEAT_FREE)
    {
        if (nEject != 1)
            return 0;
        if (CPlayer* pDriver = m_pPool ? m_pPool->Get(pVehicle->GetDriverSlot()) : nullptr)
            pDriver->RemoveFromVehicle(true);
    }
    u8 byCodeA = 0;
    u8 byCodeB = 0;
    u8 bySelector = 0;
    if (!GetDirectEntryRequest(pVehicle->GetModelType(), nSeat, nDirect != 0, &byCodeA, &byCodeB, &bySelector))
        return 0;
    // Turns the request's code round: 0 gives 1 and 3 gives -2. The cast keeps the subtraction
    // signed.
    return 1 - (i32)RequestEnterVehicle(wVehicleId, byCodeA, byCodeB, bySelector, 1);
}

void CPlayer::ResetAfterFailedEntry(f32 fOffset)
{
    // The completions take their own locks only after their checks, so this path needs one to
    // survive the reset.
    CEntityLock lock(this);
    ResetToOnFoot(fOffset);
    if (lock.IsGone())
        return;
    // Reads the position after the reset, so the offset is added to whatever height the reset
    // left.
    SetPosition(m_vecPosition.x, m_vecPosition.y, m_vecPosition.z + fOffset, true);
}

// The enter notice may delete the vehicle or this player: the intake then must not take the sync.
bool CPlayer::CompleteDriverEntry(CVehicle* pVehicle)
{
    if (IsMarkedForDelete())
        return false;
    if (!pVehicle)
    {
        ResetAfterFailedEntry(RESET_NO_VEHICLE);
        return false;
    }
    if (pVehicle->GetDriverSlot() != m_bySlot)
    {
        ResetAfterFailedEntry(RESET_NOT_DRIVER);
        return false;
    }
    // The usual case: every driver sync after the first ends here, with no notice and no change to
    // the sync source.
    if (pVehicle->GetDriverState() == SEAT_OCCUPIED)
        return true;
    // Vehicle, seat, status and door must all still agree with the reservation. ENTRY_DOOR_NONE
    // stands for an entry that uses no door, so there is none to hold.
    bool bMatches = m_wVehicleId == pVehicle->GetId() && pVehicle->GetDriverState() == SEAT_RESERVED &&
                    m_byInVehicleStatus == IN_VEHICLE_ENTERING &&
                    (m_byEntryDoor == ENTRY_DOOR_NONE || HoldsDoor(pVehicle, m_byEntryDoor, m_bySlot));
    if (!bMatches)
    {
        ResetAfterFailedEntry(RESET_MISMATCH);
        return false;
    }
    // The door is needed only on the way in and is freed for others as soon as the player sits.
    if (m_byEntryDoor != ENTRY_DOOR_NONE)
        pVehicle->SetDoor(m_byEntryDoor, DOOR_FREE, VEHICLE_NO_SLOT);
    // Seat and player are both brought up to date before the enter notice, so a plugin finds the
    // player already inside.
    pVehicle->SetDriver(m_bySlot, SEAT_OCCUPIED);
    m_byInVehicleStatus = IN_VEHICLE_INSIDE;
    m_byEntryDoor = ENTRY_NO_DOOR;
    m_dwEntryDeadline = 0;
    m_wOccupiedVehicle = pVehicle->GetId();
    CEntityLock lock(this);
    CEntityLock vehicleLock(pVehicle);
    if (IWorldHost* pHost = GetHost())
        pHost->NotifyPlayerEnterVehicle(this, pVehicle, DRIVER_NOTICE_SEAT);
    // Stops before the sync source is written, and the false return keeps the intake from using
    // the vehicle.
    if (lock.IsGone() || vehicleLock.IsGone())
        return false;
    // A driver takes over as sync source whoever held it, unlike a passenger, who leaves an
    // existing driver or passenger source alone.
    pVehicle->SetSyncType(VEHICLE_SYNC_DRIVER);
    pVehicle->SetSyncSource(m_bySlot);
    return true;
}

bool CPlayer::CompletePassengerEntry(CVehicle* pVehicle, u32 nSeat)
{
    if (IsMarkedForDelete())
        return false;
    if (!pVehicle)
    {
        ResetAfterFailedEntry(RESET_NO_VEHICLE);
        return false;
    }
    // A sync naming somebody else's seat fails here, before the player is moved to the vehicle.
    if (nSeat >= VEHICLE_PASSENGER_SEATS || pVehicle->GetPassengerSlot(nSeat) != m_bySlot)
    {
        ResetAfterFailedEntry(RESET_MISMATCH);
        return false;
    }
    const CVector* pPosition = pVehicle->GetPosition();
    // Runs on every passenger sync, since a passenger's position follows the vehicle. It also
    // comes before the match test, so a failed entry is reset from the vehicle's position.
    UpdatePosition(pPosition->x, pPosition->y, pPosition->z);
    if (pVehicle->GetSeatState(nSeat) == SEAT_OCCUPIED)
        return true;
    bool bMatches = m_wVehicleId == pVehicle->GetId() && pVehicle->GetSeatState(nSeat) == SEAT_RESERVED &&
                    m_byInVehicleStatus == IN_VEHICLE_ENTERING &&
                    (m_byEntryDoor == ENTRY_DOOR_NONE || HoldsDoor(pVehicle, m_byEntryDoor, m_bySlot));
    if (!bMatches)
    {
        ResetAfterFailedEntry(RESET_MISMATCH);
        return false;
    }
    m_wOccupiedVehicle = pVehicle->GetId();
    if (m_byEntryDoor != ENTRY_DOOR_NONE)
        pVehicle->SetDoor(m_byEntryDoor, DOOR_FREE, VEHICLE_NO_SLOT);
    pVehicle->SetSeat(nSeat, SEAT_OCCUPIED, m_bySlot);
    m_byInVehicleStatus = IN_VEHICLE_INSIDE;
    m_byEntryDoor = ENTRY_NO_DOOR;
    m_dwEntryDeadline = 0;
    u32 dwSyncType = pVehicle->GetSyncType();
    // Taken only when neither a driver nor a passenger is the source, so a second passenger does
    // not displace the first.
    if (dwSyncType != VEHICLE_SYNC_DRIVER && dwSyncType != VEHICLE_SYNC_PASSENGER)
    {
        pVehicle->SetSyncType(VEHICLE_SYNC_PASSENGER);
        pVehicle->SetSyncSource(m_bySlot);
    }
    CEntityLock lock(this);
    CEntityLock vehicleLock(pVehicle);
    if (IWorldHost* pHost = GetHost())
        pHost->NotifyPlayerEnterVehicle(this, pVehicle, (i32)nSeat + 1);
    return !lock.IsGone() && !vehicleLock.IsGone();
}

// Has to run before the fields are cleared. The vehicle printed is the occupied one, which is 0
// for an entry that was never completed.
void CPlayer::ReportBrokenEntry(const char* szCode) const
{
    IWorldHost* pHost = GetHost();
    if (!pHost)
        return;
    char szLine[96];
    // A longer line is cut to 95 characters and still terminated.
    snprintf(szLine, sizeof(szLine), "%u (%s) %u Broken %s", (u32)m_bySlot, m_szName, (u32)m_wOccupiedVehicle,
             szCode);
    pHost->SendClientMessageToAll(BROKEN_ENTRY_COLOUR, szLine);
}

// Every caller's player ends on foot with no entry, even when the vehicle's bytes disagree; the
// exit notice is the last step, since a plugin may delete the vehicle or this player in it.
void CPlayer::RemoveFromVehicle(bool bNotify)
{
    CVehicle* pVehicle = m_wVehicleId != 0 ? FindVehicle(m_wVehicleId) : nullptr;
    // Read now because the status is cleared before the end, where it decides whether the exit is
    // announced.
    const bool bWasInside = m_byInVehicleStatus == IN_VEHICLE_INSIDE;
    if (pVehicle)
    {
        // Three cases: an entry through a door gives it back if it is still this player's; being
        // inside or entering without a door leaves nothing to free; any other status is reported
        // as broken.
        if (m_byInVehicleStatus == IN_VEHICLE_ENTERING && m_byEntryDoor < VEHICLE_DOORS)
        {
            if (HoldsDoor(pVehicle, m_byEntryDoor, m_bySlot))
                pVehicle->SetDoor(m_byEntryDoor, DOOR_FREE, VEHICLE_NO_SLOT);
            else
                ReportBrokenEntry(BROKEN_DOOR);
        }
        else if (!bWasInside && !(m_byInVehicleStatus == IN_VEHICLE_ENTERING && m_byEntryDoor == ENTRY_DOOR_NONE))
        {
            ReportBrokenEntry(BROKEN_DOOR);
        }
        // A set seat index marks a passenger; without one the player is taken for the driver.
        if (m_bySeat != ENTRY_NO_SEAT)
        {
            // Frees the seat only if the vehicle also names this player, so a stale index cannot
            // throw out somebody else.
            if (pVehicle->GetPassengerSlot(m_bySeat) == m_bySlot && pVehicle->GetSeatState(m_bySeat) != SEAT_FREE)
            {
                pVehicle->SetSeat(m_bySeat, SEAT_FREE, VEHICLE_NO_SLOT);
                m_bySeat = ENTRY_NO_SEAT;
            }
            else
            {
                ReportBrokenEntry(BROKEN_SEAT);
            }
        }
        else if (pVehicle->GetDriverSlot() == m_bySlot && pVehicle->GetDriverState() != SEAT_FREE)
        {
            pVehicle->SetDriver(VEHICLE_NO_SLOT, SEAT_FREE);
        }
        else
        {
            ReportBrokenEntry(BROKEN_DRIVER);
        }
    }
    // Cleared whatever was found above and before the exit notice. If a plugin calls back in here,
    // the vehicle id is already 0 and the call ends without a second notice.
    m_byEntryDoor = ENTRY_NO_DOOR;
    m_bySeat = ENTRY_NO_SEAT;
    m_wOccupiedVehicle = 0;
    m_byInVehicleStatus = IN_VEHICLE_NONE;
    m_wVehicleId = 0;
    m_dwEntryDeadline = 0;
    // A reservation that never became a seat ends silently: no new sync source and no exit notice,
    // even with bNotify set.
    if (!pVehicle || !bWasInside)
        return;
    u32 dwSyncType = pVehicle->GetSyncType();
    // A new source is elected only if this player was it, and only after its seat has been freed
    // above.
    if (pVehicle->GetSyncSource() == m_bySlot &&
        (dwSyncType == VEHICLE_SYNC_DRIVER || dwSyncType == VEHICLE_SYNC_PASSENGER))
        pVehicle->ElectSyncSource();
    if (!bNotify)
        return;
    if (IWorldHost* pHost = GetHost())
        pHost->NotifyPlayerExitVehicle(this, pVehicle);
}
