/* A test plugin for the sync tests: it reports the away notices, answers which players another
 * player streams when that player presses key bind 0 (keys 0x41), and moves the player that presses
 * key bind 1 (keys 0x42) to world 2 and back to world 1 with key bind 2 (keys 0x43). Lines:
 *   "[sync] away PLAYER AWAY"
 *   "[sync] streamed OTHER for PLAYER = 0|1"   for every other connected player, in slot order */
#include "plugin/DruxPlugin.h"
#include "TestPlugin.h"

#include <stdint.h>

static PluginFuncs* s_pFuncs;

static uint8_t OnServerInitialise(void)
{
    s_pFuncs->RegisterKeyBind(0, 0, 0x41, 0, 0);
    s_pFuncs->RegisterKeyBind(1, 0, 0x42, 0, 0);
    s_pFuncs->RegisterKeyBind(2, 0, 0x43, 0, 0);
    return 1;
}

static void OnPlayerAwayChange(int32_t playerId, uint8_t away)
{
    s_pFuncs->LogMessage("[sync] away %d %d", (int)playerId, (int)away);
}

static void OnPlayerKeyBindDown(int32_t playerId, int32_t bindId)
{
    int32_t other;
    if (bindId == 1 || bindId == 2)
    {
        s_pFuncs->SetPlayerWorld(playerId, bindId == 1 ? 2 : 1);
        return;
    }
    if (bindId != 0)
        return;
    for (other = 0; other < 100; ++other)
    {
        if (other == playerId || !s_pFuncs->IsPlayerConnected(other))
            continue;
        s_pFuncs->LogMessage("[sync] streamed %d for %d = %d", (int)other, (int)playerId,
                             (int)s_pFuncs->IsPlayerStreamedForPlayer(other, playerId));
    }
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnPlayerAwayChange = OnPlayerAwayChange;
    pCallbacks->OnPlayerKeyBindDown = OnPlayerKeyBindDown;
    return 1;
}
