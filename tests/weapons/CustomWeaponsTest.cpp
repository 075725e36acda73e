// The custom weapon table and its loader: built-in slots, base weapons, validity, the file-name
// grammar and the log lines of a walk over store keys.
#include "content/CustomWeaponLoader.h"
#include "world/CustomWeapons.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
// The weapon table outlives a single test, so it is emptied on both sides of each one: a
// registration left behind would make a later RegisterCustomWeapon of the same id fail.
class CustomWeapons : public ::testing::Test
{
protected:
    void SetUp() override { ClearCustomWeapons(); }
    void TearDown() override { ClearCustomWeapons(); }
};

// RecordLine receives nothing but the text, so the lines it collects have to live outside any
// test.
std::vector<std::string> s_Lines;
void RecordLine(const char* szLine)
{
    // The vector stores a std::string, so the text is copied and szLine need not outlive the call.
    s_Lines.push_back(szLine);
}

// Drops the lines of an earlier load first, so the result holds this load's lines only. The weapon
// table is not touched here; what was registered before the call is left for the loader to deal
// with.
std::vector<std::string> LoadKeys(const std::vector<const char*>& keys)
{
    s_Lines.clear();
    LoadCustomWeaponKeys(keys, RecordLine);
    return s_Lines;
}
} // namespace

TEST_F(CustomWeapons, BuiltInSlotsFollowTheSlotTable)
{
    struct Range
    {
        // Both ends belong to the range: {30, 33, 7} checks 30, 31, 32 and 33.
        i32 nFirst, nLast, nSlot;
    };
    // The rows run from -3 to 260 without a gap, so each border between two slots is checked from
    // both sides. With an empty table the custom ids 100 to 249 answer 10, just like ids outside
    // the table.
    const Range ranges[] = {
        {0, 1, 0},   {2, 11, 1},  {12, 16, 2},   {17, 18, 3},   {19, 21, 4},  {22, 25, 5},
        {26, 27, 6}, {28, 29, 8}, {30, 33, 7},   {34, 34, 9},   {35, 36, 10}, {37, 99, 10},
        {-3, -1, 10}, {100, 249, 10}, {250, 260, 10}, // no custom weapon registered
    };
    for (const Range& range : ranges)
        for (i32 nWeapon = range.nFirst; nWeapon <= range.nLast; ++nWeapon)
            EXPECT_EQ(GetWeaponSlot(nWeapon), range.nSlot) << "weapon " << nWeapon;
    // The extremes are checked apart from the loop. A lookup that subtracted the first custom id
    // before testing the range would overflow at INT_MIN.
    EXPECT_EQ(GetWeaponSlot(INT_MIN), WEAPON_NO_SLOT);
    EXPECT_EQ(GetWeaponSlot(INT_MAX), WEAPON_NO_SLOT);
}

TEST_F(CustomWeapons, BaseWeaponSniperAndValidityWithSomeRegistered)
{
    // 100 and 249 are the lowest and highest ids the table takes, so both ends of its storage are
    // used.
    ASSERT_TRUE(RegisterCustomWeapon(100, 3, 24));
    ASSERT_TRUE(RegisterCustomWeapon(120, 8, 29));
    ASSERT_TRUE(RegisterCustomWeapon(249, 9, 81));
    struct Case
    {
        i32 nWeapon, nSlot, nBase;
        bool bValid, bSniper;
    };
    // Outside 100 to 249 the base is the id itself, even for an invalid weapon such as 35. Inside,
    // it is the registered base, or -1 when nothing is registered, as for 150. The sniper answer
    // follows the base: 120 is one because its base is 29, while 100 with base 24 is not.
    const Case cases[] = {
        {0, 0, 0, true, false},       {28, 8, 28, true, true},      {29, 8, 29, true, true},
        {34, 9, 34, true, false},     {35, 10, 35, false, false},   {36, 10, 36, true, false},
        {40, 10, 40, false, false},   {99, 10, 99, false, false},   {100, 3, 24, true, false},
        {120, 8, 29, true, true},     {150, 10, -1, false, false},  {249, 9, 81, true, false},
        {250, 10, 250, false, false}, {-1, 10, -1, false, false},   {INT_MIN, 10, INT_MIN, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetWeaponSlot(c.nWeapon), c.nSlot) << "weapon " << c.nWeapon;
        EXPECT_EQ(GetBaseWeapon(c.nWeapon), c.nBase) << "weapon " << c.nWeapon;
        EXPECT_EQ(IsValidWeapon(c.nWeapon), c.bValid) << "weapon " << c.nWeapon;
        EXPECT_EQ(IsSniperWeapon(c.nWeapon), c.bSniper) << "weapon " << c.nWeapon;
    }
}

