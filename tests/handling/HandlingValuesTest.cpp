// Handling values without a network: the rule encoding, the built-in table as a whole, and the option
// rules read at the moment of the query.
#include "world/VehicleModelTable.h"
#include "world/VehiclePool.h"
#include "world/World.h"
#include "../world_host/NullWorldHost.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <set>

namespace
{
constexpr f64 NOT_A_NUMBER = std::numeric_limits<f64>::quiet_NaN();
constexpr i32 INTEGER_RULES[] = {12, 15, 16, 28, 29, 30};

bool IsListedInteger(i32 nRule)
{
    for (i32 nInteger : INTEGER_RULES)
        if (nInteger == nRule)
            return true;
    return false;
}

// GoogleTest builds a new fixture for each test, so an override or option flag set in one test is
// gone in the next. m_Host is declared before m_World because the world takes its address: members
// are built in this order and destroyed in reverse, so the host outlives the world.
class HandlingDefaults : public ::testing::Test
{
protected:
    // Pool() dereferences the world's pool pointer, so the pool has to be created before a test
    // body runs.
    void SetUp() override { m_World.CreateVehiclePool(); }
    CVehiclePool& Pool() { return *m_World.GetVehiclePool(); }

    CNullWorldHost m_Host;
    CWorld m_World{&m_Host};
};
} // namespace

TEST(HandlingEncoding, IntegerRulesKeepTheLowWordAndTheOthersTheFloat)
{
    struct Case
    {
        i32 nRule;
        f64 dValue;
        u32 dwWord;
        // What the word decodes to, which differs from dValue wherever encoding loses something:
        // the fraction, the sign, the high bits or float precision.
        f64 dReadBack;
    };
    // Integer rules drop the fraction and keep the low 32 bits, and the word reads back unsigned:
    // -3.9 becomes -3, stored as 0xFFFFFFFD and read as 4294967293, while 4294967298 leaves 2. NaN
    // and 1e300 give 0. Under a float rule the same 1e300 overflows to infinity.
    const Case cases[] = {
        {28, 3000000000.0, 0xB2D05E00, 3000000000.0},
        {28, -1.0, HANDLING_RESET_VALUE, 4294967295.0}, // the same word as a reset
        {12, 3.9, 3, 3.0},
        {12, -3.9, 0xFFFFFFFD, 4294967293.0},
        {30, 4294967296.0 + 2.0, 2, 2.0},
        {15, NOT_A_NUMBER, 0, 0.0},
        {16, 1e300, 0, 0.0},
        {1, 1234.5, 0x449A5000, 1234.5},
        {9, 0.85, 0x3F59999A, 0.8500000238418579},
        {25, -0.15, 0xBE19999A, (f64)-0.15f},
        {34, 1.0, 0x3F800000, 1.0}, // past the model rules: a float
        {31, 1e300, 0x7F800000, std::numeric_limits<f64>::infinity()},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(EncodeHandlingValue(c.nRule, c.dValue), c.dwWord) << "rule " << c.nRule << " value " << c.dValue;
        // Decoding starts from the expected word, not from the result above, so an encoding error
        // does not also show up as a decoding one.
        EXPECT_EQ(DecodeHandlingValue(c.nRule, c.dwWord), c.dReadBack) << "rule " << c.nRule;
    }
    for (i32 nRule = -1; nRule <= 40; ++nRule)
        EXPECT_EQ(IsIntegerHandlingRule(nRule), IsListedInteger(nRule)) << "rule " << nRule;
    EXPECT_FALSE(IsIntegerHandlingRule(INT_MIN));
    EXPECT_FALSE(IsIntegerHandlingRule(INT_MAX));
}

