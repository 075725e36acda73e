/*
 * Judges the message count once per interval and remembers a burst until a quieter interval
 * reports it.
 */
#include "BurstWatch.h"

#include "util/Timer.h"

bool CBurstWatch::IsReleaseDue(u32 dwNow)
{
    if (!m_bStarted)
    {
        m_bStarted = true;
        m_dwIntervalStart = dwNow;
        return false;
    }
    if (!DurationElapsed(dwNow, m_dwIntervalStart, INTERVAL_MS))
        return false;
    // Successive counts of 120000, 110000, 300 and 200 return false, false, true, false.
    bool bBurst = m_nMessages >= BURST_MESSAGES;
    m_nMessages = 0;
    m_dwIntervalStart = dwNow;
    if (bBurst)
    {
        m_bBurstSeen = true;
        return false;
    }
    bool bDue = m_bBurstSeen;
    m_bBurstSeen = false;
    return bDue;
}
