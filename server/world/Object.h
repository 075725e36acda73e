// CObject: a model placed in the world, moved and turned at once or over time, from
// CObjectPool::Create to its destruction. Its record and messages (Object.cpp) and its motion
// (ObjectMotion.cpp).
#pragma once

#include "math/ListLink.h"
#include "math/Quaternion.h"
#include "math/Vector.h"
#include "platform/Types.h"
#include "refcounter/RefCounter.h"
#include "world/StreamedEntities.h"

class CObjectPool;
class CPlayer;
class CSpatialGrid;

constexpr i32 OBJECT_SLOTS = 3000;

/// Main thread only. Created and destroyed by CObjectPool only; every change is ignored once the
/// object is marked for deletion.
class CObject : public IRefCounter, public IStreamedObject
{
public:
    /// Only CObjectPool::Create: links into the pool, files the (unclamped) position and streams the
    /// object in for everybody near.
    CObject(u16 wId, CObjectPool* pPool, u16 wModel, u16 wWorld, f32 x, f32 y, f32 z, u8 byAlpha);
    /// Streams out (209 to every holder), the pool notice, leaves the grid and the pool, frees the slot.
    ~CObject() override;

    /// The id plugins see.
    i32 GetPoolId() const { return m_wId; }
    u16 GetId() const { return m_wId; }
    CObjectPool* GetPool() const { return m_pPool; }

    /// Once per frame from the pool.
    void Process();
    /// A client's report that its player shot or touched the object: the plugins hear of it while
    /// the object is streamed in for that player.
    void OnShot(CPlayer* pPlayer, i32 nWeapon);
    void OnTouched(CPlayer* pPlayer);

    // The streamer's view (IStreamedObject).
    i32 GetStreamId() const override { return m_wId; }
    CVector GetStreamPosition() override;
    i32 GetStreamWorld() const override { return m_wWorld; }
    CQuaternion GetStreamRotation() override;
    void SendStreamIn(CPlayer* pPlayer) override;
    void SendStreamOut(CPlayer* pPlayer) override;

private:
    CObjectPool* m_pPool;
    u16 m_wId;
    u16 m_wWorld;
    u16 m_wModel;
    u8 m_byAlpha;
    u8 m_byFlags;
    CSpatialGrid* m_pGrid = nullptr;
    CListLink m_GridLink;
    CListLink m_PoolLink;
    CVector m_vecPosition;
    CQuaternion m_quatRotation;
    u32 m_dwMoveStart;
    u32 m_dwMoveEnd;
    u32 m_dwMoveLast;
    CVector m_vecMoveFrom;
    CVector m_vecMoveTo;
    u32 m_dwRotateStart;
    u32 m_dwRotateEnd;
    u32 m_dwRotateLast;
    CQuaternion m_quatRotateFrom;
    CQuaternion m_quatRotateTo;
};
