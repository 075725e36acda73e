// Table slots 107, 108 and 164: the forced spawn, the forced return to class selection, and the
// spectate target.
#include "core/functions/PluginFuncTable.h"

#include "core/functions/PluginCoreAccess.h"
#include "world/Player.h"

// Lets plugins force a player to spawn, send it back to class selection, or choose whom it
// spectates. Each function requires the core first, then resolves the player id and gives
// NoSuchEntity if no player is found, so the CPlayer method is reached only with a non-null
// pointer. Success ends with ClearPluginError.
static PluginError Plugin_ForcePlayerSpawn(int32_t playerId)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    CPlayer* pPlayer = FindPluginPlayer(playerId);
    if (!pPlayer)
        return SetPluginError(PluginError::NoSuchEntity);
    pPlayer->ForceSpawn();
    return ClearPluginError();
}

static PluginError Plugin_ForcePlayerSelect(int32_t playerId)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    CPlayer* pPlayer = FindPluginPlayer(playerId);
    if (!pPlayer)
        return SetPluginError(PluginError::NoSuchEntity);
    pPlayer->ForceSelect();
    return ClearPluginError();
}

// A target of -1 ends spectating; any other id must name a player.
static PluginError Plugin_SetPlayerSpectateTarget(int32_t playerId, int32_t targetId)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    CPlayer* pPlayer = FindPluginPlayer(playerId);
    if (!pPlayer)
        return SetPluginError(PluginError::NoSuchEntity);
    CPlayer* pTarget = nullptr;
    // The lookup's return value, not a null pTarget, tells a bad id from -1, so keep the test on
    // the result.
    if (!FindPluginPlayerOrAll(targetId, &pTarget))
        return SetPluginError(PluginError::NoSuchEntity);
    pPlayer->SetSpectateTarget(pTarget);
    return ClearPluginError();
}

void BindPlayerSpawnPluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->ForcePlayerSpawn = &Plugin_ForcePlayerSpawn;
    pFuncs->ForcePlayerSelect = &Plugin_ForcePlayerSelect;
    pFuncs->SetPlayerSpectateTarget = &Plugin_SetPlayerSpectateTarget;
}