TEST_F(CustomWeapons, RegistrationRefusesWhatTheTableCannotHoldAndKeepsTheFirst)
{
    struct Case
    {
        i32 nId, nSlot, nBase;
    };
    // Each row breaks one limit and keeps the other two values acceptable, so a refusal can be
    // traced to that value. Ids must be 100 to 249 and slots 0 to 9; bases 34, 79 and 82 lie just
    // outside the accepted ones, which include 33, 80 and 81.
    const Case refused[] = {{99, 0, 0},  {250, 0, 0},  {-1, 0, 0},  {INT_MAX, 0, 0}, {100, 10, 0},
                            {100, -1, 0}, {100, 0, 34}, {100, 0, -1}, {100, 0, 79},    {100, 0, 82}};
    for (const Case& c : refused)
        EXPECT_FALSE(RegisterCustomWeapon(c.nId, c.nSlot, c.nBase)) << c.nId << " " << c.nSlot << " " << c.nBase;
    // Six of the refused calls named id 100, and none of them may leave a partly filled entry.
    EXPECT_FALSE(IsValidWeapon(100));
    EXPECT_TRUE(RegisterCustomWeapon(100, 0, 80));
    // Slot 5 and base 5 are both acceptable, so only the taken id can cause this refusal; the two
    // reads below show that the first entry was not overwritten.
    EXPECT_FALSE(RegisterCustomWeapon(100, 5, 5));
    EXPECT_EQ(GetWeaponSlot(100), 0);
    EXPECT_EQ(GetBaseWeapon(100), 80);
    // Clearing frees the id and brings back the answers for an unregistered weapon.
    ClearCustomWeapons();
    EXPECT_EQ(GetWeaponSlot(100), WEAPON_NO_SLOT);
    EXPECT_EQ(GetBaseWeapon(100), WEAPON_NO_BASE);
}

