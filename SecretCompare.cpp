#include "core/SecretCompare.h"

bool SecretMatches(const char* szSecret, const char* pGiven, u32 nGivenLength, u32 nSize)
{
    if (!szSecret || !pGiven || nSize == 0 || nGivenLength >= nSize)
        return false;
    // Every byte of both buffers is visited, and the secret's length is taken along the way, so the
    // loop never stops at the first difference.
    u32 dwDiff = 0;
    u32 nSecretLength = 0;
    u32 dwInText = 1;
    for (u32 i = 0; i < nSize; ++i)
    {
        u8 bySecret = (u8)szSecret[i];
        dwInText &= (u32)(bySecret != 0);
        nSecretLength += dwInText;
        dwDiff |= (u32)(bySecret ^ (u8)pGiven[i]);
    }
    dwDiff |= nSecretLength ^ nGivenLength;
    return dwDiff == 0;
}
