/* A test plugin that reports what the server does to it on the console (through LogMessage), so
 * end-to-end tests can check order and arguments. Its behaviour comes from "NAME.cfg" in the server's
 * working folder, NAME being the name it was listed under; each line is "key value...":
 *   init_result N        what DruxPluginInit returns (default 1)
 *   api MAJOR MINOR      the interface version it writes (default 2 0)
 *   initialise_result N  what OnServerInitialise returns (default 1)
 *   frames N             frames reported before it clears its own frame slot (default 3)
 *   late_frame 1         fills its frame slot only in OnServerInitialise
 *   command ID TEXT      sends SendPluginCommand(ID, "%s", TEXT) in its first frame
 *   perf 1               reports OnServerPerformanceReport
 *   quit_in_init 1       asks the server to quit from DruxPluginInit, while it is still starting
 * Every line it logs starts with "[NAME] ". When one library is listed twice, both loads share its
 * statics, so the later name wins for the callbacks; init lines always carry their own name and id. */
#include "plugin/DruxPlugin.h"
#include "TestPluginConfig.h"

#include <stdio.h>
#include <string.h>

static PluginFuncs* s_pFuncs;
static PluginCallbacks* s_pCallbacks;
static char s_szName[32];

static unsigned s_nInitResult = 1;
static unsigned s_nApiMajor = DRUX_PLUGIN_API_MAJOR;
static unsigned s_nApiMinor = DRUX_PLUGIN_API_MINOR;
static unsigned s_nInitialiseResult = 1;
static int s_nFramesToReport = 3;
static int s_bLateFrame;
static int s_bCommand;
static unsigned s_dwCommandId;
static char s_szCommand[128];
static int s_bPerf;
static int s_nFrames;
static int s_bQuitInInit;

static void OnConfigLine(const char* szKey, const char* szValue)
{
    if (strcmp(szKey, "init_result") == 0)
        sscanf(szValue, "%u", &s_nInitResult);
    else if (strcmp(szKey, "api") == 0)
        sscanf(szValue, "%u %u", &s_nApiMajor, &s_nApiMinor);
    else if (strcmp(szKey, "initialise_result") == 0)
        sscanf(szValue, "%u", &s_nInitialiseResult);
    else if (strcmp(szKey, "frames") == 0)
        sscanf(szValue, "%d", &s_nFramesToReport);
    else if (strcmp(szKey, "late_frame") == 0)
        sscanf(szValue, "%d", &s_bLateFrame);
    else if (strcmp(szKey, "command") == 0)
        s_bCommand = sscanf(szValue, "%x %127[^\n]", &s_dwCommandId, s_szCommand) == 2;
    else if (strcmp(szKey, "perf") == 0)
        sscanf(szValue, "%d", &s_bPerf);
    else if (strcmp(szKey, "quit_in_init") == 0)
        sscanf(szValue, "%d", &s_bQuitInInit);
}

static void ReadConfig(const char* szName)
{
    char szPath[64];
    snprintf(szPath, sizeof(szPath), "%s.cfg", szName);
    ReadTestPluginConfig(szPath, OnConfigLine);
}

static void OnServerFrame(float fElapsedSeconds);

static uint8_t OnServerInitialise(void)
{
    s_pFuncs->LogMessage("[%s] OnServerInitialise", s_szName);
    if (s_bLateFrame)
        s_pCallbacks->OnServerFrame = OnServerFrame;
    return (uint8_t)s_nInitialiseResult;
}

static void OnServerShutdown(void)
{
    s_pFuncs->LogMessage("[%s] OnServerShutdown", s_szName);
}

static void OnServerFrame(float fElapsedSeconds)
{
    ++s_nFrames;
    s_pFuncs->LogMessage("[%s] OnServerFrame %d %.9f", s_szName, s_nFrames, fElapsedSeconds);
    if (s_nFrames == 1 && s_bCommand)
    {
        uint32_t dwResult = s_pFuncs->SendPluginCommand(s_dwCommandId, "%s", s_szCommand);
        s_pFuncs->LogMessage("[%s] command sent %u", s_szName, dwResult);
    }
    if (s_nFrames >= s_nFramesToReport)
        s_pCallbacks->OnServerFrame = NULL;
}

static void OnPluginCommand(uint32_t dwCommandId, const char* szText)
{
    s_pFuncs->LogMessage("[%s] OnPluginCommand %x %s", s_szName, dwCommandId, szText);
}

static void OnServerPerformanceReport(int32_t nCount, const char** pszDescriptions, uint64_t* pqwTimes)
{
    char szNames[512] = "";
    for (int32_t i = 0; i < nCount; ++i)
    {
        strncat(szNames, pszDescriptions[i], sizeof(szNames) - strlen(szNames) - 2);
        strncat(szNames, "|", sizeof(szNames) - strlen(szNames) - 1);
    }
    s_pFuncs->LogMessage("[%s] OnServerPerformanceReport %d %s frame=%llu", s_szName, nCount, szNames,
                         nCount > 7 ? (unsigned long long)pqwTimes[7] : 0ULL);
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = pFuncs;
    s_pCallbacks = pCallbacks;
    snprintf(s_szName, sizeof(s_szName), "%s", pInfo->name);
    ReadConfig(pInfo->name);

    /* What a plugin may do during its init: count, find itself in any case, publish exports. */
    char szUpper[32];
    size_t i;
    for (i = 0; pInfo->name[i] && i < sizeof(szUpper) - 1; ++i)
        szUpper[i] = (char)((pInfo->name[i] >= 'a' && pInfo->name[i] <= 'z') ? pInfo->name[i] - 32 : pInfo->name[i]);
    szUpper[i] = '\0';
    static const uint32_t s_Exports[3] = {1, 2, 3};
    uint32_t dwSetResult = pFuncs->SetPluginExports(pInfo->pluginId, s_Exports, sizeof(s_Exports));
    uint32_t dwSize = 0;
    const void* pExports = pFuncs->GetPluginExports(pInfo->pluginId, &dwSize);
    pFuncs->LogMessage("[%s] init id=%d count=%d find=%d findUpper=%d exports=%s sizes=%u/%u/%u", pInfo->name,
                       pInfo->pluginId, pFuncs->GetPluginCount(), pFuncs->FindPlugin(pInfo->name),
                       pFuncs->FindPlugin(szUpper),
                       (dwSetResult == 0 && pExports == s_Exports && dwSize == sizeof(s_Exports)) ? "ok" : "bad",
                       (unsigned)pInfo->structSize, (unsigned)pCallbacks->structSize, (unsigned)pFuncs->structSize);

    pInfo->apiMajorVersion = (uint16_t)s_nApiMajor;
    pInfo->apiMinorVersion = (uint16_t)s_nApiMinor;
    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnServerShutdown = OnServerShutdown;
    if (!s_bLateFrame)
        pCallbacks->OnServerFrame = OnServerFrame;
    pCallbacks->OnPluginCommand = OnPluginCommand;
    if (s_bPerf)
        pCallbacks->OnServerPerformanceReport = OnServerPerformanceReport;
    if (s_bQuitInInit)
        pFuncs->ShutdownServer();
    return s_nInitResult;
}
