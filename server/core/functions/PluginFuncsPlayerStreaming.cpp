// Table slot 86: whether one player is streamed in for another.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "world/Player.h"
#include "world/Streamer.h"

// Answers whether the player playerId has streamedPlayerId streamed in. Both ids must resolve, or
// the call fails with NoSuchEntity; a null streamer is not an error and gives a plain false.
static uint8_t Plugin_IsPlayerStreamedForPlayer(int32_t streamedPlayerId, int32_t playerId)
{
    PLUGIN_REQUIRE_CORE(PluginFailFalse);
    CPlayer* pStreamed = FindPluginPlayer(streamedPlayerId);
    CPlayer* pViewer = FindPluginPlayer(playerId);
    if (!pStreamed || !pViewer)
        return PluginFailFalse(PluginError::NoSuchEntity);
    CStreamer* pStreamer = g_pCore->GetStreamer();
    // The viewer goes first here, the reverse of the plugin's argument order.
    return PluginOkBool(pStreamer && pStreamer->IsPlayerStreamedIn(pViewer, pStreamed));
}

void BindPlayerStreamingPluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->IsPlayerStreamedForPlayer = &Plugin_IsPlayerStreamedForPlayer;
}
