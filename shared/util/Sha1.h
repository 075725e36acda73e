// SHA-1 digests (FIPS 180-4) of buffers and files, through the networking library's SHA-1 class.
#pragma once

#include "platform/FileStamp.h"
#include "platform/Types.h"

constexpr u32 SHA1_DIGEST_SIZE = 20;

/// Digest of the given bytes; a length of 0 gives the digest of no bytes.
void ComputeSHA1(u8 digest[SHA1_DIGEST_SIZE], const u8* pData, u32 nLength);

/// Digest of a whole file, read in chunks so the file is never held in memory. Fails (false, the
/// outputs untouched) when the file cannot be opened, its size is unknown or above 0xFFFFFFFF,
/// or reading does not give exactly that many bytes. On success *pnSize holds the size.
/// With a stamp pointer the file must also be a regular file whose stamp, taken from the open
/// file before and after reading, did not change; the stamp is then filled.
bool ComputeFileSHA1(u8 digest[SHA1_DIGEST_SIZE], const char* szPath, u32* pnSize,
                     PlatformFileStamp* pStamp = nullptr);
