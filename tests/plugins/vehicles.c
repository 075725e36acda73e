/* A test plugin that drives the vehicle functions of the table from the commands clients send.
 * A command is a name and up to eight numbers, e.g. "create 130 1 0 0 10 0 1 1" or "health 1 500";
 * after each call the plugin logs the call's code and what the matching getters return:
 *   "[vehicles] NAME CODE VALUES"
 * The vehicle callbacks are logged as "[vehicle-event] NAME ARGS". "trap EVENT ACTION" arms a trap:
 * on the next callback of that event the plugin deletes the vehicle it names (ACTION 0) or kicks the
 * vehicle's driver or the player it names (ACTION 1), and logs "[vehicle-event] trapped EVENT". */
#include "plugin/DruxPlugin.h"
#include "TestPlugin.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* Each client command reaches Run, which calls one or more functions of the table and logs the
   result code, mostly with values read back, so a test can compare what was asked with what the
   server kept. The server's callbacks go the other way: each writes its event line, and those that
   can be trapped then hand over to Trip. Trip may delete a vehicle or kick a player while the
   server is still inside that callback. The two paths share the function table pointer, set at
   init before any callback is registered, and a single trap that Run arms and Trip clears. */
static PluginFuncs* s_pFuncs;

/* The trapped event, its action and whether it is armed. */
enum
{
    /* These values are both the EVENT numbers of the trap command and the indexes into
       s_aszTrapNames, so the two lists must keep the same order. TRAP_EXIT has to stay last,
       because Run uses it as the upper bound. */
    TRAP_NONE,
    TRAP_UPDATE,
    TRAP_EXPLODE,
    TRAP_RESPAWN,
    TRAP_REQUEST_ENTER,
    TRAP_ENTER,
    TRAP_EXIT,
};
static const char* const s_aszTrapNames[] = {"none", "update", "explode", "respawn", "request", "enter", "exit"};
/* Only one trap exists at a time: a new trap command replaces the one before it, and TRAP_NONE
   means nothing is armed. */
static int s_nTrap = TRAP_NONE;
/* Zero deletes; any other value kicks, not just 1. The value stays after the trap has gone off but
   has no effect until the next arming. */
static int s_nTrapAction;

/* Takes the vehicle first and the player second, the reverse of the player callbacks' own
   parameters. Both are int32_t, so the compiler won't notice a swap. Events that name no player
   pass -1. */
static void Trip(int nEvent, int32_t vehicleId, int32_t playerId)
{
    if (s_nTrap != nEvent)
        return;
    /* Disarmed before acting, because the delete or kick below may itself raise callbacks that
       come back here. With the trap already cleared they are only logged, and the action happens
       once. */
    s_nTrap = TRAP_NONE;
    s_pFuncs->LogMessage("[vehicle-event] trapped %s", s_aszTrapNames[nEvent]);
    /* The player test is >= 0 because 0 counts as a player slot. With -1, as for update, explode
       and respawn, the kick goes to whoever GetVehicleOccupant reports in seat 0, the driver. */
    if (s_nTrapAction == 0)
        s_pFuncs->DeleteVehicle(vehicleId);
    else
        s_pFuncs->KickPlayer(playerId >= 0 ? playerId : s_pFuncs->GetVehicleOccupant(vehicleId, 0));
}

/* The callers run the setter inside the argument list, so e is already its code and the change is
   made before the body reads back. The line holds the setter's code, the three values, then the
   getter's own code. */
static void LogVector(const char* n, uint32_t e, PluginError (*pfnGet)(int32_t, float*, float*, float*), int32_t v)
{
    /* The 7s are markers: if the getter writes nothing, the log shows 7.0000 instead of a zero
       that could pass for a real coordinate. */
    float x = 7.0f, y = 7.0f, z = 7.0f;
    uint32_t eGet = (uint32_t)pfnGet(v, &x, &y, &z);
    s_pFuncs->LogMessage("[vehicles] %s %u %.4f %.4f %.4f %u", n, e, x, y, z, eGet);
}

/* Reads the rotation back in both forms whichever one was set, so a quaternion setter is also
   checked through the Euler getter and the other way round. Each getter's code follows its own
   values. */
