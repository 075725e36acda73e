/*
 * Keeps two parallel arrays, state and deadline, indexed by slot. Each accessor checks the slot
 * before it indexes.
 */
#include "core/ConnectionTable.h"

#include "util/Timer.h"

#include <cstring>

CConnectionTable::CConnectionTable()
{
    memset(m_byState, 0, sizeof(m_byState));
    memset(m_dwDeadline, 0, sizeof(m_dwDeadline));
}

u8 CConnectionTable::GetState(i32 nSlot) const
{
    return IsValidSlot(nSlot) ? m_byState[nSlot] : (u8)CONNECTION_NONE;
}

void CConnectionTable::SetState(i32 nSlot, u8 byState)
{
    if (IsValidSlot(nSlot) && byState <= CONNECTION_JOINED)
        m_byState[nSlot] = byState;
}

u32 CConnectionTable::GetDeadline(i32 nSlot) const
{
    return IsValidSlot(nSlot) ? m_dwDeadline[nSlot] : 0;
}

void CConnectionTable::SetDeadline(i32 nSlot, u32 dwDeadline)
{
    if (IsValidSlot(nSlot))
        m_dwDeadline[nSlot] = dwDeadline;
}

bool CConnectionTable::IsJoinOverdue(i32 nSlot, u32 dwNow) const
{
    // An invalid slot reads as CONNECTION_NONE, so the && stops before the unchecked index into
    // m_dwDeadline.
    return GetState(nSlot) == CONNECTION_CONNECTING && DeadlinePassed(dwNow, m_dwDeadline[nSlot]);
}
