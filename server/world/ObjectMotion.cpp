// An object's motion: the current position and rotation along a move or rotation over time, the
// per-frame step, and the moves and rotations plugins start. Clients get each move or rotation once
// (start, target, duration) and interpolate it themselves; the server only keeps track of it.
#include "world/Object.h"

#include "math/SpatialGrid.h"
#include "math/WorldBox.h"
#include "util/Timer.h"
#include "world/ObjectPool.h"
#include "world/Streamer.h"

namespace
{
// A moving object's stored position (and its grid cell) follows it in steps of a little over this.
constexpr u32 OBJECT_MOVE_STEP_MS = 300;

/// now lies strictly before the end (a move's or rotation's end is at most 2^31 - 1 ms ahead).
bool IsBeforeEnd(u32 dwNow, u32 dwEnd)
{
    return DeadlinePassed(dwEnd, dwNow);
}

/// The end tick of a motion started now; a negative duration counts as 0.
u32 MotionEnd(u32 dwNow, i32 nDuration)
{
    return dwNow + (u32)(nDuration < 0 ? 0 : nDuration);
}

/// Brings one motion's times to now: true with the fraction of it done while it still runs (last
/// becomes now), false once it is over (its three times back to 0).
bool StepMotion(u32 dwNow, u32& dwStart, u32& dwEnd, u32& dwLast, f32& fDone)
{
    if (IsBeforeEnd(dwNow, dwEnd))
    {
        fDone = (f32)(u32)(dwNow - dwStart) / (f32)(u32)(dwEnd - dwStart);
        dwLast = dwNow;
        return true;
    }
    dwStart = dwEnd = dwLast = 0;
    return false;
}
} // namespace

CVector CObject::GetStreamPosition()
{
    return GetPosition();
}

CQuaternion CObject::GetStreamRotation()
{
    return GetRotation();
}

void CObject::RefileInGrid()
{
    if (m_pGrid)
        m_pGrid->Move(static_cast<IStreamedObject*>(this), &m_GridLink, m_vecPosition.x, m_vecPosition.y);
    NoteStreamPlace();
}

void CObject::UpdatePoolWork()
{
    if (m_pPool)
        m_pPool->SetHasWork(m_wId, IsMoving() || IsRotating());
    NoteStreamPlace();
}

// Every change of the position or of the motion passes the grid or the pool's work list, and comes here.
void CObject::NoteStreamPlace()
{
    CStreamer* pStreamer = GetStreamer();
    if (!pStreamer)
        return;
    if (IsMoving())
        pStreamer->ForgetStreamPlace(STREAMER_GRID_OBJECTS, m_wId);
    else
        pStreamer->NoteStreamPlace(STREAMER_GRID_OBJECTS, m_wId, m_vecPosition, m_wWorld);
}

const CVector& CObject::GetPosition()
{
    if (IsMarkedForDelete() || !IsMoving())
        return m_vecPosition;
    f32 fDone = 0.0f;
    if (StepMotion(GetTickCount(), m_dwMoveStart, m_dwMoveEnd, m_dwMoveLast, fDone))
        m_vecPosition = (m_vecMoveTo - m_vecMoveFrom) * fDone + m_vecMoveFrom;
    else
    {
        m_vecPosition = m_vecMoveTo;
        UpdatePoolWork();
    }
    RefileInGrid();
    return m_vecPosition;
}

const CQuaternion& CObject::GetRotation()
{
    if (IsMarkedForDelete() || !IsRotating())
        return m_quatRotation;
    f32 fDone = 0.0f;
    if (StepMotion(GetTickCount(), m_dwRotateStart, m_dwRotateEnd, m_dwRotateLast, fDone))
        m_quatRotation.Slerp(m_quatRotateFrom, m_quatRotateTo, fDone);
    else
    {
        m_quatRotation = m_quatRotateTo;
        UpdatePoolWork();
    }
    return m_quatRotation;
}

void CObject::CopyRotation(CQuaternion* pOut)
{
    if (pOut)
        *pOut = GetRotation();
}

void CObject::GetRotationEuler(CVector& vecOut)
{
    GetRotation().ToEulerClampedInto(vecOut);
}

// A rotation is brought up to date only at its end: between steps nobody needs it but a reader,
// which brings it up to date itself.
void CObject::Process()
{
    if (IsMarkedForDelete())
        return;
    const u32 dwNow = GetTickCount();
    if (IsMoving() && (IntervalPassed(dwNow, m_dwMoveLast, OBJECT_MOVE_STEP_MS) || !IsBeforeEnd(dwNow, m_dwMoveEnd)))
        GetPosition();
    if (IsRotating() && !IsBeforeEnd(dwNow, m_dwRotateEnd))
        GetRotation();
}

