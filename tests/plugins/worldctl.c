/* A test plugin that changes the world through the function table. Its behaviour comes from
 * "worldctl.cfg" in the server's working folder; each line is "key value":
 *   timerate N        SetWorldTimeRate(N) in OnServerInitialise
 *   init_option N V   SetServerOption(N, V) in OnServerInitialise
 *   connect_option N  SetServerOption(N, 1) when a player connects
 *   connect_data T    SendClientData(-1, T, strlen(T)) when a player connects
 *   connect_name T    SetServerName(T) when a player connects
 *   connect_sound W S PlayWorldSound(W, S, NaN, 0, 0) when a player connects: heard everywhere
 * Each call's result is logged as "[worldctl] NAME -> CODE". */
#include "plugin/DruxPlugin.h"
#include "TestPlugin.h"
#include "TestPluginConfig.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

static PluginFuncs* s_pFuncs;
static int s_nTimeRate = -1;
static int s_nConnectOption = -1;
static int s_nInitOption = -1;
static int s_nInitOptionValue;
static char s_szConnectData[64];
static char s_szConnectName[64];
static int s_nSoundWorld = -1;
static int s_nSound;

static void OnConfigLine(const char* szKey, const char* szValue)
{
    if (strcmp(szKey, "init_option") == 0)
        sscanf(szValue, "%d %d", &s_nInitOption, &s_nInitOptionValue);
    else if (strcmp(szKey, "timerate") == 0)
        sscanf(szValue, "%d", &s_nTimeRate);
    else if (strcmp(szKey, "connect_option") == 0)
        sscanf(szValue, "%d", &s_nConnectOption);
    else if (strcmp(szKey, "connect_data") == 0)
        sscanf(szValue, "%63s", s_szConnectData);
    else if (strcmp(szKey, "connect_sound") == 0)
        sscanf(szValue, "%d %d", &s_nSoundWorld, &s_nSound);
    else if (strcmp(szKey, "connect_name") == 0)
        sscanf(szValue, "%63s", s_szConnectName);
}

static void ReadConfig(void)
{
    ReadTestPluginConfig("worldctl.cfg", OnConfigLine);
}

static uint8_t OnServerInitialise(void)
{
    if (s_nTimeRate >= 0)
        s_pFuncs->LogMessage("[worldctl] SetWorldTimeRate -> %u", (unsigned)s_pFuncs->SetWorldTimeRate(s_nTimeRate));
    if (s_nInitOption >= 0)
        s_pFuncs->LogMessage("[worldctl] SetServerOption -> %u",
                             (unsigned)s_pFuncs->SetServerOption(s_nInitOption, (uint8_t)s_nInitOptionValue));
    return 1;
}

static void OnPlayerConnect(int32_t playerId)
{
    (void)playerId;
    if (s_nConnectOption >= 0)
        s_pFuncs->LogMessage("[worldctl] SetServerOption -> %u",
                             (unsigned)s_pFuncs->SetServerOption(s_nConnectOption, 1));
    if (s_szConnectData[0])
        s_pFuncs->LogMessage("[worldctl] SendClientData -> %u",
                             (unsigned)s_pFuncs->SendClientData(-1, s_szConnectData, (uint32_t)strlen(s_szConnectData)));
    if (s_szConnectName[0])
        s_pFuncs->LogMessage("[worldctl] SetServerName -> %u", (unsigned)s_pFuncs->SetServerName(s_szConnectName));
    if (s_nSoundWorld >= 0)
        s_pFuncs->LogMessage("[worldctl] PlayWorldSound -> %u",
                             (unsigned)s_pFuncs->PlayWorldSound(s_nSoundWorld, s_nSound, NAN, 0.0f, 0.0f));
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    ReadConfig();
    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnPlayerConnect = OnPlayerConnect;
    return 1;
}
