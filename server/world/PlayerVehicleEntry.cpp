// Entering and leaving vehicles: the request with its checks and reservation, the completion by the
// first sync, the plugins' direct entry, and leaving.
#include "world/Player.h"

#include "world/PlayerPool.h"
#include "world/Vehicle.h"
#include "world/VehicleEntry.h"
#include "world/VehiclePool.h"
#include "world/World.h"

u32 GetVehicleEntryTime(i32 /*nModel*/, i32 /*nDoor*/, bool /*bDriver*/, bool /*bDirect*/)
{
    return 4000;
}

CVehicle* CPlayer::GetVehicle() const
{
    CWorld* pWorld = m_pPool ? m_pPool->GetWorld() : nullptr;
    CVehiclePool* pVehicles = pWorld ? pWorld->GetVehiclePool() : nullptr;
    return pVehicles ? pVehicles->Get(m_wVehicleId) : nullptr;
}

u8 CPlayer::RequestEnterVehicle(u16 /*wVehicleId*/, u8 /*byCodeA*/, u8 /*byCodeB*/, u8 /*bySelector*/, u8 /*bForced*/)
{
    return VEHICLE_ENTER_NO_VEHICLE;
}

i32 CPlayer::PutInVehicle(CVehicle* /*pVehicle*/, i32 /*nSeat*/, i32 /*nEject*/, i32 /*nDirect*/)
{
    return 0;
}

bool CPlayer::CompleteDriverEntry(CVehicle* /*pVehicle*/)
{
    return false;
}

bool CPlayer::CompletePassengerEntry(CVehicle* /*pVehicle*/, u32 /*nSeat*/)
{
    return false;
}

void CPlayer::SendEnterVehicle(CPlayer* /*pReceiver*/, u16 /*wVehicleId*/, u8 /*byCodeA*/, u8 /*byCodeB*/,
                               u8 /*bySelector*/) const
{
}

void CPlayer::RemoveFromVehicle(bool /*bNotify*/)
{
    if (m_byInVehicleStatus == 0 && m_wVehicleId == 0)
        return;
    m_byInVehicleStatus = 0;
    m_wVehicleId = 0;
    m_wOccupiedVehicle = 0;
    m_bySeat = PLAYER_NO_SLOT;
    m_dwEntryDeadline = 0;
}
