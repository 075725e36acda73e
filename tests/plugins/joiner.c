/* A test plugin for the join road, kicks and bans. Its behaviour comes from "NAME.cfg" in the server's
 * working folder; each line is "key value":
 *   veto 1             OnIncomingConnection refuses every join
 *   rename NAME        OnIncomingConnection writes NAME into the name buffer
 *   ban ADDRESS        BanIP(ADDRESS) in the first frame
 *   unban ADDRESS      UnbanIP(ADDRESS) in the first frame, after the bans
 *   kick_on_connect 1  KickPlayer in OnPlayerConnect
 *   ban_on_connect 1   BanPlayer in OnPlayerConnect
 *   probe_on_disconnect 1  the player functions on the leaver inside OnPlayerDisconnect
 * OnServerShutdown is logged. Results are logged as "[joiner] ...". */
#include "plugin/DruxPlugin.h"
#include "TestPlugin.h"
#include "TestPluginConfig.h"

#include <stdio.h>
#include <string.h>

/* Ban and unban lines share these slots. A ninth such line matches no branch in OnConfigLine and
   is dropped without a log entry. */
#define MAX_ACTIONS 8

/* Set in DruxPluginInit before the callbacks are assigned; each callback here logs through it. */
static PluginFuncs* s_pFuncs;
static int s_bVeto;
/* An empty string means no rename was configured, which is also the state before the config is
   read. */
static char s_szRename[64];
static int s_bKickOnConnect;
static int s_bBanOnConnect;
static int s_bProbeOnDisconnect;
static int s_bFirstFrameDone;
/* Number of filled entries and the index of the next one. Entry i of the kind array belongs to
   entry i of the address array. */
static int s_nActions;
static char s_szActionKind[MAX_ACTIONS][32];
static char s_szActionAddress[MAX_ACTIONS][64];

/* Handed to ReadTestPluginConfig as its line handler. A repeated flag or rename key overwrites the
   earlier value, while ban and unban lines add up. Unknown keys are ignored. */
static void OnConfigLine(const char* szKey, const char* szValue)
{
    /* If the value is not a number, sscanf stores nothing and the flag keeps its previous value, 0
       at the start. */
    if (strcmp(szKey, "veto") == 0)
        sscanf(szValue, "%d", &s_bVeto);
    else if (strcmp(szKey, "rename") == 0)
        sscanf(szValue, "%63s", s_szRename);
    else if (strcmp(szKey, "kick_on_connect") == 0)
        sscanf(szValue, "%d", &s_bKickOnConnect);
    else if (strcmp(szKey, "ban_on_connect") == 0)
        sscanf(szValue, "%d", &s_bBanOnConnect);
    else if (strcmp(szKey, "probe_on_disconnect") == 0)
        sscanf(szValue, "%d", &s_bProbeOnDisconnect);
    else if ((strcmp(szKey, "ban") == 0 || strcmp(szKey, "unban") == 0) && s_nActions < MAX_ACTIONS)
    {
        /* The address is the rest of the line, white space included. */
        snprintf(s_szActionKind[s_nActions], sizeof(s_szActionKind[0]), "%s", szKey);
        /* Sizing by element 0 gives the length of one row, 64 bytes, so an address is cut after 63
           characters and still terminated. */
        snprintf(s_szActionAddress[s_nActions], sizeof(s_szActionAddress[0]), "%s", szValue);
        ++s_nActions;
    }
}

static void ReadConfig(const char* szName)
{
    /* Holds a name of up to 59 characters plus ".cfg" and the terminator; a longer one would lose
       part of the suffix. */
    char szPath[64];
    snprintf(szPath, sizeof(szPath), "%s.cfg", szName);
    ReadTestPluginConfig(szPath, OnConfigLine);
}

static uint8_t OnIncomingConnection(char* name, uint32_t nameSize, const char* password, const char* address)
{
    /* Logged before the rename below overwrites the buffer, so the line shows the name as it came
       in. */
    s_pFuncs->LogMessage("[joiner] incoming name=%s password=%s address=%s size=%u", name, password, address,
                         (unsigned)nameSize);
    /* The new name is cut to fit the caller's buffer: a nameSize of 24 keeps at most 23
       characters. This happens even when the join is then vetoed. */
    if (s_szRename[0])
        snprintf(name, nameSize, "%s", s_szRename);
    return s_bVeto ? 0 : 1;
}

