/*
 * Loads a file through one open handle, so the size limit, the bytes and the returned stamp all
 * concern the same file even if the path is replaced meanwhile.
 */
#include "FileData.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
struct FileCloser
{
    void operator()(FILE* pFile) const { fclose(pFile); }
};
typedef std::unique_ptr<FILE, FileCloser> FilePtr;

struct BufferFree
{
    void operator()(void* pData) const { free(pData); }
};
} // namespace

void* ReadWholeFile(const char* szPath, u32* pnSize, PlatformFileStamp* pStamp)
{
    FilePtr pFile(fopen(szPath, "rb"));
    PlatformFileStamp stamp;
    if (!pFile || !GetOpenFileStamp(pFile.get(), &stamp) || stamp.qwSize > 0xFFFFFFFFULL)
        return nullptr;
    // The size seen at open bounds the read; a file that grew meanwhile is refused below.
    size_t nSize = static_cast<size_t>(stamp.qwSize);
    // An empty file still gets a one-byte buffer, because malloc(0) may return null and null means
    // failure here.
    std::unique_ptr<void, BufferFree> pData(malloc(nSize > 0 ? nSize : 1));
    if (!pData)
        return nullptr;
    // With 10 bytes stamped, a ninth-byte end and an eleventh byte both fail.
    if (fread(pData.get(), 1, nSize, pFile.get()) != nSize || fgetc(pFile.get()) != EOF)
        return nullptr;
    *pnSize = static_cast<u32>(nSize);
    *pStamp = stamp;
    return pData.release();
}
