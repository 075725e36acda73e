/* The relay benchmark's second plugin: objects, pickups and checkpoints lying where the bots move, and
 * some of the objects moving to and fro all the time. Its settings come from "benchentities.cfg" in the
 * server's working folder, "key value" lines:
 *   objects N        objects to create at start-up (default 0)
 *   pickups N        pickups (default 0)
 *   checkpoints N    checkpoints for everybody (default 0)
 *   moving N         of the objects, the first N move (default 0)
 *   move_ms MS       how long each move takes; the next starts when it ends (default 4000)
 *   centre X Y Z     the middle of the disc they are spread over
 *   radius R         the disc's radius
 * The entities lie evenly over the disc (a sunflower pattern, the same every run), in world 1. A moving
 * object travels 10 units east and back; the moves of different objects start at different times, so
 * the stream of move messages stays even. It logs "[benchentities] created O P C" (the objects, pickups
 * and checkpoints it got) after the start-up. */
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
#define PICKUP_MODEL 366

typedef struct
{
    int nId;
    float fX, fY, fZ;
    int bAway;       /* the move under way goes east */
    double dNextDue; /* seconds since the start-up when the next move starts */
} SMover;

static PluginFuncs* s_pFuncs;
static int s_nObjects;
static int s_nPickups;
static int s_nCheckpoints;
static int s_nMoving;
static int s_nMoveMs = 4000;
static float s_fCentre[3] = {-657.786f, 762.576f, 11.601f};
static float s_fRadius = 50.0f;
static SMover s_Movers[MAX_MOVING];
static int s_nMovers;
static double s_dClock;

static void OnConfigLine(const char* szKey, const char* szValue)
{
    if (strcmp(szKey, "objects") == 0)
        s_nObjects = atoi(szValue);
    else if (strcmp(szKey, "pickups") == 0)
        s_nPickups = atoi(szValue);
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

/* The i-th of n points spread evenly over the disc; the kinds are offset from each other so that no two
 * entities share a place. */
static void PlaceOnDisc(int i, int n, float fTurn, float* pX, float* pY)
{
    float fDistance = s_fRadius * sqrtf(((float)i + 0.5f) / (float)n);
    float fAngle = GOLDEN_ANGLE * (float)i + fTurn;
    *pX = s_fCentre[0] + fDistance * cosf(fAngle);
    *pY = s_fCentre[1] + fDistance * sinf(fAngle);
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
    }
    return nCreated;
}

static int CreatePickups(void)
{
    int nCreated = 0;
    for (int i = 0; i < s_nPickups; ++i)
    {
        float fX, fY;
        PlaceOnDisc(i, s_nPickups, 2.0f, &fX, &fY);
        nCreated += s_pFuncs->CreatePickup(PICKUP_MODEL, WORLD, 1, fX, fY, s_fCentre[2], 255, 1) >= 0;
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
    s_pFuncs->LogMessage("[benchentities] created %d %d %d", nObjects, nPickups, nCheckpoints);
    return 1;
}

static void OnServerFrame(float fElapsedSeconds)
{
    s_dClock += fElapsedSeconds;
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

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = pFuncs;
    ReadTestPluginConfig("benchentities.cfg", OnConfigLine);
    if (s_nMoveMs < 1)
        s_nMoveMs = 1;
    pInfo->apiMajorVersion = DRUX_PLUGIN_API_MAJOR;
    pInfo->apiMinorVersion = DRUX_PLUGIN_API_MINOR;
    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnServerFrame = OnServerFrame;
    return 1;
}
