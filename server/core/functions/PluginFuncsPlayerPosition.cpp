// Table slots 126 to 132, 135 to 140, 160 and 161: where a player is and how it moves, where it
// aims, the sync bits, action and game keys of its last sync, and what it stands on.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/StreamedEntities.h"

#include <cstdint>

// Reads and changes a player's position, speed and heading for plugins, and reports its aim, sync
// bits, action, game keys and what it stands on. The setters and single-value getters find the
// player first and return a failure value of their own result type if there is none. The vector
// getters instead pass a member function pointer to a shared helper, which finds the player and
// fills the outputs. The two standing-on getters turn an entity pointer into an id through one
// small function.
constexpr u8 PLAYER_SYNC_BIT_0 = 0x01;
constexpr u8 PLAYER_SYNC_BIT_1 = 0x02;

static PluginError Plugin_SetPlayerPosition(int32_t playerId, float x, float y, float z)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    pPlayer->SetPosition(x, y, z, true);
    return ClearPluginError();
}

static PluginError Plugin_GetPlayerPosition(int32_t playerId, float* x, float* y, float* z)
{
    // The member pointer picks which vector is read. The helper takes the player id and not a
    // player, so the look-up happens inside it.
    return GetPluginPlayerVector(playerId, &CPlayer::GetPosition, x, y, z);
}

static PluginError Plugin_SetPlayerSpeed(int32_t playerId, float x, float y, float z)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    // Replaces the speed outright; Plugin_AddPlayerSpeed is the one that keeps what the player
    // already has.
    pPlayer->SetSpeed(x, y, z, true);
    return ClearPluginError();
}

static PluginError Plugin_GetPlayerSpeed(int32_t playerId, float* x, float* y, float* z)
{
    return GetPluginPlayerVector(playerId, &CPlayer::GetSpeed, x, y, z);
}

static PluginError Plugin_AddPlayerSpeed(int32_t playerId, float x, float y, float z)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    // The sum is left to the player, so a plugin need not read the speed and write it back in
    // separate calls.
    pPlayer->AddSpeed(x, y, z, true);
    return ClearPluginError();
}

static PluginError Plugin_SetPlayerHeading(int32_t playerId, float angle)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    // The angle is passed on as given; it is not wrapped or limited here.
    pPlayer->SetHeading(angle, true);
    return ClearPluginError();
}

static float Plugin_GetPlayerHeading(int32_t playerId)
{
    // The handler must return a float like the function itself. A heading of 0 may be real, so a
    // plugin relies on the error code.
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailFloat);
    return PluginOkFloat(pPlayer->GetHeading());
}

static PluginError Plugin_GetPlayerAimPosition(int32_t playerId, float* x, float* y, float* z)
{
    // Only the member pointer differs from the position getter, so a missing player is handled in
    // the same way.
    return GetPluginPlayerVector(playerId, &CPlayer::GetAimPosition, x, y, z);
}

static PluginError Plugin_GetPlayerAimDirection(int32_t playerId, float* x, float* y, float* z)
{
    return GetPluginPlayerVector(playerId, &CPlayer::GetAimDirection, x, y, z);
}

static uint8_t Plugin_IsPlayerSyncBit0(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailFalse);
    // The mask leaves 0 or 0x01, and the comparison turns that into a bool; the other flags do not
    // affect the answer.
    return PluginOkBool((pPlayer->GetSyncFlags() & PLAYER_SYNC_BIT_0) != 0);
}

static uint8_t Plugin_IsPlayerSyncBit1(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailFalse);
    // Here the comparison matters more, as a set bit leaves 0x02: flags 0x03 give true and flags
    // 0x01 give false.
    return PluginOkBool((pPlayer->GetSyncFlags() & PLAYER_SYNC_BIT_1) != 0);
}

static int32_t Plugin_GetPlayerAction(int32_t playerId)
{
    // An unknown player gives 0 with an error; an action of 0 comes back without one.
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    return PluginOkInt32(pPlayer->GetAction());
}

static uint32_t Plugin_GetPlayerGameKeys(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZeroUnsigned);
    // Returned as one unsigned value with no key picked out, so a plugin tests the bits itself.
    return PluginOkUInt32(pPlayer->GetGameKeys());
}

/// The id of what a player stands on, -1 for nothing known.
static i32 StandingOnId(const IStreamedEntity* pEntity)
{
    // The null test comes first because the id is read through the pointer. -1 keeps standing on
    // nothing apart from an entity whose id is 0.
    return pEntity ? pEntity->GetStreamId() : -1;
}

static int32_t Plugin_GetPlayerStandingOnVehicle(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    // There are three outcomes: an unknown player gives 0 with an error, a player on no vehicle
    // gives -1 as a success, and otherwise the vehicle's id is returned.
    return PluginOkInt32(StandingOnId(pPlayer->GetStandingOnVehicle()));
}

static int32_t Plugin_GetPlayerStandingOnObject(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    // Same outcomes as for vehicles. The two getters are separate because an id alone would not
    // tell a plugin whether it names a vehicle or an object.
    return PluginOkInt32(StandingOnId(pPlayer->GetStandingOnObject()));
}

void BindPlayerPositionPluginFuncs(PluginFuncs* pFuncs)
{
    // The four vector getters have the same signature, so assigning one to another's field would
    // compile and return the wrong vector.
    pFuncs->SetPlayerPosition = &Plugin_SetPlayerPosition;
    pFuncs->GetPlayerPosition = &Plugin_GetPlayerPosition;
    pFuncs->SetPlayerSpeed = &Plugin_SetPlayerSpeed;
    pFuncs->GetPlayerSpeed = &Plugin_GetPlayerSpeed;
    pFuncs->AddPlayerSpeed = &Plugin_AddPlayerSpeed;
    pFuncs->SetPlayerHeading = &Plugin_SetPlayerHeading;
    pFuncs->GetPlayerHeading = &Plugin_GetPlayerHeading;
    pFuncs->GetPlayerAimPosition = &Plugin_GetPlayerAimPosition;
    pFuncs->GetPlayerAimDirection = &Plugin_GetPlayerAimDirection;
    pFuncs->IsPlayerSyncBit0 = &Plugin_IsPlayerSyncBit0;
    pFuncs->IsPlayerSyncBit1 = &Plugin_IsPlayerSyncBit1;
    pFuncs->GetPlayerAction = &Plugin_GetPlayerAction;
    pFuncs->GetPlayerGameKeys = &Plugin_GetPlayerGameKeys;
    pFuncs->GetPlayerStandingOnVehicle = &Plugin_GetPlayerStandingOnVehicle;
    pFuncs->GetPlayerStandingOnObject = &Plugin_GetPlayerStandingOnObject;
}
