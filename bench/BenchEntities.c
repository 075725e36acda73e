/* The relay benchmark's second plugin: objects, pickups and checkpoints lying where the bots move, and
 * some of the objects moving to and fro all the time (BenchDisc.h). Its settings come from
 * "benchentities.cfg" in the server's working folder, the "key value" lines BenchDisc.h reads.
 * It logs "[benchentities] created O P C" (the objects, pickups and checkpoints it got) after the
 * start-up. */
#include "BenchDisc.h"

#define PICKUP_MODEL 366

static PluginFuncs* s_pFuncs;
static double s_dClock;

static int CreatePickups(void)
{
    int nCreated = 0;
    for (int i = 0; i < s_Disc.nPickups; ++i)
    {
        float fX, fY;
        PlaceOnDisc(i, s_Disc.nPickups, 2.0f, &fX, &fY);
        nCreated +=
            s_pFuncs->CreatePickup(PICKUP_MODEL, DISC_WORLD, 1, fX, fY, s_Disc.fCentre[2], 255, 1) >= 0;
    }
    return nCreated;
}

static uint8_t OnServerInitialise(void)
{
    int nObjects = CreateDiscObjects(s_pFuncs);
    int nPickups = CreatePickups();
    int nCheckpoints = CreateDiscCheckpoints(s_pFuncs);
    s_pFuncs->LogMessage("[benchentities] created %d %d %d", nObjects, nPickups, nCheckpoints);
    return 1;
}

static void OnServerFrame(float fElapsedSeconds)
{
    s_dClock += fElapsedSeconds;
    MoveDiscObjects(s_pFuncs, s_dClock);
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = pFuncs;
    ReadDiscConfig("benchentities.cfg", NULL);
    pInfo->apiMajorVersion = DRUX_PLUGIN_API_MAJOR;
    pInfo->apiMinorVersion = DRUX_PLUGIN_API_MINOR;
    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnServerFrame = OnServerFrame;
    return 1;
}
