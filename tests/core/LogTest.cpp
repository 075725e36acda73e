/*
 * Tests the bounded text helpers and LogPrintf at the point where text just fits and where it is
 * one character too long. Cut output stays terminated, and the result tells the caller about the
 * cut.
 */
#include "util/Log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(SafeStrCopyFits, FitsCutAndZeroSize)
{
    char szBuffer[5];
    EXPECT_TRUE(SafeStrCopyFits(szBuffer, "abcd", sizeof(szBuffer)));
    EXPECT_STREQ(szBuffer, "abcd");
    EXPECT_FALSE(SafeStrCopyFits(szBuffer, "abcde", sizeof(szBuffer)));
    EXPECT_STREQ(szBuffer, "abcd");

    // Copies five bytes, terminator included. With size 0 the buffer must keep this text, as not
    // even a terminator may be written.
    memcpy(szBuffer, "wxyz", 5);
    EXPECT_FALSE(SafeStrCopyFits(szBuffer, "ab", 0));
    EXPECT_STREQ(szBuffer, "wxyz");
}

TEST(SafeStrCopyFits, FillsTheRestWithZeroBytes)
{
    char szBuffer[8];
    // Filled with x first, so bytes left untouched after the copied text would show.
    memset(szBuffer, 'x', sizeof(szBuffer));
    EXPECT_TRUE(SafeStrCopyFits(szBuffer, "ab", sizeof(szBuffer)));
    for (size_t i = 2; i < sizeof(szBuffer); ++i)
        EXPECT_EQ(szBuffer[i], '\0') << i;
}

TEST(SafeSnprintf, ReportsWhetherTheOutputFitted)
{
    char szBuffer[5];
    EXPECT_TRUE(SafeSnprintf(szBuffer, sizeof(szBuffer), "%s", "abcd"));
    EXPECT_FALSE(SafeSnprintf(szBuffer, sizeof(szBuffer), "%s", "abcde"));
    EXPECT_STREQ(szBuffer, "abcd");
}

// SafeVsnprintf takes a va_list, which only a variadic function can make, so this passes its
// arguments on.
static u32 CallVsnprintf(char* szBuffer, u32 nSize, const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    u32 nResult = SafeVsnprintf(szBuffer, nSize, szFormat, args);
    va_end(args);
    return nResult;
}

TEST(SafeVsnprintf, CountWhenFittedSizePlusOneWhenCut)
{
    char szBuffer[8];
    EXPECT_EQ(CallVsnprintf(szBuffer, sizeof(szBuffer), "%d", 12345), 5u);
    EXPECT_STREQ(szBuffer, "12345");
    // A cut gives the buffer size plus one, 8 + 1 = 9, not the length the text would have had,
    // which is 10.
    EXPECT_EQ(CallVsnprintf(szBuffer, sizeof(szBuffer), "%s", "0123456789"), 9u);
    EXPECT_STREQ(szBuffer, "0123456");
    // Eight characters need nine bytes with the terminator, so this is the shortest text that is
    // cut.
    EXPECT_EQ(CallVsnprintf(szBuffer, sizeof(szBuffer), "%s", "01234567"), 9u);
}

TEST(LogPrintf, CutsLongLinesTo511Characters)
{
    testing::internal::CaptureStdout();
    std::string strLong(600, 'a');
    LogPrintf("%s", strLong.c_str());
    // Percent signs in an argument must come out as they are, so the finished text may not be used
    // as a format again.
    LogPrintf("%s", "100% %s %n");
    std::string strOut = testing::internal::GetCapturedStdout();
    // The line feed is added after the cut, so the long line is 511 characters plus its end.
    EXPECT_EQ(strOut, std::string(511, 'a') + "\n" + "100% %s %n\n");
}
