// A set of pool ids with O(1) add, remove and test, kept packed so a walk touches only its members.
#pragma once

#include "platform/Types.h"

/// Ids 0 to nMax - 1. The members' order is not kept: a removal moves the last member into the gap.
template <i32 nMax>
class CDenseIdSet
{
public:
    CDenseIdSet()
    {
        for (i32 i = 0; i < nMax; ++i)
            m_nIndex[i] = -1;
    }

    /// False when the id is outside the set's range or already a member.
    bool Add(i32 nId)
    {
        if (!IsInRange(nId) || m_nIndex[nId] >= 0)
            return false;
        m_nIndex[nId] = m_nCount;
        m_nMembers[m_nCount++] = nId;
        return true;
    }

    /// False when the id is not a member.
    bool Remove(i32 nId)
    {
        if (!Contains(nId))
            return false;
        i32 nGap = m_nIndex[nId];
        i32 nLast = m_nMembers[--m_nCount];
        m_nMembers[nGap] = nLast;
        m_nIndex[nLast] = nGap;
        m_nIndex[nId] = -1;
        return true;
    }

    bool Contains(i32 nId) const { return IsInRange(nId) && m_nIndex[nId] >= 0; }
    i32 GetCount() const { return m_nCount; }
    /// The member at position 0 to GetCount() - 1.
    i32 GetAt(i32 nIndex) const { return m_nMembers[nIndex]; }

private:
    static bool IsInRange(i32 nId) { return nId >= 0 && nId < nMax; }

    i32 m_nMembers[nMax];
    i32 m_nIndex[nMax]; // position in m_nMembers, -1 for a non-member
    i32 m_nCount = 0;
};