static void LogQuaternion(const char* n, uint32_t e,
                          PluginError (*pfnGet)(int32_t, float*, float*, float*, float*),
                          PluginError (*pfnGetEuler)(int32_t, float*, float*, float*), int32_t v)
{
    float x = 7.0f, y = 7.0f, z = 7.0f, w = 7.0f, ax = 7.0f, ay = 7.0f, az = 7.0f;
    uint32_t eGet = (uint32_t)pfnGet(v, &x, &y, &z, &w);
    uint32_t eEuler = (uint32_t)pfnGetEuler(v, &ax, &ay, &az);
    s_pFuncs->LogMessage("[vehicles] %s %u %.4f %.4f %.4f %.4f %u euler %.4f %.4f %.4f %u", n, e, x, y, z, w, eGet,
                         ax, ay, az, eEuler);
}

/* Calls the same getter twice, with its last argument 0 and then 1. The second set is logged after
   the word "relative", so one command shows both readings of the same motion. */
static void LogMotion(const char* n, uint32_t e, PluginError (*pfnGet)(int32_t, float*, float*, float*, uint8_t),
                      int32_t v)
{
    float x = 7.0f, y = 7.0f, z = 7.0f, rx = 7.0f, ry = 7.0f, rz = 7.0f;
    uint32_t eGet = (uint32_t)pfnGet(v, &x, &y, &z, 0);
    uint32_t eRel = (uint32_t)pfnGet(v, &rx, &ry, &rz, 1);
    s_pFuncs->LogMessage("[vehicles] %s %u %.4f %.4f %.4f %u relative %.4f %.4f %.4f %u", n, e, x, y, z, eGet, rx, ry,
                         rz, eRel);
}

/* Everything a plugin reads of a vehicle in one line. */
static void LogInfo(const char* n, int32_t v)
{
    int32_t c1 = 7, c2 = 7;
    float h = 7.0f, av = 7.0f;
    /* The getters that fill variables run in their own statements. C leaves the order of
       evaluating arguments open, so inside the log call c1 or h could be read before they were
       filled. */
    uint32_t eColour = (uint32_t)s_pFuncs->GetVehicleColour(v, &c1, &c2);
    uint32_t eAngles = (uint32_t)s_pFuncs->GetVehicleSyncAngles(v, &h, &av);
    int32_t nModel = s_pFuncs->GetVehicleModel(v);
    /* GetVehicleModel returns the model and not a code, so the last error is fetched at once,
       before the getters in the log call can replace it. The code at the start of the line
       therefore belongs to the model lookup. */
    uint32_t eModel = (uint32_t)s_pFuncs->GetLastPluginError();
    s_pFuncs->LogMessage("[vehicles] %s %u model %d world %d health %.1f wrecked %d driver %d flag %d idle %u "
                         "damage %08x colours %d %d %u angles %.1f %.1f %u",
                         n, eModel, (int)nModel, (int)s_pFuncs->GetVehicleWorld(v), s_pFuncs->GetVehicleHealth(v),
                         (int)s_pFuncs->IsVehicleWrecked(v), (int)s_pFuncs->GetVehicleOccupant(v, 0),
                         (int)s_pFuncs->GetVehicleFlagByte(v), (unsigned)s_pFuncs->GetVehicleIdleRespawnTimer(v),
                         (unsigned)s_pFuncs->GetVehicleDamageData(v), (int)c1, (int)c2, eColour, h, av, eAngles);
}

/* Creates vehicles of the model at the point until the pool refuses; the count and the last result. */
static void Fill(const TestCommand* c)
{
    /* The arguments are the model and the point, e.g. "fill 130 0 0 10"; the world is fixed at 1.
       The first id that isn't above 0 ends the loop and is logged beside the count. The vehicles
       stay in the pool afterwards. */
    int32_t nCount = 0, nId;
    while ((nId = s_pFuncs->CreateVehicle(ArgI32(c, 0), 1, ArgF32(c, 1), ArgF32(c, 2), ArgF32(c, 3), 0.0f, 1, 1)) > 0)
        ++nCount;
    s_pFuncs->LogMessage("[vehicles] fill %d %d %u", (int)nCount, (int)nId, (unsigned)s_pFuncs->GetLastPluginError());
}

