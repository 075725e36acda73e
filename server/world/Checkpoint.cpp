// The checkpoint record: construction, destruction, the owner, the setters and the messages.
#include "world/Checkpoint.h"

#include "world/CheckpointPool.h"

CCheckpoint::CCheckpoint(u16 wId, CCheckpointPool* pPool, CPlayer* /*pOwner*/, u8 bySphere, u16 wWorld, f32 x,
                         f32 y, f32 z, u8 byRed, u8 byGreen, u8 byBlue, u8 byAlpha, f32 fRadius)
    : m_pPool(pPool), m_wId(wId), m_bySphere(bySphere), m_wWorld(wWorld), m_vecPosition(x, y, z),
      m_fRadius(fRadius), m_byRed(byRed), m_byGreen(byGreen), m_byBlue(byBlue), m_byAlpha(byAlpha),
      m_nOwnerSlot(-1), m_dwOwnerKey(0)
{
    if (m_pPool)
        m_pPool->LinkNode(this, &m_PoolLink);
}

CCheckpoint::~CCheckpoint()
{
    if (m_pPool)
        m_pPool->NotifyDeleted(m_wId);
    UnlinkEntityNode(&m_PoolLink);
    if (m_pPool)
        m_pPool->ReleaseSlot(m_wId);
}

i32 CCheckpoint::GetOwnerSlot() const
{
    return m_nOwnerSlot;
}

void CCheckpoint::SendStreamIn(CPlayer* /*pPlayer*/)
{
}

void CCheckpoint::SendStreamOut(CPlayer* /*pPlayer*/)
{
}
