/* A test plugin for the vehicle entry tests. At start it makes three vehicles beside the default spawn
 * point: 1 and 2 of model 130 (doors), 3 of model 166 (no doors). It logs every entry notice and answers
 * the commands clients send:
 *   "[entry] request PLAYER VEHICLE SEAT"   and refuses it while "veto 1" is on
 *   "[entry] enter PLAYER VEHICLE SEAT"
 *   "[entry] exit PLAYER VEHICLE"
 *   "put P V SEAT EJECT DIRECT" -> "[entry] put CODE" and the state line of P
 *   "remove P"                   -> "[entry] remove CODE" and the state line of P
 *   "state P"                    -> "[entry] state P STATUS SLOT VEHICLE"
 *   "veto 0|1"                   -> "[entry] veto 0|1" */
#include "plugin/DruxPlugin.h"
#include "TestPlugin.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

static PluginFuncs* s_pFuncs;
static int s_bVeto;

static uint8_t OnServerInitialise(void)
{
    const float x = TEST_SPAWN_X, y = TEST_SPAWN_Y, z = TEST_SPAWN_Z;
    s_pFuncs->CreateVehicle(130, 1, x + 4.0f, y, z, 0.0f, 1, 1);
    s_pFuncs->CreateVehicle(130, 1, x - 4.0f, y, z, 0.0f, 2, 2);
    s_pFuncs->CreateVehicle(166, 1, x, y + 4.0f, z, 0.0f, 3, 3);
    return 1;
}

static void LogState(int32_t p)
{
    s_pFuncs->LogMessage("[entry] state %d %d %d %d", (int)p, (int)s_pFuncs->GetPlayerInVehicleStatus(p),
                         (int)s_pFuncs->GetPlayerInVehicleSlot(p), (int)s_pFuncs->GetPlayerVehicleId(p));
}

static uint8_t OnPlayerRequestEnterVehicle(int32_t playerId, int32_t vehicleId, int32_t seat)
{
    s_pFuncs->LogMessage("[entry] request %d %d %d", (int)playerId, (int)vehicleId, (int)seat);
    return s_bVeto ? 0 : 1;
}

static void OnPlayerEnterVehicle(int32_t playerId, int32_t vehicleId, int32_t seat)
{
    s_pFuncs->LogMessage("[entry] enter %d %d %d", (int)playerId, (int)vehicleId, (int)seat);
}

static void OnPlayerExitVehicle(int32_t playerId, int32_t vehicleId)
{
    s_pFuncs->LogMessage("[entry] exit %d %d", (int)playerId, (int)vehicleId);
}

static uint8_t OnPlayerCommand(int32_t playerId, const char* text)
{
    char szName[16] = "";
    int a[5] = {0, 0, 0, 0, 0};
    int nArgs = sscanf(text, "%15s %d %d %d %d %d", szName, &a[0], &a[1], &a[2], &a[3], &a[4]);
    if (nArgs >= 6 && strcmp(szName, "put") == 0)
    {
        PluginError e = s_pFuncs->PutPlayerInVehicle(a[0], a[1], a[2], (uint8_t)a[3], (uint8_t)a[4]);
        s_pFuncs->LogMessage("[entry] put %d", (int)e);
        LogState(a[0]);
    }
    else if (nArgs >= 2 && strcmp(szName, "remove") == 0)
    {
        s_pFuncs->LogMessage("[entry] remove %d", (int)s_pFuncs->RemovePlayerFromVehicle(a[0]));
        LogState(a[0]);
    }
    else if (nArgs >= 2 && strcmp(szName, "state") == 0)
        LogState(a[0]);
    else if (nArgs >= 2 && strcmp(szName, "veto") == 0)
    {
        s_bVeto = a[0] != 0;
        s_pFuncs->LogMessage("[entry] veto %d", s_bVeto);
    }
    else
        s_pFuncs->LogMessage("[entry] unknown %d", (int)playerId);
    return 1;
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnPlayerRequestEnterVehicle = OnPlayerRequestEnterVehicle;
    pCallbacks->OnPlayerEnterVehicle = OnPlayerEnterVehicle;
    pCallbacks->OnPlayerExitVehicle = OnPlayerExitVehicle;
    pCallbacks->OnPlayerCommand = OnPlayerCommand;
    return 1;
}