TEST(CustomWeaponFileName, GrammarTable)
{
    struct Case
    {
        const char* szName;
        bool bOk;
        i32 nId, nSlot, nBase;
    };
    // The three oversized numbers would each become acceptable if cut to 32 bits: 4294967396 to
    // 100, 4294967299 to 3 and 4294967320 to 24. The range check therefore has to come before the
    // narrowing.
    const Case cases[] = {
        {"weapons/w100_s3_l24_shotgun.7z", true, 100, 3, 24},
        {"weapons/w249_s9_l81_x.7z", true, 249, 9, 81},
        {"w100_s0_l80_", true, 100, 0, 80},            // nothing needs to follow the last '_'
        {"weapons\\w102_s2_l2_x.7z", true, 102, 2, 2}, // a backslash separates too
        {"a\\b/c/w103_s3_l33_x", true, 103, 3, 33},    // the later separator decides
        {"w 100_s3_l24_x.7z", true, 100, 3, 24},       // strtol: leading blanks and a sign
        {"w+100_s+3_l +24_x.7z", true, 100, 3, 24},
        {"w00100_s03_l024_x.7z", true, 100, 3, 24},
        // Refused.
        {"weapons/w250_s0_l0_x.7z", false, 0, 0, 0},
        {"weapons/w100_s10_l0_x.7z", false, 0, 0, 0},
        {"weapons/w100_s0_l34_x.7z", false, 0, 0, 0},
        {"w099_s0_l0_x.7z", false, 0, 0, 0},
        {"w-100_s0_l0_x.7z", false, 0, 0, 0},
        {"w100_s-1_l0_x.7z", false, 0, 0, 0},
        {"w100_s0_l-1_x.7z", false, 0, 0, 0},
        {"w100_s0_l79_x.7z", false, 0, 0, 0},
        {"w100_s0_l82_x.7z", false, 0, 0, 0},
        // Numbers a 64-bit long holds, which narrowing to 32 bits first would wrap into range.
        {"w4294967396_s0_l0_x.7z", false, 0, 0, 0},
        {"w100_s4294967299_l0_x.7z", false, 0, 0, 0},
        {"w100_s0_l4294967320_x.7z", false, 0, 0, 0},
        {"w99999999999999999999999_s0_l0_x.7z", false, 0, 0, 0}, // strtol saturates
        {"w0x64_s0_l0_x.7z", false, 0, 0, 0},                   // base 10 only
        {"W100_s3_l24_x.7z", false, 0, 0, 0},                   // keys are lower-case
        {"ww100_s3_l24_x.7z", false, 0, 0, 0},
        {"w_s3_l24_x.7z", false, 0, 0, 0},
        {"w100s3_l24_x.7z", false, 0, 0, 0},
        {"w100_s3l24_x.7z", false, 0, 0, 0},
        {"w100_s3_l24.7z", false, 0, 0, 0},
        {"w100_s3_l24x_.7z", false, 0, 0, 0},
        {"w100_s3_l24", false, 0, 0, 0},
        {"w100_s3_l24_x/readme", false, 0, 0, 0}, // the folder's name does not count
        {"weapons/", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // No accepted name yields -7, so an output that the parser failed to write shows up in the
        // comparisons.
        i32 nId = -7, nSlot = -7, nBase = -7;
        EXPECT_EQ(ParseCustomWeaponFileName(c.szName, &nId, &nSlot, &nBase), c.bOk) << c.szName;
        // A refused name may already have written some outputs, so they are not compared here.
        if (!c.bOk)
            continue;
        EXPECT_EQ(nId, c.nId) << c.szName;
        EXPECT_EQ(nSlot, c.nSlot) << c.szName;
        EXPECT_EQ(nBase, c.nBase) << c.szName;
    }
    // A null name is refused before any output pointer is used.
    EXPECT_FALSE(ParseCustomWeaponFileName(nullptr, nullptr, nullptr, nullptr));
}

TEST(CustomWeaponFileName, OutValuesAreWrittenAsFarAsTheParseGot)
{
    i32 nId = -7, nSlot = -7, nBase = -7;
    // The id is stored before the slot is judged: 100 arrives, slot 10 is out of range and is not
    // written, and the base is never reached.
    EXPECT_FALSE(ParseCustomWeaponFileName("w100_s10_l0_x.7z", &nId, &nSlot, &nBase));
    EXPECT_EQ(nId, 100);
    EXPECT_EQ(nSlot, -7);
    EXPECT_EQ(nBase, -7);
    // All three numbers are in range and get written; the name fails afterwards, because '.'
    // follows 24 where '_' is required. Callers must therefore check the result before using the
    // outputs.
    EXPECT_FALSE(ParseCustomWeaponFileName("w101_s4_l24.7z", &nId, &nSlot, &nBase));
    EXPECT_EQ(nId, 101);
    EXPECT_EQ(nSlot, 4);
    EXPECT_EQ(nBase, 24);
}

TEST_F(CustomWeapons, LoaderLogsRefusedAndRepeatedKeysInKeyOrder)
{
    // The two bad names for id 100 come before the good one, which shows that a refused file does
    // not occupy its id. The _a file then takes 100, and the _b file finds it in use.
    const std::vector<std::string> lines = LoadKeys({
        "weapons/readme.txt",
        "weapons/w100_s0_l34_x.7z",
        "weapons/w100_s10_l0_x.7z",
        "weapons/w100_s3_l24_a.7z",
        "weapons/w100_s3_l24_b.7z",
        "weapons/w249_s9_l81_x.7z",
        "weapons/w250_s0_l0_x.7z",
        "weapons/w101_s1_l1_x.zip", // not a weapon file: silent, even though its name parses
        "weapons/w102_s2_l2_x.7Z",  // the suffix is compared without regard to case
    });
    const std::vector<std::string> expected = {
        "[WEAPONS] Filename 'weapons/w100_s0_l34_x.7z' not in valid format for a custom weapon file.",
        "[WEAPONS] Filename 'weapons/w100_s10_l0_x.7z' not in valid format for a custom weapon file.",
        "[WEAPONS] Error loading 'weapons/w100_s3_l24_b.7z' as weapon - slot already in use.",
        "[WEAPONS] Filename 'weapons/w250_s0_l0_x.7z' not in valid format for a custom weapon file.",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(GetWeaponSlot(100), 3);
    EXPECT_EQ(GetBaseWeapon(100), 24);
    EXPECT_EQ(GetWeaponSlot(249), 9);
    EXPECT_EQ(GetBaseWeapon(249), 81);
    // The .zip key names a well-formed id 101, yet it must not be registered.
    EXPECT_FALSE(IsValidWeapon(101));
    EXPECT_TRUE(IsValidWeapon(102));
}

TEST_F(CustomWeapons, LoaderStartsFromAClearedTable)
{
    // Registered beforehand so that the clearing can be seen: 150 has to be gone even though the
    // load brings no keys.
    ASSERT_TRUE(RegisterCustomWeapon(150, 1, 1));
    EXPECT_EQ(LoadKeys({}), std::vector<std::string>{"[WEAPONS] No custom weapons to load."});
    EXPECT_FALSE(IsValidWeapon(150));

    // Keys that are no weapon files are not "no weapons": nothing is logged at all.
    ASSERT_TRUE(RegisterCustomWeapon(150, 1, 1));
    // The "No custom weapons" line depends on the key list being empty, not on how many weapons
    // were registered. The table is still cleared.
    EXPECT_TRUE(LoadKeys({"weapons/readme.txt", "weapons/notes"}).empty());
    EXPECT_FALSE(IsValidWeapon(150));
}
