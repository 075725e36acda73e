// The vehicle record: construction, destruction, the door and seat bytes, and the stream-in and
// stream-out messages.
#include "world/Vehicle.h"

#include "math/SpatialGrid.h"
#include "math/WorldBox.h"
#include "messages/VehicleMessages.h"
#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/Streamer.h"
#include "world/VehicleModelTable.h"
#include "world/VehiclePool.h"
#include "world/WorldHost.h"

#include <cstdlib>
#include <cstring>

// Construction never hands out station 9: it becomes 10.
static u8 PickRadioStation()
{
    // The remainder is 0 to 9, so the results are 0 to 8 and 10, with 10 taking the share of 9.
    u8 byStation = (u8)(rand() % 10);
    return byStation == 9 ? 10 : byStation;
}

CVehicle::CVehicle(u16 wId, CVehiclePool* pPool, u16 wModel, i32 nWorld, f32 x, f32 y, f32 z, f32 fAngle,
                   u8 byColour1, u8 byColour2)
    : m_pPool(pPool)
{
    if (m_pPool)
        m_pPool->LinkNode(this, &m_PoolLink);
    // Without a pool there is neither streamer nor grid, and the vehicle is built unlisted; later
    // code tests both pointers.
    CStreamer* pStreamer = m_pPool ? m_pPool->GetStreamer() : nullptr;
    m_pGrid = pStreamer ? pStreamer->GetVehicleGrid() : nullptr;
    m_vecSpawnPosition = CVector(x, y, z);
    // Worlds start at 1, so 0 and negative values become 1.
    m_wWorld = (u16)(nWorld < 1 ? 1 : nWorld);
    m_wId = wId;
    m_wModel = wModel;
    m_wSyncWord = 0;
    // Clamped before the position is taken from it below, so the start and every return to the
    // spawn point use the corrected place.
    ClampToWorldBox(m_vecSpawnPosition);
    m_byColour1 = byColour1;
    m_byColour2 = byColour2;
    m_byRadioStation = PickRadioStation();
    m_bRadioLocked = 0;
    m_quatSpawnRotation.FromEuler(0.0f, 0.0f, fAngle);
    m_vecSpeed = CVector();
    m_vecTurnSpeed = CVector();
    m_dwSyncType = VEHICLE_SYNC_NONE;
    m_bWrecked = 0;
    m_byFlagByte = 0;
    m_dwRespawnDue = 0;
    m_bJustRespawned = 0;
    m_byOptionFlags = 0;
    m_bLocked = 0;
    m_dwDamage = 0;
    m_dwDamageGraceEnd = 0;
    m_fHealth = VEHICLE_FULL_HEALTH;
    m_byDriverSlot = VEHICLE_NO_SLOT;
    m_byDriverState = SEAT_FREE;
    memset(m_byDoorState, DOOR_FREE, sizeof(m_byDoorState));
    // Empty places hold 255 because 0 is a valid player slot. The arrays are bytes, so memset
    // fills each element with the value itself.
    memset(m_byDoorPlayer, VEHICLE_NO_SLOT, sizeof(m_byDoorPlayer));
    memset(m_bySeatState, SEAT_FREE, sizeof(m_bySeatState));
    memset(m_bySeatPlayer, VEHICLE_NO_SLOT, sizeof(m_bySeatPlayer));
    m_bySyncSource = VEHICLE_NO_SLOT;
    m_bDriverSyncSeen = 0;
    m_bUnoccupiedSyncSeen = 0;
    const CVehicleModelTable* pModels = m_pPool ? m_pPool->GetModelTable() : nullptr;
    m_dwModelType = pModels ? pModels->GetModelType(wModel) : VEHICLE_MODEL_TYPE_DOORS;
    m_bWatchdogArmed = 0;
    m_dwWatchdogTime = 0;
    m_dwLastUsed = 0;
    MarkUsed();
    m_dwIdleRespawnMs = 0;
    m_wRespawnCount = 0;
    m_dwLastBoundsCheck = 0;
    m_fSyncAngleH = 0.0f;
    m_fSyncAngleV = 0.0f;
    // Rotation and position go through the setters without a broadcast, as no player has the
    // vehicle yet. The seats must be initialised by now, since the position call asks for
    // occupants to be removed.
    SetRotationQuat(m_quatSpawnRotation, false);
    SetPositionVec(&m_vecSpawnPosition, true, false);
    // Last, because it may stream the vehicle in at once, and SendStreamIn reads fields set
    // throughout this constructor.
    if (pStreamer)
        pStreamer->UpdateVehicle(this);
}

