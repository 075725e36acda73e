/*
 * Formats and copies text into fixed-size buffers, cutting what is too long; the log function
 * sends its result to the console and, when open, the log file.
 */
#include "util/Log.h"

#include <cstdio>
#include <cstring>

FILE* g_hLogFile = nullptr;

static constexpr u32 LOG_LINE_SIZE = 512;

void LogPrintf(const char* szFormat, ...)
{
    char szLine[LOG_LINE_SIZE];
    va_list args;
    va_start(args, szFormat);
    int nLength = vsnprintf(szLine, sizeof(szLine), szFormat, args);
    va_end(args);
    if (nLength < 0)
        szLine[0] = '\0';

    fputs(szLine, stdout);
    fputc('\n', stdout);
    if (g_hLogFile)
    {
        fputs(szLine, g_hLogFile);
        fputc('\n', g_hLogFile);
    }
}

bool SafeSnprintf(char* szBuffer, u32 nSize, const char* szFormat, ...)
{
    if (!szBuffer || nSize == 0)
        return false;
    va_list args;
    va_start(args, szFormat);
    int nLength = vsnprintf(szBuffer, nSize, szFormat, args);
    va_end(args);
    if (nLength < 0)
    {
        szBuffer[0] = '\0';
        return false;
    }
    // vsnprintf returns the length the whole text needs without its terminator, so 8 characters do
    // not fit 8 bytes.
    return (u32)nLength < nSize;
}

bool SafeStrCopyFits(char* szDestination, const char* szSource, u32 nSize)
{
    if (nSize == 0 || !szDestination)
        return false;
    if (!szSource)
        szSource = "";
    strncpy(szDestination, szSource, nSize);
    // strncpy writes no terminator when the source has nSize or more characters.
    szDestination[nSize - 1] = '\0';
    return strlen(szSource) < nSize;
}

u32 SafeVsnprintf(char* szBuffer, u32 nSize, const char* szFormat, va_list args)
{
    if (nSize != 0)
        szBuffer[0] = '\0';
    int nLength = vsnprintf(szBuffer, nSize, szFormat, args);
    if (nLength < 0)
        return 0xFFFFFFFFu;
    // With nSize 16, a 15-character text returns 15 and a 16-character one returns 17, so a cut
    // never looks like a length that fitted.
    if ((u32)nLength >= nSize)
        return nSize + 1;
    return (u32)nLength;
}
