/*
 * Pins down the edge cases of the path, copy and comparison helpers. Inputs without side effects
 * run through tables of cases, while the copy functions write into buffers filled with 'X', so
 * that a byte written beyond the given size shows up.
 */
#include "util/StringUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
struct FileNameCase
{
    const char* szPath;
    const char* szExpected; // null: no separator in the path
};

// Both kinds of slash count, whichever comes last: "a/b\c.txt" gives "c.txt". A trailing separator
// gives an empty string, which is different from the null for no separator at all.
TEST(GetFileNameFromPath, TakesWhatFollowsTheLastSeparator)
{
    const FileNameCase cases[] = {
        {"vehicles/car.7z", "car.7z"},
        {"a\\b/c.txt", "c.txt"},
        {"a/b\\c.txt", "c.txt"},
        {"a\\b\\c.txt", "c.txt"},
        {"/abs/deep/name", "name"},
        {"folder/", ""},
        {"folder\\", ""},
        {"plain.txt", nullptr},
        {"", nullptr},
    };
    for (const FileNameCase& c : cases)
    {
        const char* szResult = GetFileNameFromPath(c.szPath);
        if (!c.szExpected)
            EXPECT_EQ(szResult, nullptr) << c.szPath;
        else
        {
            // Has to stop here on null, since the string comparison and the pointer check below
            // need a real result.
            ASSERT_NE(szResult, nullptr) << c.szPath;
            EXPECT_STREQ(szResult, c.szExpected) << c.szPath;
            // A pointer into the given path, not a copy.
            EXPECT_EQ(szResult, c.szPath + strlen(c.szPath) - strlen(c.szExpected)) << c.szPath;
        }
    }
}

TEST(SafeStrCopy, CutsTerminatesAndZeroFills)
{
    char szBuffer[8];
    memset(szBuffer, 'X', sizeof(szBuffer));
    // The size includes the terminator: 4 leaves room for "abc" and a zero at index 3. The
    // destination is returned.
    EXPECT_EQ(SafeStrCopy(szBuffer, "abcdef", 4), szBuffer);
    EXPECT_STREQ(szBuffer, "abc");
    EXPECT_EQ(szBuffer[4], 'X'); // nothing written past the size

    memset(szBuffer, 'X', sizeof(szBuffer));
    // The rest of the given size is zeroed, not just one byte: indexes 2 to 5 become 0, while 6
    // and 7 keep their 'X'.
    SafeStrCopy(szBuffer, "ab", 6);
    const char expected[] = {'a', 'b', 0, 0, 0, 0, 'X', 'X'};
    EXPECT_EQ(memcmp(szBuffer, expected, sizeof(expected)), 0);

    memset(szBuffer, 'X', sizeof(szBuffer));
    // Size 1 has room for the terminator alone.
    SafeStrCopy(szBuffer, "abcdefgh", 1);
    EXPECT_EQ(szBuffer[0], '\0');
    EXPECT_EQ(szBuffer[1], 'X');
}

TEST(SafeStrCopy, SizeZeroTouchesNothing)
{
    // Holds no terminator and must not gain one, hence memcmp instead of a string comparison.
    char szBuffer[4] = {'X', 'X', 'X', 'X'};
    EXPECT_EQ(SafeStrCopy(szBuffer, "abc", 0), szBuffer);
    EXPECT_EQ(memcmp(szBuffer, "XXXX", 4), 0);
}

TEST(StrCopyLower, LowersAsciiOnlyAndCuts)
{
    char szBuffer[16];
    memset(szBuffer, 'X', sizeof(szBuffer));
    // Size 3 stores 'a', 'b' and the terminator at index 2.
    StrCopyLower(szBuffer, "ABC", 3);
    EXPECT_STREQ(szBuffer, "ab");
    EXPECT_EQ(szBuffer[3], 'X');

    // The first 14 characters and \xC4 fill 15 of the 16 bytes and the terminator takes the last,
    // so \xD6 and the extension are cut. \xC4 stays as it is because it is not ASCII.
    StrCopyLower(szBuffer, "Weapons/AK-47 \xC4\xD6.TXT", sizeof(szBuffer));
    EXPECT_STREQ(szBuffer, "weapons/ak-47 \xC4");
    // '@' and '[' enclose A to Z, '`' and '{' enclose a to z; a range check that is off by one
    // would change one of them.
    StrCopyLower(szBuffer, "@[`{Zz", sizeof(szBuffer)); // neighbours of the letter ranges
    EXPECT_STREQ(szBuffer, "@[`{zz");

    char szUntouched[2] = {'X', 'X'};
    StrCopyLower(szUntouched, "ABC", 0);
    EXPECT_EQ(szUntouched[0], 'X');
}

struct CompareCase
{
    const char* szA;
    const char* szB;
    int nSign; // -1, 0, 1
};

// Reduces a result to -1, 0 or 1, so that the tests depend on its sign and not its size: -5 gives
// 0 - 1 = -1.
int Sign(i32 nValue)
{
    return (nValue > 0) - (nValue < 0);
}

TEST(StrCompareNoCase, ComparesAsLowerCase)
{
    const CompareCase cases[] = {
        {"abc", "ABC", 0},
        {"", "", 0},
        {"MaxPlayers", "maxplayers", 0},
        {"abc", "abd", -1},
        {"ABD", "abc", 1},
        {"ab", "abc", -1},
        {"abc", "ab", 1},
        {"_", "A", -1},      // '_' (0x5F) is below 'a' (0x61), though above 'A'
        {"[", "a", -1},
        {"\xE0", "a", 1},    // bytes above 0x7F compare unsigned and unchanged
        {"\xC0", "\xE0", -1},
    };
    for (const CompareCase& c : cases)
    {
        EXPECT_EQ(Sign(StrCompareNoCase(c.szA, c.szB)), c.nSign) << c.szA << " vs " << c.szB;
        // Swapping the arguments has to flip the sign, so each row also covers the opposite order.
        EXPECT_EQ(Sign(StrCompareNoCase(c.szB, c.szA)), -c.nSign) << c.szB << " vs " << c.szA;
    }
}

struct AffixCase
{
    const char* szText;
    const char* szAffix;
    bool bExpected;
};

// An empty prefix matches every text, even an empty one. A text shorter than the prefix does not
// match.
TEST(StrStartsWithNoCase, Cases)
{
    const AffixCase cases[] = {
        {"Vehicles/Car.7z", "vehicles/", true},
        {"vehicles/car.7z", "VEHICLES/", true},
        {"anything", "", true},
        {"", "", true},
        {"veh", "vehicles/", false},
        {"weapons/x", "vehicles/", false},
        {"", "a", false},
    };
    for (const AffixCase& c : cases)
        EXPECT_EQ(StrStartsWithNoCase(c.szText, c.szAffix), c.bExpected) << c.szText << " / " << c.szAffix;
}

// Unlike the prefix check, an empty suffix never matches. A text equal to the suffix does.
TEST(StrEndsWithNoCase, Cases)
{
    const AffixCase cases[] = {
        {"CAR.7Z", ".7z", true},
        {"car.7z", ".7Z", true},
        {"car.7z", "", false},
        {"", "", false},
        {".7z", ".7z", true},
        {"7z", ".7z", false},
        {"car.zip", ".7z", false},
        {"car.7z.bak", ".7z", false},
    };
    for (const AffixCase& c : cases)
        EXPECT_EQ(StrEndsWithNoCase(c.szText, c.szAffix), c.bExpected) << c.szText << " / " << c.szAffix;
}
} // namespace
