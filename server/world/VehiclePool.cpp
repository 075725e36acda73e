// The vehicle pool: ids 1 to 1000, the lowest free id first, and the vehicles' per-frame pass.
#include "world/VehiclePool.h"

#include "world/PlayerPool.h"
#include "world/Streamer.h"
#include "world/VehicleModelTable.h"
#include "world/World.h"
#include "world/WorldHost.h"

// The notices go through the world's host, so the pool carries no notice function of its own.
CVehiclePool::CVehiclePool(CWorld* pWorld)
    : CEntityPool(WORLD_POOL_VEHICLES, nullptr), CWorldMember(pWorld, WORLD_POOL_VEHICLES)
{
}

CVehiclePool::~CVehiclePool()
{
    DeleteAll();
}

const CVehicleModelTable* CVehiclePool::GetModelTable() const
{
    return GetWorld() ? GetWorld()->GetVehicleModelTable() : nullptr;
}

i32 CVehiclePool::Create(i32 nModel, i32 nWorld, f32 x, f32 y, f32 z, f32 fAngle, i32 nColour1, i32 nColour2)
{
    const CVehicleModelTable* pModels = GetModelTable();
    if (!pModels || !pModels->IsValidModel(nModel))
        return -1;
    i32 nId = CEntityPool::Create(this, (u16)nModel, nWorld, x, y, z, fAngle, (u8)nColour1, (u8)nColour2);
    if (nId < 0)
        return -1;
    NotifyPoolChange(nId, false);
    return nId;
}

void CVehiclePool::NotifyDeleted(i32 nId) const
{
    NotifyPoolChange(nId, true);
}

void CVehiclePool::ForEachStreamed(void (*pfnVisit)(IStreamedVehicle* pEntity, void* pContext), void* pContext)
{
    ForEachSnapshot([pfnVisit, pContext](CVehicle* pVehicle) { pfnVisit(pVehicle, pContext); });
}
