// Table slots 167, 168, 178, 181 and 182: creating and deleting vehicles, respawning and exploding
// them, and whether they are wrecked.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "world/VehicleModelTable.h"
#include "world/VehiclePool.h"

#include <cstdint>

static int32_t Plugin_CreateVehicle(int32_t modelId, int32_t world, float x, float y, float z, float angle,
                                    int32_t colour1, int32_t colour2)
{
    PLUGIN_REQUIRE_CORE(PluginFailMinusOne);
    const CVehicleModelTable* pModels = g_pCore->GetVehicleModelTable();
    if (!pModels || !pModels->IsValidModel(modelId))
        return PluginFailMinusOne(PluginError::ArgumentOutOfRange);
    CVehiclePool* pPool = g_pCore->GetVehiclePool();
    i32 nId = pPool ? pPool->Create(modelId, world, x, y, z, angle, colour1, colour2) : -1;
    if (nId < 0)
        return PluginFailMinusOne(PluginError::PoolFull);
    return PluginOkInt32(nId);
}

static PluginError Plugin_DeleteVehicle(int32_t vehicleId)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, SetPluginError);
    g_pCore->GetVehiclePool()->Delete(pVehicle->GetId());
    return ClearPluginError();
}

static PluginError Plugin_RespawnVehicle(int32_t vehicleId)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, SetPluginError);
    pVehicle->Respawn();
    return ClearPluginError();
}

// A wreck is no failure: the second explosion just does nothing.
static PluginError Plugin_ExplodeVehicle(int32_t vehicleId)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, SetPluginError);
    pVehicle->Explode(-1, true);
    return ClearPluginError();
}

static uint8_t Plugin_IsVehicleWrecked(int32_t vehicleId)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, PluginFailFalse);
    return PluginOkBool(pVehicle->IsWrecked());
}

void BindVehiclePluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->CreateVehicle = &Plugin_CreateVehicle;
    pFuncs->DeleteVehicle = &Plugin_DeleteVehicle;
    pFuncs->RespawnVehicle = &Plugin_RespawnVehicle;
    pFuncs->ExplodeVehicle = &Plugin_ExplodeVehicle;
    pFuncs->IsVehicleWrecked = &Plugin_IsVehicleWrecked;
}
