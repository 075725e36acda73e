/* A test plugin for the vehicle sync tests: the command "vehicle X Y Z" creates a vehicle of model
 * 130 there, and every vehicle update notice logs what the vehicle getters then return. Lines:
 *   "[vsync] vehicle ID"
 *   "[vsync] update ID TYPE source SLOT type SYNCTYPE pos X Y Z health H damage D angles AH AV" */
#include "plugin/DruxPlugin.h"
#include "TestPlugin.h"

#include <stdint.h>
#include <stdio.h>

static PluginFuncs* s_pFuncs;

static uint8_t OnPlayerCommand(int32_t playerId, const char* text)
{
    float x, y, z;
    (void)playerId;
    if (sscanf(text, "vehicle %f %f %f", &x, &y, &z) != 3)
        return 1;
    s_pFuncs->LogMessage("[vsync] vehicle %d", (int)s_pFuncs->CreateVehicle(130, 1, x, y, z, 0.0f, 1, 1));
    return 1;
}

static void OnVehicleUpdate(int32_t vehicleId, int32_t updateType)
{
    float x = 0.0f, y = 0.0f, z = 0.0f, h = 0.0f, v = 0.0f;
    s_pFuncs->GetVehiclePosition(vehicleId, &x, &y, &z);
    s_pFuncs->GetVehicleSyncAngles(vehicleId, &h, &v);
    s_pFuncs->LogMessage("[vsync] update %d %d source %d type %d pos %.2f %.2f %.2f health %.1f damage %08x "
                         "angles %.2f %.2f",
                         (int)vehicleId, (int)updateType, (int)s_pFuncs->GetVehicleSyncSource(vehicleId),
                         (int)s_pFuncs->GetVehicleSyncType(vehicleId), x, y, z,
                         s_pFuncs->GetVehicleHealth(vehicleId), (unsigned)s_pFuncs->GetVehicleDamageData(vehicleId),
                         h, v);
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    pCallbacks->OnPlayerCommand = OnPlayerCommand;
    pCallbacks->OnVehicleUpdate = OnVehicleUpdate;
    return 1;
}
