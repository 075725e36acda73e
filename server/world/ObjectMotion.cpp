// An object's motion: the current position and rotation along a move or rotation over time, the
// per-frame step, and the moves and rotations plugins start.
#include "world/Object.h"

#include "world/ObjectPool.h"

CVector CObject::GetStreamPosition()
{
    return m_vecPosition;
}

CQuaternion CObject::GetStreamRotation()
{
    return m_quatRotation;
}

void CObject::Process()
{
}

const CVector& CObject::GetPosition()
{
    return m_vecPosition;
}

const CQuaternion& CObject::GetRotation()
{
    return m_quatRotation;
}

void CObject::CopyRotation(CQuaternion* pOut)
{
    if (pOut)
        *pOut = GetRotation();
}

void CObject::GetRotationEuler(CVector& vecOut)
{
    GetRotation().ToEulerInto(vecOut);
}

void CObject::SetPosition(f32 /*x*/, f32 /*y*/, f32 /*z*/)
{
}

void CObject::MoveTo(f32 /*x*/, f32 /*y*/, f32 /*z*/, i32 /*nDuration*/)
{
}

void CObject::MoveBy(f32 /*dx*/, f32 /*dy*/, f32 /*dz*/, i32 /*nDuration*/)
{
}

void CObject::SetRotation(f32 /*x*/, f32 /*y*/, f32 /*z*/, f32 /*w*/)
{
}

void CObject::RotateTo(f32 /*x*/, f32 /*y*/, f32 /*z*/, f32 /*w*/, i32 /*nDuration*/)
{
}

void CObject::RotateBy(f32 /*x*/, f32 /*y*/, f32 /*z*/, f32 /*w*/, i32 /*nDuration*/)
{
}

void CObject::SetRotationEuler(f32 /*x*/, f32 /*y*/, f32 /*z*/)
{
}

void CObject::RotateToEuler(f32 /*x*/, f32 /*y*/, f32 /*z*/, i32 /*nDuration*/)
{
}

void CObject::RotateByEuler(f32 /*x*/, f32 /*y*/, f32 /*z*/, i32 /*nDuration*/)
{
}
