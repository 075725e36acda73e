/* A test plugin that drives the tables every client holds: map markers, key binds, radio streams and
 * hidden map objects. Its behaviour comes from "tables.cfg" in the server's working folder; each line is
 *   init OP ARGS      run in OnServerInitialise
 *   on BIND OP ARGS   run whenever a player reports bind BIND pressed: the test's command
 * with OP one of
 *   marker I W X Y Z SCALE COLOUR SPRITE   CreateMarker (COLOUR in hex)
 *   delmarker I                            DeleteMarker
 *   fillmarkers W                          CreateMarker(-1, W, ...) until it fails
 *   bind I RELEASE K1 K2 K3                RegisterKeyBind (keys in hex)
 *   unbind I                               RemoveKeyBind
 *   unbindall                              RemoveAllKeyBinds
 *   fillbinds                              RegisterKeyBind(GetKeyBindUnusedSlot(), 0, 1, 0, 0) until none is free
 *   radio I LISTED NAME URL                AddRadioStream; a URL "*N" is N letters 'u', a NAME or URL "-" is NULL
 *   unradio I                              RemoveRadioStream
 *   hide A B C D / show A B C D            HideMapObject / ShowMapObject
 *   hiderange N                            HideMapObject(i, 0, 0, 0) for i = 1 to N
 *   showall                                ShowAllMapObjects
 *   weapon W F V                           SetWeaponDataValue (so the join order can be seen whole)
 * Each op logs "[tables] OP ARGS -> RESULT (LASTERROR)"; the key-bind and pool-change callbacks log
 * "[tables] OnPlayerKeyBindDown PLAYER BIND", "[tables] OnPlayerKeyBindUp PLAYER BIND" and
 * "[tables] OnEntityPoolChange TYPE ID DELETED". */
#include "plugin/DruxPlugin.h"
#include "TestPlugin.h"
#include "TestPluginConfig.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_OPS 64
#define OP_SIZE 200
#define LONG_URL_MAX 1000

typedef struct
{
    int nBind; /* -1: at initialise */
    char szOp[OP_SIZE];
} TableOp;

static PluginFuncs* s_pFuncs;
static TableOp s_Ops[MAX_OPS];
static int s_nOps;

static void OnConfigLine(const char* szKey, const char* szValue)
{
    if (s_nOps >= MAX_OPS)
        return;
    TableOp* pOp = &s_Ops[s_nOps];
    if (strcmp(szKey, "init") == 0)
        pOp->nBind = -1;
    else if (strcmp(szKey, "on") != 0 || sscanf(szValue, "%d", &pOp->nBind) != 1)
        return;
    else
        szValue = strchr(szValue, ' ') ? strchr(szValue, ' ') + 1 : "";
    snprintf(pOp->szOp, sizeof(pOp->szOp), "%s", szValue);
    ++s_nOps;
}

static void Report(const char* szOp, long nResult)
{
    s_pFuncs->LogMessage("[tables] %s -> %ld (%u)", szOp, nResult, (unsigned)s_pFuncs->GetLastPluginError());
}

static const char* TextArg(const char* szArg, char* szLong)
{
    if (strcmp(szArg, "-") == 0)
        return NULL;
    if (szArg[0] == '*')
    {
        int n = atoi(szArg + 1);
        if (n < 0 || n > LONG_URL_MAX)
            n = 0;
        memset(szLong, 'u', (size_t)n);
        szLong[n] = '\0';
        return szLong;
    }
    return szArg;
}

static void RunRadio(const char* szOp, const char* szArgs)
{
    int nId = 0, nListed = 0;
    char szName[64], szUrl[64];
    static char s_szLongName[LONG_URL_MAX + 1], s_szLongUrl[LONG_URL_MAX + 1];
    if (sscanf(szArgs, "%d %d %63s %63s", &nId, &nListed, szName, szUrl) == 4)
        Report(szOp, s_pFuncs->AddRadioStream(nId, TextArg(szName, s_szLongName), TextArg(szUrl, s_szLongUrl),
                                              (uint8_t)nListed));
}

static void RunFill(const char* szOp, int bMarkers, int nWorld)
{
    int nMade = 0;
    for (;;)
    {
        int nResult;
        if (bMarkers)
            nResult = s_pFuncs->CreateMarker(-1, nWorld, 0.0f, 0.0f, 0.0f, 1, 0, 1);
        else
        {
            int nFree = s_pFuncs->GetKeyBindUnusedSlot();
            nResult = nFree < 0 ? -1 : (s_pFuncs->RegisterKeyBind(nFree, 0, 1, 0, 0) == PluginError_None ? nFree : -1);
        }
        if (nResult < 0 || nMade > 200)
            break;
        ++nMade;
    }
    Report(szOp, nMade);
}

