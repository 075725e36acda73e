// CObjectPool: the objects of ids 0 to 2999 and their per-frame pass.
#pragma once

#include "platform/Types.h"
#include "refcounter/EntityPool.h"
#include "world/Object.h"
#include "world/StreamedEntities.h"
#include "world/WorldMember.h"

class CWorld;

/// Main thread only. Owned by CWorld; destroying it destroys every object.
class CObjectPool : public CEntityPool<CObject, OBJECT_SLOTS>,
                    public IStreamedObjectSource,
                    public CWorldMember
{
public:
    /// The world the objects live in (not owned; its host, streamer and players).
    explicit CObjectPool(CWorld* pWorld);
    ~CObjectPool() override;
    // GetWorld, GetHost, GetStreamer, GetPlayerPool and GetTickCount: the world's (CWorldMember).

    /// The lowest free id with a new object and the pool notice; -1 for a full pool (no notice).
    i32 Create(u16 wModel, u16 wWorld, f32 x, f32 y, f32 z, u8 byAlpha);
    /// The object for 0 <= id <= 2999, else null.
    CObject* Get(i32 nId) const { return CEntityPool::Get(nId); }
    /// The objects' per-frame pass, newest first; raises no plugin event and allocates nothing.
    void Process();
    /// The pool notice of an object's destructor.
    void NotifyDeleted(i32 nId) const;

    // The streamer's view (IStreamedObjectSource).
    IStreamedObject* GetStreamed(i32 nId) const override { return Get(nId); }
    void ForEachStreamed(void (*pfnVisit)(IStreamedObject* pEntity, void* pContext), void* pContext) override;
    i32 CountHeld() const override { return GetLiveCount(); }
};
