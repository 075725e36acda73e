/* A test plugin that drives the handling slots 214 to 224 and creates vehicles for them. Its
 * start-up commands come from "handling.cfg" in the server's working folder, one "run COMMAND" line
 * each, run in OnServerInitialise in order. Later commands come from "handling.cmd": the file is read
 * and removed in the first frame that finds it, and its lines run in order. Commands:
 *   create M X Y Z  CreateVehicle(M, 1, X, Y, Z, 0, 0, 0)  logs "[handling] create M -> ID CODE"
 *   set M R V       SetHandlingRule(M, R, V)               logs "[handling] set M R -> CODE"
 *   get M R         GetHandlingRule(M, R)                  logs "[handling] get M R -> VALUE CODE"
 *   inst I R V      SetInstHandlingRule(I, R, V)           logs "[handling] inst I R -> CODE"
 *   getinst I R     GetInstHandlingRule(I, R)              logs "[handling] getinst I R -> VALUE CODE"
 *   resetall        ResetAllVehicleHandlings()             logs "[handling] resetall -> CODE"
 * VALUE is printed with "%.17g"; CODE is the last-error code after the call. After a command file
 * is done, "[handling] commands done" is logged. */
#include "plugin/DruxPlugin.h"
#include "TestPlugin.h"
#include "TestPluginConfig.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static PluginFuncs* s_pFuncs;
static TestCommandList s_InitCommands;

static void OnConfigLine(const char* szKey, const char* szValue)
{
    if (strcmp(szKey, "run") == 0)
        AddTestCommand(&s_InitCommands, szValue);
}

static unsigned LastError(void)
{
    return (unsigned)s_pFuncs->GetLastPluginError();
}

static void RunCommand(const char* szCommand)
{
    char szName[16];
    int nFirst = 0, nSecond = 0;
    char szValue[32] = "", szExtra[32] = "", szLast[32] = "";
    int nArgs = sscanf(szCommand, "%15s %d %31s %31s %31s", szName, &nFirst, szValue, szExtra, szLast);
    if (nArgs < 1)
        return;
    nSecond = atoi(szValue);
    if (strcmp(szName, "create") == 0 && nArgs == 5)
    {
        int32_t nId = s_pFuncs->CreateVehicle(nFirst, 1, strtof(szValue, NULL), strtof(szExtra, NULL),
                                              strtof(szLast, NULL), 0.0f, 0, 0);
        s_pFuncs->LogMessage("[handling] create %d -> %d %u", nFirst, (int)nId, LastError());
    }
    else if (strcmp(szName, "set") == 0 && nArgs == 4)
    {
        s_pFuncs->SetHandlingRule(nFirst, nSecond, strtod(szExtra, NULL));
        s_pFuncs->LogMessage("[handling] set %d %d -> %u", nFirst, nSecond, LastError());
    }
    else if (strcmp(szName, "get") == 0 && nArgs >= 3)
    {
        double dValue = s_pFuncs->GetHandlingRule(nFirst, nSecond);
        s_pFuncs->LogMessage("[handling] get %d %d -> %.17g %u", nFirst, nSecond, dValue, LastError());
    }
    else if (strcmp(szName, "inst") == 0 && nArgs == 4)
    {
        s_pFuncs->SetInstHandlingRule(nFirst, nSecond, strtod(szExtra, NULL));
        s_pFuncs->LogMessage("[handling] inst %d %d -> %u", nFirst, nSecond, LastError());
    }
    else if (strcmp(szName, "getinst") == 0 && nArgs >= 3)
    {
        double dValue = s_pFuncs->GetInstHandlingRule(nFirst, nSecond);
        s_pFuncs->LogMessage("[handling] getinst %d %d -> %.17g %u", nFirst, nSecond, dValue, LastError());
    }
    else if (strcmp(szName, "resetall") == 0)
    {
        s_pFuncs->ResetAllVehicleHandlings();
        s_pFuncs->LogMessage("[handling] resetall -> %u", LastError());
    }
}

static uint8_t OnServerInitialise(void)
{
    RunTestCommands(&s_InitCommands, RunCommand);
    return 1;
}

static void OnServerFrame(float elapsedSeconds)
{
    (void)elapsedSeconds;
    RunTestCommandFile(s_pFuncs, "handling", RunCommand);
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    ReadTestPluginConfig("handling.cfg", OnConfigLine);
    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnServerFrame = OnServerFrame;
    return 1;
}
