/*
 * Builds the function table in layers: the plugin layer fills it first, then each group of server
 * functions stores its own pointers over that base. It works on whatever table the caller passes,
 * and also keeps one static table that is filled on first request and handed out read-only.
 */
#include "core/functions/PluginFuncTable.h"

void FillPluginFuncs(PluginFuncs* pFuncs)
{
    // Must stay first: run after the binders, it would put its stubs back over the slots they had
    // bound.
    FillPluginLayerFuncs(pFuncs);
    BindServerControlPluginFuncs(pFuncs);
    BindPlayerAdminPluginFuncs(pFuncs);
    BindPlayerIdentityPluginFuncs(pFuncs);
    BindPlayerStreamingPluginFuncs(pFuncs);
    BindSettingsPluginFuncs(pFuncs);
    BindWorldPluginFuncs(pFuncs);
    BindMapObjectPluginFuncs(pFuncs);
    BindWeaponDataPluginFuncs(pFuncs);
    BindKeyBindPluginFuncs(pFuncs);
    BindMarkerPluginFuncs(pFuncs);
    BindRadioPluginFuncs(pFuncs);
    BindPlayerSpawnPluginFuncs(pFuncs);
    BindPlayerWorldPluginFuncs(pFuncs);
    BindPlayerLookPluginFuncs(pFuncs);
    BindPlayerStatePluginFuncs(pFuncs);
    BindPlayerPositionPluginFuncs(pFuncs);
    BindPlayerVehicleSeatPluginFuncs(pFuncs);
    BindPlayerWeaponPluginFuncs(pFuncs);
    BindPlayerRedirectPluginFuncs(pFuncs);
    BindEntityPluginFuncs(pFuncs);
    BindVehiclePluginFuncs(pFuncs);
    BindVehicleStatePluginFuncs(pFuncs);
    BindVehicleMotionPluginFuncs(pFuncs);
    BindVehicleConditionPluginFuncs(pFuncs);
    BindHandlingPluginFuncs(pFuncs);
    BindPickupPluginFuncs(pFuncs);
    BindCheckpointPluginFuncs(pFuncs);
    BindObjectPluginFuncs(pFuncs);
    BindObjectMotionPluginFuncs(pFuncs);
}

const PluginFuncs* GetFilledPluginFuncs()
{
    static PluginFuncs s_Funcs;
    // Initialising a local static runs the lambda exactly once, even when several threads make the
    // first call together. The lambda needs no capture because s_Funcs has static storage.
    static const bool s_bFilled = [] {
        FillPluginFuncs(&s_Funcs);
        return true;
    }();
    (void)s_bFilled;
    return &s_Funcs;
}
