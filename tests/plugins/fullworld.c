/* A test plugin that fills every pool and table to its capacity at start-up, as FullWorldLayout.h
 * lays them out, keeps a few objects moving and a few pickups respawning, and logs what players do
 * among them. Start-up logs
 *   "[fullworld] filled V O P C full V O P C"   what was created, then each pool's answer to one more
 *                                                  ("RESULT/CODE", e.g. "-1/6")
 *   "[fullworld] tables CLASSES MORE MARKERS MORE BINDS MORE RADIOS MORE HIDDEN"
 *   "[fullworld] personal PLAYER FIRST LAST"      player 0's own checkpoints, once it has connected
 * Commands clients send (a name and a number):
 *   "clear 0" -> deletes every entity: "[fullworld] cleared V O P C"
 *   "fill 0"  -> fills every pool again: the "filled" line (and "personal" when player 0 is there)
 *   "where V" -> "[fullworld] where V X Y Z CODE", the vehicle's position
 * Events: "[fullworld-event] picked PICKUP PLAYER", "enter PLAYER VEHICLE SEAT", "exit PLAYER VEHICLE",
 * "shot OBJECT PLAYER WEAPON", "touch OBJECT PLAYER", "entered CHECKPOINT PLAYER",
 * "exited CHECKPOINT PLAYER", "chat PLAYER TEXT". */
#include "plugin/DruxPlugin.h"
#include "FullWorldLayout.h"
#include "TestPlugin.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#define WORLD 1
#define OTHER_WORLD 7
#define VEHICLE_MODEL 130
#define OBJECT_MODEL 1337
#define PICKUP_MODEL 337
#define GOLDEN_ANGLE 2.3999632f
#define MOVE_MS 2000
#define MOVE_DISTANCE 5.0f

/* The far grid: south of the map, inside the world box. */
#define FAR_MIN_X -2200.0f
#define FAR_MAX_X 1400.0f
#define FAR_MIN_Y -1800.0f
#define FAR_MAX_Y -300.0f
#define FAR_Z 10.0f

static PluginFuncs* s_pFuncs;
static int s_bPersonalDue; /* the last fill has not yet given player 0 its own checkpoints */
static double s_dClock;
static double s_dNextMove;
static int s_bMovedAway;

/* The i-th of n points spread evenly over a disc of the radius around the spawn point; the turn keeps
 * the kinds apart. */
static void NearSpot(int i, int n, float fRadius, float fTurn, float* pX, float* pY)
{
    float fDistance = fRadius * sqrtf(((float)i + 0.5f) / (float)n);
    float fAngle = GOLDEN_ANGLE * (float)i + fTurn;
    *pX = TEST_SPAWN_X + fDistance * cosf(fAngle);
    *pY = TEST_SPAWN_Y + fDistance * sinf(fAngle);
}

/* The i-th of n points on an even grid over the far region. */
static void FarSpot(int i, int n, float* pX, float* pY)
{
    int nSide = 1;
    while (nSide * nSide < n)
        ++nSide;
    *pX = FAR_MIN_X + (FAR_MAX_X - FAR_MIN_X) * ((float)(i % nSide) + 0.5f) / (float)nSide;
    *pY = FAR_MIN_Y + (FAR_MAX_Y - FAR_MIN_Y) * ((float)(i / nSide) + 0.5f) / (float)nSide;
}

/* The near objects' disc; the moving ones return to their places on it. */
#define OBJECT_RADIUS 30.0f
#define OBJECT_TURN 1.0f

/* Where the i-th entity of a kind goes: the first nNear near the spawn point, the rest far. */
static void Place(int i, int nNear, int nTotal, float fRadius, float fTurn, float* pX, float* pY)
{
    if (i < nNear)
        NearSpot(i, nNear, fRadius, fTurn, pX, pY);
    else
        FarSpot(i - nNear, nTotal - nNear, pX, pY);
}

static int CreateVehicles(void)
{
    int nCreated = 0;
    for (int i = 0; i < FULLWORLD_VEHICLES; ++i)
    {
        float x, y;
        Place(i, FULLWORLD_NEAR_VEHICLES, FULLWORLD_VEHICLES, 15.0f, 0.0f, &x, &y);
        nCreated += s_pFuncs->CreateVehicle(VEHICLE_MODEL, WORLD, x, y, TEST_SPAWN_Z, 0.0f, 1, 1) > 0;
    }
    return nCreated;
}