/* Runs one command; 0 for a name it does not know. */
static int Run(const TestCommand* c)
{
    const char* n = c->szName;
    /* The first number is a vehicle id for most commands, but create and fill take it as the
       model, put, out and kick as the player, and trap as the event. */
    int32_t v = ArgI32(c, 0);
    uint32_t e;
    /* Commands that set one number and read it back need only a row here. The table is a local
       because its entries are read through s_pFuncs, which C doesn't accept in a static
       initialiser. */
    const TestNumberSetter aSetters[] = {
        {"flag", s_pFuncs->SetVehicleFlagByte, s_pFuncs->GetVehicleFlagByte},
        {"world", s_pFuncs->SetVehicleWorld, s_pFuncs->GetVehicleWorld},
        {"radio", s_pFuncs->SetVehicleRadio, s_pFuncs->GetVehicleRadio},
    };
    if (RunTestNumberSetter(s_pFuncs, "vehicles", aSetters, (int)(sizeof(aSetters) / sizeof(aSetters[0])), c))
        return 1;
    if (strcmp(n, "create") == 0)
    {
        int32_t nId = s_pFuncs->CreateVehicle(ArgI32(c, 0), ArgI32(c, 1), ArgF32(c, 2), ArgF32(c, 3), ArgF32(c, 4),
                                              ArgF32(c, 5), ArgI32(c, 6), ArgI32(c, 7));
        s_pFuncs->LogMessage("[vehicles] %s %d %u", n, (int)nId, (unsigned)s_pFuncs->GetLastPluginError());
    }
    else if (strcmp(n, "fill") == 0)
        Fill(c);
    else if (strcmp(n, "delete") == 0)
        s_pFuncs->LogMessage("[vehicles] %s %u", n, (unsigned)s_pFuncs->DeleteVehicle(v));
    else if (strcmp(n, "info") == 0)
        LogInfo(n, v);
    else if (strcmp(n, "pos") == 0)
        LogVector(
            n,
            (uint32_t)s_pFuncs->SetVehiclePosition(v, ArgF32(c, 1), ArgF32(c, 2), ArgF32(c, 3), (uint8_t)ArgI32(c, 4)),
            s_pFuncs->GetVehiclePosition, v);
    else if (strcmp(n, "spawnpos") == 0)
        LogVector(n, (uint32_t)s_pFuncs->SetVehicleSpawnPosition(v, ArgF32(c, 1), ArgF32(c, 2), ArgF32(c, 3)),
                  s_pFuncs->GetVehicleSpawnPosition, v);
    else if (strcmp(n, "rot") == 0)
        LogQuaternion(n,
                      (uint32_t)s_pFuncs->SetVehicleRotation(v, ArgF32(c, 1), ArgF32(c, 2), ArgF32(c, 3), ArgF32(c, 4)),
                      s_pFuncs->GetVehicleRotation, s_pFuncs->GetVehicleRotationEuler, v);
    else if (strcmp(n, "roteuler") == 0)
        LogQuaternion(n, (uint32_t)s_pFuncs->SetVehicleRotationEuler(v, ArgF32(c, 1), ArgF32(c, 2), ArgF32(c, 3)),
                      s_pFuncs->GetVehicleRotation, s_pFuncs->GetVehicleRotationEuler, v);
    else if (strcmp(n, "spawnrot") == 0)
        LogQuaternion(
            n, (uint32_t)s_pFuncs->SetVehicleSpawnRotation(v, ArgF32(c, 1), ArgF32(c, 2), ArgF32(c, 3), ArgF32(c, 4)),
            s_pFuncs->GetVehicleSpawnRotation, s_pFuncs->GetVehicleSpawnRotationEuler, v);
    else if (strcmp(n, "spawneuler") == 0)
        LogQuaternion(n, (uint32_t)s_pFuncs->SetVehicleSpawnRotationEuler(v, ArgF32(c, 1), ArgF32(c, 2), ArgF32(c, 3)),
                      s_pFuncs->GetVehicleSpawnRotation, s_pFuncs->GetVehicleSpawnRotationEuler, v);
    else if (strcmp(n, "speed") == 0)
        LogMotion(n,
                  (uint32_t)s_pFuncs->SetVehicleSpeed(v, ArgF32(c, 1), ArgF32(c, 2), ArgF32(c, 3),
                                                      (uint8_t)ArgI32(c, 4), (uint8_t)ArgI32(c, 5)),
                  s_pFuncs->GetVehicleSpeed, v);
    else if (strcmp(n, "turn") == 0)
        LogMotion(n,
                  (uint32_t)s_pFuncs->SetVehicleTurnSpeed(v, ArgF32(c, 1), ArgF32(c, 2), ArgF32(c, 3),
                                                          (uint8_t)ArgI32(c, 4), (uint8_t)ArgI32(c, 5)),
                  s_pFuncs->GetVehicleTurnSpeed, v);
    else if (strcmp(n, "health") == 0)
    {
        /* The setter runs in its own statement so that the getter in the log call surely reads the
           new state. The commands below that set and read back keep this pattern. */
        e = (uint32_t)s_pFuncs->SetVehicleHealth(v, ArgF32(c, 1));
        s_pFuncs->LogMessage("[vehicles] %s %u %.1f", n, e, s_pFuncs->GetVehicleHealth(v));
    }
    else if (strcmp(n, "colour") == 0)
    {
        int32_t c1 = 7, c2 = 7;
        e = (uint32_t)s_pFuncs->SetVehicleColour(v, ArgI32(c, 1), ArgI32(c, 2));
        s_pFuncs->GetVehicleColour(v, &c1, &c2);
        s_pFuncs->LogMessage("[vehicles] %s %u %d %d", n, e, (int)c1, (int)c2);
    }
    else if (strcmp(n, "option") == 0)
    {
        e = (uint32_t)s_pFuncs->SetVehicleOption(v, ArgI32(c, 1), (uint8_t)ArgI32(c, 2));
        s_pFuncs->LogMessage("[vehicles] %s %u %d", n, e, (int)s_pFuncs->GetVehicleOption(v, ArgI32(c, 1)));
    }
    else if (strcmp(n, "damage") == 0)
    {
        /* Taken as unsigned so that all 32 bits can be given, and logged as eight hex digits: a
           stored 255 shows as 000000ff. */
        e = (uint32_t)s_pFuncs->SetVehicleDamageData(v, ArgU32(c, 1));
        s_pFuncs->LogMessage("[vehicles] %s %u %08x", n, e, (unsigned)s_pFuncs->GetVehicleDamageData(v));
    }
    else if (strcmp(n, "part") == 0 || strcmp(n, "tyre") == 0)
    {
        /* The first letter is enough, as only "part" and "tyre" get here. Both also log the whole
           damage value, which shows what the single status did to it. */
        int bPart = n[0] == 'p';
        e = (uint32_t)(bPart ? s_pFuncs->SetVehiclePartStatus(v, ArgI32(c, 1), ArgI32(c, 2))
                             : s_pFuncs->SetVehicleTyreStatus(v, ArgI32(c, 1), ArgI32(c, 2)));
        s_pFuncs->LogMessage("[vehicles] %s %u %d %08x", n, e,
                             (int)(bPart ? s_pFuncs->GetVehiclePartStatus(v, ArgI32(c, 1))
                                         : s_pFuncs->GetVehicleTyreStatus(v, ArgI32(c, 1))),
                             (unsigned)s_pFuncs->GetVehicleDamageData(v));
    }
    else if (strcmp(n, "idle") == 0)
    {
        e = (uint32_t)s_pFuncs->SetVehicleIdleRespawnTimer(v, ArgU32(c, 1));
        s_pFuncs->LogMessage("[vehicles] %s %u %u", n, e, (unsigned)s_pFuncs->GetVehicleIdleRespawnTimer(v));
    }
    else if (strcmp(n, "explode") == 0)
    {
        e = (uint32_t)s_pFuncs->ExplodeVehicle(v);
        s_pFuncs->LogMessage("[vehicles] %s %u %d", n, e, (int)s_pFuncs->IsVehicleWrecked(v));
    }
    else if (strcmp(n, "respawn") == 0)
        s_pFuncs->LogMessage("[vehicles] %s %u", n, (unsigned)s_pFuncs->RespawnVehicle(v));
    else if (strcmp(n, "streamed") == 0)
    {
        int32_t nResult = s_pFuncs->IsVehicleStreamedForPlayer(v, ArgI32(c, 1));
        s_pFuncs->LogMessage("[vehicles] %s %u %d", n, (unsigned)s_pFuncs->GetLastPluginError(), (int)nResult);
    }
    else if (strcmp(n, "source") == 0)
    {
        int32_t nSource = s_pFuncs->GetVehicleSyncSource(v);
        s_pFuncs->LogMessage("[vehicles] %s %u %d %d", n, (unsigned)s_pFuncs->GetLastPluginError(), (int)nSource,
                             (int)s_pFuncs->GetVehicleSyncType(v));
    }
    else if (strcmp(n, "occupant") == 0)
    {
        int32_t nResult = s_pFuncs->GetVehicleOccupant(v, ArgI32(c, 1));
        s_pFuncs->LogMessage("[vehicles] %s %u %d", n, (unsigned)s_pFuncs->GetLastPluginError(), (int)nResult);
    }
    else if (strcmp(n, "put") == 0) /* put PLAYER VEHICLE SEAT */
        s_pFuncs->LogMessage("[vehicles] %s %u", n,
                             (unsigned)s_pFuncs->PutPlayerInVehicle(ArgI32(c, 0), ArgI32(c, 1), ArgI32(c, 2), 1, 1));
    else if (strcmp(n, "out") == 0) /* out PLAYER */
        s_pFuncs->LogMessage("[vehicles] %s %u", n, (unsigned)s_pFuncs->RemovePlayerFromVehicle(ArgI32(c, 0)));
    else if (strcmp(n, "kick") == 0) /* kick PLAYER */
        s_pFuncs->LogMessage("[vehicles] %s %u", n, (unsigned)s_pFuncs->KickPlayer(ArgI32(c, 0)));
    else if (strcmp(n, "trap") == 0) /* trap EVENT ACTION */
    {
        /* An event outside 1 to 6 becomes TRAP_NONE, which also keeps the name lookup below in
           bounds. So "trap 3 1" logs "respawn 1", while "trap 0 0" disarms and logs "none 0". */
        s_nTrap = (v > TRAP_NONE && v <= TRAP_EXIT) ? v : TRAP_NONE;
        s_nTrapAction = ArgI32(c, 1);
        s_pFuncs->LogMessage("[vehicles] %s %s %d", n, s_aszTrapNames[s_nTrap], (int)s_nTrapAction);
    }
    else
        return 0;
    /* Means the name was known, not that the call succeeded; a refused call shows only in its
       logged code. */
    return 1;
}

