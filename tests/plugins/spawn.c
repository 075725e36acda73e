/* A test plugin for class selection, spawning, death and spectating. Its start-up comes from
 * "spawn.cfg" in the server's working folder; each line is "key value":
 *   class T C S X Y Z A W1 A1 W2 A2 W3 A3   AddPlayerClass in OnServerInitialise (C in hex)
 *   veto 1                                  OnPlayerRequestSpawn refuses every spawn
 *   kickon EVENT NAME                       KickPlayer(player) inside that callback when the player
 *                                           has the name: requestclass, requestspawn, spawn, death,
 *                                           spectate or statechange
 * Later commands come from "spawn.cmd": read and removed in the first frame that finds it, its lines
 * run in order:
 *   spawn P        ForcePlayerSpawn(P)              logs "[spawn] spawn P -> CODE"
 *   select P       ForcePlayerSelect(P)             logs "[spawn] select P -> CODE"
 *   spectate P T   SetPlayerSpectateTarget(P, T)    logs "[spawn] spectate P T -> CODE"
 * then "[spawn] commands done". The callbacks log "[spawn] OnPlayerRequestClass P C",
 * "[spawn] OnPlayerRequestSpawn P", "[spawn] OnPlayerSpawn P", "[spawn] OnPlayerDeath P K R B" and
 * "[spawn] OnPlayerSpectate P T". */
#include "plugin/DruxPlugin.h"
#include "TestPlugin.h"
#include "TestPluginConfig.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_CLASSES 8

typedef struct
{
    int nTeam, nSkin;
    unsigned dwColour;
    float fX, fY, fZ, fAngle;
    int nWeapons[3], nAmmo[3];
} SpawnClass;

static PluginFuncs* s_pFuncs;
static SpawnClass s_Classes[MAX_CLASSES];
static int s_nClasses;
static int s_bVeto;
static char s_szKickOn[32];
static char s_szKickName[32];

static void OnConfigLine(const char* szKey, const char* szValue)
{
    if (strcmp(szKey, "class") == 0 && s_nClasses < MAX_CLASSES)
    {
        SpawnClass* p = &s_Classes[s_nClasses];
        if (sscanf(szValue, "%d %x %d %f %f %f %f %d %d %d %d %d %d", &p->nTeam, &p->dwColour, &p->nSkin, &p->fX,
                   &p->fY, &p->fZ, &p->fAngle, &p->nWeapons[0], &p->nAmmo[0], &p->nWeapons[1], &p->nAmmo[1],
                   &p->nWeapons[2], &p->nAmmo[2]) == 13)
            ++s_nClasses;
    }
    else if (strcmp(szKey, "veto") == 0)
        sscanf(szValue, "%d", &s_bVeto);
    else if (strcmp(szKey, "kickon") == 0)
        sscanf(szValue, "%31s %31s", s_szKickOn, s_szKickName);
}

static void KickIf(const char* szEvent, int32_t playerId)
{
    char szName[32] = "";
    if (strcmp(s_szKickOn, szEvent) != 0 || s_pFuncs->GetPlayerName(playerId, szName, sizeof(szName)) != 0 ||
        strcmp(szName, s_szKickName) != 0)
        return;
    s_pFuncs->LogMessage("[spawn] kick %d in %s -> %u", (int)playerId, szEvent,
                         (unsigned)s_pFuncs->KickPlayer(playerId));
}

static void RunCommand(const char* szCommand)
{
    char szName[16];
    int nPlayer = 0, nTarget = 0;
    int nArgs = sscanf(szCommand, "%15s %d %d", szName, &nPlayer, &nTarget);
    if (nArgs >= 2 && strcmp(szName, "spawn") == 0)
        s_pFuncs->LogMessage("[spawn] spawn %d -> %u", nPlayer, (unsigned)s_pFuncs->ForcePlayerSpawn(nPlayer));
    else if (nArgs >= 2 && strcmp(szName, "select") == 0)
        s_pFuncs->LogMessage("[spawn] select %d -> %u", nPlayer, (unsigned)s_pFuncs->ForcePlayerSelect(nPlayer));
    else if (nArgs >= 3 && strcmp(szName, "spectate") == 0)
        s_pFuncs->LogMessage("[spawn] spectate %d %d -> %u", nPlayer, nTarget,
                             (unsigned)s_pFuncs->SetPlayerSpectateTarget(nPlayer, nTarget));
}

static uint8_t OnServerInitialise(void)
{
    for (int i = 0; i < s_nClasses; ++i)
    {
        const SpawnClass* p = &s_Classes[i];
        int32_t nIndex = s_pFuncs->AddPlayerClass(p->nTeam, p->dwColour, p->nSkin, p->fX, p->fY, p->fZ, p->fAngle,
                                                  p->nWeapons[0], p->nAmmo[0], p->nWeapons[1], p->nAmmo[1],
                                                  p->nWeapons[2], p->nAmmo[2]);
        s_pFuncs->LogMessage("[spawn] class %d -> %d", i, (int)nIndex);
    }
    return 1;
}

static void OnServerFrame(float elapsedSeconds)
{
    (void)elapsedSeconds;
    RunTestCommandFile(s_pFuncs, "spawn", RunCommand);
}

static uint8_t OnPlayerRequestClass(int32_t playerId, int32_t classIndex)
{
    s_pFuncs->LogMessage("[spawn] OnPlayerRequestClass %d %d", (int)playerId, (int)classIndex);
    KickIf("requestclass", playerId);
    return 1;
}

static uint8_t OnPlayerRequestSpawn(int32_t playerId)
{
    s_pFuncs->LogMessage("[spawn] OnPlayerRequestSpawn %d", (int)playerId);
    KickIf("requestspawn", playerId);
    return s_bVeto ? 0 : 1;
}

static void OnPlayerSpawn(int32_t playerId)
{
    s_pFuncs->LogMessage("[spawn] OnPlayerSpawn %d", (int)playerId);
    KickIf("spawn", playerId);
}

static void OnPlayerDeath(int32_t playerId, int32_t killerId, int32_t reason, int32_t bodyPart)
{
    s_pFuncs->LogMessage("[spawn] OnPlayerDeath %d %d %d %d", (int)playerId, (int)killerId, (int)reason,
                         (int)bodyPart);
    KickIf("death", playerId);
}

static void OnPlayerSpectate(int32_t playerId, int32_t targetId)
{
    s_pFuncs->LogMessage("[spawn] OnPlayerSpectate %d %d", (int)playerId, (int)targetId);
    KickIf("spectate", playerId);
}

static void OnPlayerStateChange(int32_t playerId, int32_t oldState, int32_t newState)
{
    (void)oldState;
    (void)newState;
    KickIf("statechange", playerId);
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    ReadTestPluginConfig("spawn.cfg", OnConfigLine);
    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnServerFrame = OnServerFrame;
    pCallbacks->OnPlayerRequestClass = OnPlayerRequestClass;
    pCallbacks->OnPlayerRequestSpawn = OnPlayerRequestSpawn;
    pCallbacks->OnPlayerSpawn = OnPlayerSpawn;
    pCallbacks->OnPlayerDeath = OnPlayerDeath;
    pCallbacks->OnPlayerSpectate = OnPlayerSpectate;
    pCallbacks->OnPlayerStateChange = OnPlayerStateChange;
    return 1;
}
