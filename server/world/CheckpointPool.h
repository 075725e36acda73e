// CCheckpointPool: the checkpoints of ids 0 to 1999.
#pragma once

#include "platform/Types.h"
#include "refcounter/EntityPool.h"
#include "world/Checkpoint.h"
#include "world/StreamedEntities.h"
#include "world/WorldMember.h"

class CPlayer;
class CWorld;

/// Main thread only. Owned by CWorld; destroying it destroys every checkpoint.
class CCheckpointPool : public CEntityPool<CCheckpoint, CHECKPOINT_SLOTS>,
                        public IStreamedCheckpointSource,
                        public CWorldMember
{
public:
    /// The world the checkpoints live in (not owned; its host, streamer and players).
    explicit CCheckpointPool(CWorld* pWorld);
    ~CCheckpointPool() override;
    // GetWorld, GetHost, GetStreamer, GetPlayerPool and GetTickCount: the world's (CWorldMember).

    /// The lowest free id with a new checkpoint and the pool notice; -1 for a full pool (no notice).
    i32 Create(CPlayer* pOwner, u8 bySphere, u16 wWorld, f32 x, f32 y, f32 z, u8 byRed, u8 byGreen, u8 byBlue,
               u8 byAlpha, f32 fRadius);
    /// The checkpoint for 0 <= id <= 1999, else null.
    CCheckpoint* Get(i32 nId) const { return CEntityPool::Get(nId); }
    /// The pool notice of a checkpoint's destructor.
    void NotifyDeleted(i32 nId) const;

    // The streamer's view (IStreamedCheckpointSource).
    IStreamedCheckpoint* GetStreamed(i32 nId) const override { return Get(nId); }
    void ForEachStreamed(void (*pfnVisit)(IStreamedCheckpoint* pEntity, void* pContext), void* pContext) override;
    i32 CountHeld() const override { return GetLiveCount(); }
};