static int CreateObjects(void)
{
    int nCreated = 0;
    for (int i = 0; i < FULLWORLD_OBJECTS; ++i)
    {
        float x, y;
        Place(i, FULLWORLD_NEAR_OBJECTS, FULLWORLD_OBJECTS, OBJECT_RADIUS, OBJECT_TURN, &x, &y);
        nCreated += s_pFuncs->CreateObject(OBJECT_MODEL, WORLD, x, y, TEST_SPAWN_Z, 255) >= 0;
    }
    return nCreated;
}

static int CreatePickups(void)
{
    int nCreated = 0;
    for (int i = 0; i < FULLWORLD_PICKUPS; ++i)
    {
        float x, y;
        Place(i, FULLWORLD_NEAR_PICKUPS, FULLWORLD_PICKUPS, 25.0f, 2.0f, &x, &y);
        int32_t nId = s_pFuncs->CreatePickup(PICKUP_MODEL, WORLD, 100, x, y, TEST_SPAWN_Z, 255, 1);
        if (nId < 0)
            continue;
        ++nCreated;
        if (i < FULLWORLD_RESPAWNING_PICKUPS)
            s_pFuncs->SetPickupAutoTimer(nId, FULLWORLD_RESPAWN_MS);
    }
    return nCreated;
}

static int CreateCheckpoints(void)
{
    int nCreated = 0;
    for (int i = 0; i < FULLWORLD_CHECKPOINTS; ++i)
    {
        float x, y;
        Place(i, FULLWORLD_NEAR_CHECKPOINTS, FULLWORLD_CHECKPOINTS, 35.0f, 3.0f, &x, &y);
        nCreated += s_pFuncs->CreateCheckpoint(-1, WORLD, 1, x, y, TEST_SPAWN_Z, 255, 0, 0, 255, 2.0f) >= 0;
    }
    return nCreated;
}

/* One more of each kind beyond the full pool: what it returned and the code it left. */
static void LogFull(const char* szPrefix, int nV, int nO, int nP, int nC)
{
    char szLine[160];
    int32_t r[4];
    uint32_t e[4];
    r[0] = s_pFuncs->CreateVehicle(VEHICLE_MODEL, WORLD, FAR_MIN_X, FAR_MIN_Y, FAR_Z, 0.0f, 1, 1);
    e[0] = s_pFuncs->GetLastPluginError();
    r[1] = s_pFuncs->CreateObject(OBJECT_MODEL, WORLD, FAR_MIN_X, FAR_MIN_Y, FAR_Z, 255);
    e[1] = s_pFuncs->GetLastPluginError();
    r[2] = s_pFuncs->CreatePickup(PICKUP_MODEL, WORLD, 1, FAR_MIN_X, FAR_MIN_Y, FAR_Z, 255, 1);
    e[2] = s_pFuncs->GetLastPluginError();
    r[3] = s_pFuncs->CreateCheckpoint(-1, WORLD, 1, FAR_MIN_X, FAR_MIN_Y, FAR_Z, 255, 0, 0, 255, 2.0f);
    e[3] = s_pFuncs->GetLastPluginError();
    snprintf(szLine, sizeof(szLine), "%s %d %d %d %d full %d/%u %d/%u %d/%u %d/%u", szPrefix, nV, nO, nP, nC, (int)r[0],
             e[0], (int)r[1], e[1], (int)r[2], e[2], (int)r[3], e[3]);
    s_pFuncs->LogMessage("%s", szLine);
}

/* Swaps the last far checkpoints for player 0's own near the spawn point; nothing without player 0. */
static void GivePersonalCheckpoints(void)
{
    if (!s_bPersonalDue || !s_pFuncs->IsPlayerConnected(0))
        return;
    s_bPersonalDue = 0;
    int32_t nFirst = -1, nLast = -1;
    for (int i = 0; i < FULLWORLD_PERSONAL_CHECKPOINTS; ++i)
    {
        float x, y;
        s_pFuncs->DeleteCheckpoint(FULLWORLD_FIRST_PERSONAL + i);
        NearSpot(i, FULLWORLD_PERSONAL_CHECKPOINTS, 20.0f, 4.0f, &x, &y);
        nLast = s_pFuncs->CreateCheckpoint(0, WORLD, 0, x, y, TEST_SPAWN_Z, 0, 255, 0, 255, 2.0f);
        if (i == 0)
            nFirst = nLast;
    }
    s_pFuncs->LogMessage("[fullworld] personal 0 %d %d", (int)nFirst, (int)nLast);
}

