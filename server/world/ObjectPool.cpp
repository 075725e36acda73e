// The object pool: ids 0 to 2999, the lowest free id first, and the objects' per-frame pass.
#include "world/ObjectPool.h"

#include "world/WorldHost.h"

// The notices go through the world's host, so the pool carries no notice function of its own.
CObjectPool::CObjectPool(CWorld* pWorld)
    : CEntityPool(WORLD_POOL_OBJECTS, nullptr), CWorldMember(pWorld, WORLD_POOL_OBJECTS)
{
}

CObjectPool::~CObjectPool()
{
    DeleteAll();
}

i32 CObjectPool::Create(u16 wModel, u16 wWorld, f32 x, f32 y, f32 z, u8 byAlpha)
{
    i32 nId = CEntityPool::Create(this, wModel, wWorld, x, y, z, byAlpha);
    if (nId < 0)
        return -1;
    NotifyPoolChange(nId, false);
    return nId;
}

// Only the objects in the middle of a move or a rotation have anything to do; the others are not touched.
void CObjectPool::Process()
{
    ForEachWithWork([](CObject* pObject) { pObject->Process(); });
}

void CObjectPool::NotifyDeleted(i32 nId) const
{
    NotifyPoolChange(nId, true);
}

void CObjectPool::ForEachStreamed(void (*pfnVisit)(IStreamedObject* pEntity, void* pContext), void* pContext)
{
    ForEachSnapshot([pfnVisit, pContext](CObject* pObject) { pfnVisit(pObject, pContext); });
}
