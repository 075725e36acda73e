/* The soak run's plugin: objects, pickups that come back a while after each pick, and checkpoints
 * lying where the bots move, some objects moving to and fro; and a tally of what the server told it
 * (picks, joins, leaves by reason, spawns, deaths, vehicle entries), logged every 10 s. Its settings
 * come from "soakworld.cfg" in the server's working folder, "key value" lines:
 *   objects N        objects to create at start-up (default 0)
 *   pickups N        pickups (default 0); each third gives money, health or a weapon when picked
 *   respawn_ms MS    how long a picked pickup stays hidden (default 5000)
 *   checkpoints N    checkpoints for everybody (default 0)
 *   moving N         of the objects, the first N move (default 0)
 *   move_ms MS       how long each move takes (default 4000)
 *   centre X Y Z     the middle of the disc they are spread over
 *   radius R         the disc's radius
 * It logs "[soakworld] created O P C" after the start-up and
 * "[soakworld] tally picks P connects C disconnects T Q K X H spawns S deaths D entries E" (the
 * disconnects by reason: timed out, quit, kicked or banned, crashed, cheating). */
#include "plugin/DruxPlugin.h"
#include "TestPluginConfig.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_MOVING 3000
#define MOVE_DISTANCE 10.0f
#define GOLDEN_ANGLE 2.3999632f
#define WORLD 1
#define OBJECT_MODEL 380
#define TALLY_SECONDS 10.0
#define REASONS 5

typedef struct
{
    int nId;
    float fX, fY, fZ;
    int bAway;
    double dNextDue;
} SMover;

static PluginFuncs* s_pFuncs;
static int s_nObjects;
static int s_nPickups;
static int s_nRespawnMs = 5000;
static int s_nCheckpoints;
static int s_nMoving;
static int s_nMoveMs = 4000;
static float s_fCentre[3] = {-657.786f, 762.576f, 11.601f};
static float s_fRadius = 50.0f;
static SMover s_Movers[MAX_MOVING];
static int s_nMovers;
static double s_dClock;
static double s_dNextTally = TALLY_SECONDS;

static unsigned long s_nPicks;
static unsigned long s_nConnects;
static unsigned long s_nDisconnects[REASONS];
static unsigned long s_nSpawns;
static unsigned long s_nDeaths;
static unsigned long s_nEntries;

static void OnConfigLine(const char* szKey, const char* szValue)
{
    if (strcmp(szKey, "objects") == 0)
        s_nObjects = atoi(szValue);
    else if (strcmp(szKey, "pickups") == 0)
        s_nPickups = atoi(szValue);
    else if (strcmp(szKey, "respawn_ms") == 0)
        s_nRespawnMs = atoi(szValue);
    else if (strcmp(szKey, "checkpoints") == 0)
        s_nCheckpoints = atoi(szValue);
    else if (strcmp(szKey, "moving") == 0)
        s_nMoving = atoi(szValue);
    else if (strcmp(szKey, "move_ms") == 0)
        s_nMoveMs = atoi(szValue);
    else if (strcmp(szKey, "radius") == 0)
        s_fRadius = strtof(szValue, NULL);
    else if (strcmp(szKey, "centre") == 0)
        sscanf(szValue, "%f %f %f", &s_fCentre[0], &s_fCentre[1], &s_fCentre[2]);
}

/* The i-th of n points spread evenly over the disc, each kind turned so no two share a place. */
static void PlaceOnDisc(int i, int n, float fTurn, float* pX, float* pY)
{
    float fDistance = s_fRadius * sqrtf(((float)i + 0.5f) / (float)n);
    float fAngle = GOLDEN_ANGLE * (float)i + fTurn;
    *pX = s_fCentre[0] + fDistance * cosf(fAngle);
    *pY = s_fCentre[1] + fDistance * sinf(fAngle);
}

static void AddMover(int nId, float fX, float fY)
{
    SMover* pMover = &s_Movers[s_nMovers];
    pMover->nId = nId;
    pMover->fX = fX;
    pMover->fY = fY;
    pMover->fZ = s_fCentre[2];
    pMover->bAway = 0;
    pMover->dNextDue = (double)s_nMoveMs / 1000.0 * (double)s_nMovers / (double)s_nMoving;
    ++s_nMovers;
}

static int CreateObjects(void)
{
    int nCreated = 0;
    for (int i = 0; i < s_nObjects; ++i)
    {
        float fX, fY;
        PlaceOnDisc(i, s_nObjects, 0.0f, &fX, &fY);
        int32_t nId = s_pFuncs->CreateObject(OBJECT_MODEL, WORLD, fX, fY, s_fCentre[2], 255);
        if (nId < 0)
            continue;
        ++nCreated;
        if (s_nMovers < s_nMoving && s_nMovers < MAX_MOVING)
            AddMover(nId, fX, fY);
    }
    return nCreated;
}

