/* A test plugin for the custom vehicle model tests: while the server initialises it creates one
 * vehicle of each model below at the default class's spawn point and logs each result with its code:
 *   "[vehiclemodels] create MODEL -> ID CODE" */
#include "plugin/DruxPlugin.h"
#include "TestPlugin.h"

#include <stdint.h>

static PluginFuncs* s_pFuncs;

static const int32_t s_anModels[] = {6400, 6401, 6499, 6402, 165, 130};

static uint8_t OnServerInitialise(void)
{
    unsigned i;
    for (i = 0; i < sizeof(s_anModels) / sizeof(s_anModels[0]); ++i)
    {
        int32_t id = s_pFuncs->CreateVehicle(s_anModels[i], 1, TEST_SPAWN_X, TEST_SPAWN_Y, TEST_SPAWN_Z, 0.0f, 1, 2);
        s_pFuncs->LogMessage("[vehiclemodels] create %d -> %d %u", (int)s_anModels[i], (int)id,
                             (unsigned)s_pFuncs->GetLastPluginError());
    }
    return 1;
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    pCallbacks->OnServerInitialise = OnServerInitialise;
    return 1;
}