static void RunOp(const char* szOp)
{
    char szName[16];
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    unsigned k1 = 0, k2 = 0, k3 = 0;
    float x = 0, y = 0, z = 0;
    if (sscanf(szOp, "%15s", szName) != 1)
        return;
    const char* szArgs = szOp + strlen(szName);
    if (strcmp(szName, "marker") == 0 && sscanf(szArgs, "%d %d %f %f %f %d %x %d", &a, &b, &x, &y, &z, &c, &k1, &d) == 8)
        Report(szOp, s_pFuncs->CreateMarker(a, b, x, y, z, c, k1, d));
    else if (strcmp(szName, "delmarker") == 0 && sscanf(szArgs, "%d", &a) == 1)
        Report(szOp, s_pFuncs->DeleteMarker(a));
    else if (strcmp(szName, "fillmarkers") == 0 && sscanf(szArgs, "%d", &a) == 1)
        RunFill(szOp, 1, a);
    else if (strcmp(szName, "bind") == 0 && sscanf(szArgs, "%d %d %x %x %x", &a, &b, &k1, &k2, &k3) == 5)
        Report(szOp, s_pFuncs->RegisterKeyBind(a, (uint8_t)b, (int32_t)k1, (int32_t)k2, (int32_t)k3));
    else if (strcmp(szName, "unbind") == 0 && sscanf(szArgs, "%d", &a) == 1)
        Report(szOp, s_pFuncs->RemoveKeyBind(a));
    else if (strcmp(szName, "unbindall") == 0)
        Report(szOp, s_pFuncs->RemoveAllKeyBinds());
    else if (strcmp(szName, "fillbinds") == 0)
        RunFill(szOp, 0, 0);
    else if (strcmp(szName, "radio") == 0)
        RunRadio(szOp, szArgs);
    else if (strcmp(szName, "unradio") == 0 && sscanf(szArgs, "%d", &a) == 1)
        Report(szOp, s_pFuncs->RemoveRadioStream(a));
    else if (strcmp(szName, "hide") == 0 && sscanf(szArgs, "%d %d %d %d", &a, &b, &c, &d) == 4)
        Report(szOp, s_pFuncs->HideMapObject(a, b, c, d));
    else if (strcmp(szName, "show") == 0 && sscanf(szArgs, "%d %d %d %d", &a, &b, &c, &d) == 4)
        Report(szOp, s_pFuncs->ShowMapObject(a, b, c, d));
    else if (strcmp(szName, "hiderange") == 0 && sscanf(szArgs, "%d", &e) == 1)
    {
        for (int i = 1; i <= e; ++i)
            s_pFuncs->HideMapObject(i, 0, 0, 0);
        Report(szOp, e);
    }
    else if (strcmp(szName, "showall") == 0)
        Report(szOp, s_pFuncs->ShowAllMapObjects());
    else if (strcmp(szName, "weapon") == 0 && sscanf(szArgs, "%d %d %f", &a, &b, &x) == 3)
        Report(szOp, s_pFuncs->SetWeaponDataValue(a, b, (double)x));
}

static void RunOps(int nBind)
{
    for (int i = 0; i < s_nOps; ++i)
    {
        if (s_Ops[i].nBind == nBind)
            RunOp(s_Ops[i].szOp);
    }
}

static uint8_t OnServerInitialise(void)
{
    RunOps(-1);
    return 1;
}

static void OnPlayerKeyBindDown(int32_t playerId, int32_t bindId)
{
    s_pFuncs->LogMessage("[tables] OnPlayerKeyBindDown %d %d", (int)playerId, (int)bindId);
    if (bindId >= 0)
        RunOps(bindId);
}

static void OnPlayerKeyBindUp(int32_t playerId, int32_t bindId)
{
    s_pFuncs->LogMessage("[tables] OnPlayerKeyBindUp %d %d", (int)playerId, (int)bindId);
}

static void OnEntityPoolChange(int32_t poolType, int32_t id, uint8_t deleted)
{
    s_pFuncs->LogMessage("[tables] OnEntityPoolChange %d %d %u", (int)poolType, (int)id, (unsigned)deleted);
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    ReadTestPluginConfig("tables.cfg", OnConfigLine);
    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnPlayerKeyBindDown = OnPlayerKeyBindDown;
    pCallbacks->OnPlayerKeyBindUp = OnPlayerKeyBindUp;
    pCallbacks->OnEntityPoolChange = OnEntityPoolChange;
    return 1;
}
