#include "BanList.h"

#include "util/Log.h"

#include <cstdio>
#include <cstring>

// One entry: a run of non-white-space characters, at most BAN_ENTRY_MAX_LENGTH of them.
static bool ReadEntry(FILE* pFile, char (&szEntry)[BAN_ENTRY_MAX_LENGTH + 1])
{
    static_assert(BAN_ENTRY_MAX_LENGTH == 19, "the scan width below must match");
    return fscanf(pFile, "%19s", szEntry) == 1;
}

// The whole line in one call, so a failed write is seen at once.
static bool WriteEntry(FILE* pFile, const char* szEntry)
{
    return fputs(szEntry, pFile) != EOF && fputc('\n', pFile) != EOF;
}

CBanList::CBanList(const char* szFileName)
    : m_strFileName(szFileName ? szFileName : "")
    , m_strOldFileName(m_strFileName + ".old")
{
}

bool CBanList::Load(BanEntrySinkFn pfnSink, void* pContext) const
{
    FILE* pFile = fopen(m_strFileName.c_str(), "r");
    if (!pFile)
        return false;
    char szEntry[BAN_ENTRY_MAX_LENGTH + 1];
    while (ReadEntry(pFile, szEntry))
    {
        if (pfnSink)
            pfnSink(szEntry, pContext);
    }
    fclose(pFile);
    return true;
}

bool CBanList::IsValidAddress(const char* szAddress)
{
    if (!szAddress)
        return false;
    u32 nLength = 0;
    for (const char* p = szAddress; *p; ++p, ++nLength)
    {
        unsigned char c = (unsigned char)*p;
        // Space and every white-space byte besides it are control bytes or 0x20.
        if (c <= 0x20 || c == 0x7F || nLength >= BAN_ADDRESS_MAX_LENGTH)
            return false;
    }
    return nLength >= 1;
}

bool CBanList::Append(const char* szAddress) const
{
    if (!IsValidAddress(szAddress))
        return false;
    FILE* pFile = fopen(m_strFileName.c_str(), "a");
    if (!pFile)
        return false;
    bool bWritten = WriteEntry(pFile, szAddress);
    return fclose(pFile) == 0 && bWritten;
}

bool CBanList::Remove(const char* szAddress) const
{
    if (!szAddress)
        return false;
    remove(m_strOldFileName.c_str());
    if (rename(m_strFileName.c_str(), m_strOldFileName.c_str()) != 0)
    {
        LogPrintf("Failed to unban address %s due to failure to rename banlist.\n", szAddress);
        return false;
    }
    bool bFound = false;
    if (!CopyWithout(szAddress, &bFound))
    {
        // Never leave the server without its list: the previous one goes back in place.
        rename(m_strOldFileName.c_str(), m_strFileName.c_str());
        return false;
    }
    return bFound;
}

// Copies the ".old" list to a new list without the address. False on any open, read or write failure.
bool CBanList::CopyWithout(const char* szAddress, bool* pbFound) const
{
    FILE* pOld = fopen(m_strOldFileName.c_str(), "r");
    if (!pOld)
        return false;
    FILE* pNew = fopen(m_strFileName.c_str(), "w");
    if (!pNew)
    {
        fclose(pOld);
        return false;
    }
    bool bWritten = true;
    char szEntry[BAN_ENTRY_MAX_LENGTH + 1];
    while (bWritten && ReadEntry(pOld, szEntry))
    {
        if (strcmp(szEntry, szAddress) == 0)
            *pbFound = true;
        else
            bWritten = WriteEntry(pNew, szEntry);
    }
    bool bRead = !ferror(pOld);
    fclose(pOld);
    bool bClosed = fclose(pNew) == 0;
    return bWritten && bRead && bClosed;
}
