/* The relay benchmark's plugin: vehicles standing in the world, and the server's performance reports
 * written to the log. Its settings come from "benchvehicles.cfg" in the server's working folder,
 * "key value" lines:
 *   vehicles N       how many vehicles to create at start-up (default 0)
 *   near N           of them, the first N stand in a ring around the centre (default 0); the rest on
 *                    an even grid over the world
 *   centre X Y Z     the cluster's centre
 *   radius R         the ring's radius
 *   model M          the model of every vehicle (default 131, a vehicle with doors)
 * It logs "[benchvehicles] created C of N" after the start-up, and for each performance report
 * "[benchvehicles] perf T0 T1 ... " with each slot's microseconds over the report's span. */
#include "plugin/DruxPlugin.h"
#include "TestPluginConfig.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Inside the world box with a margin, so no vehicle starts out of bounds. */
#define GRID_MIN_X -2200.0f
#define GRID_MAX_X 1400.0f
#define GRID_MIN_Y -1800.0f
#define GRID_MAX_Y 1800.0f
#define GRID_Z 10.0f

static PluginFuncs* s_pFuncs;
static int s_nVehicles;
static int s_nNear;
static int s_nModel = 131;
static float s_fCentre[3] = {-657.786f, 762.576f, 11.601f};
static float s_fRadius = 50.0f;

static void OnConfigLine(const char* szKey, const char* szValue)
{
    if (strcmp(szKey, "vehicles") == 0)
        s_nVehicles = atoi(szValue);
    else if (strcmp(szKey, "near") == 0)
        s_nNear = atoi(szValue);
    else if (strcmp(szKey, "model") == 0)
        s_nModel = atoi(szValue);
    else if (strcmp(szKey, "radius") == 0)
        s_fRadius = strtof(szValue, NULL);
    else if (strcmp(szKey, "centre") == 0)
        sscanf(szValue, "%f %f %f", &s_fCentre[0], &s_fCentre[1], &s_fCentre[2]);
}

static int CreateAt(float x, float y, float z, float fAngle)
{
    return s_pFuncs->CreateVehicle(s_nModel, 1, x, y, z, fAngle, 1, 1) > 0;
}

static uint8_t OnServerInitialise(void)
{
    int nCreated = 0;
    int nNear = s_nNear < s_nVehicles ? s_nNear : s_nVehicles;
    int nFar = s_nVehicles - nNear;
    int nSide = 1;
    while (nSide * nSide < nFar)
        ++nSide;
    for (int i = 0; i < nNear; ++i)
    {
        float fAngle = 6.2831853f * (float)i / (float)nNear;
        nCreated += CreateAt(s_fCentre[0] + s_fRadius * cosf(fAngle), s_fCentre[1] + s_fRadius * sinf(fAngle),
                             s_fCentre[2], fAngle);
    }
    for (int i = 0; i < nFar; ++i)
    {
        float fX = GRID_MIN_X + (GRID_MAX_X - GRID_MIN_X) * ((float)(i % nSide) + 0.5f) / (float)nSide;
        float fY = GRID_MIN_Y + (GRID_MAX_Y - GRID_MIN_Y) * ((float)(i / nSide) + 0.5f) / (float)nSide;
        nCreated += CreateAt(fX, fY, GRID_Z, 0.0f);
    }
    s_pFuncs->LogMessage("[benchvehicles] created %d of %d", nCreated, s_nVehicles);
    return 1;
}

static void OnServerPerformanceReport(int32_t count, const char** descriptions, uint64_t* timesMicroseconds)
{
    char szLine[512];
    size_t nUsed = (size_t)snprintf(szLine, sizeof(szLine), "[benchvehicles] perf");
    (void)descriptions;
    for (int32_t i = 0; i < count && nUsed < sizeof(szLine); ++i)
        nUsed += (size_t)snprintf(szLine + nUsed, sizeof(szLine) - nUsed, " %llu",
                                  (unsigned long long)timesMicroseconds[i]);
    s_pFuncs->LogMessage("%s", szLine);
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = pFuncs;
    ReadTestPluginConfig("benchvehicles.cfg", OnConfigLine);
    pInfo->apiMajorVersion = DRUX_PLUGIN_API_MAJOR;
    pInfo->apiMinorVersion = DRUX_PLUGIN_API_MINOR;
    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnServerPerformanceReport = OnServerPerformanceReport;
    return 1;
}
