// CPickupPool: the pickups of slots 0 to 1999, the serial of each slot that makes its keys, and the
// pickups' per-frame pass.
#pragma once

#include "platform/Types.h"
#include "refcounter/EntityPool.h"
#include "world/Pickup.h"
#include "world/StreamedEntities.h"
#include "world/WorldMember.h"

class CWorld;

/// Main thread only. Owned by CWorld; destroying it destroys every pickup.
class CPickupPool : public CEntityPool<CPickup, PICKUP_SLOTS>,
                    public IStreamedPickupSource,
                    public CWorldMember
{
public:
    /// The world the pickups live in (not owned; its host, streamer and players).
    explicit CPickupPool(CWorld* pWorld);
    ~CPickupPool() override;
    // GetWorld, GetHost, GetStreamer, GetPlayerPool and GetTickCount: the world's (CWorldMember).

    /// The lowest free slot with a new pickup of the slot's next key and the pool notice; -1 for a
    /// full pool (no notice).
    i32 Create(i32 nModel, u16 wWorld, i32 nQuantity, f32 x, f32 y, f32 z, u8 byAlpha, u8 byAutomatic);
    /// The pickup for 0 <= slot <= 1999, else null.
    CPickup* Get(i32 nSlot) const { return CEntityPool::Get(nSlot); }
    /// Adds one to the slot's serial and returns it; 0 (nothing changed) for a slot outside the pool.
    u32 NextSerial(i32 nSlot);
    /// The pickups' per-frame pass, newest first, over those with a respawn pending (each has work
    /// from its timed pick until it is shown again); raises no plugin event and allocates nothing.
    void Process();
    /// The pool notice of a pickup's destructor.
    void NotifyDeleted(i32 nId) const;

    // The streamer's view (IStreamedPickupSource).
    IStreamedEntity* GetStreamed(i32 nId) const override { return Get(nId); }
    void ForEachStreamed(void (*pfnVisit)(IStreamedEntity* pEntity, void* pContext), void* pContext) override;
    i32 CountHeld() const override { return GetLiveCount(); }

private:
    u32 m_dwKeySerials[PICKUP_SLOTS];
};
