// The weapon-data rules without a network: the value encoding at its edges, the defaults, and what
// each operation does to the map.
#include "world/WeaponDataRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Checks the weapon-data rules by calling them directly: how a double is encoded into 32 bits and
// decoded again, which defaults the table holds, and how overrides are set, read and reset. The
// encoding and default tests need no fixture. Tests that store overrides use this one, which
// empties the global map before and after each of them. A read gives the decoded override if one
// is set and the default otherwise.
class WeaponDataRules : public ::testing::Test
{
protected:
    void SetUp() override { g_WeaponDataRules.clear(); }
    void TearDown() override { g_WeaponDataRules.clear(); }
};

constexpr f64 INF = std::numeric_limits<f64>::infinity();
constexpr f64 NOT_A_NUMBER = std::numeric_limits<f64>::quiet_NaN();
} // namespace

TEST(WeaponDataEncoding, IntegerAndFloatFieldsAtTheirEdges)
{
    struct Case
    {
        i32 nField;
        f64 dValue;
        u32 dwExpected;
    };
    // For field 3, -35.9 is cut to -35, whose low 32 bits are 0xFFFFFFDD. The largest double below
    // 2^63 is 2^63 - 1024, or 0x7FFFFFFFFFFFFC00, so 0xFFFFFC00 is kept. For float fields,
    // 0x1.ffffffp+127 lies halfway between the largest float and 2^128, and the tie rounds up to
    // infinity.
    const Case cases[] = {
        // Integer fields: truncated toward zero to 64 bits, the low 32 bits kept.
        {3, 35.9, 35},
        {3, -35.9, 0xFFFFFFDD},
        {23, -1.0, 0xFFFFFFFF},
        {1, 0.99, 0},
        {1, -0.99, 0},
        {25, 4294967295.0, 0xFFFFFFFF},
        {25, 4294967296.0, 0},
        {14, 4294967296.0 + 7.0, 7},
        {1, 9223372036854774784.0, 0xFFFFFC00}, // the largest double below 2^63
        {1, -9223372036854775808.0, 0},         // -2^63 itself fits
        // Beyond 64 bits, infinities and NaN: 0, the low bits of the processor's answer.
        {1, 9223372036854775808.0, 0},
        {1, 1e300, 0},
        {1, -1e300, 0},
        {1, INF, 0},
        {1, -INF, 0},
        {1, NOT_A_NUMBER, 0},
        // Float fields: the single-precision bits.
        {2, 35.5, 0x420E0000},
        {2, 0.1, 0x3DCCCCCD},
        {2, -1.0, 0xBF800000},
        {7, 4294967296.0, 0x4F800000},
        {2, (f64)std::numeric_limits<f32>::max(), 0x7F7FFFFF},
        {2, 0x1.fffffefp+127, 0x7F7FFFFF}, // just below the rounding point
        {2, 0x1.ffffffp+127, 0x7F800000},  // rounds up to infinity
        {2, 1e300, 0x7F800000},
        {2, -1e300, 0xFF800000},
        {2, INF, 0x7F800000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeWeaponDataValue(c.nField, c.dValue), c.dwExpected) << "field " << c.nField << " value "
                                                                           << c.dValue;
    // NaN is unequal even to itself, so it can't sit in the table of expected values. The check
    // asks only that it is still NaN after the round trip, not which bits it has.
    EXPECT_TRUE(std::isnan(DecodeWeaponDataValue(2, EncodeWeaponDataValue(2, NOT_A_NUMBER))));
}

TEST(WeaponDataEncoding, IntegerFieldsDecodeUnsignedAndFloatFieldsWiden)
{
    // Fields missing from this list are float fields. The loop checks both kinds, so a field that
    // changes its kind fails here.
    const i32 anIntegerFields[] = {1, 3, 4, 5, 6, 14, 22, 23, 24, 25};
    for (i32 nField = WEAPON_DATA_FIRST_FIELD; nField <= WEAPON_DATA_LAST_FIELD; ++nField)
    {
        const bool bInteger = std::find(std::begin(anIntegerFields), std::end(anIntegerFields), nField) !=
                              std::end(anIntegerFields);
        EXPECT_EQ(IsWeaponDataIntegerField(nField), bInteger) << "field " << nField;
        // The two kinds need different bits: 0xFFFFFFFF shows that an integer is read as unsigned,
        // but as a float it would be NaN and could not be compared.
        if (bInteger)
            EXPECT_EQ(DecodeWeaponDataValue(nField, 0xFFFFFFFF), 4294967295.0) << "field " << nField;
        else
            EXPECT_EQ(DecodeWeaponDataValue(nField, 0x420E0000), 35.5) << "field " << nField;
    }
    // Widening to f64 does not bring back the 0.1 that was rounded when it was stored as a float.
    EXPECT_EQ(DecodeWeaponDataValue(2, 0x3DCCCCCD), 0.10000000149011612);
}

TEST(WeaponDataDefaults, KnownValuesAndOutOfRangeKeys)
{
    struct Case
    {
        i32 nWeapon, nField;
        f64 dExpected;
    };
    // Defaults such as 5.1f are written as a float widened to double, since the double 5.1 is a
    // different number. Field 23 may be negative here, because a default is not read through the
    // unsigned decoding that overrides use.
    const Case cases[] = {
        {0, 2, 2.4000000953674316}, {0, 3, 250.0},    {1, 22, 259.0},  {33, 23, 294.0}, {0, 24, 1056768.0},
        {0, 7, -1.0},               {12, 25, 2.0},    {17, 25, 3.0},   {31, 2, (f64)5.1f}, {28, 4, 1401.0},
        {17, 24, 426176.0},         {33, 11, (f64)1.28f},
        // Outside weapon 0..33 or field 1..25.
        {34, 1, 0.0}, {0, 26, 0.0}, {0, 0, 0.0}, {-1, 1, 0.0}, {40, 1, 0.0}, {INT_MIN, INT_MIN, 0.0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetDefaultWeaponDataValue(c.nWeapon, c.nField), c.dExpected) << c.nWeapon << " " << c.nField;
        // With no override the rule getter must agree with the default. This test has no fixture,
        // so it counts on the map being empty when it starts.
        EXPECT_EQ(GetWeaponDataRule(c.nWeapon, c.nField), c.dExpected) << c.nWeapon << " " << c.nField;
    }
}

TEST(WeaponDataDefaults, KnownRowsWhole)
{
    struct Row
    {
        i32 nWeapon;
        // f32 loses nothing for the whole numbers in these rows, since they are all below 2^24.
        f32 afFields[WEAPON_DATA_FIELD_COUNT];
    };
    const Row rows[] = {
        {0, {0, 2.4f, 250, 100, 1000, 8, -1, 0.6f, -1, -1, 0.1f, 0.65f, 0.3f, 7, 0, 99, 6, 0, 99, 12, 99, -1, -1, 1056768, 0}},
        {1, {0, 2, 450, 100, 1000, 16, -1, 0.8f, -1, -1, 0.1f, 0.8f, 0.3f, 7, 5, 20, 14, 3, 17, 11, 99, 259, -1, 1056768, 0}},
        {12, {2, 30, 100, 1, 1, 75, 0.25f, -1, 800, 1, 0, 0, 0, 22, 0, 99, 10, 0, 99, 6, 99, 270, -1, 9252, 2}},
        {17, {1, 30, 210, 450, 17, 25, -1, -1, -1, -1, 0.3f, 0, 0.09f, 14, 11, 18, 14, 11, 18, 12, 99, 274, -1, 426176, 3}},
        {28, {1, 100, 89, 1401, 1, 125, -1, -1, -1, -1, 0, 0.66f, 0.05f, 7, 12, 15, 14, 0, 10, 3, 99, 285, -1, 256, 8}},
        {31, {3, 5.1f, 100, 100, 500, 25, 0.65f, 0.075f, 1000, 3, 1.3f, 0, 0.56f, 23, 12, 13, 12, 6, 7, 7, 25, 288, -1, 30, 7}},
        {33, {1, 75, 30, 350, 500, 140, -1, -1, -1, -1, 1.28f, 0, 0.5f, 23, 11, 12, 11, 11, 12, 11, 35, 290, 294, 512, 7}},
    };
    for (const Row& row : rows)
        for (i32 nField = WEAPON_DATA_FIRST_FIELD; nField <= WEAPON_DATA_LAST_FIELD; ++nField)
            EXPECT_EQ(GetDefaultWeaponDataValue(row.nWeapon, nField), (f64)row.afFields[nField - 1])
                << "weapon " << row.nWeapon << " field " << nField;
}

TEST(WeaponDataDefaults, FieldTwentyFiveIsTheSlotOfEveryWeapon)
{
    // The slots do not simply rise with the weapon number: 28 and 29 are in slot 8, while 30 to 33
    // are in slot 7.
    const i32 anSlots[WEAPON_DATA_WEAPON_COUNT] = {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2,
                                                   3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 8, 8, 7, 7, 7, 7};
    for (i32 nWeapon = 0; nWeapon < WEAPON_DATA_WEAPON_COUNT; ++nWeapon)
    {
        EXPECT_EQ(GetDefaultWeaponDataValue(nWeapon, 25), (f64)anSlots[nWeapon]) << "weapon " << nWeapon;
        // Visits each cell of the table, so an infinity or NaN in a row that has no exact check
        // above is still found.
        for (i32 nField = WEAPON_DATA_FIRST_FIELD; nField <= WEAPON_DATA_LAST_FIELD; ++nField)
            EXPECT_TRUE(std::isfinite(GetDefaultWeaponDataValue(nWeapon, nField))) << nWeapon << " " << nField;
    }
}

TEST_F(WeaponDataRules, OverridesReadBackThroughTheirFieldsEncoding)
{
    struct Case
    {
        i32 nWeapon, nField;
        f64 dValue, dReadBack;
    };
    // The cases share one map. NaN in integer field 3 is accepted and stored as 0, which is an
    // override and not a reset. For 1e18 the low 32 bits are 0xA7640000, or 2808348672.
    const Case cases[] = {
        {17, 2, 35.5, 35.5},
        {17, 3, 35.9, 35.0},
        {17, 23, -1.0, 4294967295.0},
        {17, 2, 0.1, 0.10000000149011612}, // replaces the first override
        {17, 3, NOT_A_NUMBER, 0.0},
        {0, 1, 1e18, 2808348672.0}, // 10^18 mod 2^32
        {33, 25, 9.0, 9.0},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(SetWeaponDataRule(c.nWeapon, c.nField, c.dValue)) << c.nWeapon << " " << c.nField;
        EXPECT_TRUE(IsWeaponDataRuleSet(c.nWeapon, c.nField));
        EXPECT_EQ(GetWeaponDataRule(c.nWeapon, c.nField), c.dReadBack) << c.nWeapon << " " << c.nField;
    }
    // Seven sets leave five entries, because 17/2 and 17/3 were each set twice and a second set
    // replaces the first.
    EXPECT_EQ(g_WeaponDataRules.size(), 5u);
}

TEST_F(WeaponDataRules, KeysOutsideTheTableAreRefusedAndChangeNothing)
{
    // Covers the first key past each end, the extremes of i32, and a valid weapon with a bad
    // field.
    const std::pair<i32, i32> refused[] = {{34, 1}, {0, 26}, {-1, 1}, {0, 0}, {17, -1}, {INT_MAX, 1}, {1, INT_MIN}};
    for (const auto& key : refused)
    {
        EXPECT_FALSE(SetWeaponDataRule(key.first, key.second, 1.0)) << key.first << " " << key.second;
        EXPECT_FALSE(IsWeaponDataRuleSet(key.first, key.second));
        EXPECT_EQ(GetWeaponDataRule(key.first, key.second), 0.0);
        // Resetting a key that can't exist still counts as success, unlike setting it: afterwards
        // no override is there, which is what was asked.
        EXPECT_TRUE(ResetWeaponDataRule(key.first, key.second));
    }
    EXPECT_TRUE(g_WeaponDataRules.empty());
}

TEST_F(WeaponDataRules, ResetsRemoveOnlyTheirOwnOverrides)
{
    // 16/25 and 18/1 are the nearest possible keys on either side of weapon 17, and 17/1 and 17/25
    // are its own first and last. A range that is one key too wide or too narrow is caught.
    const std::pair<i32, i32> keys[] = {{16, 25}, {17, 1}, {17, 3}, {17, 23}, {17, 25}, {18, 1}};
    for (const auto& key : keys)
        ASSERT_TRUE(SetWeaponDataRule(key.first, key.second, 5.0));

    EXPECT_TRUE(ResetWeaponDataRule(17, 3));
    EXPECT_FALSE(IsWeaponDataRuleSet(17, 3));
    EXPECT_EQ(GetWeaponDataRule(17, 3), 210.0);
    EXPECT_TRUE(ResetWeaponDataRule(17, 3)); // not set any more: still true
    EXPECT_TRUE(ResetWeaponDataRule(17, 2)); // never set

    EXPECT_TRUE(ResetWeaponDataRules(17));
    for (i32 nField = WEAPON_DATA_FIRST_FIELD; nField <= WEAPON_DATA_LAST_FIELD; ++nField)
        EXPECT_FALSE(IsWeaponDataRuleSet(17, nField)) << "field " << nField;
    EXPECT_EQ(GetWeaponDataRule(17, 23), -1.0);
    EXPECT_TRUE(IsWeaponDataRuleSet(16, 25)); // the neighbours on both sides stay
    EXPECT_TRUE(IsWeaponDataRuleSet(18, 1));
    EXPECT_TRUE(ResetWeaponDataRules(17));
    EXPECT_TRUE(ResetWeaponDataRules(-1));
    // An end of range worked out as weapon + 1 would overflow for INT_MAX.
    EXPECT_TRUE(ResetWeaponDataRules(INT_MAX));
    // Of the six overrides, one went with the single reset and three with the reset of weapon 17.
    EXPECT_EQ(g_WeaponDataRules.size(), 2u);

    ResetAllWeaponDataRules();
    EXPECT_TRUE(g_WeaponDataRules.empty());
    EXPECT_EQ(GetWeaponDataRule(16, 25), 2.0);
}
