/* A test plugin for the hostile entity report tests: at start-up it creates pickup 0 (automatic
 * health, key 2048), object 0 and checkpoint 0 (for everybody), each two units from where clients
 * spawn with the default class in world 1, and logs
 *   "[entityreports] created PICKUP OBJECT CHECKPOINT"
 * then every notice the four client reports can raise:
 *   "[entityreports] shot OBJECT PLAYER WEAPON", "[entityreports] touched OBJECT PLAYER",
 *   "[entityreports] attempt PICKUP PLAYER", "[entityreports] picked PICKUP PLAYER",
 *   "[entityreports] entered CHECKPOINT PLAYER", "[entityreports] exited CHECKPOINT PLAYER" */
#include "plugin/DruxPlugin.h"
#include "TestPlugin.h"

#include <stdint.h>

static PluginFuncs* s_pFuncs;

static uint8_t OnServerInitialise(void)
{
    int32_t nPickup = s_pFuncs->CreatePickup(366, 1, 10, TEST_SPAWN_X + 2.0f, TEST_SPAWN_Y, TEST_SPAWN_Z, 255, 1);
    int32_t nObject = s_pFuncs->CreateObject(380, 1, TEST_SPAWN_X, TEST_SPAWN_Y + 2.0f, TEST_SPAWN_Z, 255);
    int32_t nCheckpoint = s_pFuncs->CreateCheckpoint(-1, 1, 1, TEST_SPAWN_X, TEST_SPAWN_Y - 2.0f, TEST_SPAWN_Z, 255, 0,
                                                     0, 255, 2.0f);
    s_pFuncs->LogMessage("[entityreports] created %d %d %d", (int)nPickup, (int)nObject, (int)nCheckpoint);
    return 1;
}

static void OnObjectShot(int32_t objectId, int32_t playerId, int32_t weaponId)
{
    s_pFuncs->LogMessage("[entityreports] shot %d %d %d", (int)objectId, (int)playerId, (int)weaponId);
}

static void OnObjectTouched(int32_t objectId, int32_t playerId)
{
    s_pFuncs->LogMessage("[entityreports] touched %d %d", (int)objectId, (int)playerId);
}

static uint8_t OnPickupPickAttempt(int32_t pickupId, int32_t playerId)
{
    s_pFuncs->LogMessage("[entityreports] attempt %d %d", (int)pickupId, (int)playerId);
    return 1;
}

static void OnPickupPicked(int32_t pickupId, int32_t playerId)
{
    s_pFuncs->LogMessage("[entityreports] picked %d %d", (int)pickupId, (int)playerId);
}

static void OnCheckpointEntered(int32_t checkpointId, int32_t playerId)
{
    s_pFuncs->LogMessage("[entityreports] entered %d %d", (int)checkpointId, (int)playerId);
}

static void OnCheckpointExited(int32_t checkpointId, int32_t playerId)
{
    s_pFuncs->LogMessage("[entityreports] exited %d %d", (int)checkpointId, (int)playerId);
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnObjectShot = OnObjectShot;
    pCallbacks->OnObjectTouched = OnObjectTouched;
    pCallbacks->OnPickupPickAttempt = OnPickupPickAttempt;
    pCallbacks->OnPickupPicked = OnPickupPicked;
    pCallbacks->OnCheckpointEntered = OnCheckpointEntered;
    pCallbacks->OnCheckpointExited = OnCheckpointExited;
    return 1;
}
