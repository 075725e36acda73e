// Table slots 214 to 224: the handling rules by model and by vehicle. Each slot keeps its own test of
// the rule and the model: the pool's setters refuse what the clients cannot take, the getters and
// resets what no vehicle can be.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "world/VehicleModelTable.h"
#include "world/VehiclePool.h"

#include <cstdint>

namespace
{
bool IsModelRule(int32_t ruleIndex)
{
    // Rule numbers start at 1, so 0 and negative numbers are refused, and HANDLING_RULE_LAST_MODEL
    // itself still passes.
    return ruleIndex >= 1 && ruleIndex <= HANDLING_RULE_LAST_MODEL;
}

bool IsValidModel(int32_t modelId)
{
    // Reads g_pCore without a test, so callers must have passed PLUGIN_REQUIRE_VEHICLE_POOL first.
    // Without a model table no model counts as valid, and the slots then report
    // ArgumentOutOfRange.
    const CVehicleModelTable* pModels = g_pCore->GetVehicleModelTable();
    return pModels && pModels->IsValidModel(modelId);
}
} // namespace

/// Declares pPool as the server object's vehicle pool; before it exists the call reports RequestDenied.
#define PLUGIN_REQUIRE_VEHICLE_POOL(pPool, fail)                 \
    PLUGIN_REQUIRE_CORE(fail);                                   \
    CVehiclePool* const pPool = g_pCore->GetVehiclePool();       \
    if (!pPool)                                                  \
        return fail(PluginError::RequestDenied)

static PluginError Plugin_ResetAllVehicleHandlings()
{
    // The macro both declares pPool and returns early, and it uses SetPluginError as the failure
    // function because this slot's result is the code itself.
    PLUGIN_REQUIRE_VEHICLE_POOL(pPool, SetPluginError);
    pPool->ResetAllHandling();
    return ClearPluginError();
}

static uint8_t Plugin_ExistsHandlingRule(int32_t modelId, int32_t ruleIndex)
{
    PLUGIN_REQUIRE_VEHICLE_POOL(pPool, PluginFailFalse);
    // Only the rule number is tested in this slot; the model number goes to the pool as it came,
    // and the pool's answer is returned as a success.
    if (!IsModelRule(ruleIndex))
        return PluginFailFalse(PluginError::ArgumentOutOfRange);
    return PluginOkBool(pPool->HasModelHandling(modelId, ruleIndex));
}

static PluginError Plugin_SetHandlingRule(int32_t modelId, int32_t ruleIndex, double value)
{
    PLUGIN_REQUIRE_VEHICLE_POOL(pPool, SetPluginError);
    // Neither number is tested here: the pool's false is the one sign of a refusal, whichever
    // argument caused it. The casts turn a negative number into a very large one, so -1 arrives as
    // 4294967295.
    if (!pPool->SetModelHandling((u32)modelId, (u32)ruleIndex, value))
        return SetPluginError(PluginError::ArgumentOutOfRange);
    return ClearPluginError();
}

static double Plugin_GetHandlingRule(int32_t modelId, int32_t ruleIndex)
{
    PLUGIN_REQUIRE_VEHICLE_POOL(pPool, PluginFailDouble);
    // The rule test comes first and needs no server data; the model is looked up only for a rule
    // that passed. Both failures give the same code.
    if (!IsModelRule(ruleIndex) || !IsValidModel(modelId))
        return PluginFailDouble(PluginError::ArgumentOutOfRange);
    return PluginOkDouble(pPool->GetModelHandling(modelId, ruleIndex));
}

static PluginError Plugin_ResetHandlingRule(int32_t modelId, int32_t ruleIndex)
{
    PLUGIN_REQUIRE_VEHICLE_POOL(pPool, SetPluginError);
    if (!IsModelRule(ruleIndex) || !IsValidModel(modelId))
        return SetPluginError(PluginError::ArgumentOutOfRange);
    // The pool's reset reports nothing back, so once rule and model are valid the call succeeds,
    // whether or not the rule had been changed before.
    pPool->ResetModelHandlingRule(modelId, ruleIndex);
    return ClearPluginError();
}

