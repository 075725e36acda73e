// Table slot 165: sending a player on to another server.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "world/Player.h"
#include "world/PlayerPool.h"

#include <cstdint>

// The player is looked up before the host is tested; null texts go as empty ones.
static PluginError Plugin_RedirectPlayerToServer(int32_t playerId, const char* host, uint32_t port, const char* text1,
                                                 const char* text2, const char* text3)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    if (!host)
        return SetPluginError(PluginError::NullArgument);
    pPlayer->RedirectToServer(host, port, text1, text2, text3);
    return ClearPluginError();
}

void BindPlayerRedirectPluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->RedirectPlayerToServer = &Plugin_RedirectPlayerToServer;
}