TEST_F(HandlingDefaults, TheGivenRowsWhole)
{
    struct Row
    {
        i32 nModel;
        // Rule n sits at index n - 1, so adRules[0] is rule 1: 1700 for model 130.
        f64 adRules[30];
    };
    const Row rows[] = {
        {130, {1700, 2, 5, 2, 0, 0, 0, 85, 0.85, 0.85, 0.51, 5, 160, 20, 52, 68, 6.2, 0.6, 35, 1.7, 0.08, 0.27, 0.23,
               0.25, -0.15, 0.5, 0.25, 49163, 0, 1}},
        {131, {1600, 1.9, 5, 1.7, 0, 0, 0.25, 75, 0.75, 0.7, 0.52, 5, 160, 16, 82, 80, 6.2, 0.55, 30, 1, 0.1, 0.28,
               0.44, 0.35, -0.17, 0.5, 0.5, 2097154, 0, 1}},
        {132, {1400, 1.9, 4.7, 1.5, 0, 0, -0.3, 85, 1.2, 0.85, 0.52, 5, 200, 28, 70, 80, 11, 0.45, 30, 1.8, 0.2, 0.25,
               0.5, 0.28, -0.15, 0.5, 0.4, 41218, 1, 1}},
        {236, {1200, 2, 4.5, 1.4, 0, 0.1, -0.3, 70, 1.3, 0.89, 0.5, 5, 230, 32, 82, 80, 11.1, 0.48, 30, 2.2, 0.2, 0.4,
               0.54, 0.25, -0.16, 0.5, 0.3, 16810369, 0, 0}},
    };
    for (const Row& row : rows)
        for (i32 nRule = 1; nRule <= 30; ++nRule)
        {
            // Exact doubles: a default is not a stored word.
            EXPECT_EQ(Pool().GetDefaultHandling(row.nModel, nRule), row.adRules[nRule - 1])
                << "model " << row.nModel << " rule " << nRule;
            // Nothing has been overridden in this fresh pool, so the model's value has to be the
            // default itself, 0.85 and not the float nearest to it.
            EXPECT_EQ(Pool().GetModelHandling(row.nModel, nRule), row.adRules[nRule - 1]);
        }
}

// Every row holds what the clients take from it: whole integer rules, rule 5 at 0, each rule within
// its range, and the ranges reached.
TEST_F(HandlingDefaults, EveryRowWithinTheRanges)
{
    std::set<f64> seen12, seen15, seen16, seen29, seen30;
    f64 dMinMass = 1e9, dMaxMass = 0.0, dMaxBits = 0.0;
    for (i32 nModel = VEHICLE_MODEL_FIRST_BUILTIN; nModel <= VEHICLE_MODEL_LAST_BUILTIN; ++nModel)
    {
        for (i32 nRule = 1; nRule <= 30; ++nRule)
        {
            const f64 dValue = Pool().GetDefaultHandling(nModel, nRule);
            EXPECT_TRUE(std::isfinite(dValue)) << nModel << " " << nRule;
            if (IsIntegerHandlingRule(nRule))
            {
                EXPECT_EQ(dValue, std::trunc(dValue)) << nModel << " " << nRule;
                EXPECT_GE(dValue, 0.0) << nModel << " " << nRule;
            }
        }
        EXPECT_EQ(Pool().GetDefaultHandling(nModel, 5), 0.0) << nModel;
        const f64 dMass = Pool().GetDefaultHandling(nModel, 1);
        EXPECT_GE(dMass, 100.0) << nModel;
        EXPECT_LE(dMass, 25500.0) << nModel;
        dMinMass = std::min(dMinMass, dMass);
        dMaxMass = std::max(dMaxMass, dMass);
        dMaxBits = std::max(dMaxBits, Pool().GetDefaultHandling(nModel, 28));
        seen12.insert(Pool().GetDefaultHandling(nModel, 12));
        seen15.insert(Pool().GetDefaultHandling(nModel, 15));
        seen16.insert(Pool().GetDefaultHandling(nModel, 16));
        seen29.insert(Pool().GetDefaultHandling(nModel, 29));
        seen30.insert(Pool().GetDefaultHandling(nModel, 30));
    }
    // The bounds in the loop would also pass for a table with a narrower spread; these equalities
    // need some model to sit exactly on each limit.
    EXPECT_EQ(dMinMass, 100.0);
    EXPECT_EQ(dMaxMass, 25500.0);
    EXPECT_EQ(dMaxBits, 142868484.0);
    EXPECT_EQ(seen12, (std::set<f64>{1, 3, 4, 5}));
    EXPECT_EQ(seen15, (std::set<f64>{52, 70, 82}));
    EXPECT_EQ(seen16, (std::set<f64>{68, 69, 80, 112}));
    EXPECT_EQ(seen29, (std::set<f64>{0, 1, 2}));
    EXPECT_EQ(seen30, (std::set<f64>{0, 1, 2, 3}));
}

