#include "content/StoreNameGrammar.h"

#include <cstdlib>
#include <cstring>

// On LP64 a long holds 4294967396, which a narrowing first would wrap into range.
bool ReadNameNumber(const char** pszCursor, long lMin, long lMax, i32* pnOut)
{
    char* szEnd = nullptr;
    const long lValue = strtol(*pszCursor, &szEnd, 10);
    if (szEnd == *pszCursor || lValue < lMin || lValue > lMax)
        return false;
    *pszCursor = szEnd;
    if (pnOut)
        *pnOut = (i32)lValue;
    return true;
}

bool ExpectNameText(const char** pszCursor, const char* szText)
{
    const size_t nLength = strlen(szText);
    if (strncmp(*pszCursor, szText, nLength) != 0)
        return false;
    *pszCursor += nLength;
    return true;
}
