// Bounded and case-insensitive text helpers. Case rules are ASCII only, never the locale's.
#pragma once

#include "platform/Types.h"

#include <cstddef>

/// The file name after the later of the last '\\' and the last '/'; "" when the path ends in a
/// separator. Null when the path holds neither separator (callers then take the whole path).
const char* GetFileNameFromPath(const char* szPath);

/// Copies at most size - 1 characters, zero-fills the rest of the buffer and terminates it.
/// Size 0 leaves the destination untouched. Returns the destination.
char* SafeStrCopy(char* szDestination, const char* szSource, u32 nSize);

/// Like SafeStrCopy but lower-cases 'A'..'Z' on the way; other bytes pass unchanged.
/// Terminates the copy without filling the rest. Size 0 does nothing.
void StrCopyLower(char* szDestination, const char* szSource, u32 nSize);

/// 0 when equal ignoring ASCII case, else the difference of the first differing characters
/// taken as lower case.
i32 StrCompareNoCase(const char* szA, const char* szB);

/// StrCompareNoCase over at most nMax characters, stopping at the first terminator.
i32 StrCompareNoCaseN(const char* szA, const char* szB, size_t nMax);

/// True when the text begins with the prefix ignoring case; an empty prefix always matches.
bool StrStartsWithNoCase(const char* szText, const char* szPrefix);

/// True when the text ends with the suffix ignoring case; an empty suffix never matches.
bool StrEndsWithNoCase(const char* szText, const char* szSuffix);
