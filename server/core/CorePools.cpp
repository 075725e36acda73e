// CCore's lookups in the world's pools and the pools' per-frame passes.
#include "core/Core.h"

#include "core/ProfileScope.h"
#include "world/CheckpointPool.h"
#include "world/ObjectPool.h"
#include "world/PickupPool.h"
#include "world/PlayerPool.h"
#include "world/VehiclePool.h"

namespace
{
template <class TPool>
auto FindIn(TPool* pPool, i32 nId) -> decltype(pPool->Get(nId))
{
    return pPool ? pPool->Get(nId) : nullptr;
}

/// One pool's pass, timed into its slot; nothing for a pool that does not exist.
template <class TPool>
void ProcessTimed(CCore& core, TPool* pPool, u32 dwSlot)
{
    if (!pPool)
        return;
    CProfileScope profile(core, dwSlot);
    pPool->Process();
}
} // namespace

CVehicle* CCore::FindVehicle(i32 nVehicleId) const
{
    return FindIn(GetVehiclePool(), nVehicleId);
}

CObject* CCore::FindObject(i32 nObjectId) const
{
    return FindIn(GetObjectPool(), nObjectId);
}

CPickup* CCore::FindPickup(i32 nPickupId) const
{
    return FindIn(GetPickupPool(), nPickupId);
}

CCheckpoint* CCore::FindCheckpoint(i32 nCheckpointId) const
{
    return FindIn(GetCheckpointPool(), nCheckpointId);
}

void CCore::ProcessPools()
{
    ProcessTimed(*this, GetPlayerPool(), PROFILE_PLAYERS);
    ProcessTimed(*this, GetVehiclePool(), PROFILE_VEHICLES);
    ProcessTimed(*this, GetPickupPool(), PROFILE_PICKUPS);
    ProcessTimed(*this, GetObjectPool(), PROFILE_OBJECTS);
}
