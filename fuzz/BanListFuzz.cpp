// The ban list file as the server reads it at start-up. The input is the file's content, held in a
// memory file (nothing is left on disk, even after a crash) that the loader opens by its path.
// Every entry handed on must be at most 19 characters and free of white space (a zero byte in the
// file ends an entry's text early, so an entry may be empty).
#include "core/BanList.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
int g_nMemoryFile = -1;
std::string g_strPath;

void CheckEntry(const char* szEntry, void* pContext)
{
    size_t nLength = strnlen(szEntry, BAN_ENTRY_MAX_LENGTH + 1);
    if (nLength > BAN_ENTRY_MAX_LENGTH)
        __builtin_trap();
    for (size_t i = 0; i < nLength; ++i)
    {
        if (isspace((unsigned char)szEntry[i]))
            __builtin_trap();
    }
    // What may be banned is a subset of what is read.
    if (CBanList::IsValidAddress(szEntry) && nLength > BAN_ADDRESS_MAX_LENGTH)
        __builtin_trap();
    ++*static_cast<size_t*>(pContext);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_nMemoryFile = memfd_create("banlist", 0);
    if (g_nMemoryFile < 0)
        __builtin_trap();
    g_strPath = "/proc/self/fd/" + std::to_string(g_nMemoryFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (ftruncate(g_nMemoryFile, 0) != 0 || pwrite(g_nMemoryFile, pData, nSize, 0) != (ssize_t)nSize)
        __builtin_trap();
    CBanList banList(g_strPath.c_str());
    size_t nEntries = 0;
    if (!banList.Load(CheckEntry, &nEntries))
        __builtin_trap();
    // Entries are separated by white space, so there are never more than half the bytes plus one.
    if (nEntries > nSize / 2 + 1)
        __builtin_trap();
    return 0;
}
