// The checkpoint pool: ids 0 to 1999, the lowest free id first.
#include "world/CheckpointPool.h"

#include "world/WorldHost.h"

// The notices go through the world's host, so the pool carries no notice function of its own.
CCheckpointPool::CCheckpointPool(CWorld* pWorld)
    : CEntityPool(WORLD_POOL_CHECKPOINTS, nullptr), CWorldMember(pWorld, WORLD_POOL_CHECKPOINTS)
{
}

CCheckpointPool::~CCheckpointPool()
{
    DeleteAll();
}

i32 CCheckpointPool::Create(CPlayer* pOwner, u8 bySphere, u16 wWorld, f32 x, f32 y, f32 z, u8 byRed, u8 byGreen,
                            u8 byBlue, u8 byAlpha, f32 fRadius)
{
    i32 nId = CEntityPool::Create(this, pOwner, bySphere, wWorld, x, y, z, byRed, byGreen, byBlue, byAlpha, fRadius);
    if (nId < 0)
        return -1;
    NotifyPoolChange(nId, false);
    return nId;
}

void CCheckpointPool::NotifyDeleted(i32 nId) const
{
    NotifyPoolChange(nId, true);
}

void CCheckpointPool::ForEachStreamed(void (*pfnVisit)(IStreamedCheckpoint* pEntity, void* pContext),
                                      void* pContext)
{
    ForEachSnapshot([pfnVisit, pContext](CCheckpoint* pCheckpoint) { pfnVisit(pCheckpoint, pContext); });
}
