// Table slots 142 to 145: taking a player out of its vehicle, and which vehicle and seat it is in or
// entering. (Slot 141, the entry itself, comes with the vehicles.)
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "refcounter/EntityLock.h"
#include "world/Player.h"
#include "world/PlayerPool.h"

#include <cstdint>

// Setting the position where the player already is puts it on foot; both steps call out, so the
// player is held across them.
static PluginError Plugin_RemovePlayerFromVehicle(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    if (pPlayer->GetInVehicleStatus() == 0)
        return ClearPluginError();
    CEntityLock lock(pPlayer);
    const CVector vecPosition = pPlayer->GetPosition();
    pPlayer->SetPositionVec(vecPosition, true);
    if (!lock.IsGone())
        pPlayer->RemoveFromVehicle(true);
    return ClearPluginError();
}

static int32_t Plugin_GetPlayerInVehicleStatus(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    return PluginOkInt32(pPlayer->GetInVehicleStatus());
}

// Plugins number the driver's seat 0 and passenger seat n as n + 1; -1 is on foot.
static int32_t Plugin_GetPlayerInVehicleSlot(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    if (pPlayer->GetInVehicleStatus() == 0)
        return PluginOkInt32(-1);
    const u8 bySeat = pPlayer->GetSeat();
    return PluginOkInt32(bySeat == PLAYER_NO_SLOT ? 0 : (i32)bySeat + 1);
}

static int32_t Plugin_GetPlayerVehicleId(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    return PluginOkInt32(pPlayer->GetVehicleId());
}

void BindPlayerVehicleSeatPluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->RemovePlayerFromVehicle = &Plugin_RemovePlayerFromVehicle;
    pFuncs->GetPlayerInVehicleStatus = &Plugin_GetPlayerInVehicleStatus;
    pFuncs->GetPlayerInVehicleSlot = &Plugin_GetPlayerInVehicleSlot;
    pFuncs->GetPlayerVehicleId = &Plugin_GetPlayerVehicleId;
}
