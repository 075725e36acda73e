// What identifies one version of a file on disk: where it lives, how large it is and when it last
// changed. Two equal stamps mean the file was very likely not replaced or rewritten in between.
#pragma once

#include "Types.h"

#include <cstdio>

struct PlatformFileStamp
{
    u64 qwDevice;
    u64 qwInode;
    u64 qwSize;
    i64 qwModifiedNs; // modification time, nanoseconds since the epoch
};

/// Stamp of the file at the path (links followed); false, the stamp untouched, unless it names a
/// regular file.
bool GetFileStamp(const char* szPath, PlatformFileStamp* pStamp);

/// Stamp of a file already open, taken from the open file itself so it describes the bytes read
/// through it; false, the stamp untouched, unless it is a regular file.
bool GetOpenFileStamp(FILE* pFile, PlatformFileStamp* pStamp);

/// All four fields equal.
bool operator==(const PlatformFileStamp& a, const PlatformFileStamp& b);
/// Any field differs.
bool operator!=(const PlatformFileStamp& a, const PlatformFileStamp& b);
