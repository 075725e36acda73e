// Table slots 214 to 224 through the real function table, against a server object with a vehicle
// pool, custom model 6400 loaded and no network: each slot's own tests of the rule and the model, in
// order, with the results and last-error codes they leave.
#include "core/Core.h"
#include "core/Globals.h"
#include "core/functions/PluginFuncTable.h"
#include "plugin/PluginResult.h"
#include "world/VehicleModelTable.h"
#include "world/VehiclePool.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Each test gets its own CCore in the global g_pCore, with vehicle 1 of model 131 in it, so
// overrides and options set by one test are gone in the next.
class PluginHandlingFuncs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_pCore = new CCore(CCore::DefaultsOnly{});
        g_pCore->CreatePlayerPool();
        g_pCore->GetWorld().CreateVehiclePool();
        g_pCore->CreateStreamer();
        // The cases set this loaded custom model against 6402, which is not loaded: reading a rule
        // gives 0 for both, but only 6402 leaves error 4.
        ASSERT_TRUE(g_pCore->GetVehicleModelTable()->Add(6400, 0, 4, "vehicles/v6400_t0_p4_x.7z"));
        f = GetFilledPluginFuncs();
        // The first vehicle created has to get the id VEHICLE, because the cases address it by
        // that constant. Its model 131 is where the fallback value 1600 for rule 1 comes from.
        ASSERT_EQ(f->CreateVehicle(131, 1, 0.0f, 0.0f, 3.0f, 0.0f, 1, 2), VEHICLE);
    }
    void TearDown() override
    {
        delete g_pCore;
        g_pCore = nullptr;
    }

    static constexpr int32_t VEHICLE = 1;
    const PluginFuncs* f = nullptr;
};

struct SlotCase
{
    const char* szWhat;
    std::function<f64(const PluginFuncs*)> call; // the result as a number; a PluginError as its code
    f64 dResult;
    u32 dwError;
};

// Runs the cases in array order against one server object, so a case sees what the earlier ones
// set or reset; moving a row can change the results of those after it.
void RunCases(const PluginFuncs* f, const SlotCase* pCases, size_t nCount)
{
    for (size_t i = 0; i < nCount; ++i)
    {
        // 99 is none of the codes the cases expect (0, 1, 4 and 8), so a slot that leaves the last
        // error untouched fails, even where 0 is expected.
        g_PluginLastError = 99;
        EXPECT_EQ(pCases[i].call(f), pCases[i].dResult) << pCases[i].szWhat;
        EXPECT_EQ(g_PluginLastError, pCases[i].dwError) << pCases[i].szWhat;
    }
}

// The lambda captures nothing, so expr can use p, constants and globals but no ordinary locals of
// the test. The cast turns doubles, flags and PluginError codes into f64, which lets one table
// hold slots of different return types: a PluginError with code 4 compares as 4.0.
#define CASE(what, expr, result, error) {what, [](const PluginFuncs* p) { return (f64)(expr); }, result, error}
} // namespace