/* Money, health and a weapon with ammunition, in turn; every one hides for the respawn time. */
static int CreatePickups(void)
{
    static const int32_t MODELS[3] = {337, 366, 270};
    int nCreated = 0;
    for (int i = 0; i < s_nPickups; ++i)
    {
        float fX, fY;
        PlaceOnDisc(i, s_nPickups, 2.0f, &fX, &fY);
        int32_t nId = s_pFuncs->CreatePickup(MODELS[i % 3], WORLD, 10, fX, fY, s_fCentre[2], 255, 1);
        if (nId < 0)
            continue;
        s_pFuncs->SetPickupAutoTimer(nId, (uint32_t)s_nRespawnMs);
        ++nCreated;
    }
    return nCreated;
}

static int CreateCheckpoints(void)
{
    int nCreated = 0;
    for (int i = 0; i < s_nCheckpoints; ++i)
    {
        float fX, fY;
        PlaceOnDisc(i, s_nCheckpoints, 4.0f, &fX, &fY);
        nCreated += s_pFuncs->CreateCheckpoint(-1, WORLD, 1, fX, fY, s_fCentre[2], 255, 0, 0, 255, 2.0f) >= 0;
    }
    return nCreated;
}

static uint8_t OnServerInitialise(void)
{
    int nObjects = CreateObjects();
    int nPickups = CreatePickups();
    int nCheckpoints = CreateCheckpoints();
    s_pFuncs->LogMessage("[soakworld] created %d %d %d", nObjects, nPickups, nCheckpoints);
    return 1;
}

static void MoveObjects(void)
{
    for (int i = 0; i < s_nMovers; ++i)
    {
        SMover* pMover = &s_Movers[i];
        if (s_dClock < pMover->dNextDue)
            continue;
        pMover->bAway = !pMover->bAway;
        float fX = pMover->bAway ? pMover->fX + MOVE_DISTANCE : pMover->fX;
        s_pFuncs->MoveObjectTo(pMover->nId, fX, pMover->fY, pMover->fZ, s_nMoveMs);
        pMover->dNextDue += (double)s_nMoveMs / 1000.0;
        /* A long stall would otherwise start every missed move at once. */
        if (pMover->dNextDue < s_dClock)
            pMover->dNextDue = s_dClock + (double)s_nMoveMs / 1000.0;
    }
}

static void OnServerFrame(float fElapsedSeconds)
{
    s_dClock += fElapsedSeconds;
    MoveObjects();
    if (s_dClock < s_dNextTally)
        return;
    s_dNextTally += TALLY_SECONDS;
    s_pFuncs->LogMessage("[soakworld] tally picks %lu connects %lu disconnects %lu %lu %lu %lu %lu spawns %lu "
                         "deaths %lu entries %lu",
                         s_nPicks, s_nConnects, s_nDisconnects[0], s_nDisconnects[1], s_nDisconnects[2],
                         s_nDisconnects[3], s_nDisconnects[4], s_nSpawns, s_nDeaths, s_nEntries);
}

static void OnPickupPicked(int32_t nPickupId, int32_t nPlayerId)
{
    (void)nPickupId;
    (void)nPlayerId;
    ++s_nPicks;
}

static void OnPlayerConnect(int32_t nPlayerId)
{
    (void)nPlayerId;
    ++s_nConnects;
}

static void OnPlayerDisconnect(int32_t nPlayerId, uint8_t byReason)
{
    (void)nPlayerId;
    if (byReason < REASONS)
        ++s_nDisconnects[byReason];
}

static void OnPlayerSpawn(int32_t nPlayerId)
{
    (void)nPlayerId;
    ++s_nSpawns;
}

static void OnPlayerDeath(int32_t nPlayerId, int32_t nKillerId, int32_t nReason, int32_t nBodyPart)
{
    (void)nPlayerId;
    (void)nKillerId;
    (void)nReason;
    (void)nBodyPart;
    ++s_nDeaths;
}

static void OnPlayerEnterVehicle(int32_t nPlayerId, int32_t nVehicleId, int32_t nSeat)
{
    (void)nPlayerId;
    (void)nVehicleId;
    (void)nSeat;
    ++s_nEntries;
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = pFuncs;
    ReadTestPluginConfig("soakworld.cfg", OnConfigLine);
    if (s_nMoveMs < 1)
        s_nMoveMs = 1;
    if (s_nRespawnMs < 1)
        s_nRespawnMs = 1;
    pInfo->apiMajorVersion = DRUX_PLUGIN_API_MAJOR;
    pInfo->apiMinorVersion = DRUX_PLUGIN_API_MINOR;
    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnServerFrame = OnServerFrame;
    pCallbacks->OnPickupPicked = OnPickupPicked;
    pCallbacks->OnPlayerConnect = OnPlayerConnect;
    pCallbacks->OnPlayerDisconnect = OnPlayerDisconnect;
    pCallbacks->OnPlayerSpawn = OnPlayerSpawn;
    pCallbacks->OnPlayerDeath = OnPlayerDeath;
    pCallbacks->OnPlayerEnterVehicle = OnPlayerEnterVehicle;
    return 1;
}
