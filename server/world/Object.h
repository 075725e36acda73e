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
class CStreamer;

constexpr i32 OBJECT_SLOTS = 3000;

/// Main thread only. Created and destroyed by CObjectPool only; every change is ignored once the
/// object is marked for deletion.
class CObject : public IRefCounter, public IStreamedObject
{
public:
    /// Only CObjectPool::Create: links into the pool, files the (unclamped) position and streams the
    /// object in for everybody near (Object.cpp, like the destructor).
    CObject(u16 wId, CObjectPool* pPool, u16 wModel, u16 wWorld, f32 x, f32 y, f32 z, u8 byAlpha);
    /// Streams out (209 to every holder), the pool notice, leaves the grid and the pool, frees the slot.
    ~CObject() override;

    /// The id plugins see.
    i32 GetPoolId() const { return m_wId; }
    u16 GetId() const { return m_wId; }
    CObjectPool* GetPool() const { return m_pPool; }

    // Readers (Object.cpp, except the position and rotation: ObjectMotion.cpp).
    u16 GetModel() const { return m_wModel; }
    u16 GetWorld() const { return m_wWorld; }
    u8 GetAlpha() const { return m_byAlpha; }
    u8 GetFlags() const { return m_byFlags; }
    /// The current position: brought up to date along a move in progress first (not while marked).
    const CVector& GetPosition();
    /// The current rotation: brought up to date along a rotation in progress first (not while marked).
    const CQuaternion& GetRotation();
    /// Copies the current rotation; a null out does nothing.
    void CopyRotation(CQuaternion* pOut);
    /// The current rotation as Euler angles in radians.
    void GetRotationEuler(CVector& vecOut);
    // The stored motion fields as they are (tests and the stream-in message).
    u32 GetMoveStart() const { return m_dwMoveStart; }
    u32 GetMoveEnd() const { return m_dwMoveEnd; }
    u32 GetMoveLast() const { return m_dwMoveLast; }
    const CVector& GetMoveTarget() const { return m_vecMoveTo; }
    u32 GetRotateStart() const { return m_dwRotateStart; }
    u32 GetRotateEnd() const { return m_dwRotateEnd; }
    u32 GetRotateLast() const { return m_dwRotateLast; }
    const CQuaternion& GetRotateTarget() const { return m_quatRotateTo; }
    // In progress while the last update lies before the end, also across the tick's wrap.
    bool IsMoving() const { return (i32)(m_dwMoveEnd - m_dwMoveLast) > 0; }
    bool IsRotating() const { return (i32)(m_dwRotateEnd - m_dwRotateLast) > 0; }

    // Movement (ObjectMotion.cpp); a duration below 0 counts as 0, which places the object at once.
    void SetPosition(f32 x, f32 y, f32 z);
    void MoveTo(f32 x, f32 y, f32 z, i32 nDuration);
    void MoveBy(f32 dx, f32 dy, f32 dz, i32 nDuration);
    void SetRotation(f32 x, f32 y, f32 z, f32 w);
    void RotateTo(f32 x, f32 y, f32 z, f32 w, i32 nDuration);
    void RotateBy(f32 x, f32 y, f32 z, f32 w, i32 nDuration);
    void SetRotationEuler(f32 x, f32 y, f32 z);
    void RotateToEuler(f32 x, f32 y, f32 z, i32 nDuration);
    void RotateByEuler(f32 x, f32 y, f32 z, i32 nDuration);
    /// Once per frame from the pool (ObjectMotion.cpp).
    void Process();

private:
    // Motion upkeep (ObjectMotion.cpp): the grid cell of the stored position, and the pool's work
    // mark while a move or a rotation is in progress.
    void RefileInGrid();
    void UpdatePoolWork();
    /// Tells the streamer the place after a change of position, world or motion (none while moving).
    void NoteStreamPlace();

public:

    // Appearance and world (Object.cpp).
    void SetAlpha(u8 byAlpha, u32 dwFadeMs);
    /// Sets (on) or clears the bits of the value, through SetFlags.
    void SetFlag(u8 byBit, bool bOn);
    /// Sends 211 only when the flags change.
    void SetFlags(u8 byFlags);
    void SetWorld(u16 wWorld);

    /// A client's report that its player shot or touched the object: the plugins hear of it while
    /// the object is streamed in for that player (Object.cpp).
    void OnShot(CPlayer* pPlayer, i32 nWeapon);
    void OnTouched(CPlayer* pPlayer);

    // Single-receiver writers (Object.cpp); the streamer and the setters' walks use them.
    void SendAlpha(CPlayer* pPlayer, u32 dwFadeMs) const;
    void SendFlags(CPlayer* pPlayer) const;
    void SendRotate(CPlayer* pPlayer) const;
    void SendMove(CPlayer* pPlayer) const;
    void SendRotation(CPlayer* pPlayer) const;
    void SendPosition(CPlayer* pPlayer) const;

    // Reaching the viewers (Object.cpp), for the setters of both files.
    /// Calls the single-receiver writer for every player that has the object streamed in.
    void SendToViewers(void (CObject::*pfnSend)(CPlayer*) const);
    /// The streamer the object is shown through; null outside a world.
    CStreamer* GetStreamer() const;

    /// The frame tick (0 outside a world).
    u32 GetTickCount() const;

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