static void FillWorld(void)
{
    int nV = CreateVehicles();
    int nO = CreateObjects();
    int nP = CreatePickups();
    int nC = CreateCheckpoints();
    LogFull("[fullworld] filled", nV, nO, nP, nC);
    s_bPersonalDue = 1;
    GivePersonalCheckpoints();
}

/* Deletes every id of the kind's range; how many were there. */
static int DeleteAll(PluginError (*pfnDelete)(int32_t), int32_t nFirst, int32_t nEnd)
{
    int nDeleted = 0;
    for (int32_t i = nFirst; i < nEnd; ++i)
        nDeleted += pfnDelete(i) == PluginError_None;
    return nDeleted;
}

static void ClearWorld(void)
{
    int nV = DeleteAll(s_pFuncs->DeleteVehicle, 1, FULLWORLD_VEHICLES + 1);
    int nO = DeleteAll(s_pFuncs->DeleteObject, 0, FULLWORLD_OBJECTS);
    int nP = DeleteAll(s_pFuncs->DeletePickup, 0, FULLWORLD_PICKUPS);
    int nC = DeleteAll(s_pFuncs->DeleteCheckpoint, 0, FULLWORLD_CHECKPOINTS);
    s_pFuncs->LogMessage("[fullworld] cleared %d %d %d %d", nV, nO, nP, nC);
}

/* Each call of a table filler, counted while it succeeds; then one more, logged as "RESULT/CODE". */
static void FillTables(void)
{
    int nClasses = 0, nMarkers = 0, nBinds = 0, nRadios = 0;
    for (int i = 0; i < FULLWORLD_CLASSES; ++i)
        nClasses += s_pFuncs->AddPlayerClass(i % 4, 0xFF0000FFu + (uint32_t)i, i, TEST_SPAWN_X, TEST_SPAWN_Y,
                                             TEST_SPAWN_Z, 0.0f, 0, 0, 0, 0, 0, 0) >= 0;
    int32_t nMoreClass =
        s_pFuncs->AddPlayerClass(0, 0, 0, TEST_SPAWN_X, TEST_SPAWN_Y, TEST_SPAWN_Z, 0.0f, 0, 0, 0, 0, 0, 0);
    uint32_t eMoreClass = s_pFuncs->GetLastPluginError();
    for (int i = 0; i < FULLWORLD_MARKERS; ++i)
    {
        float x, y;
        FarSpot(i, FULLWORLD_MARKERS, &x, &y);
        int32_t nWorld = i >= FULLWORLD_MARKERS_SHOWN ? OTHER_WORLD : i % 2;
        nMarkers += s_pFuncs->CreateMarker(-1, nWorld, x, y, FAR_Z, 1, 0xFFFF00FFu, i % 50) >= 0;
    }
    int32_t nMoreMarker = s_pFuncs->CreateMarker(-1, WORLD, 0.0f, 0.0f, 0.0f, 1, 0, 0);
    uint32_t eMoreMarker = s_pFuncs->GetLastPluginError();
    for (int i = 0; i < FULLWORLD_KEY_BINDS; ++i)
        nBinds += s_pFuncs->RegisterKeyBind(i, (uint8_t)(i % 2), 100 + i, i % 3 ? 200 + i : 0, 0) == PluginError_None;
    uint32_t eMoreBind = (uint32_t)s_pFuncs->RegisterKeyBind(FULLWORLD_KEY_BINDS, 0, 1, 0, 0);
    for (int i = 0; i < FULLWORLD_RADIO_STREAMS; ++i)
    {
        char szName[24];
        char szUrl[48];
        snprintf(szName, sizeof(szName), "Station %d", 11 + i);
        snprintf(szUrl, sizeof(szUrl), "http://127.0.0.1/radio/%d", 11 + i);
        nRadios += s_pFuncs->AddRadioStream(11 + i, szName, szUrl, (uint8_t)(i % 2)) == PluginError_None;
    }
    uint32_t eMoreRadio =
        (uint32_t)s_pFuncs->AddRadioStream(11 + FULLWORLD_RADIO_STREAMS, "More", "http://127.0.0.1/", 1);
    for (int i = 0; i < FULLWORLD_HIDDEN_MAP_OBJECTS; ++i)
        s_pFuncs->HideMapObject(1000 + i, i, 2 * i, 7);
    s_pFuncs->LogMessage("[fullworld] tables %d %d/%u %d %d/%u %d %u %d %u %d", nClasses, (int)nMoreClass, eMoreClass,
                         nMarkers, (int)nMoreMarker, eMoreMarker, nBinds, eMoreBind, nRadios, eMoreRadio,
                         FULLWORLD_HIDDEN_MAP_OBJECTS);
}

