/* A test plugin that drives the weapon-data slots 54 to 59. Its start-up commands come from
 * "weapondata.cfg" in the server's working folder, one "run COMMAND" line each, run in
 * OnServerInitialise in order; "early 1" also calls SetWeaponDataValue(17, 2, 1.0) during init,
 * before the server object exists. Later commands come from "weapondata.cmd": the file is read and
 * removed in the first frame that finds it, and its lines run in order. Commands:
 *   set W F V      SetWeaponDataValue(W, F, V)       logs "[weapondata] set W F -> CODE"
 *   get W F        GetWeaponDataValue(W, F)          logs "[weapondata] get W F -> VALUE CODE"
 *   modified W F   IsWeaponDataValueModified(W, F)   logs "[weapondata] modified W F -> 0|1 CODE"
 *   reset W F      ResetWeaponDataValue(W, F)        logs "[weapondata] reset W F -> CODE"
 *   resetweapon W  ResetWeaponData(W)                logs "[weapondata] resetweapon W -> CODE"
 *   resetall       ResetAllWeaponData()              logs "[weapondata] resetall -> CODE"
 * VALUE is printed with "%.17g"; CODE is the last-error code after the call. After a command file
 * is done, "[weapondata] commands done" is logged. */
#include "plugin/DruxPlugin.h"
#include "TestPlugin.h"
#include "TestPluginConfig.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static PluginFuncs* s_pFuncs;
static int s_bEarly;
static TestCommandList s_InitCommands;

static void OnConfigLine(const char* szKey, const char* szValue)
{
    if (strcmp(szKey, "early") == 0)
        sscanf(szValue, "%d", &s_bEarly);
    else if (strcmp(szKey, "run") == 0)
        AddTestCommand(&s_InitCommands, szValue);
}

static unsigned LastError(void)
{
    return (unsigned)s_pFuncs->GetLastPluginError();
}

static void RunCommand(const char* szCommand)
{
    char szName[16];
    int nWeapon = 0, nField = 0;
    char szValue[32] = "";
    int nArgs = sscanf(szCommand, "%15s %d %d %31s", szName, &nWeapon, &nField, szValue);
    if (nArgs < 1)
        return;
    if (strcmp(szName, "set") == 0 && nArgs == 4)
    {
        s_pFuncs->SetWeaponDataValue(nWeapon, nField, strtod(szValue, NULL));
        s_pFuncs->LogMessage("[weapondata] set %d %d -> %u", nWeapon, nField, LastError());
    }
    else if (strcmp(szName, "get") == 0 && nArgs >= 3)
    {
        double dValue = s_pFuncs->GetWeaponDataValue(nWeapon, nField);
        s_pFuncs->LogMessage("[weapondata] get %d %d -> %.17g %u", nWeapon, nField, dValue, LastError());
    }
    else if (strcmp(szName, "modified") == 0 && nArgs >= 3)
    {
        unsigned bModified = s_pFuncs->IsWeaponDataValueModified(nWeapon, nField);
        s_pFuncs->LogMessage("[weapondata] modified %d %d -> %u %u", nWeapon, nField, bModified, LastError());
    }
    else if (strcmp(szName, "reset") == 0 && nArgs >= 3)
    {
        s_pFuncs->ResetWeaponDataValue(nWeapon, nField);
        s_pFuncs->LogMessage("[weapondata] reset %d %d -> %u", nWeapon, nField, LastError());
    }
    else if (strcmp(szName, "resetweapon") == 0 && nArgs >= 2)
    {
        s_pFuncs->ResetWeaponData(nWeapon);
        s_pFuncs->LogMessage("[weapondata] resetweapon %d -> %u", nWeapon, LastError());
    }
    else if (strcmp(szName, "resetall") == 0)
    {
        s_pFuncs->ResetAllWeaponData();
        s_pFuncs->LogMessage("[weapondata] resetall -> %u", LastError());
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
    RunTestCommandFile(s_pFuncs, "weapondata", RunCommand);
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    ReadTestPluginConfig("weapondata.cfg", OnConfigLine);
    if (s_bEarly)
        s_pFuncs->LogMessage("[weapondata] early set 17 2 -> %u",
                             (unsigned)s_pFuncs->SetWeaponDataValue(17, 2, 1.0));
    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnServerFrame = OnServerFrame;
    return 1;
}
