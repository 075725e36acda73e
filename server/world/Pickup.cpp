// The pickup record: construction, destruction, the setters, the respawn and the messages.
#include "world/Pickup.h"

#include "world/PickupPool.h"

CPickup::CPickup(u16 wSlot, CPickupPool* pPool, i32 nKey, i32 nModel, u16 wWorld, i32 nQuantity, f32 x, f32 y, f32 z,
                 u8 byAlpha, u8 byAutomatic)
    : m_pPool(pPool), m_wWorld(wWorld), m_nSlot(wSlot), m_nKey(nKey), m_nModel(nModel), m_nQuantity(nQuantity),
      m_vecPosition(x, y, z), m_byAlpha(byAlpha), m_byAutomatic(byAutomatic), m_bHasTimer(0), m_dwTimer(0),
      m_dwRespawnDue(0)
{
    if (m_pPool)
        m_pPool->LinkNode(this, &m_PoolLink);
}

CPickup::~CPickup()
{
    if (m_pPool)
        m_pPool->NotifyDeleted(m_nSlot);
    UnlinkEntityNode(&m_PoolLink);
    if (m_pPool)
        m_pPool->ReleaseSlot(m_nSlot);
}

void CPickup::Process()
{
}

void CPickup::SendStreamIn(CPlayer* /*pPlayer*/)
{
}

void CPickup::SendStreamOut(CPlayer* /*pPlayer*/)
{
}
