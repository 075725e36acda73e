// Table slots 54 to 59 through the real function table: results, last-error codes, and nothing
// changed before the server object exists.
#include "core/Core.h"
#include "core/Globals.h"
#include "core/functions/PluginFuncTable.h"
#include "plugin/PluginResult.h"
#include "world/WeaponDataRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// Calls the weapon-data slots through the table plugins get, and compares the returned value and
// g_PluginLastError with a list of cases run in order. The fixture gives each test an empty rule
// map, a core built with defaults and the filled table. One test walks the slots with the core in
// place, the other takes g_pCore away first. Both use the global map, so a case sees what the
// cases before it left there.
class PluginWeaponDataFuncs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_WeaponDataRules.clear();
        m_pCore = new CCore(CCore::DefaultsOnly{});
        g_pCore = m_pCore;
        f = GetFilledPluginFuncs();
    }
    void TearDown() override
    {
        // The global goes null before the core is deleted, so it never points at a dead object.
        g_pCore = nullptr;
        delete m_pCore;
        g_WeaponDataRules.clear();
    }

    // Kept apart from g_pCore because a test may null the global, and TearDown must still find the
    // object to delete.
    CCore* m_pCore = nullptr;
    const PluginFuncs* f = nullptr;
};

struct SlotCase
{
    const char* szWhat;
    // Calls that return a code or a flag are cast to f64, so one table can hold them beside the
    // getters. Small integers convert exactly, which keeps EXPECT_EQ valid.
    std::function<f64(const PluginFuncs*)> call; // the result as a number
    f64 dResult;
    u32 dwError;
};
} // namespace

TEST_F(PluginWeaponDataFuncs, ResultsAndCodesInCallOrder)
{
    // The order matters: "get set" reads the 35.5 stored just before it, and "get after a failure"
    // shows that a successful call puts the code back to 0 after a 4. The -1.0 set in field 23
    // reads back as 4294967295, while the default found there after the weapon's reset is -1.0.
    const SlotCase cases[] = {
        {"get default", [](const PluginFuncs* p) { return p->GetWeaponDataValue(0, 2); }, 2.4000000953674316, 0},
        {"get outside", [](const PluginFuncs* p) { return p->GetWeaponDataValue(40, 1); }, 0.0, 0},
        {"modified before", [](const PluginFuncs* p) { return (f64)p->IsWeaponDataValueModified(17, 2); }, 0, 0},
        {"set", [](const PluginFuncs* p) { return (f64)p->SetWeaponDataValue(17, 2, 35.5); }, 0, 0},
        {"get set", [](const PluginFuncs* p) { return p->GetWeaponDataValue(17, 2); }, 35.5, 0},
        {"modified", [](const PluginFuncs* p) { return (f64)p->IsWeaponDataValueModified(17, 2); }, 1, 0},
        {"set weapon 34", [](const PluginFuncs* p) { return (f64)p->SetWeaponDataValue(34, 1, 1.0); }, 4, 4},
        {"get after a failure", [](const PluginFuncs* p) { return p->GetWeaponDataValue(17, 2); }, 35.5, 0},
        {"set field 26", [](const PluginFuncs* p) { return (f64)p->SetWeaponDataValue(0, 26, 1.0); }, 4, 4},
        {"set weapon -1", [](const PluginFuncs* p) { return (f64)p->SetWeaponDataValue(-1, 1, 1.0); }, 4, 4},
        {"set integer", [](const PluginFuncs* p) { return (f64)p->SetWeaponDataValue(17, 23, -1.0); }, 0, 0},
        {"get integer", [](const PluginFuncs* p) { return p->GetWeaponDataValue(17, 23); }, 4294967295.0, 0},
        {"reset", [](const PluginFuncs* p) { return (f64)p->ResetWeaponDataValue(17, 2); }, 0, 0},
        {"modified after", [](const PluginFuncs* p) { return (f64)p->IsWeaponDataValueModified(17, 2); }, 0, 0},
        {"reset again", [](const PluginFuncs* p) { return (f64)p->ResetWeaponDataValue(17, 2); }, 0, 0},
        {"reset outside", [](const PluginFuncs* p) { return (f64)p->ResetWeaponDataValue(99, 99); }, 0, 0},
        {"reset weapon", [](const PluginFuncs* p) { return (f64)p->ResetWeaponData(17); }, 0, 0},
        {"get after reset", [](const PluginFuncs* p) { return p->GetWeaponDataValue(17, 23); }, -1.0, 0},
        {"reset weapon again", [](const PluginFuncs* p) { return (f64)p->ResetWeaponData(17); }, 0, 0},
        {"reset all", [](const PluginFuncs* p) { return (f64)p->ResetAllWeaponData(); }, 0, 0},
    };
    for (const SlotCase& c : cases)
    {
        // 99 is none of the expected codes, so a slot that leaves the code untouched fails even
        // where 0 is expected.
        g_PluginLastError = 99;
        EXPECT_EQ(c.call(f), c.dResult) << c.szWhat;
        EXPECT_EQ(g_PluginLastError, c.dwError) << c.szWhat;
    }
    EXPECT_TRUE(g_WeaponDataRules.empty());
}

TEST_F(PluginWeaponDataFuncs, BeforeTheServerObjectEverySlotIsDeniedAndChangesNothing)
{
    // One override is stored while the core exists, so the denied get and resets below have
    // something they could wrongly return or remove.
    ASSERT_EQ(f->SetWeaponDataValue(17, 3, 5.0), PluginError::None);
    g_pCore = nullptr;
    const SlotCase cases[] = {
        {"set", [](const PluginFuncs* p) { return (f64)p->SetWeaponDataValue(17, 2, 35.5); }, 8, 8},
        {"get", [](const PluginFuncs* p) { return p->GetWeaponDataValue(17, 3); }, 0.0, 8},
        {"reset", [](const PluginFuncs* p) { return (f64)p->ResetWeaponDataValue(17, 3); }, 8, 8},
        {"modified", [](const PluginFuncs* p) { return (f64)p->IsWeaponDataValueModified(17, 3); }, 0, 8},
        {"reset weapon", [](const PluginFuncs* p) { return (f64)p->ResetWeaponData(17); }, 8, 8},
        {"reset all", [](const PluginFuncs* p) { return (f64)p->ResetAllWeaponData(); }, 8, 8},
    };
    for (const SlotCase& c : cases)
    {
        g_PluginLastError = 99;
        EXPECT_EQ(c.call(f), c.dResult) << c.szWhat;
        EXPECT_EQ(g_PluginLastError, c.dwError) << c.szWhat;
    }
    // These checks call the rule functions directly, which still answer with g_pCore null: the
    // denied set of field 2 left no entry, and field 3 kept its 5.0 through three denied resets.
    EXPECT_FALSE(IsWeaponDataRuleSet(17, 2));
    EXPECT_TRUE(IsWeaponDataRuleSet(17, 3));
    EXPECT_EQ(GetWeaponDataRule(17, 3), 5.0);
}
