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
