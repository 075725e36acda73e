// The player state the sync intake, spawning and the setters all change.
#include "world/Player.h"

#include "math/SpatialGrid.h"
#include "math/WorldBox.h"
#include "util/Timer.h"
#include "world/PlayerPool.h"
#include "world/Streamer.h"
#include "world/World.h"
#include "world/WorldHost.h"

// A server set older than this no longer holds back the client's reports.
static constexpr u32 SET_ACKNOWLEDGE_TIMEOUT = 3000;

CStreamer* CPlayer::GetStreamer() const
{
    return m_pPool && m_pPool->GetWorld() ? m_pPool->GetWorld()->GetStreamer() : nullptr;
}

u32 CPlayer::GetTickCount() const
{
    IWorldHost* pHost = GetHost();
    return pHost ? pHost->GetTickCount() : 0;
}

void CPlayer::UpdatePosition(f32 x, f32 y, f32 z)
{
    if (IsMarkedForDelete())
        return;
    m_vecPosition = CVector(x, y, z);
    // Clamped before the grid move, so the grid files the player under the position that is
    // stored.
    ClampToWorldBox(m_vecPosition);
    if (m_pGrid)
        m_pGrid->Move(this, &m_GridLink, m_vecPosition.x, m_vecPosition.y);
}

void CPlayer::SelectFists()
{
    m_byWeaponSlot = 0;
    m_byWeapon = m_byWeapons[0];
    m_wAmmo = m_wAmmos[0];
}

// Stamps the kind with the time and the next number of a counter that all kinds share, so one
// acknowledged number covers every earlier set. With health set as 7 and armour as 8, an
// acknowledgement of 8 settles both and one of 7 only health.
u32 CPlayer::NextSetCounter(u32 nKind)
{
    if (nKind >= SET_KIND_COUNT)
        return 0;
    m_dwSetTime[nKind] = GetTickCount();
    m_dwSetCounter[nKind] = m_dwNextSetCounter++;
    return m_dwSetCounter[nKind];
}

bool CPlayer::IsSetAcknowledged(u32 nKind) const
{
    if (nKind >= SET_KIND_COUNT)
        return true;
    return IntervalPassed(GetTickCount(), m_dwSetTime[nKind], SET_ACKNOWLEDGE_TIMEOUT) ||
           m_dwAckCounter >= m_dwSetCounter[nKind];
}

void CPlayer::UpdateAcknowledgedCounter(u32 dwCounter)
{
    // Only moves up, so a lower number arriving late cannot make a settled set pending again.
    if (dwCounter > m_dwAckCounter)
        m_dwAckCounter = dwCounter;
}

void CPlayer::SetState(i32 nState)
{
    i32 nOld = m_nState;
    m_nState = nState;
    // Raised after the field is written and even when the state is unchanged; callers that go on
    // afterwards need a lock.
    if (IWorldHost* pHost = GetHost())
        pHost->NotifyPlayerStateChange(this, nOld, nState);
}
