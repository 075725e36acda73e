/*
 * Filters a platform directory search and keeps its own copy of the current entry. A refused path
 * leaves the search unstarted, a state that both Next and the destructor test before touching it.
 */
#include "DirectoryIterator.h"

#include <cstring>

namespace
{
bool IsDotEntry(const char* szName)
{
    return strcmp(szName, ".") == 0 || strcmp(szName, "..") == 0;
}
} // namespace

CDirectoryIterator::CDirectoryIterator(const char* szDirectory)
{
    if (!szDirectory || strlen(szDirectory) > MAX_DIRECTORY_LENGTH)
        return;
    m_Search.Start(szDirectory);
}

CDirectoryIterator::~CDirectoryIterator()
{
    if (m_Search.IsStarted())
        m_Search.End();
}

bool CDirectoryIterator::Next()
{
    if (!m_Search.IsStarted())
        return false;
    while (const PlatformDirEntry* pEntry = m_Search.Next())
    {
        // A recursive walk would otherwise re-enter the same folder or climb to its parent.
        if (IsDotEntry(pEntry->strName.c_str()))
            continue;
        m_Current = *pEntry;
        // Tells the accessors that m_Current holds an entry.
        m_byStarted = 1;
        return true;
    }
    return false;
}

const char* CDirectoryIterator::GetName() const
{
    return m_byStarted ? m_Current.strName.c_str() : nullptr;
}

bool CDirectoryIterator::IsDirectory() const
{
    return m_byStarted && m_Current.bDirectory;
}

bool CDirectoryIterator::IsRegularFile() const
{
    return m_byStarted && m_Current.bRegularFile;
}