static uint8_t OnServerInitialise(void)
{
    FillTables();
    FillWorld();
    return 1;
}

/* The moving objects go MOVE_DISTANCE east and back, each move starting when the last one ends. */
static void OnServerFrame(float fElapsedSeconds)
{
    s_dClock += fElapsedSeconds;
    if (s_dClock < s_dNextMove)
        return;
    s_dNextMove = s_dClock + MOVE_MS / 1000.0;
    s_bMovedAway = !s_bMovedAway;
    for (int i = 0; i < FULLWORLD_MOVING_OBJECTS; ++i)
    {
        float x, y;
        NearSpot(i, FULLWORLD_NEAR_OBJECTS, OBJECT_RADIUS, OBJECT_TURN, &x, &y);
        s_pFuncs->MoveObjectTo(i, s_bMovedAway ? x + MOVE_DISTANCE : x, y, TEST_SPAWN_Z, MOVE_MS);
    }
}

static int Run(const TestCommand* c)
{
    if (strcmp(c->szName, "clear") == 0)
        ClearWorld();
    else if (strcmp(c->szName, "fill") == 0)
        FillWorld();
    else if (strcmp(c->szName, "where") == 0)
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        uint32_t e = (uint32_t)s_pFuncs->GetVehiclePosition(ArgI32(c, 0), &x, &y, &z);
        s_pFuncs->LogMessage("[fullworld] where %d %.1f %.1f %.1f %u", (int)ArgI32(c, 0), x, y, z, e);
    }
    else
        return 0;
    return 1;
}

static uint8_t OnPlayerCommand(int32_t playerId, const char* text)
{
    RunTestCommandText(s_pFuncs, "fullworld", playerId, text, Run);
    return 1;
}

static void OnPlayerConnect(int32_t playerId)
{
    if (playerId == 0)
        GivePersonalCheckpoints();
}

static uint8_t OnPlayerMessage(int32_t playerId, const char* text)
{
    s_pFuncs->LogMessage("[fullworld-event] chat %d %s", (int)playerId, text);
    return 1;
}

static void OnPickupPicked(int32_t pickupId, int32_t playerId)
{
    s_pFuncs->LogMessage("[fullworld-event] picked %d %d", (int)pickupId, (int)playerId);
}

static void OnPlayerEnterVehicle(int32_t playerId, int32_t vehicleId, int32_t seat)
{
    s_pFuncs->LogMessage("[fullworld-event] enter %d %d %d", (int)playerId, (int)vehicleId, (int)seat);
}

static void OnPlayerExitVehicle(int32_t playerId, int32_t vehicleId)
{
    s_pFuncs->LogMessage("[fullworld-event] exit %d %d", (int)playerId, (int)vehicleId);
}

static void OnObjectShot(int32_t objectId, int32_t playerId, int32_t weaponId)
{
    s_pFuncs->LogMessage("[fullworld-event] shot %d %d %d", (int)objectId, (int)playerId, (int)weaponId);
}

static void OnObjectTouched(int32_t objectId, int32_t playerId)
{
    s_pFuncs->LogMessage("[fullworld-event] touch %d %d", (int)objectId, (int)playerId);
}

static void OnCheckpointEntered(int32_t checkpointId, int32_t playerId)
{
    s_pFuncs->LogMessage("[fullworld-event] entered %d %d", (int)checkpointId, (int)playerId);
}

static void OnCheckpointExited(int32_t checkpointId, int32_t playerId)
{
    s_pFuncs->LogMessage("[fullworld-event] exited %d %d", (int)checkpointId, (int)playerId);
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnServerFrame = OnServerFrame;
    pCallbacks->OnPlayerCommand = OnPlayerCommand;
    pCallbacks->OnPlayerConnect = OnPlayerConnect;
    pCallbacks->OnPlayerMessage = OnPlayerMessage;
    pCallbacks->OnPickupPicked = OnPickupPicked;
    pCallbacks->OnPlayerEnterVehicle = OnPlayerEnterVehicle;
    pCallbacks->OnPlayerExitVehicle = OnPlayerExitVehicle;
    pCallbacks->OnObjectShot = OnObjectShot;
    pCallbacks->OnObjectTouched = OnObjectTouched;
    pCallbacks->OnCheckpointEntered = OnCheckpointEntered;
    pCallbacks->OnCheckpointExited = OnCheckpointExited;
    return 1;
}
