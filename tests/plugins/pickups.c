/* A test plugin that drives the pickup functions of the table from the commands clients send.
 * A command is a name and up to eight numbers, e.g. "create 337 1 500 -657 762 11 255 1"; after each
 * call the plugin logs the call's code and what the matching getters return:
 *   "[pickups] NAME CODE VALUES"
 * The pickup callbacks are logged as "[pickup-event] NAME ARGS". "veto 1" makes every pick attempt
 * refused until "veto 0"; "trap EVENT" (1 attempt, 2 picked) deletes the pickup inside the next
 * callback of that event and logs "[pickup-event] trapped EVENT". */
#include "plugin/DruxPlugin.h"
#include "TestPlugin.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

static PluginFuncs* s_pFuncs;

enum
{
    TRAP_NONE,
    TRAP_ATTEMPT,
    TRAP_PICKED,
};
static int s_nTrap = TRAP_NONE;
static int s_bVeto;

static void Trip(int nEvent, int32_t pickupId)
{
    if (s_nTrap != nEvent)
        return;
    s_nTrap = TRAP_NONE;
    s_pFuncs->LogMessage("[pickup-event] trapped %d %u", nEvent, (unsigned)s_pFuncs->DeletePickup(pickupId));
}

/* Everything a plugin reads of a pickup in one line, each getter's code after its value. */
static void LogInfo(const char* n, int32_t p)
{
    float x = 7.0f, y = 7.0f, z = 7.0f;
    int32_t nModel = s_pFuncs->GetPickupModel(p);
    uint32_t eModel = (uint32_t)s_pFuncs->GetLastPluginError();
    int32_t nQuantity = s_pFuncs->GetPickupQuantity(p);
    uint32_t eQuantity = (uint32_t)s_pFuncs->GetLastPluginError();
    int32_t nWorld = s_pFuncs->GetPickupWorld(p);
    uint32_t eWorld = (uint32_t)s_pFuncs->GetLastPluginError();
    int32_t nAlpha = s_pFuncs->GetPickupAlpha(p);
    uint32_t eAlpha = (uint32_t)s_pFuncs->GetLastPluginError();
    uint8_t bAuto = s_pFuncs->IsPickupAutomatic(p);
    uint32_t eAuto = (uint32_t)s_pFuncs->GetLastPluginError();
    uint32_t dwTimer = s_pFuncs->GetPickupAutoTimer(p);
    uint32_t eTimer = (uint32_t)s_pFuncs->GetLastPluginError();
    uint32_t ePos = (uint32_t)s_pFuncs->GetPickupPosition(p, &x, &y, &z);
    s_pFuncs->LogMessage("[pickups] %s model %d %u quantity %d %u world %d %u alpha %d %u auto %d %u timer %u %u "
                         "pos %.2f %.2f %.2f %u",
                         n, (int)nModel, eModel, (int)nQuantity, eQuantity, (int)nWorld, eWorld, (int)nAlpha, eAlpha,
                         (int)bAuto, eAuto, (unsigned)dwTimer, eTimer, x, y, z, ePos);
}

/* Creates pickups at the point until the pool refuses; the count and the last result. */
static void Fill(const TestCommand* c)
{
    int32_t nCount = 0, nId;
    while ((nId = s_pFuncs->CreatePickup(1, 1, 0, ArgF32(c, 0), ArgF32(c, 1), ArgF32(c, 2), 255, 0)) >= 0)
        ++nCount;
    s_pFuncs->LogMessage("[pickups] fill %d %d %u", (int)nCount, (int)nId, (unsigned)s_pFuncs->GetLastPluginError());
}

/* A setter of one number and its getter, by command name. */
static PluginError SetAutomatic(int32_t p, int32_t v)
{
    return s_pFuncs->SetPickupAutomatic(p, (uint8_t)v);
}

static int32_t GetAutomatic(int32_t p)
{
    return s_pFuncs->IsPickupAutomatic(p);
}

static PluginError SetTimer(int32_t p, int32_t v)
{
    return s_pFuncs->SetPickupAutoTimer(p, (uint32_t)v);
}

static int32_t GetTimer(int32_t p)
{
    return (int32_t)s_pFuncs->GetPickupAutoTimer(p);
}

