/* What the benchmarks' entity plugins (BenchEntities.c, SoakWorld.c) share: objects, pickups and
 * checkpoints spread over a disc where the bots move, the first objects moving to and fro. The settings
 * come from "key value" lines of the plugin's configuration file:
 *   objects N        objects to create at start-up (default 0)
 *   pickups N        pickups (default 0)
 *   checkpoints N    checkpoints for everybody (default 0)
 *   moving N         of the objects, the first N move (default 0)
 *   move_ms MS       how long each move takes; the next starts when it ends (default 4000)
 *   centre X Y Z     the middle of the disc they are spread over
 *   radius R         the disc's radius
 * The entities lie evenly over the disc (a sunflower pattern, the same every run), in world 1. A moving
 * object travels 10 units east and back; the moves of different objects start at different times, so
 * the stream of move messages stays even. Each plugin includes this once; it creates its own pickups. */
#ifndef DRUX_BENCH_DISC_H
#define DRUX_BENCH_DISC_H

#include "plugin/DruxPlugin.h"
#include "TestPluginConfig.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define DISC_MAX_MOVING 3000
#define DISC_MOVE_DISTANCE 10.0f
#define DISC_GOLDEN_ANGLE 2.3999632f
#define DISC_WORLD 1
#define DISC_OBJECT_MODEL 380

typedef struct
{
    int nObjects;
    int nPickups;
    int nCheckpoints;
    int nMoving;
    int nMoveMs;
    float fCentre[3];
    float fRadius;
} SDiscSettings;

typedef struct
{
    int nId;
    float fX, fY, fZ;
    int bAway;       /* the move under way goes east */
    double dNextDue; /* seconds since the start-up when the next move starts */
} SDiscMover;

static SDiscSettings s_Disc = {0, 0, 0, 0, 4000, {-657.786f, 762.576f, 11.601f}, 50.0f};
static SDiscMover s_DiscMovers[DISC_MAX_MOVING];
static int s_nDiscMovers;
static TestPluginConfigLineFn s_pfnDiscOtherLine;

static void DiscConfigLine(const char* szKey, const char* szValue)
{
    if (strcmp(szKey, "objects") == 0)
        s_Disc.nObjects = atoi(szValue);
    else if (strcmp(szKey, "pickups") == 0)
        s_Disc.nPickups = atoi(szValue);
    else if (strcmp(szKey, "checkpoints") == 0)
        s_Disc.nCheckpoints = atoi(szValue);
    else if (strcmp(szKey, "moving") == 0)
        s_Disc.nMoving = atoi(szValue);
    else if (strcmp(szKey, "move_ms") == 0)
        s_Disc.nMoveMs = atoi(szValue);
    else if (strcmp(szKey, "radius") == 0)
        s_Disc.fRadius = strtof(szValue, NULL);
    else if (strcmp(szKey, "centre") == 0)
        sscanf(szValue, "%f %f %f", &s_Disc.fCentre[0], &s_Disc.fCentre[1], &s_Disc.fCentre[2]);
    else if (s_pfnDiscOtherLine)
        s_pfnDiscOtherLine(szKey, szValue);
}

/* Reads the file's common keys into s_Disc; the lines with other keys go to pfnOtherLine (may be NULL). */
static void ReadDiscConfig(const char* szPath, TestPluginConfigLineFn pfnOtherLine)
{
    s_pfnDiscOtherLine = pfnOtherLine;
    ReadTestPluginConfig(szPath, DiscConfigLine);
    s_pfnDiscOtherLine = NULL;
    if (s_Disc.nMoveMs < 1)
        s_Disc.nMoveMs = 1;
}

/* The i-th of n points spread evenly over the disc; the kinds are offset from each other (fTurn) so that
 * no two entities share a place. */
static void PlaceOnDisc(int i, int n, float fTurn, float* pX, float* pY)
{
    float fDistance = s_Disc.fRadius * sqrtf(((float)i + 0.5f) / (float)n);
    float fAngle = DISC_GOLDEN_ANGLE * (float)i + fTurn;
    *pX = s_Disc.fCentre[0] + fDistance * cosf(fAngle);
    *pY = s_Disc.fCentre[1] + fDistance * sinf(fAngle);
}

static void AddDiscMover(int nId, float fX, float fY)
{
    SDiscMover* pMover = &s_DiscMovers[s_nDiscMovers];
    pMover->nId = nId;
    pMover->fX = fX;
    pMover->fY = fY;
    pMover->fZ = s_Disc.fCentre[2];
    pMover->bAway = 0;
    pMover->dNextDue = (double)s_Disc.nMoveMs / 1000.0 * (double)s_nDiscMovers / (double)s_Disc.nMoving;
    ++s_nDiscMovers;
}

/* The objects, the first nMoving of those created becoming movers; returns how many were created. */
static int CreateDiscObjects(PluginFuncs* pFuncs)
{
    int nCreated = 0;
    for (int i = 0; i < s_Disc.nObjects; ++i)
    {
        float fX, fY;
        PlaceOnDisc(i, s_Disc.nObjects, 0.0f, &fX, &fY);
        int32_t nId = pFuncs->CreateObject(DISC_OBJECT_MODEL, DISC_WORLD, fX, fY, s_Disc.fCentre[2], 255);
        if (nId < 0)
            continue;
        ++nCreated;
        if (s_nDiscMovers < s_Disc.nMoving && s_nDiscMovers < DISC_MAX_MOVING)
            AddDiscMover(nId, fX, fY);
    }
    return nCreated;
}

static int CreateDiscCheckpoints(PluginFuncs* pFuncs)
{
    int nCreated = 0;
    for (int i = 0; i < s_Disc.nCheckpoints; ++i)
    {
        float fX, fY;
        PlaceOnDisc(i, s_Disc.nCheckpoints, 4.0f, &fX, &fY);
        nCreated +=
            pFuncs->CreateCheckpoint(-1, DISC_WORLD, 1, fX, fY, s_Disc.fCentre[2], 255, 0, 0, 255, 2.0f) >= 0;
    }
    return nCreated;
}

/* Starts the moves that are due by dClock, seconds since the start-up. */
static void MoveDiscObjects(PluginFuncs* pFuncs, double dClock)
{
    for (int i = 0; i < s_nDiscMovers; ++i)
    {
        SDiscMover* pMover = &s_DiscMovers[i];
        if (dClock < pMover->dNextDue)
            continue;
        pMover->bAway = !pMover->bAway;
        float fX = pMover->bAway ? pMover->fX + DISC_MOVE_DISTANCE : pMover->fX;
        pFuncs->MoveObjectTo(pMover->nId, fX, pMover->fY, pMover->fZ, s_Disc.nMoveMs);
        pMover->dNextDue += (double)s_Disc.nMoveMs / 1000.0;
        /* A long stall would otherwise start every missed move at once. */
        if (pMover->dNextDue < dClock)
            pMover->dNextDue = dClock + (double)s_Disc.nMoveMs / 1000.0;
    }
}

#endif
