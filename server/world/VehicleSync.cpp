// Vehicle sync: the record from the sync source, the relays, and the election of the sync source.
#include "world/Vehicle.h"

#include "messages/SyncRecords.h"
#include "world/VehiclePool.h"

bool CVehicle::ProcessSync(i32 /*nSlot*/, const VehicleSyncData* /*pData*/)
{
    return false;
}

void CVehicle::GetSyncData(VehicleSyncData* /*pOut*/) const
{
}

void CVehicle::RelayUnoccupiedSync()
{
}

void CVehicle::SendUnoccupiedSync(CPlayer* /*pPlayer*/, const VehicleSyncData* /*pData*/) const
{
}

bool CVehicle::IsSyncedBy(const CPlayer* /*pPlayer*/) const
{
    return true;
}

void CVehicle::SetSyncType(u32 dwType)
{
    if (!IsMarkedForDelete())
        m_dwSyncType = dwType;
}

void CVehicle::SetSyncSource(i32 /*nSlot*/)
{
}

void CVehicle::ChangeSyncSource(i32 /*nOldSlot*/, i32 /*nNewSlot*/)
{
}

void CVehicle::ClearSyncSource()
{
}

void CVehicle::ElectSyncSource()
{
}

bool CVehicle::ConsiderUnoccupiedSyncSource(i32 /*nCandidate*/, f32 /*fCandidateDistance*/)
{
    return false;
}

bool CVehicle::HasSyncSource() const
{
    return false;
}

bool CVehicle::IsStoodOnByAnyPlayer() const
{
    return false;
}