/* Runs one command; 0 for a name it does not know. */
static int Run(const TestCommand* c)
{
    const char* n = c->szName;
    int32_t p = ArgI32(c, 0);
    const TestNumberSetter aSetters[] = {
        {"world", s_pFuncs->SetPickupWorld, s_pFuncs->GetPickupWorld},
        {"alpha", s_pFuncs->SetPickupAlpha, s_pFuncs->GetPickupAlpha},
        {"auto", SetAutomatic, GetAutomatic},
        {"timer", SetTimer, GetTimer},
    };
    if (RunTestNumberSetter(s_pFuncs, "pickups", aSetters, (int)(sizeof(aSetters) / sizeof(aSetters[0])), c))
        return 1;
    if (strcmp(n, "create") == 0) /* create MODEL WORLD QUANTITY X Y Z ALPHA AUTOMATIC */
    {
        int32_t nId = s_pFuncs->CreatePickup(ArgI32(c, 0), ArgI32(c, 1), ArgI32(c, 2), ArgF32(c, 3), ArgF32(c, 4),
                                             ArgF32(c, 5), ArgI32(c, 6), (uint8_t)ArgI32(c, 7));
        s_pFuncs->LogMessage("[pickups] %s %d %u", n, (int)nId, (unsigned)s_pFuncs->GetLastPluginError());
    }
    else if (strcmp(n, "fill") == 0)
        Fill(c);
    else if (strcmp(n, "delete") == 0)
        s_pFuncs->LogMessage("[pickups] %s %u", n, (unsigned)s_pFuncs->DeletePickup(p));
    else if (strcmp(n, "refresh") == 0)
        s_pFuncs->LogMessage("[pickups] %s %u", n, (unsigned)s_pFuncs->RefreshPickup(p));
    else if (strcmp(n, "info") == 0)
        LogInfo(n, p);
    else if (strcmp(n, "pos") == 0)
    {
        float x = 7.0f, y = 7.0f, z = 7.0f;
        uint32_t e = (uint32_t)s_pFuncs->SetPickupPosition(p, ArgF32(c, 1), ArgF32(c, 2), ArgF32(c, 3));
        uint32_t eGet = (uint32_t)s_pFuncs->GetPickupPosition(p, &x, &y, &z);
        s_pFuncs->LogMessage("[pickups] %s %u %.2f %.2f %.2f %u", n, e, x, y, z, eGet);
    }
    else if (strcmp(n, "streamed") == 0) /* streamed PICKUP PLAYER */
    {
        int32_t nResult = s_pFuncs->IsPickupStreamedForPlayer(p, ArgI32(c, 1));
        s_pFuncs->LogMessage("[pickups] %s %u %d", n, (unsigned)s_pFuncs->GetLastPluginError(), (int)nResult);
    }
    else if (strcmp(n, "money") == 0) /* money PLAYER */
        s_pFuncs->LogMessage("[pickups] %s %d", n, (int)s_pFuncs->GetPlayerMoney(p));
    else if (strcmp(n, "veto") == 0)
    {
        s_bVeto = p != 0;
        s_pFuncs->LogMessage("[pickups] %s %d", n, s_bVeto);
    }
    else if (strcmp(n, "trap") == 0) /* trap EVENT */
    {
        s_nTrap = (p == TRAP_ATTEMPT || p == TRAP_PICKED) ? p : TRAP_NONE;
        s_pFuncs->LogMessage("[pickups] %s %d", n, s_nTrap);
    }
    else
        return 0;
    return 1;
}

static uint8_t OnPlayerCommand(int32_t playerId, const char* text)
{
    RunTestCommandText(s_pFuncs, "pickups", playerId, text, Run);
    return 1;
}

static uint8_t OnPickupPickAttempt(int32_t pickupId, int32_t playerId)
{
    s_pFuncs->LogMessage("[pickup-event] attempt %d %d", (int)pickupId, (int)playerId);
    Trip(TRAP_ATTEMPT, pickupId);
    return s_bVeto ? 0 : 1;
}

static void OnPickupPicked(int32_t pickupId, int32_t playerId)
{
    s_pFuncs->LogMessage("[pickup-event] picked %d %d", (int)pickupId, (int)playerId);
    Trip(TRAP_PICKED, pickupId);
}

/* Never raised: a respawn tells no plugin. */
static void OnPickupRespawn(int32_t pickupId)
{
    s_pFuncs->LogMessage("[pickup-event] respawn %d", (int)pickupId);
}

static void OnEntityPoolChange(int32_t poolType, int32_t entityId, uint8_t deleted)
{
    if (poolType == EntityPoolType_Pickup)
        s_pFuncs->LogMessage("[pickup-event] pool %d %d", (int)entityId, (int)deleted);
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    pCallbacks->OnPlayerCommand = OnPlayerCommand;
    pCallbacks->OnPickupPickAttempt = OnPickupPickAttempt;
    pCallbacks->OnPickupPicked = OnPickupPicked;
    pCallbacks->OnPickupRespawn = OnPickupRespawn;
    pCallbacks->OnEntityPoolChange = OnEntityPoolChange;
    return 1;
}
