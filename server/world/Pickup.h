// CPickup: an item lying in the world that a player claims by walking into it, from
// CPickupPool::Create to its destruction. Its record, setters and messages (Pickup.cpp) and the
// claim with its effects (PickupClaim.cpp).
#pragma once

#include "math/ListLink.h"
#include "math/Vector.h"
#include "platform/Types.h"
#include "refcounter/RefCounter.h"
#include "world/StreamedEntities.h"

class CPickupPool;
class CPlayer;
class CSpatialGrid;

constexpr i32 PICKUP_SLOTS = 2000;
/// A key's low bits hold the slot, the slot's serial sits above them.
constexpr u32 PICKUP_KEY_SLOT_BITS = 11;
constexpr u32 PICKUP_KEY_SLOT_MASK = (1u << PICKUP_KEY_SLOT_BITS) - 1u;

/// Main thread only. Created and destroyed by CPickupPool only; every change is ignored once the
/// pickup is marked for deletion.
class CPickup : public IRefCounter, public IStreamedEntity
{
public:
    /// Only CPickupPool::Create: links into the pool, clamps and files the position and streams the
    /// pickup in for everybody near.
    CPickup(u16 wSlot, CPickupPool* pPool, i32 nKey, i32 nModel, u16 wWorld, i32 nQuantity, f32 x, f32 y, f32 z,
            u8 byAlpha, u8 byAutomatic);
    /// Leaves the grid, streams out (217 to every holder), the pool notice, leaves the pool, frees the slot.
    ~CPickup() override;

    /// The id plugins see: the slot.
    i32 GetPoolId() const { return m_nSlot; }
    i32 GetId() const { return m_nSlot; }
    i32 GetKey() const { return m_nKey; }
    CPickupPool* GetPool() const { return m_pPool; }

    /// Once per frame from the pool.
    void Process();
    /// A claim by the player: true when it was picked.
    bool PickUp(CPlayer* pPlayer);

    // The streamer's view (IStreamedEntity).
    i32 GetStreamId() const override { return m_nSlot; }
    CVector GetStreamPosition() override { return m_vecPosition; }
    i32 GetStreamWorld() const override { return m_wWorld; }
    void SendStreamIn(CPlayer* pPlayer) override;
    void SendStreamOut(CPlayer* pPlayer) override;

private:
    CPickupPool* m_pPool;
    CSpatialGrid* m_pGrid = nullptr;
    CListLink m_GridLink;
    CListLink m_PoolLink;
    u16 m_wWorld;
    i32 m_nSlot;
    i32 m_nKey;
    i32 m_nModel;
    i32 m_nQuantity;
    CVector m_vecPosition;
    u8 m_byAlpha;
    u8 m_byAutomatic;
    u8 m_bHasTimer;
    u32 m_dwTimer;
    u32 m_dwRespawnDue;
};
