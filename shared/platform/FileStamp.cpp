/*
 * Builds a stamp from device, inode, size and modification time, read through a path or an open
 * FILE, and compares stamps field by field. Both ways share StampFromStat, so their results are
 * comparable.
 */
#include "FileStamp.h"

#include <sys/stat.h>

namespace
{
/// Copies a stat record that describes a regular file into the stamp.
bool StampFromStat(const struct stat& st, PlatformFileStamp* pStamp)
{
    // A directory, FIFO or device is refused, and the stamp keeps its old contents.
    if (!S_ISREG(st.st_mode))
        return false;
    pStamp->qwDevice = static_cast<u64>(st.st_dev);
    pStamp->qwInode = static_cast<u64>(st.st_ino);
    pStamp->qwSize = static_cast<u64>(st.st_size);
    // Joins both parts into one count: 2 s and 5 ns give 2000000005.
    pStamp->qwModifiedNs = static_cast<i64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}
} // namespace

bool GetFileStamp(const char* szPath, PlatformFileStamp* pStamp)
{
    struct stat st;
    if (!szPath || !pStamp || stat(szPath, &st) != 0)
        return false;
    return StampFromStat(st, pStamp);
}

bool GetOpenFileStamp(FILE* pFile, PlatformFileStamp* pStamp)
{
    struct stat st;
    // Describes the file actually open, even if its path has since been renamed or replaced.
    if (!pFile || !pStamp || fstat(fileno(pFile), &st) != 0)
        return false;
    return StampFromStat(st, pStamp);
}

bool operator==(const PlatformFileStamp& a, const PlatformFileStamp& b)
{
    return a.qwDevice == b.qwDevice && a.qwInode == b.qwInode && a.qwSize == b.qwSize &&
           a.qwModifiedNs == b.qwModifiedNs;
}

bool operator!=(const PlatformFileStamp& a, const PlatformFileStamp& b)
{
    return !(a == b);
}