static void OnPlayerConnect(int32_t playerId)
{
    /* The buffers start empty so that a getter that writes nothing still leaves a valid string to
       log. */
    char szName[32] = "";
    char szIp[32] = "";
    char szUid[64] = "";
    char szUid2[64] = "";
    s_pFuncs->GetPlayerName(playerId, szName, sizeof(szName));
    s_pFuncs->GetPlayerIP(playerId, szIp, sizeof(szIp));
    s_pFuncs->GetPlayerUniqueId(playerId, szUid, sizeof(szUid));
    s_pFuncs->GetPlayerUniqueId2(playerId, szUid2, sizeof(szUid2));
    /* The byname field looks the id up again from the name just read, so a match with id shows
       that both directions agree. */
    s_pFuncs->LogMessage("[joiner] connect id=%d name=%s ip=%s uid=%s uid2=%s key=%u connected=%u byname=%d", playerId,
                         szName, szIp, szUid, szUid2, (unsigned)s_pFuncs->GetPlayerKey(playerId),
                         (unsigned)s_pFuncs->IsPlayerConnected(playerId), s_pFuncs->GetPlayerIdFromName(szName));
    /* The two settings are independent. With both on, BanPlayer runs on a player for whom
       KickPlayer has already been called. */
    if (s_bKickOnConnect)
        s_pFuncs->LogMessage("[joiner] kick -> %u", (unsigned)s_pFuncs->KickPlayer(playerId));
    if (s_bBanOnConnect)
        s_pFuncs->LogMessage("[joiner] banplayer -> %u", (unsigned)s_pFuncs->BanPlayer(playerId));
}

/* Each call on the leaver, its result and the error it left, on one line. */
static void ProbeLeaver(int32_t playerId)
{
    char szName[32] = "";
    unsigned nName = (unsigned)s_pFuncs->GetPlayerName(playerId, szName, sizeof(szName));
    /* The error is fetched straight after the call it belongs to, before another table call can
       replace it. */
    unsigned nNameError = (unsigned)s_pFuncs->GetLastPluginError();
    unsigned nConnected = (unsigned)s_pFuncs->IsPlayerConnected(playerId);
    unsigned nKey = (unsigned)s_pFuncs->GetPlayerKey(playerId);
    unsigned nKeyError = (unsigned)s_pFuncs->GetLastPluginError();
    int nState = (int)s_pFuncs->GetPlayerState(playerId);
    unsigned nStateError = (unsigned)s_pFuncs->GetLastPluginError();
    unsigned nMessage = (unsigned)s_pFuncs->SendClientMessage(playerId, 0xFFFFFFFFu, "%s", "bye");
    s_pFuncs->LogMessage("[joiner] leaver id=%d name=%u/%u:%s connected=%u key=%u/%u state=%d/%u message=%u", playerId,
                         nName, nNameError, szName, nConnected, nKey, nKeyError, nState, nStateError, nMessage);
    /* Kick and ban come after the reads, so they cannot influence the values logged above. */
    s_pFuncs->LogMessage("[joiner] leaver kick -> %u", (unsigned)s_pFuncs->KickPlayer(playerId));
    s_pFuncs->LogMessage("[joiner] leaver ban -> %u", (unsigned)s_pFuncs->BanPlayer(playerId));
}

static void OnPlayerDisconnect(int32_t playerId, uint8_t reason)
{
    s_pFuncs->LogMessage("[joiner] disconnect id=%d reason=%u", playerId, (unsigned)reason);
    if (s_bProbeOnDisconnect)
        ProbeLeaver(playerId);
}

static void OnServerShutdown(void)
{
    s_pFuncs->LogMessage("[joiner] shutdown");
}

static void OnServerFrame(float elapsedSeconds)
{
    (void)elapsedSeconds;
    if (s_bFirstFrameDone)
        return;
    /* Set before the actions run, so later frames return at once and the list is worked through a
       single time. */
    s_bFirstFrameDone = 1;
    int i;
    /* Entries run in the order of their config lines, so an unban undoes a ban only if its line
       comes later. */
    for (i = 0; i < s_nActions; ++i)
    {
        const char* szAddress = s_szActionAddress[i];
        /* OnConfigLine stores just "ban" or "unban", so the else branch is always an unban. */
        if (strcmp(s_szActionKind[i], "ban") == 0)
        {
            unsigned dwError = (unsigned)s_pFuncs->BanIP(szAddress);
            s_pFuncs->LogMessage("[joiner] ban '%s' -> %u banned=%u", szAddress, dwError,
                                 (unsigned)s_pFuncs->IsIPBanned(szAddress));
        }
        else
        {
            unsigned bFound = (unsigned)s_pFuncs->UnbanIP(szAddress);
            s_pFuncs->LogMessage("[joiner] unban '%s' -> %u error=%u banned=%u", szAddress, bFound,
                                 (unsigned)s_pFuncs->GetLastPluginError(), (unsigned)s_pFuncs->IsIPBanned(szAddress));
        }
    }
    /* Logged even when no actions were configured, so it marks the end of the first frame's work
       in every run. */
    s_pFuncs->LogMessage("[joiner] actions done");
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    /* The settings are loaded before the callbacks are assigned, so the handlers find them in
       place from their first call. */
    ReadConfig(pInfo->name);
    pCallbacks->OnIncomingConnection = OnIncomingConnection;
    pCallbacks->OnPlayerConnect = OnPlayerConnect;
    pCallbacks->OnPlayerDisconnect = OnPlayerDisconnect;
    pCallbacks->OnServerFrame = OnServerFrame;
    pCallbacks->OnServerShutdown = OnServerShutdown;
    return 1;
}
