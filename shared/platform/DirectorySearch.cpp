/*
 * Start copies a whole directory into a sorted list, Next steps through it by index and End
 * empties it. After a failed Start the search is ended, so Next gives null.
 */
#include "DirectorySearch.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

bool CPlatformDirSearch::Start(const char* szDirectory)
{
    End();
    DIR* pDir = opendir(szDirectory);
    if (!pDir)
        return false;
    int nDirFd = dirfd(pDir);
    while (dirent* pEntry = readdir(pDir))
    {
        PlatformDirEntry entry;
        entry.strName = pEntry->d_name;
        struct stat st;
        // Does not follow links, so a link to a directory gets false for both flags.
        entry.bDirectory = fstatat(nDirFd, pEntry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        // Follows links; a dangling one makes fstatat fail and counts as not regular.
        entry.bRegularFile = fstatat(nDirFd, pEntry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        m_Entries.push_back(std::move(entry));
    }
    closedir(pDir);
    std::sort(m_Entries.begin(), m_Entries.end(),
              [](const PlatformDirEntry& a, const PlatformDirEntry& b) { return a.strName < b.strName; });
    m_bStarted = true;
    return true;
}

const PlatformDirEntry* CPlatformDirSearch::Next()
{
    if (!m_bStarted || m_nNext >= m_Entries.size())
        return nullptr;
    return &m_Entries[m_nNext++];
}

void CPlatformDirSearch::End()
{
    m_Entries.clear();
    m_nNext = 0;
    m_bStarted = false;
}
