// Table slots 54 to 59: the weapon-data rules, one to one.
#include "core/functions/PluginFuncTable.h"

#include "core/functions/PluginCoreAccess.h"
#include "world/WeaponDataRules.h"

static PluginError Plugin_SetWeaponDataValue(int32_t weaponId, int32_t field, double value)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    if (!SetWeaponDataRule(weaponId, field, value))
        return SetPluginError(PluginError::ArgumentOutOfRange);
    return ClearPluginError();
}

static double Plugin_GetWeaponDataValue(int32_t weaponId, int32_t field)
{
    PLUGIN_REQUIRE_CORE(PluginFailDouble);
    return PluginOkDouble(GetWeaponDataRule(weaponId, field));
}

static PluginError Plugin_ResetWeaponDataValue(int32_t weaponId, int32_t field)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    ResetWeaponDataRule(weaponId, field);
    return ClearPluginError();
}

static uint8_t Plugin_IsWeaponDataValueModified(int32_t weaponId, int32_t field)
{
    PLUGIN_REQUIRE_CORE(PluginFailFalse);
    return PluginOkBool(IsWeaponDataRuleSet(weaponId, field));
}

static PluginError Plugin_ResetWeaponData(int32_t weaponId)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    ResetWeaponDataRules(weaponId);
    return ClearPluginError();
}

static PluginError Plugin_ResetAllWeaponData()
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    ResetAllWeaponDataRules();
    return ClearPluginError();
}

void BindWeaponDataPluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->SetWeaponDataValue = &Plugin_SetWeaponDataValue;
    pFuncs->GetWeaponDataValue = &Plugin_GetWeaponDataValue;
    pFuncs->ResetWeaponDataValue = &Plugin_ResetWeaponDataValue;
    pFuncs->IsWeaponDataValueModified = &Plugin_IsWeaponDataValueModified;
    pFuncs->ResetWeaponData = &Plugin_ResetWeaponData;
    pFuncs->ResetAllWeaponData = &Plugin_ResetAllWeaponData;
}
