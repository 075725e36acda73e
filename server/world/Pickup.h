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

    // Readers.
    i32 GetModel() const { return m_nModel; }
    i32 GetQuantity() const { return m_nQuantity; }
    u16 GetWorld() const { return m_wWorld; }
    u8 GetAlpha() const { return m_byAlpha; }
    u8 IsAutomatic() const { return m_byAutomatic; }
    /// The respawn time, or 0 while none is set.
    u32 GetAutoTimer() const { return m_bHasTimer ? m_dwTimer : 0; }
    const CVector& GetPosition() const { return m_vecPosition; }
    /// The frame tick after which a picked pickup is shown again; 0 while none is pending.
    u32 GetRespawnDue() const { return m_dwRespawnDue; }

    // Setters: each does nothing while the pickup is marked for deletion.
    /// Stores it and sends 218 to every holder, also when it is unchanged.
    void SetAlpha(u8 byAlpha);
    /// 0 takes the respawn time away; a respawn already pending stays. No message.
    void SetAutoTimer(u32 dwMs);
    /// No message.
    void SetAutomatic(u8 byAutomatic);
    /// Clamped to the world box, re-evaluated by the streamer, 219 to every holder.
    void SetPosition(f32 x, f32 y, f32 z);
    /// A different world is re-evaluated by the streamer; no message of its own.
    void SetWorld(u16 wWorld);
    /// A new key from the slot's next serial, 220 to every holder: claims with the old key fail.
    void Refresh();

    /// Once per frame from the pool while a respawn is pending: shows the pickup again once it is due.
    void Process();
    /// A claim by the player the caller holds locked: true when it was picked.
    bool PickUp(CPlayer* pPlayer);

    // The streamer's view (IStreamedEntity).
    i32 GetStreamId() const override { return m_nSlot; }
    CVector GetStreamPosition() override { return m_vecPosition; }
    i32 GetStreamWorld() const override { return m_wWorld; }
    /// 216 to the viewer; nothing while marked.
    void SendStreamIn(CPlayer* pPlayer) override;
    /// 217 to the viewer.
    void SendStreamOut(CPlayer* pPlayer) override;

    // One message to one player each: 218, 219 and 220.
    void SendAlpha(CPlayer* pPlayer) const;
    void SendPosition(CPlayer* pPlayer) const;
    void SendRefresh(CPlayer* pPlayer) const;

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
    u32 m_dwPickedAt; // the frame tick of the timed pick that set the respawn due
};
