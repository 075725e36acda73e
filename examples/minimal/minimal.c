/* A minimal plugin to start from: it logs a line at start-up, greets each player that joins and answers
 * the command "hello". Build it into the plugins folder and list it in server.cfg ("plugins minimal"):
 *   cc -shared -fPIC -fvisibility=hidden -I server/plugin -o run/plugins/minimal.so examples/minimal/minimal.c
 */
#include "DruxPlugin.h"

#include <stdio.h>
#include <string.h>

#define MINIMAL_VERSION 1

/* The table belongs to the server and stays valid until the process ends. */
static PluginFuncs* s_pFuncs;

static uint8_t OnServerInitialise(void)
{
    s_pFuncs->LogMessage("[minimal] version %d started", MINIMAL_VERSION);
    return 1; /* 0 would stop the server's start-up */
}

static void OnPlayerConnect(int32_t playerId)
{
    s_pFuncs->SendClientMessage(playerId, 0xFFFFFFFFu, "Welcome! Type /hello to be greeted.");
}

static uint8_t OnPlayerCommand(int32_t playerId, const char* text)
{
    char szName[32] = "";
    if (text[0] == '/')
        ++text;
    if (strcmp(text, "hello") != 0)
        return 1;
    /* The buffer is cut to fit; on failure it stays empty. */
    s_pFuncs->GetPlayerName(playerId, szName, sizeof(szName));
    s_pFuncs->SendClientMessage(playerId, 0xFFFFFFFFu, "Hello, %s.", szName);
    return 1;
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* funcs, PluginCallbacks* callbacks, PluginInfo* info)
{
    s_pFuncs = funcs;
    snprintf(info->name, sizeof(info->name), "%s", "minimal");
    info->pluginVersion = MINIMAL_VERSION;
    /* The server refuses a plugin built for another interface version. */
    info->apiMajorVersion = DRUX_PLUGIN_API_MAJOR;
    info->apiMinorVersion = DRUX_PLUGIN_API_MINOR;
    callbacks->OnServerInitialise = OnServerInitialise;
    callbacks->OnPlayerConnect = OnPlayerConnect;
    callbacks->OnPlayerCommand = OnPlayerCommand;
    return 1;
}