// The position only a plugin sets is kept in the world box; the one of creation is not.
void CObject::SetPosition(f32 x, f32 y, f32 z)
{
    if (IsMarkedForDelete())
        return;
    m_vecPosition = CVector(x, y, z);
    m_dwMoveStart = m_dwMoveEnd = m_dwMoveLast = 0;
    ClampToWorldBox(m_vecPosition);
    RefileInGrid();
    UpdatePoolWork();
    if (CStreamer* pStreamer = GetStreamer())
        pStreamer->UpdateObject(this);
    SendToViewers(&CObject::SendPosition);
}

void CObject::MoveTo(f32 x, f32 y, f32 z, i32 nDuration)
{
    if (IsMarkedForDelete())
        return;
    m_vecMoveFrom = GetPosition();
    const u32 dwNow = GetTickCount();
    m_vecMoveTo = CVector(x, y, z);
    m_dwMoveStart = m_dwMoveLast = dwNow;
    m_dwMoveEnd = MotionEnd(dwNow, nDuration);
    ClampToWorldBox(m_vecMoveTo);
    if (m_dwMoveEnd == m_dwMoveStart)
    {
        SetPosition(m_vecMoveTo.x, m_vecMoveTo.y, m_vecMoveTo.z);
        return;
    }
    UpdatePoolWork();
    SendToViewers(&CObject::SendMove);
}

// During a move the offset adds to the earlier target, so offsets given in a row add up.
void CObject::MoveBy(f32 dx, f32 dy, f32 dz, i32 nDuration)
{
    if (IsMarkedForDelete())
        return;
    const CVector vecFrom = GetPosition();
    const CVector vecTo = (IsMoving() ? m_vecMoveTo : vecFrom) + CVector(dx, dy, dz);
    MoveTo(vecTo.x, vecTo.y, vecTo.z, nDuration);
}

// Stored as given: a plugin's quaternion is not normalised.
void CObject::SetRotation(f32 x, f32 y, f32 z, f32 w)
{
    if (IsMarkedForDelete())
        return;
    m_dwRotateStart = m_dwRotateEnd = m_dwRotateLast = 0;
    m_quatRotation = CQuaternion(x, y, z, w);
    UpdatePoolWork();
    SendToViewers(&CObject::SendRotation);
}

void CObject::RotateTo(f32 x, f32 y, f32 z, f32 w, i32 nDuration)
{
    if (IsMarkedForDelete())
        return;
    m_quatRotateFrom = GetRotation();
    const u32 dwNow = GetTickCount();
    m_quatRotateTo = CQuaternion(x, y, z, w);
    m_dwRotateStart = m_dwRotateLast = dwNow;
    m_dwRotateEnd = MotionEnd(dwNow, nDuration);
    if (m_dwRotateEnd == m_dwRotateStart)
    {
        SetRotation(m_quatRotateTo.x, m_quatRotateTo.y, m_quatRotateTo.z, m_quatRotateTo.w);
        return;
    }
    UpdatePoolWork();
    SendToViewers(&CObject::SendRotate);
}

// The turn is applied after the earlier target during a rotation, so turns given in a row add up.
void CObject::RotateBy(f32 x, f32 y, f32 z, f32 w, i32 nDuration)
{
    if (IsMarkedForDelete())
        return;
    const CQuaternion quatFrom = GetRotation();
    CQuaternion quatTo = IsRotating() ? m_quatRotateTo : quatFrom;
    quatTo.Multiply(CQuaternion(x, y, z, w));
    RotateTo(quatTo.x, quatTo.y, quatTo.z, quatTo.w, nDuration);
}

void CObject::SetRotationEuler(f32 x, f32 y, f32 z)
{
    const CQuaternion quat(CVector(x, y, z));
    SetRotation(quat.x, quat.y, quat.z, quat.w);
}

void CObject::RotateToEuler(f32 x, f32 y, f32 z, i32 nDuration)
{
    const CQuaternion quat(CVector(x, y, z));
    RotateTo(quat.x, quat.y, quat.z, quat.w, nDuration);
}

void CObject::RotateByEuler(f32 x, f32 y, f32 z, i32 nDuration)
{
    const CQuaternion quat(CVector(x, y, z));
    RotateBy(quat.x, quat.y, quat.z, quat.w, nDuration);
}