static uint8_t OnPlayerCommand(int32_t playerId, const char* text)
{
    RunTestCommandText(s_pFuncs, "vehicles", playerId, text, Run);
    return 1;
}

static void OnVehicleUpdate(int32_t vehicleId, int32_t updateType)
{
    /* Logged before Trip, here and in the other callbacks, so the event line comes ahead of the
       "trapped" line and of whatever the action sets off. */
    s_pFuncs->LogMessage("[vehicle-event] update %d %d", (int)vehicleId, (int)updateType);
    Trip(TRAP_UPDATE, vehicleId, -1);
}

static void OnVehicleExplode(int32_t vehicleId)
{
    s_pFuncs->LogMessage("[vehicle-event] explode %d", (int)vehicleId);
    Trip(TRAP_EXPLODE, vehicleId, -1);
}

static void OnVehicleRespawn(int32_t vehicleId)
{
    s_pFuncs->LogMessage("[vehicle-event] respawn %d", (int)vehicleId);
    Trip(TRAP_RESPAWN, vehicleId, -1);
}

/* Answers 1 even when the trap has just deleted the vehicle or kicked the player, so the server
   goes on with an accepted request after that change. */
static uint8_t OnPlayerRequestEnterVehicle(int32_t playerId, int32_t vehicleId, int32_t seat)
{
    s_pFuncs->LogMessage("[vehicle-event] request %d %d %d", (int)playerId, (int)vehicleId, (int)seat);
    Trip(TRAP_REQUEST_ENTER, vehicleId, playerId);
    return 1;
}

