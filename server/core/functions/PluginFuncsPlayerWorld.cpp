// Table slots 93 to 98: the player's world, secondary world and own world.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "world/Player.h"
#include "world/PlayerPool.h"

// Reads and changes the worlds a player belongs to, and tests a world number against the player.
// Each function resolves the id with PLUGIN_REQUIRE_ENTITY, passing the failure helper that suits
// its return type, and then makes a single call on CPlayer. World numbers are handed on without a
// range test, so any limit on them is up to CPlayer.
static PluginError Plugin_SetPlayerWorld(int32_t playerId, int32_t world)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    pPlayer->SetWorld(world);
    return ClearPluginError();
}

static int32_t Plugin_GetPlayerWorld(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    return PluginOkInt32(pPlayer->GetWorld());
}

static PluginError Plugin_SetPlayerSecondaryWorld(int32_t playerId, int32_t world)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    pPlayer->SetSecondaryWorld(world);
    return ClearPluginError();
}

static int32_t Plugin_GetPlayerSecondaryWorld(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    return PluginOkInt32(pPlayer->GetSecondaryWorld());
}

// There is a getter but no setter for this value, so plugins can only read it through this table.
static int32_t Plugin_GetPlayerUniqueWorld(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    return PluginOkInt32(pPlayer->GetUniqueWorld());
}

// Changes nothing: the world number is only compared, and need not be one the player is in.
static uint8_t Plugin_IsPlayerWorldCompatible(int32_t playerId, int32_t world)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailFalse);
    return PluginOkBool(pPlayer->IsWorldCompatible(world));
}

void BindPlayerWorldPluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->SetPlayerWorld = &Plugin_SetPlayerWorld;
    pFuncs->GetPlayerWorld = &Plugin_GetPlayerWorld;
    pFuncs->SetPlayerSecondaryWorld = &Plugin_SetPlayerSecondaryWorld;
    pFuncs->GetPlayerSecondaryWorld = &Plugin_GetPlayerSecondaryWorld;
    pFuncs->GetPlayerUniqueWorld = &Plugin_GetPlayerUniqueWorld;
    pFuncs->IsPlayerWorldCompatible = &Plugin_IsPlayerWorldCompatible;
}
