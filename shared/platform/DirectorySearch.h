// One directory's entries, read at once and handed out in name order.
#pragma once

#include "Types.h"

#include <string>
#include <vector>

struct PlatformDirEntry
{
    std::string strName;
    bool bDirectory;   // a real directory; a symbolic link to one is not followed
    bool bRegularFile; // a regular file (through a link too); FIFOs, sockets and devices are neither
};

/// Directory search behind CDirectoryIterator. Entries are sorted by name (byte order) so walks
/// are reproducible; "." and ".." are included as the system gives them.
class CPlatformDirSearch
{
public:
    /// Reads the directory; false when it does not exist or cannot be read.
    bool Start(const char* szDirectory);
    /// The next entry, or null at the end. The pointer stays valid until the next call.
    const PlatformDirEntry* Next();
    bool IsStarted() const { return m_bStarted; }
    void End();

private:
    std::vector<PlatformDirEntry> m_Entries;
    size_t m_nNext = 0;
    bool m_bStarted = false;
};
