// Table slots 146 to 155: the weapons a player holds, its current slot, and taking weapons away.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "world/CustomWeapons.h"
#include "world/Player.h"
#include "world/PlayerPool.h"

#include <cstdint>

// Plugins may name slot 10 (where weapons without a slot of their own would go); a player holds only
// 0 to 9, so slot 10 is accepted, holds nothing and changes nothing.
constexpr u32 PLUGIN_LAST_WEAPON_SLOT = PLAYER_WEAPON_SLOTS;

// The cast folds both bounds into one test: -1 becomes 4294967295 and fails, while 0 to 10 pass.
static bool IsPluginWeaponSlot(int32_t slot)
{
    return (u32)slot <= PLUGIN_LAST_WEAPON_SLOT;
}

static PluginError Plugin_GivePlayerWeapon(int32_t playerId, int32_t weaponId, int32_t ammo)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    // The weapon id is tested only after the player is found, so a call with both wrong reports
    // the player. The ammo count is not tested and goes on as given, negative values included.
    if (!IsValidWeapon(weaponId))
        return SetPluginError(PluginError::ArgumentOutOfRange);
    pPlayer->GiveWeapon(weaponId, ammo, true);
    return ClearPluginError();
}

static PluginError Plugin_SetPlayerWeapon(int32_t playerId, int32_t weaponId, int32_t ammo)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    if (!IsValidWeapon(weaponId))
        return SetPluginError(PluginError::ArgumentOutOfRange);
    // Takes the same arguments and checks as Plugin_GivePlayerWeapon; only the CPlayer method
    // called differs.
    pPlayer->SetWeapon(weaponId, ammo, true);
    return ClearPluginError();
}

static int32_t Plugin_GetPlayerWeapon(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    return PluginOkInt32(pPlayer->GetWeapon());
}

static int32_t Plugin_GetPlayerWeaponAmmo(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    // Reads the current slot first and then the ammo of that slot, so the answer follows the slot
    // and not a weapon id.
    return PluginOkInt32(pPlayer->GetAmmoAtSlot(pPlayer->GetWeaponSlot()));
}

static PluginError Plugin_SetPlayerWeaponSlot(int32_t playerId, int32_t slot)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    // Without this test a negative slot would reach SetWeaponSlot.
    if (!IsPluginWeaponSlot(slot))
        return SetPluginError(PluginError::ArgumentOutOfRange);
    pPlayer->SetWeaponSlot(slot); // slot 10: nothing
    return ClearPluginError();
}

static int32_t Plugin_GetPlayerWeaponSlot(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    return PluginOkInt32(pPlayer->GetWeaponSlot());
}

static int32_t Plugin_GetPlayerWeaponAtSlot(int32_t playerId, int32_t slot)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    if (!IsPluginWeaponSlot(slot))
        return PluginFailZero(PluginError::ArgumentOutOfRange);
    // The cast loses nothing, since only 0 to 10 get this far. Slot 10 is passed on as well, so
    // GetWeaponAtSlot has to cope with an index one past the slots a player holds.
    return PluginOkInt32(pPlayer->GetWeaponAtSlot((u32)slot));
}

static int32_t Plugin_GetPlayerAmmoAtSlot(int32_t playerId, int32_t slot)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    if (!IsPluginWeaponSlot(slot))
        return PluginFailZero(PluginError::ArgumentOutOfRange);
    // The same bound holds here: GetAmmoAtSlot can be asked for slot 10 and must not index its
    // storage with it unchecked.
    return PluginOkInt32(pPlayer->GetAmmoAtSlot((u32)slot));
}

// Any weapon id: one without a slot the player holds changes nothing.
static PluginError Plugin_RemovePlayerWeapon(int32_t playerId, int32_t weaponId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    // Unlike giving and setting, no IsValidWeapon test comes first, so an unknown id still ends in
    // success.
    pPlayer->RemoveWeapon(weaponId, true);
    return ClearPluginError();
}

static PluginError Plugin_RemoveAllPlayerWeapons(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    pPlayer->RemoveAllWeapons(true);
    return ClearPluginError();
}

// Members are assigned by name, so the order of these lines does not matter. A new function needs
// its own line here, because being static it can be reached from outside only through the table.
void BindPlayerWeaponPluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->GivePlayerWeapon = &Plugin_GivePlayerWeapon;
    pFuncs->SetPlayerWeapon = &Plugin_SetPlayerWeapon;
    pFuncs->GetPlayerWeapon = &Plugin_GetPlayerWeapon;
    pFuncs->GetPlayerWeaponAmmo = &Plugin_GetPlayerWeaponAmmo;
    pFuncs->SetPlayerWeaponSlot = &Plugin_SetPlayerWeaponSlot;
    pFuncs->GetPlayerWeaponSlot = &Plugin_GetPlayerWeaponSlot;
    pFuncs->GetPlayerWeaponAtSlot = &Plugin_GetPlayerWeaponAtSlot;
    pFuncs->GetPlayerAmmoAtSlot = &Plugin_GetPlayerAmmoAtSlot;
    pFuncs->RemovePlayerWeapon = &Plugin_RemovePlayerWeapon;
    pFuncs->RemoveAllPlayerWeapons = &Plugin_RemoveAllPlayerWeapons;
}