TEST_F(PluginHandlingFuncs, ModelSlotsKeepTheirOwnTests)
{
    // Rule 9 of model 130 reads 0.85 as a default but 0.8500000238418579 once set, since a set
    // value is kept as a float word. Model 165 can be set and found, but get and its own resets
    // answer 4, so the override lasts until ResetAllVehicleHandlings.
    const SlotCase cases[] = {
        CASE("exists, no model has the id", p->ExistsHandlingRule(9999, 5), 0, 0),
        CASE("exists, rule 34", p->ExistsHandlingRule(130, 34), 0, 4),
        CASE("exists, rule 0", p->ExistsHandlingRule(130, 0), 0, 4),
        CASE("get default", p->GetHandlingRule(130, 1), 1700, 0),
        CASE("get default float", p->GetHandlingRule(130, 9), 0.85, 0),
        CASE("set", p->SetHandlingRule(130, 1, 1234.5), 0, 0),
        CASE("exists after set", p->ExistsHandlingRule(130, 1), 1, 0),
        CASE("get after set", p->GetHandlingRule(130, 1), 1234.5, 0),
        CASE("set float", p->SetHandlingRule(130, 9, 0.85), 0, 0),
        CASE("get float as stored", p->GetHandlingRule(130, 9), 0.8500000238418579, 0),
        CASE("set integer", p->SetHandlingRule(130, 12, 3.9), 0, 0),
        CASE("get integer truncated", p->GetHandlingRule(130, 12), 3, 0),
        CASE("set rule 28 large", p->SetHandlingRule(130, 28, 3000000000.0), 0, 0),
        CASE("get rule 28 large", p->GetHandlingRule(130, 28), 3000000000.0, 0),
        CASE("set rule 34", p->SetHandlingRule(130, 34, 1.0), 4, 4),
        CASE("set rule 0", p->SetHandlingRule(130, 0, 1.0), 4, 4),
        CASE("set model 237", p->SetHandlingRule(237, 1, 1.0), 4, 4),
        CASE("set model -1", p->SetHandlingRule(-1, 1, 1.0), 4, 4),
        CASE("set custom model", p->SetHandlingRule(6400, 1, 2.0), 4, 4),
        CASE("get custom model", p->GetHandlingRule(6400, 1), 0, 0),
        CASE("get custom model not loaded", p->GetHandlingRule(6402, 1), 0, 4),
        CASE("reset custom model", p->ResetHandling(6400), 0, 0),
        CASE("reset custom model not loaded", p->ResetHandling(6402), 4, 4),
        CASE("set model 165", p->SetHandlingRule(165, 1, 2.0), 0, 0),
        CASE("exists model 165", p->ExistsHandlingRule(165, 1), 1, 0),
        CASE("get model 165", p->GetHandlingRule(165, 1), 0, 4),
        CASE("reset rule of model 165", p->ResetHandlingRule(165, 1), 4, 4),
        CASE("reset model 165", p->ResetHandling(165), 4, 4),
        CASE("still there", p->ExistsHandlingRule(165, 1), 1, 0),
        CASE("get rule 34", p->GetHandlingRule(130, 34), 0, 4),
        CASE("reset rule 34", p->ResetHandlingRule(130, 34), 4, 4),
        CASE("reset rule never set", p->ResetHandlingRule(130, 2), 0, 0),
        CASE("reset rule", p->ResetHandlingRule(130, 1), 0, 0),
        CASE("get after reset", p->GetHandlingRule(130, 1), 1700, 0),
        CASE("reset model", p->ResetHandling(130), 0, 0),
        CASE("get integer after reset", p->GetHandlingRule(130, 12), 5, 0),
        CASE("exists after reset", p->ExistsHandlingRule(130, 9), 0, 0),
        CASE("reset all", p->ResetAllVehicleHandlings(), 0, 0),
        CASE("model 165 gone with everything", p->ExistsHandlingRule(165, 1), 0, 0),
    };
    RunCases(f, cases, sizeof(cases) / sizeof(cases[0]));
}

TEST_F(PluginHandlingFuncs, RuleThirtyOneReadsOptionSevenAtTheCall)
{
    // The option is switched through its own table slot between the reads. Model 200 and the
    // vehicle, whose model is 131, both follow it with no override set, and rule 32 stays at 0
    // because it has a different option.
    const SlotCase cases[] = {
        CASE("off", p->GetHandlingRule(200, 31), 0, 0),
        CASE("option 7 on", p->SetServerOption(7, 1), 0, 0),
        CASE("on", p->GetHandlingRule(200, 31), 1, 0),
        CASE("the vehicle's model too", p->GetInstHandlingRule(VEHICLE, 31), 1, 0),
        CASE("rule 32 stays", p->GetHandlingRule(200, 32), 0, 0),
        CASE("option 7 off", p->SetServerOption(7, 0), 0, 0),
        CASE("off again", p->GetHandlingRule(200, 31), 0, 0),
    };
    RunCases(f, cases, sizeof(cases) / sizeof(cases[0]));
}

