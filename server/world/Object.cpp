// The object record: construction, destruction, appearance and world, shots and touches, and the
// messages.
#include "world/Object.h"

#include "world/ObjectPool.h"

CObject::CObject(u16 wId, CObjectPool* pPool, u16 wModel, u16 wWorld, f32 x, f32 y, f32 z, u8 byAlpha)
    : m_pPool(pPool), m_wId(wId), m_wWorld(wWorld), m_wModel(wModel), m_byAlpha(byAlpha), m_byFlags(0),
      m_vecPosition(x, y, z), m_dwMoveStart(0), m_dwMoveEnd(0), m_dwMoveLast(0), m_dwRotateStart(0),
      m_dwRotateEnd(0), m_dwRotateLast(0)
{
    if (m_pPool)
        m_pPool->LinkNode(this, &m_PoolLink);
}

CObject::~CObject()
{
    if (m_pPool)
        m_pPool->NotifyDeleted(m_wId);
    UnlinkEntityNode(&m_PoolLink);
    if (m_pPool)
        m_pPool->ReleaseSlot(m_wId);
}

void CObject::SendStreamIn(CPlayer* /*pPlayer*/)
{
}

void CObject::SendStreamOut(CPlayer* /*pPlayer*/)
{
}

void CObject::OnShot(CPlayer* /*pPlayer*/, i32 /*nWeapon*/)
{
}

void CObject::OnTouched(CPlayer* /*pPlayer*/)
{
}

void CObject::SetAlpha(u8 /*byAlpha*/, u32 /*dwFadeMs*/)
{
}

void CObject::SetFlag(u8 /*byBit*/, bool /*bOn*/)
{
}

void CObject::SetFlags(u8 /*byFlags*/)
{
}

void CObject::SetWorld(u16 /*wWorld*/)
{
}

void CObject::SendAlpha(CPlayer* /*pPlayer*/, u32 /*dwFadeMs*/) const
{
}

void CObject::SendFlags(CPlayer* /*pPlayer*/) const
{
}

void CObject::SendRotate(CPlayer* /*pPlayer*/) const
{
}

void CObject::SendMove(CPlayer* /*pPlayer*/) const
{
}

void CObject::SendRotation(CPlayer* /*pPlayer*/) const
{
}

void CObject::SendPosition(CPlayer* /*pPlayer*/) const
{
}

u32 CObject::GetTickCount() const
{
    return m_pPool ? m_pPool->GetTickCount() : 0;
}
