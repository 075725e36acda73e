#include "Sha1.h"

#include "DR_SHA1.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
constexpr size_t FILE_CHUNK_SIZE = 32 * 1024;

struct FileCloser
{
    void operator()(FILE* pFile) const { fclose(pFile); }
};
typedef std::unique_ptr<FILE, FileCloser> FilePtr;

/// The file's size from its end position, or -1 when it cannot be told.
long long FileSize(FILE* pFile)
{
    if (fseek(pFile, 0, SEEK_END) != 0)
        return -1;
    long nSize = ftell(pFile);
    if (nSize < 0 || fseek(pFile, 0, SEEK_SET) != 0)
        return -1;
    return nSize;
}
} // namespace

void ComputeSHA1(u8 digest[SHA1_DIGEST_SIZE], const u8* pData, u32 nLength)
{
    CSHA1 hasher;
    hasher.Reset();
    if (nLength > 0)
        hasher.Update(pData, nLength);
    hasher.Final();
    hasher.GetHash(digest);
}

bool ComputeFileSHA1(u8 digest[SHA1_DIGEST_SIZE], const char* szPath, u32* pnSize, PlatformFileStamp* pStamp)
{
    FilePtr pFile(fopen(szPath, "rb"));
    if (!pFile)
        return false;
    PlatformFileStamp stampBefore;
    if (pStamp && !GetOpenFileStamp(pFile.get(), &stampBefore))
        return false;
    long long nSize = FileSize(pFile.get());
    if (nSize < 0 || nSize > 0xFFFFFFFFLL)
        return false;

    u8 abyChunk[FILE_CHUNK_SIZE];
    CSHA1 hasher;
    hasher.Reset();
    u64 nLeft = static_cast<u64>(nSize);
    while (nLeft > 0)
    {
        size_t nWant = nLeft < FILE_CHUNK_SIZE ? static_cast<size_t>(nLeft) : FILE_CHUNK_SIZE;
        size_t nRead = fread(abyChunk, 1, nWant, pFile.get());
        if (nRead != nWant)
            return false;
        hasher.Update(abyChunk, static_cast<u32>(nRead));
        nLeft -= nRead;
    }
    // Exactly the size told: a file that grew meanwhile, or one that cannot be read at all
    // (a directory reports a size but fails here), is refused.
    if (fgetc(pFile.get()) != EOF || ferror(pFile.get()))
        return false;
    // A stamp vouches for the bytes hashed: a file rewritten in place while it was read
    // (same size, new modification time) is refused like one that grew.
    PlatformFileStamp stampAfter;
    if (pStamp && (!GetOpenFileStamp(pFile.get(), &stampAfter) || stampAfter != stampBefore ||
                   stampAfter.qwSize != static_cast<u64>(nSize)))
        return false;
    hasher.Final();
    hasher.GetHash(digest);
    *pnSize = static_cast<u32>(nSize);
    if (pStamp)
        *pStamp = stampAfter;
    return true;
}
