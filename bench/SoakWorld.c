/* The soak run's plugin: objects, pickups that come back a while after each pick, and checkpoints
 * lying where the bots move, some objects moving to and fro (BenchDisc.h); and a tally of what the
 * server told it (picks, joins, leaves by reason, spawns, deaths, vehicle entries), logged every 10 s.
 * Its settings come from "soakworld.cfg" in the server's working folder: the "key value" lines
 * BenchDisc.h reads, and one of its own:
 *   respawn_ms MS    how long a picked pickup stays hidden (default 5000)
 * Each third pickup gives money, health or a weapon when picked.
 * It logs "[soakworld] created O P C" after the start-up and
 * "[soakworld] tally picks P connects C disconnects T Q K X H spawns S deaths D entries E" (the
 * disconnects by reason: timed out, quit, kicked or banned, crashed, cheating). */
#include "BenchDisc.h"

#define TALLY_SECONDS 10.0
#define REASONS 5

static PluginFuncs* s_pFuncs;
static int s_nRespawnMs = 5000;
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
    if (strcmp(szKey, "respawn_ms") == 0)
        s_nRespawnMs = atoi(szValue);
}

/* Money, health and a weapon with ammunition, in turn; every one hides for the respawn time. */
static int CreatePickups(void)
{
    static const int32_t MODELS[3] = {337, 366, 270};
    int nCreated = 0;
    for (int i = 0; i < s_Disc.nPickups; ++i)
    {
        float fX, fY;
        PlaceOnDisc(i, s_Disc.nPickups, 2.0f, &fX, &fY);
        int32_t nId = s_pFuncs->CreatePickup(MODELS[i % 3], DISC_WORLD, 10, fX, fY, s_Disc.fCentre[2], 255, 1);
        if (nId < 0)
            continue;
        s_pFuncs->SetPickupAutoTimer(nId, (uint32_t)s_nRespawnMs);
        ++nCreated;
    }
    return nCreated;
}

static uint8_t OnServerInitialise(void)
{
    int nObjects = CreateDiscObjects(s_pFuncs);
    int nPickups = CreatePickups();
    int nCheckpoints = CreateDiscCheckpoints(s_pFuncs);
    s_pFuncs->LogMessage("[soakworld] created %d %d %d", nObjects, nPickups, nCheckpoints);
    return 1;
}

static void OnServerFrame(float fElapsedSeconds)
{
    s_dClock += fElapsedSeconds;
    MoveDiscObjects(s_pFuncs, s_dClock);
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
    ReadDiscConfig("soakworld.cfg", OnConfigLine);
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
