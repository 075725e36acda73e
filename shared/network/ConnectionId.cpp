/*
 * Writes a connection's address as dotted text, lowest byte first.
 */
#include "ConnectionId.h"

#include <cstdio>

bool CConnectionId::FormatAddress(char* szBuffer, u32 nSize) const
{
    if (!szBuffer || nSize == 0)
        return false;
    int nLength = snprintf(szBuffer, nSize, "%u.%u.%u.%u", m_dwAddress & 0xFF, (m_dwAddress >> 8) & 0xFF,
                           (m_dwAddress >> 16) & 0xFF, (m_dwAddress >> 24) & 0xFF);
    // snprintf returns the length the whole text needs, so nine characters fit only from a size of
    // 10.
    return nLength >= 0 && (u32)nLength < nSize;
}
