// Table slots 74, 75 and 79 to 83: the administrator flag, kicks and bans.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "world/Player.h"
#include "world/PlayerPool.h"

// Gives plugins the administrator flag, kicks and bans. The calls that take a player id find the
// player first and return an error if there is none; kicks and bans then go to the core by slot.
// The calls that take an address work without a player: they need only the core and a non-null
// string, tested in that order, and pass the text on to the core's ban functions.
static uint8_t Plugin_IsPlayerAdmin(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailFalse);
    return PluginOkBool(pPlayer->IsAdmin());
}

static PluginError Plugin_SetPlayerAdmin(int32_t playerId, uint8_t toggle)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    pPlayer->SetAdmin(toggle != 0);
    return ClearPluginError();
}

static PluginError Plugin_KickPlayer(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    // The core works by slot, not by pointer. The slot is read before the kick, and pPlayer is not
    // used after it.
    g_pCore->KickPlayer(pPlayer->GetSlot(), false);
    return ClearPluginError();
}

static PluginError Plugin_BanPlayer(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    // Bans through the connected player's slot; an address with nobody behind it needs
    // Plugin_BanIP.
    g_pCore->BanPlayer(pPlayer->GetSlot());
    return ClearPluginError();
}

static PluginError Plugin_BanIP(const char* address)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    // Tested after the core, so a call made too early reports the missing core even when the
    // address is null as well.
    if (!address)
        return SetPluginError(PluginError::NullArgument);
    // An address the library could not hold, or one that would break the list file, is refused.
    if (!g_pCore->BanAddress(address))
        return SetPluginError(PluginError::ArgumentOutOfRange);
    return ClearPluginError();
}

static uint8_t Plugin_UnbanIP(const char* address)
{
    PLUGIN_REQUIRE_CORE(PluginFailFalse);
    if (!address)
        return PluginFailFalse(PluginError::NullArgument);
    // A false from the core is passed on as a successful answer; only a missing core or a null
    // address sets an error.
    return PluginOkBool(g_pCore->UnbanAddress(address));
}

static uint8_t Plugin_IsIPBanned(const char* address)
{
    PLUGIN_REQUIRE_CORE(PluginFailFalse);
    if (!address)
        return PluginFailFalse(PluginError::NullArgument);
    // False is a normal answer here, so a plugin must check the error code to tell it from a null
    // address.
    return PluginOkBool(g_pCore->IsIPBanned(address));
}

void BindPlayerAdminPluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->IsPlayerAdmin = &Plugin_IsPlayerAdmin;
    pFuncs->SetPlayerAdmin = &Plugin_SetPlayerAdmin;
    pFuncs->KickPlayer = &Plugin_KickPlayer;
    pFuncs->BanPlayer = &Plugin_BanPlayer;
    pFuncs->BanIP = &Plugin_BanIP;
    pFuncs->UnbanIP = &Plugin_UnbanIP;
    pFuncs->IsIPBanned = &Plugin_IsIPBanned;
}