static void OnPlayerEnterVehicle(int32_t playerId, int32_t vehicleId, int32_t seat)
{
    s_pFuncs->LogMessage("[vehicle-event] enter %d %d %d", (int)playerId, (int)vehicleId, (int)seat);
    Trip(TRAP_ENTER, vehicleId, playerId);
}

static void OnPlayerExitVehicle(int32_t playerId, int32_t vehicleId)
{
    s_pFuncs->LogMessage("[vehicle-event] exit %d %d", (int)playerId, (int)vehicleId);
    Trip(TRAP_EXIT, vehicleId, playerId);
}

/* Reports vehicles entering and leaving the pool, with the deleted flag as given; other pool types
   are ignored. It has no trap. */
static void OnEntityPoolChange(int32_t poolType, int32_t entityId, uint8_t deleted)
{
    if (poolType == EntityPoolType_Vehicle)
        s_pFuncs->LogMessage("[vehicle-event] pool %d %d", (int)entityId, (int)deleted);
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    /* Must come first, since every callback uses s_pFuncs. No start-up callback is set, so this
       plugin creates vehicles only on command. */
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    pCallbacks->OnPlayerCommand = OnPlayerCommand;
    pCallbacks->OnVehicleUpdate = OnVehicleUpdate;
    pCallbacks->OnVehicleExplode = OnVehicleExplode;
    pCallbacks->OnVehicleRespawn = OnVehicleRespawn;
    pCallbacks->OnPlayerRequestEnterVehicle = OnPlayerRequestEnterVehicle;
    pCallbacks->OnPlayerEnterVehicle = OnPlayerEnterVehicle;
    pCallbacks->OnPlayerExitVehicle = OnPlayerExitVehicle;
    pCallbacks->OnEntityPoolChange = OnEntityPoolChange;
    return 1;
}