TEST_F(PluginHandlingFuncs, VehicleSlotsFindTheVehicleFirst)
{
    // A vehicle's own value comes first, then its model's override, then the default: rule 1 reads
    // 1600 at first and 2000 once model 131 is overridden. Rule 34 is accepted by set but refused
    // with 4 by get, exists and reset, while 35 is refused by set as well.
    const SlotCase cases[] = {
        CASE("exists, none yet", p->ExistsInstHandlingRule(VEHICLE, 5), 0, 0),
        CASE("get falls back to the model", p->GetInstHandlingRule(VEHICLE, 1), 1600, 0),
        CASE("set", p->SetInstHandlingRule(VEHICLE, 5, 2.5), 0, 0),
        CASE("exists", p->ExistsInstHandlingRule(VEHICLE, 5), 1, 0),
        CASE("get", p->GetInstHandlingRule(VEHICLE, 5), 2.5, 0),
        CASE("reset rule", p->ResetInstHandlingRule(VEHICLE, 5), 0, 0),
        CASE("exists after reset", p->ExistsInstHandlingRule(VEHICLE, 5), 0, 0),
        CASE("set rule 34", p->SetInstHandlingRule(VEHICLE, 34, 1.0), 0, 0),
        CASE("get rule 34", p->GetInstHandlingRule(VEHICLE, 34), 0, 4),
        CASE("exists rule 34", p->ExistsInstHandlingRule(VEHICLE, 34), 0, 4),
        CASE("reset rule 34", p->ResetInstHandlingRule(VEHICLE, 34), 4, 4),
        CASE("set rule 35", p->SetInstHandlingRule(VEHICLE, 35, 1.0), 4, 4),
        CASE("set rule 0", p->SetInstHandlingRule(VEHICLE, 0, 1.0), 4, 4),
        CASE("set rule -1", p->SetInstHandlingRule(VEHICLE, -1, 1.0), 4, 4),
        CASE("model override", p->SetHandlingRule(131, 1, 2000.0), 0, 0),
        CASE("get the model's override", p->GetInstHandlingRule(VEHICLE, 1), 2000, 0),
        CASE("reset the vehicle", p->ResetInstHandling(VEHICLE), 0, 0),
        CASE("reset the vehicle again", p->ResetInstHandling(VEHICLE), 0, 0),
        // No vehicle comes before a bad rule.
        CASE("exists, free id", p->ExistsInstHandlingRule(2, 99), 0, 1),
        CASE("set, free id", p->SetInstHandlingRule(2, 99, 1.0), 1, 1),
        CASE("get, id 0", p->GetInstHandlingRule(0, 1), 0, 1),
        CASE("reset rule, id 1001", p->ResetInstHandlingRule(1001, 1), 1, 1),
        CASE("reset, id -1", p->ResetInstHandling(-1), 1, 1),
    };
    RunCases(f, cases, sizeof(cases) / sizeof(cases[0]));
    // Rule 34 was accepted above but cannot be reset alone, so this shows that resetting the whole
    // vehicle leaves no entry behind.
    EXPECT_TRUE(g_pCore->GetVehiclePool()->Get(VEHICLE)->GetHandlingMap().empty());
}

TEST_F(PluginHandlingFuncs, BeforeTheServerObjectEverySlotIsDenied)
{
    // Set while the server object exists, so the last check can tell whether a denied call got
    // through.
    ASSERT_TRUE(f->SetHandlingRule(130, 1, 2.0) == PluginError::None);
    CCore* pCore = g_pCore;
    // Nothing may return early until the pointer is put back: TearDown deletes g_pCore, and with
    // null there the server object would leak.
    g_pCore = nullptr;
    // Slots that return a PluginError answer 8 themselves; those that return a value answer 0 and
    // leave 8 in the last error.
    const SlotCase cases[] = {
        CASE("reset all", p->ResetAllVehicleHandlings(), 8, 8),
        CASE("exists", p->ExistsHandlingRule(130, 1), 0, 8),
        CASE("set", p->SetHandlingRule(130, 1, 3.0), 8, 8),
        CASE("get", p->GetHandlingRule(130, 1), 0, 8),
        CASE("reset rule", p->ResetHandlingRule(130, 1), 8, 8),
        CASE("reset model", p->ResetHandling(130), 8, 8),
        CASE("exists inst", p->ExistsInstHandlingRule(VEHICLE, 1), 0, 8),
        CASE("set inst", p->SetInstHandlingRule(VEHICLE, 1, 3.0), 8, 8),
        CASE("get inst", p->GetInstHandlingRule(VEHICLE, 1), 0, 8),
        CASE("reset inst rule", p->ResetInstHandlingRule(VEHICLE, 1), 8, 8),
        CASE("reset inst", p->ResetInstHandling(VEHICLE), 8, 8),
    };
    RunCases(f, cases, sizeof(cases) / sizeof(cases[0]));
    g_pCore = pCore;
    // Still 2, so neither the set to 3.0 nor the resets took effect; after a reset this would read
    // 1700.
    EXPECT_EQ(f->GetHandlingRule(130, 1), 2.0);
}
