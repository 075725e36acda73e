// Reading a whole file into memory, for file lists that keep their files' bytes.
#pragma once

#include "platform/FileStamp.h"
#include "platform/Types.h"

/// Reads the whole regular file into a buffer from malloc that the caller owns (release it with
/// free), setting *pnSize and the stamp of the open file. Null when the file cannot be opened,
/// is not a regular file, is larger than 0xFFFFFFFF bytes, or does not give exactly the size it
/// had when opened.
void* ReadWholeFile(const char* szPath, u32* pnSize, PlatformFileStamp* pStamp);
