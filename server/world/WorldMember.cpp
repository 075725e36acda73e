/*
 * Looks everything up through the world on each call and stores none of it, so a streamer or
 * player pool made later is found and a destroyed one reads as null.
 */
#include "world/WorldMember.h"

#include "world/World.h"
#include "world/WorldHost.h"

IWorldHost* CWorldMember::GetHost() const
{
    return m_pWorld ? m_pWorld->GetHost() : nullptr;
}

CStreamer* CWorldMember::GetStreamer() const
{
    return m_pWorld ? m_pWorld->GetStreamer() : nullptr;
}

CPlayerPool* CWorldMember::GetPlayerPool() const
{
    return m_pWorld ? m_pWorld->GetPlayerPool() : nullptr;
}

u32 CWorldMember::GetTickCount() const
{
    IWorldHost* pHost = GetHost();
    return pHost ? pHost->GetTickCount() : 0;
}

void CWorldMember::NotifyPoolChange(i32 nId, bool bDeleted) const
{
    if (IWorldHost* pHost = GetHost())
        pHost->NotifyEntityPoolChange(m_nNoticeType, nId, bDeleted ? 1 : 0);
}
