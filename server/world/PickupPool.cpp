// The pickup pool: slots 0 to 1999, the lowest free slot first, the slots' serials that make the
// keys, and the pickups' per-frame pass.
#include "world/PickupPool.h"

#include "world/WorldHost.h"

// The notices go through the world's host, so the pool carries no notice function of its own.
CPickupPool::CPickupPool(CWorld* pWorld)
    : CEntityPool(WORLD_POOL_PICKUPS, nullptr), CWorldMember(pWorld, WORLD_POOL_PICKUPS)
{
    for (u32& dwSerial : m_dwKeySerials)
        dwSerial = 0;
}

CPickupPool::~CPickupPool()
{
    DeleteAll();
}

i32 CPickupPool::Create(i32 nModel, u16 wWorld, i32 nQuantity, f32 x, f32 y, f32 z, u8 byAlpha, u8 byAutomatic)
{
    i32 nSlot = FindFreeId();
    if (nSlot < 0)
        return -1;
    // In 32 bits: the serial's top bits fall away and the key never overflows a signed shift.
    i32 nKey = (i32)((NextSerial(nSlot) << PICKUP_KEY_SLOT_BITS) | (u32)nSlot);
    if (CreateAt(nSlot, this, nKey, nModel, wWorld, nQuantity, x, y, z, byAlpha, byAutomatic) < 0)
        return -1;
    NotifyPoolChange(nSlot, false);
    return nSlot;
}

u32 CPickupPool::NextSerial(i32 nSlot)
{
    if (!IsValidId(nSlot))
        return 0;
    return ++m_dwKeySerials[nSlot];
}

// Only pickups with a respawn pending have anything to do; the others are not touched.
void CPickupPool::Process()
{
    if (HasAnyWork())
        ForEachWithWork([](CPickup* pPickup) { pPickup->Process(); });
}

void CPickupPool::NotifyDeleted(i32 nId) const
{
    NotifyPoolChange(nId, true);
}

void CPickupPool::ForEachStreamed(void (*pfnVisit)(IStreamedEntity* pEntity, void* pContext), void* pContext)
{
    ForEachSnapshot([pfnVisit, pContext](CPickup* pPickup) { pfnVisit(pPickup, pContext); });
}
