/* A test plugin that acts on a player whose connection has already gone. Its behaviour comes from
 * "NAME.cfg" in the server's working folder; each line is "key value":
 *   hold 1              the first frame after the first player connected waits (at most 60 s) until
 *                       the file "NAME.go" exists, so the test can let that player quit and another
 *                       client take its slot in the meantime
 *   frame_action WHAT   after the hold, WHAT (kick or ban) on the held player
 *   leave_action WHAT   WHAT (kick or ban) on the held player inside its OnPlayerDisconnect
 * Every OnPlayerDisconnect logs the leaver's address as GetPlayerIP reports it, with its error code.
 * Results are logged as "[leaver] ...". */
#define _POSIX_C_SOURCE 200809L

#include "plugin/DruxPlugin.h"
#include "TestPlugin.h"
#include "TestPluginConfig.h"

#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#define HOLD_LIMIT_MS 60000
#define HOLD_POLL_MS 10

static PluginFuncs* s_pFuncs;
static char s_szGoFile[64];
static int s_bHold;
static char s_szFrameAction[16];
static char s_szLeaveAction[16];
static int32_t s_nHeldId = -1;
static int s_bHoldDone;
static int s_bLeaveActed;

static void OnConfigLine(const char* szKey, const char* szValue)
{
    if (strcmp(szKey, "hold") == 0)
        sscanf(szValue, "%d", &s_bHold);
    else if (strcmp(szKey, "frame_action") == 0)
        sscanf(szValue, "%15s", s_szFrameAction);
    else if (strcmp(szKey, "leave_action") == 0)
        sscanf(szValue, "%15s", s_szLeaveAction);
}

/* Kicks or bans the player and logs the result; nothing for an empty action. */
static void Act(const char* szAction, int32_t playerId)
{
    unsigned dwError;
    if (strcmp(szAction, "kick") == 0)
        dwError = (unsigned)s_pFuncs->KickPlayer(playerId);
    else if (strcmp(szAction, "ban") == 0)
        dwError = (unsigned)s_pFuncs->BanPlayer(playerId);
    else
        return;
    s_pFuncs->LogMessage("[leaver] %s id=%d -> %u", szAction, playerId, dwError);
}

static void WaitForGoFile(void)
{
    struct timespec pause = {0, HOLD_POLL_MS * 1000000L};
    int nWaited;
    for (nWaited = 0; nWaited < HOLD_LIMIT_MS && access(s_szGoFile, F_OK) != 0; nWaited += HOLD_POLL_MS)
        nanosleep(&pause, NULL);
}

static void OnPlayerConnect(int32_t playerId)
{
    if (s_nHeldId < 0)
        s_nHeldId = playerId;
}

static void OnPlayerDisconnect(int32_t playerId, uint8_t reason)
{
    char szIp[32] = "unset";
    unsigned dwError = (unsigned)s_pFuncs->GetPlayerIP(playerId, szIp, sizeof(szIp));
    s_pFuncs->LogMessage("[leaver] disconnect id=%d reason=%u ip=%s error=%u", playerId, (unsigned)reason, szIp,
                         dwError);
    if (playerId == s_nHeldId && s_bHoldDone && !s_bLeaveActed)
    {
        s_bLeaveActed = 1;
        Act(s_szLeaveAction, playerId);
    }
}

static void OnServerFrame(float elapsedSeconds)
{
    (void)elapsedSeconds;
    if (!s_bHold || s_bHoldDone || s_nHeldId < 0)
        return;
    s_bHoldDone = 1;
    s_pFuncs->LogMessage("[leaver] holding id=%d", s_nHeldId);
    WaitForGoFile();
    s_pFuncs->LogMessage("[leaver] released");
    Act(s_szFrameAction, s_nHeldId);
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    char szConfig[64];
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    snprintf(szConfig, sizeof(szConfig), "%s.cfg", pInfo->name);
    snprintf(s_szGoFile, sizeof(s_szGoFile), "%s.go", pInfo->name);
    ReadTestPluginConfig(szConfig, OnConfigLine);
    pCallbacks->OnPlayerConnect = OnPlayerConnect;
    pCallbacks->OnPlayerDisconnect = OnPlayerDisconnect;
    pCallbacks->OnServerFrame = OnServerFrame;
    return 1;
}