static PluginError Plugin_ResetHandling(int32_t modelId)
{
    PLUGIN_REQUIRE_VEHICLE_POOL(pPool, SetPluginError);
    // The model is the only argument to test, as this call covers the model's rules as a whole.
    if (!IsValidModel(modelId))
        return SetPluginError(PluginError::ArgumentOutOfRange);
    pPool->ResetModelHandling(modelId);
    return ClearPluginError();
}

static uint8_t Plugin_ExistsInstHandlingRule(int32_t vehicleId, int32_t ruleIndex)
{
    // A missing pool shows up here as NoSuchEntity, because the entity lookup finds nothing
    // without one; the slots by model report RequestDenied for the same state.
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, PluginFailFalse);
    if (!IsModelRule(ruleIndex))
        return PluginFailFalse(PluginError::ArgumentOutOfRange);
    // The pool can be used without a null test because pVehicle was found in it. This holds for
    // the other slots by vehicle too.
    return PluginOkBool(g_pCore->GetVehiclePool()->HasVehicleHandling(pVehicle, ruleIndex));
}

// Rule 34 is the one a single vehicle takes beyond the model rules; the pool decides.
static PluginError Plugin_SetInstHandlingRule(int32_t vehicleId, int32_t ruleIndex, double value)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, SetPluginError);
    // The rule goes to the pool without IsModelRule, since that test would refuse a rule meant for
    // single vehicles only. A false from the pool becomes ArgumentOutOfRange.
    if (!g_pCore->GetVehiclePool()->SetVehicleHandling(pVehicle, (u32)ruleIndex, value))
        return SetPluginError(PluginError::ArgumentOutOfRange);
    return ClearPluginError();
}

static double Plugin_GetInstHandlingRule(int32_t vehicleId, int32_t ruleIndex)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, PluginFailDouble);
    // The vehicle is looked up before the rule is tested, so a call with both wrong reports
    // NoSuchEntity and not ArgumentOutOfRange.
    if (!IsModelRule(ruleIndex))
        return PluginFailDouble(PluginError::ArgumentOutOfRange);
    return PluginOkDouble(g_pCore->GetVehiclePool()->GetVehicleHandling(pVehicle, ruleIndex));
}

static PluginError Plugin_ResetInstHandlingRule(int32_t vehicleId, int32_t ruleIndex)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, SetPluginError);
    if (!IsModelRule(ruleIndex))
        return SetPluginError(PluginError::ArgumentOutOfRange);
    // Takes the vehicle and not its model, so it is a separate call from the reset by model above,
    // which goes through ResetModelHandlingRule.
    g_pCore->GetVehiclePool()->ResetVehicleHandlingRule(pVehicle, ruleIndex);
    return ClearPluginError();
}

static PluginError Plugin_ResetInstHandling(int32_t vehicleId)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, SetPluginError);
    // No rule number is involved, so an existing vehicle is all this call needs to succeed.
    g_pCore->GetVehiclePool()->ResetVehicleHandling(pVehicle);
    return ClearPluginError();
}

// The slots by model and by vehicle have matching signatures in pairs, so swapping two such
// pointers here would still compile; each name has to be matched by eye.
void BindHandlingPluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->ResetAllVehicleHandlings = &Plugin_ResetAllVehicleHandlings;
    pFuncs->ExistsHandlingRule = &Plugin_ExistsHandlingRule;
    pFuncs->SetHandlingRule = &Plugin_SetHandlingRule;
    pFuncs->GetHandlingRule = &Plugin_GetHandlingRule;
    pFuncs->ResetHandlingRule = &Plugin_ResetHandlingRule;
    pFuncs->ResetHandling = &Plugin_ResetHandling;
    pFuncs->ExistsInstHandlingRule = &Plugin_ExistsInstHandlingRule;
    pFuncs->SetInstHandlingRule = &Plugin_SetInstHandlingRule;
    pFuncs->GetInstHandlingRule = &Plugin_GetInstHandlingRule;
    pFuncs->ResetInstHandlingRule = &Plugin_ResetInstHandlingRule;
    pFuncs->ResetInstHandling = &Plugin_ResetInstHandling;
}
