// Table slots 141 to 145: putting a player into a vehicle or taking it out, and which vehicle and seat
// it is in or entering.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "refcounter/EntityLock.h"
#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/VehiclePool.h"

#include <cstdint>

// Seats 0 to 8 pass; the entry itself refuses those it has no request for.
static PluginError Plugin_PutPlayerInVehicle(int32_t playerId, int32_t vehicleId, int32_t seat, uint8_t eject,
                                             uint8_t direct)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    CVehicle* pVehicle = FindPluginEntity(g_pCore->GetVehiclePool(), vehicleId);
    if (!pVehicle)
        return SetPluginError(PluginError::NoSuchEntity);
    if ((u32)seat > 8u)
        return SetPluginError(PluginError::ArgumentOutOfRange);
    if (pPlayer->PutInVehicle(pVehicle, seat, eject, direct) <= 0)
        return SetPluginError(PluginError::RequestDenied);
    return ClearPluginError();
}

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
    pFuncs->PutPlayerInVehicle = &Plugin_PutPlayerInVehicle;
    pFuncs->RemovePlayerFromVehicle = &Plugin_RemovePlayerFromVehicle;
    pFuncs->GetPlayerInVehicleStatus = &Plugin_GetPlayerInVehicleStatus;
    pFuncs->GetPlayerInVehicleSlot = &Plugin_GetPlayerInVehicleSlot;
    pFuncs->GetPlayerVehicleId = &Plugin_GetPlayerVehicleId;
}
