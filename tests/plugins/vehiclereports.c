/* A test plugin for the vehicle report tests: at start-up it creates vehicle 1 (model 130, world 1)
 * two units from where clients spawn with the default class, and logs
 *   "[vehiclereports] created ID" */
#include "plugin/DruxPlugin.h"
#include "TestPlugin.h"

#include <stdint.h>

static PluginFuncs* s_pFuncs;

static uint8_t OnServerInitialise(void)
{
    int32_t id = s_pFuncs->CreateVehicle(130, 1, TEST_SPAWN_X + 2.0f, TEST_SPAWN_Y, TEST_SPAWN_Z, 0.0f, 1, 2);
    s_pFuncs->LogMessage("[vehiclereports] created %d", (int)id);
    return 1;
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    pCallbacks->OnServerInitialise = OnServerInitialise;
    return 1;
}
