/* What the test plugins share: their start, the numeric commands clients send them, and the command
 * lines they take from their configuration and from the command files the tests drop in the
 * server's working folder. */
#ifndef DRUX_TEST_PLUGIN_H
#define DRUX_TEST_PLUGIN_H

#include "plugin/DruxPlugin.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* Where clients spawn with the server's default class. */
#define TEST_SPAWN_X (-657.786f)
#define TEST_SPAWN_Y 762.576f
#define TEST_SPAWN_Z 11.601f

/* Called first in DruxPluginInit: claims the interface version the plugin was built against and
 * hands back the function table for the plugin to keep. */
static inline PluginFuncs* StartTestPlugin(PluginFuncs* pFuncs, PluginInfo* pInfo)
{
    pInfo->apiMajorVersion = DRUX_PLUGIN_API_MAJOR;
    pInfo->apiMinorVersion = DRUX_PLUGIN_API_MINOR;
    return pFuncs;
}

/* A command a client sends: a name and up to eight numbers, e.g. "health 1 500". */
typedef struct
{
    char szName[32];
    double adArg[8];
} TestCommand;

/* Splits the text into a command; 0 unless it has a name and at least one number. */
static inline int ParseTestCommand(const char* szText, TestCommand* pCmd)
{
    memset(pCmd, 0, sizeof(*pCmd));
    double* a = pCmd->adArg;
    int nArgs = sscanf(szText, "%31s %lf %lf %lf %lf %lf %lf %lf %lf", pCmd->szName, &a[0], &a[1], &a[2], &a[3],
                       &a[4], &a[5], &a[6], &a[7]);
    return nArgs >= 2;
}

static inline int32_t ArgI32(const TestCommand* pCmd, int i)
{
    return (int32_t)(int64_t)pCmd->adArg[i];
}

static inline uint32_t ArgU32(const TestCommand* pCmd, int i)
{
    return (uint32_t)(int64_t)pCmd->adArg[i];
}

static inline float ArgF32(const TestCommand* pCmd, int i)
{
    return (float)pCmd->adArg[i];
}

/* Runs one command of a plugin's own; 0 for a name it does not know. */
typedef int (*TestCommandFn)(const TestCommand* pCmd);

/* Called from OnPlayerCommand: runs the player's text as a command, and logs "[TAG] unknown PLAYER"
 * when it is none or the plugin does not know it. */
static inline void RunTestCommandText(const PluginFuncs* pFuncs, const char* szTag, int32_t playerId,
                                      const char* szText, TestCommandFn pfnRun)
{
    TestCommand cmd;
    if (!ParseTestCommand(szText, &cmd) || !pfnRun(&cmd))
        pFuncs->LogMessage("[%s] unknown %d", szTag, (int)playerId);
}

/* A setter of one number and the getter that reads it back, e.g. SetPlayerWorld and GetPlayerWorld. */
typedef struct
{
    const char* szName;
    PluginError (*pfnSet)(int32_t, int32_t);
    int32_t (*pfnGet)(int32_t);
} TestNumberSetter;

/* Runs "NAME ID VALUE" when a setter has the name and logs "[TAG] NAME CODE READBACK"; 0 when none
 * has it. */
static inline int RunTestNumberSetter(const PluginFuncs* pFuncs, const char* szTag, const TestNumberSetter* aSetters,
                                      int nSetters, const TestCommand* pCmd)
{
    for (int i = 0; i < nSetters; ++i)
    {
        if (strcmp(pCmd->szName, aSetters[i].szName) != 0)
            continue;
        int32_t nId = ArgI32(pCmd, 0);
        uint32_t e = (uint32_t)aSetters[i].pfnSet(nId, ArgI32(pCmd, 1));
        pFuncs->LogMessage("[%s] %s %u %d", szTag, pCmd->szName, e, (int)aSetters[i].pfnGet(nId));
        return 1;
    }
    return 0;
}

#define TEST_COMMAND_SIZE 64
#define TEST_MAX_INIT_COMMANDS 64

/* Runs one command line of a plugin's own. */
typedef void (*TestCommandLineFn)(const char* szCommand);

/* The "run COMMAND" lines of a plugin's configuration, kept until OnServerInitialise runs them. */
typedef struct
{
    int nCount;
    char aszCommands[TEST_MAX_INIT_COMMANDS][TEST_COMMAND_SIZE];
} TestCommandList;

/* Keeps a copy of the command; a full list ignores it. */
static inline void AddTestCommand(TestCommandList* pList, const char* szCommand)
{
    if (pList->nCount < TEST_MAX_INIT_COMMANDS)
        snprintf(pList->aszCommands[pList->nCount++], TEST_COMMAND_SIZE, "%s", szCommand);
}

/* Runs the kept commands in order. */
static inline void RunTestCommands(const TestCommandList* pList, TestCommandLineFn pfnRun)
{
    for (int i = 0; i < pList->nCount; ++i)
        pfnRun(pList->aszCommands[i]);
}

/* Called each frame: runs the lines of the command file NAME.cmd in order, removes it and logs
 * "[NAME] commands done"; nothing while there is none. The test writes the file elsewhere and renames
 * it here, so it is never seen half written. */
static inline void RunTestCommandFile(const PluginFuncs* pFuncs, const char* szName, TestCommandLineFn pfnRun)
{
    char szPath[64];
    snprintf(szPath, sizeof(szPath), "%s.cmd", szName);
    FILE* pFile = fopen(szPath, "r");
    if (!pFile)
        return;
    char szLine[TEST_COMMAND_SIZE];
    while (fgets(szLine, sizeof(szLine), pFile))
    {
        szLine[strcspn(szLine, "\r\n")] = '\0';
        pfnRun(szLine);
    }
    fclose(pFile);
    remove(szPath);
    pFuncs->LogMessage("[%s] commands done", szName);
}

#endif