TEST_F(HandlingDefaults, OutsideTheTableIsZero)
{
    // Each pair is a model and a rule. 129 and 237 lie just outside the built-in models, 0 and 34
    // just outside the rules, and the INT_MIN and INT_MAX entries need the range tests to hold at
    // the ends of the type.
    const std::pair<i32, i32> outside[] = {
        {129, 1}, {237, 1}, {6400, 1}, {0, 1}, {-130, 1}, {INT_MIN, 1}, {INT_MAX, 12},
        {130, 0}, {130, 34}, {130, -1}, {130, INT_MIN}, {236, INT_MAX},
    };
    for (const auto& key : outside)
    {
        EXPECT_EQ(Pool().GetDefaultHandling(key.first, key.second), 0.0) << key.first << " " << key.second;
        EXPECT_EQ(Pool().GetModelHandling(key.first, key.second), 0.0) << key.first << " " << key.second;
    }
    // The rows no vehicle can use are there all the same.
    for (i32 nModel : {165, 180, 181})
        EXPECT_GE(Pool().GetDefaultHandling(nModel, 1), 100.0) << nModel;
}

TEST_F(HandlingDefaults, OptionRulesFollowTheServerOptionsWhenAsked)
{
    struct OptionRule
    {
        i32 nRule;
        u32 dwBit;
    };
    // Each option rule reads one bit of the server options: 0x80 is bit 7, 0x100 bit 8 and 0x8 bit
    // 3.
    const OptionRule rules[] = {{31, 0x80}, {32, 0x100}, {33, 0x8}};
    CWorldClock& clock = m_World.GetClock();
    for (const OptionRule& rule : rules)
    {
        for (i32 nModel : {130, 165, 236})
            EXPECT_EQ(Pool().GetModelHandling(nModel, rule.nRule), 0.0) << rule.nRule;
        clock.SetOptionFlag(rule.dwBit, true);
        for (i32 nModel : {130, 165, 236})
            EXPECT_EQ(Pool().GetModelHandling(nModel, rule.nRule), 1.0) << nModel << " " << rule.nRule;
        // Only one of the three flags is on at this point, so the other two rules reading 0 shows
        // that they do not follow this bit.
        for (const OptionRule& other : rules)
        {
            if (other.nRule != rule.nRule)
            {
                EXPECT_EQ(Pool().GetModelHandling(130, other.nRule), 0.0) << rule.nRule << " " << other.nRule;
            }
        }
        EXPECT_EQ(Pool().GetModelHandling(6400, rule.nRule), 0.0); // only the built-in models
        EXPECT_EQ(Pool().GetModelHandling(237, rule.nRule), 0.0);
        // Cleared before the next pass, whose check of the other rules needs this one back at 0.
        clock.SetOptionFlag(rule.dwBit, false);
        EXPECT_EQ(Pool().GetModelHandling(130, rule.nRule), 0.0) << rule.nRule;
    }
}

TEST_F(HandlingDefaults, AnOverrideOfAnOptionRuleHidesTheOption)
{
    // The override is 0.0 because the option will give 1.0: only different values show which of
    // the two is read.
    ASSERT_TRUE(Pool().SetModelHandling(130, 31, 0.0));
    m_World.GetClock().SetOptionFlag(0x80, true);
    EXPECT_EQ(Pool().GetModelHandling(130, 31), 0.0);
    // Model 131 has no override and reads 1, which proves that the option is on and that the 0
    // above came from the override.
    EXPECT_EQ(Pool().GetModelHandling(131, 31), 1.0);
    Pool().ResetModelHandlingRule(130, 31);
    EXPECT_EQ(Pool().GetModelHandling(130, 31), 1.0);
}
