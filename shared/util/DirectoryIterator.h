// A walker over the entries of one directory, kept on its user's stack.
#pragma once

#include "platform/DirectorySearch.h"
#include "platform/Types.h"

/// Walks one directory in name order (byte order), passing over "." and "..". Symbolic links to
/// directories are reported as neither directory nor regular file, so walks never follow them.
class CDirectoryIterator
{
public:
    /// Longest directory path accepted, in characters. A longer path is not cut (a cut path
    /// could name another directory); the walk then yields nothing.
    static constexpr u32 MAX_DIRECTORY_LENGTH = 259;

    /// Starts the search; a directory that does not exist, cannot be read or whose path is too
    /// long leaves the walk empty.
    explicit CDirectoryIterator(const char* szDirectory);
    ~CDirectoryIterator();

    CDirectoryIterator(const CDirectoryIterator&) = delete;
    CDirectoryIterator& operator=(const CDirectoryIterator&) = delete;

    /// Moves to the next entry; false at the end of the directory or when the search never
    /// started. After the end the last entry stays current.
    bool Next();

    /// The current entry's name, owned by the iterator and valid until the next call to Next;
    /// null before the first successful Next.
    const char* GetName() const;
    /// The current entry is a real directory; false before the first successful Next.
    bool IsDirectory() const;
    /// The current entry is a regular file (through a link too); false for FIFOs, sockets and
    /// devices, and before the first successful Next.
    bool IsRegularFile() const;

private:
    u8 m_byStarted = 0;
    CPlatformDirSearch m_Search;
    PlatformDirEntry m_Current{}; // a copy: the search's own record lasts only until its next call
};