// The order matters: out of the grid first, so no query meets a dying vehicle, then the streamer,
// the notice and the pool list. The slot is freed last, so the id stays taken while the notice
// runs.
CVehicle::~CVehicle()
{
    if (m_pGrid)
        m_pGrid->Remove(&m_GridLink);
    if (CStreamer* pStreamer = m_pPool ? m_pPool->GetStreamer() : nullptr)
        pStreamer->RemoveVehicle(this);
    if (m_pPool)
        m_pPool->NotifyDeleted(m_wId);
    UnlinkEntityNode(&m_PoolLink);
    if (m_pPool)
        m_pPool->ReleaseSlot(m_wId);
    m_HandlingRules.clear();
}

void CVehicle::GetColours(u8* pbyColour1, u8* pbyColour2) const
{
    if (pbyColour1)
        *pbyColour1 = m_byColour1;
    if (pbyColour2)
        *pbyColour2 = m_byColour2;
}

void CVehicle::CopyPosition(CVector* pOut) const
{
    if (pOut)
        *pOut = m_vecPosition;
}

void CVehicle::CopyRotation(CQuaternion* pOut) const
{
    if (pOut)
        *pOut = m_quatRotation;
}

void CVehicle::SetDoor(u32 nDoor, u8 byState, u8 bySlot)
{
    if (nDoor >= VEHICLE_DOORS)
        return;
    m_byDoorState[nDoor] = byState;
    m_byDoorPlayer[nDoor] = bySlot;
}

// Takes the slot first and the state second, while SetDoor and SetSeat take the state first. All
// are bytes, so the compiler does not catch a swap.
void CVehicle::SetDriver(u8 bySlot, u8 byState)
{
    m_byDriverSlot = bySlot;
    m_byDriverState = byState;
}

void CVehicle::SetSeat(u32 nSeat, u8 byState, u8 bySlot)
{
    if (nSeat >= VEHICLE_PASSENGER_SEATS)
        return;
    m_bySeatState[nSeat] = byState;
    m_bySeatPlayer[nSeat] = bySlot;
}

u8 CVehicle::GetOccupantSlot(u32 nOccupant) const
{
    if (nOccupant == 0)
        return m_byDriverSlot;
    // An occupant past the last seat falls out in GetPassengerSlot: 9 asks for passenger seat 8
    // and gets 255.
    return GetPassengerSlot(nOccupant - 1);
}

u32 CVehicle::GetTickCount() const
{
    return m_pPool ? m_pPool->GetTickCount() : 0;
}

CPlayer* CVehicle::GetPlayerAt(u32 nSlot) const
{
    CPlayerPool* pPlayers = m_pPool ? m_pPool->GetPlayerPool() : nullptr;
    return pPlayers ? pPlayers->Get(nSlot) : nullptr;
}

void CVehicle::MarkUsed()
{
    // A marked vehicle keeps its last time of use.
    if (!IsMarkedForDelete())
        m_dwLastUsed = GetTickCount();
}

void CVehicle::SendStreamIn(CPlayer* pPlayer)
{
    if (!pPlayer)
        return;
    VehicleStreamIn vehicle = {m_wId,           m_wRespawnCount, m_wModel,   m_vecPosition,
                               m_quatRotation,  m_byColour1,     m_byColour2, m_fHealth,
                               m_dwDamage,      m_byOptionFlags, m_byFlagByte};
    // The wreck bit goes into the message copy only, and m_byOptionFlags stays as it is: options
    // 0x05 are sent as 0x85.
    if (m_bWrecked)
        vehicle.byOptionFlags |= VEHICLE_STREAM_WRECKED_BIT;
    SendVehicleStreamInMessage(vehicle, MessageRecipient::One(pPlayer->GetSlot()));
    // The handling rules refer to the vehicle by id, so they follow the message that introduces
    // it.
    if (m_pPool)
        m_pPool->SendVehicleHandlingToPlayer(pPlayer, this);
}

void CVehicle::SendStreamOut(CPlayer* pPlayer)
{
    // Only sends the message; the record of who has the vehicle streamed in is the streamer's to
    // change.
    if (pPlayer)
        SendVehicleIdMessage(ServerMsg::ID_VEHICLE_STREAM_OUT, m_wId, MessageRecipient::One(pPlayer->GetSlot()));
}

void CVehicle::SendExplode(CPlayer* pPlayer) const
{
    if (pPlayer)
        SendVehicleIdMessage(ServerMsg::ID_VEHICLE_EXPLODE, m_wId, MessageRecipient::One(pPlayer->GetSlot()));
}
