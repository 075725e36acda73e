/*
 * Counts messages per slot in one window that all slots share, and marks a slot over the bound
 * until Reset.
 */
#include "FloodGuard.h"

#include "util/Timer.h"

#include <cstring>

static bool IsGuardedSlot(i32 nSlot)
{
    return nSlot >= 0 && (u32)nSlot < CFloodGuard::SLOTS;
}

bool CFloodGuard::OnMessage(i32 nSlot, u32 dwNow)
{
    if (!IsGuardedSlot(nSlot))
        return false;
    if (!m_bStarted || DurationElapsed(dwNow, m_dwWindowStart, WINDOW_MS))
    {
        memset(m_anCounts, 0, sizeof(m_anCounts));
        m_dwWindowStart = dwNow;
        m_bStarted = true;
    }
    // The 10000th message of a window still passes and the 10001st returns true. A marked slot is
    // no longer counted, and a new window does not clear its mark.
    if (m_abFlooding[nSlot] || ++m_anCounts[nSlot] <= MESSAGES_PER_WINDOW)
        return false;
    m_abFlooding[nSlot] = 1;
    return true;
}

bool CFloodGuard::IsFlooding(i32 nSlot) const
{
    return IsGuardedSlot(nSlot) && m_abFlooding[nSlot];
}

void CFloodGuard::Reset(i32 nSlot)
{
    if (!IsGuardedSlot(nSlot))
        return;
    m_anCounts[nSlot] = 0;
    m_abFlooding[nSlot] = 0;
}
