// The wording of the disconnect and death notices.
#include "messages/NoticeText.h"

#include <gtest/gtest.h>

#include <string>

// Reasons 1, 5 and 255 must give an empty string rather than null, since EXPECT_STREQ tells the
// two apart.
TEST(NoticeText, DisconnectSuffixByReason)
{
    EXPECT_STREQ(GetDisconnectSuffix(0), " (timeout)");
    EXPECT_STREQ(GetDisconnectSuffix(1), "");
    EXPECT_STREQ(GetDisconnectSuffix(2), " (kicked)");
    EXPECT_STREQ(GetDisconnectSuffix(3), " (crashed)");
    EXPECT_STREQ(GetDisconnectSuffix(4), " (probable cheating)");
    EXPECT_STREQ(GetDisconnectSuffix(5), "");
    EXPECT_STREQ(GetDisconnectSuffix(255), "");
}

namespace
{
struct DeathCase
{
    // When false, a null killer is passed, which selects the wordings without "killed".
    bool bKiller;
    int nReason;
    int nBodyPart;
    const char* szExpected;
};

// Without a killer the reason picks the wording, and for reason 39 the body part decides too: 7 is
// a car crash, 6 a fall, while reason 40 with part 7 is still a fall. With a killer the weapon and
// body part are named, except that reason 31 reads just "with fire". The rows with -1, 200 and
// part 9 cover values that have no name of their own.
const DeathCase kDeathCases[] = {
    {false, 43, 0, "*> [#00FF00]Vic[$FF] drowned. <*"},
    {false, 50, 0, "*> [#00FF00]Vic[$FF] drowned. <*"},
    {false, 70, 0, "*> [#00FF00]Vic[$FF] committed suicide. <*"},
    {false, 41, 0, "*> [#00FF00]Vic[$FF] exploded. <*"},
    {false, 51, 0, "*> [#00FF00]Vic[$FF] exploded. <*"},
    {false, 39, 7, "*> [#00FF00]Vic[$FF] died in a car crash. <*"},
    {false, 39, 6, "*> [#00FF00]Vic[$FF] fell to death. <*"},
    {false, 40, 7, "*> [#00FF00]Vic[$FF] fell to death. <*"},
    {false, 44, 0, "*> [#00FF00]Vic[$FF] fell to death. <*"},
    {false, 31, 0, "*> [#00FF00]Vic[$FF] burned to death. <*"},
    {false, 14, 0, "*> [#00FF00]Vic[$FF] choked to death. <*"},
    {false, 22, 6, "*> [#00FF00]Vic[$FF] died for some reason. <*"},
    {false, -1, 0, "*> [#00FF00]Vic[$FF] died for some reason. <*"},
    {true, 31, 6, "*> [#FFFFFFFF]Kil[$FF] killed [#00FF00]Vic[$FF] with fire. <*"},
    {true, 22, 6, "*> [#FFFFFFFF]Kil[$FF] killed [#00FF00]Vic[$FF] with a Tec9 to head. <*"},
    {true, 0, 9, "*> [#FFFFFFFF]Kil[$FF] killed [#00FF00]Vic[$FF] with fists unknown. <*"},
    {true, 200, 1, "*> [#FFFFFFFF]Kil[$FF] killed [#00FF00]Vic[$FF] with unknown to torso. <*"},
};
} // namespace

TEST(NoticeText, DeathNotices)
{
    DeathNoticePlayer victim = {0x00FF00, "Vic"};
    DeathNoticePlayer killer = {0xFFFFFFFF, "Kil"}; // a colour never set prints all eight digits
    for (const DeathCase& c : kDeathCases)
    {
        char szNotice[256];
        FormatDeathNotice(szNotice, sizeof(szNotice), victim, c.bKiller ? &killer : nullptr, c.nReason, c.nBodyPart);
        EXPECT_STREQ(szNotice, c.szExpected) << "reason " << c.nReason << " part " << c.nBodyPart;
    }
}

TEST(NoticeText, DeathNoticeIsCutToItsBuffer)
{
    DeathNoticePlayer victim = {0, "Vic"};
    char szNotice[12];
    FormatDeathNotice(szNotice, sizeof(szNotice), victim, nullptr, 70, 0);
    // 12 bytes hold 11 characters and the terminator, so the cut falls right after the colour,
    // which is padded to six digits even for 0.
    EXPECT_EQ(std::string(szNotice), "*> [#000000");
}
