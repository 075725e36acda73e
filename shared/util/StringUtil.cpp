/*
 * Compares and copies text byte by byte, folding only 'A' to 'Z'. Whole-string, prefix and suffix
 * tests all end in StrCompareNoCaseN, so they share one case rule and one stopping rule.
 */
#include "StringUtil.h"

#include <cstring>

namespace
{
inline u8 LowerAscii(u8 byChar)
{
    return (byChar >= 'A' && byChar <= 'Z') ? static_cast<u8>(byChar - 'A' + 'a') : byChar;
}
} // namespace

i32 StrCompareNoCaseN(const char* szA, const char* szB, size_t nCount)
{
    for (size_t i = 0; i < nCount; ++i)
    {
        // Taken as unsigned, bytes above 127 sort after ASCII whether or not the platform's char
        // is signed.
        u8 byA = LowerAscii(static_cast<u8>(szA[i]));
        u8 byB = LowerAscii(static_cast<u8>(szB[i]));
        if (byA != byB)
            return static_cast<i32>(byA) - static_cast<i32>(byB);
        // Equal bytes that are zero mean both texts ended together; the unlimited count from
        // StrCompareNoCase relies on this stop.
        if (byA == 0)
            break;
    }
    return 0;
}

const char* GetFileNameFromPath(const char* szPath)
{
    if (!szPath)
        return nullptr;
    const char* szBackslash = strrchr(szPath, '\\');
    const char* szSlash = strrchr(szPath, '/');
    const char* szLast = szBackslash > szSlash ? szBackslash : szSlash;
    return szLast ? szLast + 1 : nullptr;
}

char* SafeStrCopy(char* szDestination, const char* szSource, u32 nSize)
{
    if (nSize == 0)
        return szDestination;
    strncpy(szDestination, szSource, nSize - 1);
    szDestination[nSize - 1] = '\0';
    return szDestination;
}

void StrCopyLower(char* szDestination, const char* szSource, u32 nSize)
{
    if (nSize == 0)
        return;
    u32 i = 0;
    // One byte stays reserved for the terminator: with nSize 4, "ABCD" becomes "abc".
    for (; i < nSize - 1 && szSource[i] != '\0'; ++i)
        szDestination[i] = static_cast<char>(LowerAscii(static_cast<u8>(szSource[i])));
    szDestination[i] = '\0';
}

i32 StrCompareNoCase(const char* szA, const char* szB)
{
    return StrCompareNoCaseN(szA, szB, SIZE_MAX);
}

bool StrStartsWithNoCase(const char* szText, const char* szPrefix)
{
    size_t nPrefix = strlen(szPrefix);
    // The compare stops at the text's terminator, so a shorter text differs there.
    return StrCompareNoCaseN(szText, szPrefix, nPrefix) == 0;
}

bool StrEndsWithNoCase(const char* szText, const char* szSuffix)
{
    size_t nText = strlen(szText);
    size_t nSuffix = strlen(szSuffix);
    // A suffix longer than the text must be refused first, since the pointer below would fall
    // before the text's start.
    if (nSuffix == 0 || nSuffix > nText)
        return false;
    return StrCompareNoCase(szText + nText - nSuffix, szSuffix) == 0;
}
