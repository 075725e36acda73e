// CCheckpoint: a marked place with a radius and a colour, for everybody or for one player, from
// CCheckpointPool::Create to its destruction. Its record, setters and messages (Checkpoint.cpp).
#pragma once

#include "math/ListLink.h"
#include "math/Vector.h"
#include "platform/Types.h"
#include "refcounter/RefCounter.h"
#include "world/StreamedEntities.h"

class CCheckpointPool;
class CPlayer;
class CSpatialGrid;

constexpr i32 CHECKPOINT_SLOTS = 2000;
/// The owner slot the streamer sees for a checkpoint whose owner has left: it matches no viewer.
constexpr i32 CHECKPOINT_OWNER_GONE = -2;

/// Main thread only. Created and destroyed by CCheckpointPool only; every change is ignored once the
/// checkpoint is marked for deletion.
class CCheckpoint : public IRefCounter, public IStreamedCheckpoint
{
public:
    /// Only CCheckpointPool::Create: links into the pool, clamps and files the position, and streams
    /// the checkpoint in for everybody it qualifies for. A null owner: every player.
    CCheckpoint(u16 wId, CCheckpointPool* pPool, CPlayer* pOwner, u8 bySphere, u16 wWorld, f32 x, f32 y, f32 z,
                u8 byRed, u8 byGreen, u8 byBlue, u8 byAlpha, f32 fRadius);
    /// Streams out (229 to every holder), the pool notice, leaves the grid and the pool, frees the slot.
    ~CCheckpoint() override;

    /// The id plugins see.
    i32 GetPoolId() const { return m_wId; }
    u16 GetId() const { return m_wId; }
    CCheckpointPool* GetPool() const { return m_pPool; }

    /// The player it was made for while that player is still in its slot; null for a checkpoint
    /// without owner and once the owner has left (a later player of the slot is not the owner).
    CPlayer* GetOwner() const;
    /// The stored position, always inside the world box.
    const CVector& GetPosition() const { return m_vecPosition; }
    f32 GetRadius() const { return m_fRadius; }
    u16 GetWorld() const { return m_wWorld; }
    /// The sphere flag as it was given.
    u8 IsSphere() const { return m_bySphere; }
    /// Each given pointer receives its component; a null pointer is skipped.
    void GetColour(u8* pbyRed, u8* pbyGreen, u8* pbyBlue, u8* pbyAlpha) const;

    // Setters: each does nothing while the checkpoint is marked for deletion, and tells the players
    // that have it streamed in.
    /// 231 to every holder.
    void SetColour(u8 byRed, u8 byGreen, u8 byBlue, u8 byAlpha);
    /// Clamped into the world box; streams in and out where the move asks for it, then 230 (position)
    /// to every holder.
    void SetPosition(f32 x, f32 y, f32 z);
    /// Unbounded and without effect on streaming: 230 (radius) to every holder.
    void SetRadius(f32 fRadius);
    /// A different world re-evaluates who sees it; no message of its own.
    void SetWorld(u16 wWorld);

    // The messages, each to one player: the streamer sends the first two, the setters the others.
    /// 228; nothing while marked.
    void SendCreate(CPlayer* pPlayer) const;
    /// 229.
    void SendDestroy(CPlayer* pPlayer) const;
    /// 230, position form.
    void SendPosition(CPlayer* pPlayer) const;
    /// 230, radius form.
    void SendRadius(CPlayer* pPlayer) const;
    /// 231.
    void SendColour(CPlayer* pPlayer) const;

    // The streamer's view (IStreamedCheckpoint).
    i32 GetStreamId() const override { return m_wId; }
    CVector GetStreamPosition() override { return m_vecPosition; }
    i32 GetStreamWorld() const override { return m_wWorld; }
    void SendStreamIn(CPlayer* pPlayer) override { SendCreate(pPlayer); }
    void SendStreamOut(CPlayer* pPlayer) override { SendDestroy(pPlayer); }
    i32 GetOwnerSlot() const override;

private:
    CSpatialGrid* m_pGrid = nullptr;
    CListLink m_GridLink;
    CListLink m_PoolLink;
    CCheckpointPool* m_pPool;
    u16 m_wId;
    u8 m_bySphere;
    u16 m_wWorld;
    CVector m_vecPosition;
    f32 m_fRadius;
    u8 m_byRed;
    u8 m_byGreen;
    u8 m_byBlue;
    u8 m_byAlpha;
    // The owner by slot and the player pool's serial of that slot when the checkpoint was made:
    // a later player in the same slot is somebody else. Slot -1: no owner.
    i32 m_nOwnerSlot;
    u32 m_dwOwnerKey;
};
