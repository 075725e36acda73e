// Table slots 199 to 213: a vehicle's idle respawn time, health, colours, damage (parts, tyres and
// the whole word), radio station and sync angles.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "core/functions/PluginVehicleAccess.h"
#include "world/VehiclePool.h"

#include <cstdint>

// The damage word holds 16 parts of 2 bits from bit 0 and 5 tyres from bit 22; other numbers would
// shift into the neighbours' bits, so they are refused.
constexpr u32 VEHICLE_PART_COUNT = 16;
constexpr u32 VEHICLE_TYRE_COUNT = 5;

static PluginError Plugin_SetVehicleIdleRespawnTimer(int32_t vehicleId, uint32_t ms)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, SetPluginError);
    pVehicle->SetIdleRespawnTimer(ms);
    return ClearPluginError();
}

static uint32_t Plugin_GetVehicleIdleRespawnTimer(int32_t vehicleId)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, PluginFailZeroUnsigned);
    return PluginOkUInt32(pVehicle->GetIdleRespawnTimer());
}

static PluginError Plugin_SetVehicleHealth(int32_t vehicleId, float health)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, SetPluginError);
    pVehicle->SetHealth(health, true);
    return ClearPluginError();
}

static float Plugin_GetVehicleHealth(int32_t vehicleId)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, PluginFailFloat);
    return PluginOkFloat(pVehicle->GetHealth());
}

static PluginError Plugin_SetVehicleColour(int32_t vehicleId, int32_t colour1, int32_t colour2)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, SetPluginError);
    pVehicle->SetColours((u8)colour1, (u8)colour2);
    return ClearPluginError();
}

// Both outputs are required; once given, they read 0 on every failure.
static PluginError Plugin_GetVehicleColour(int32_t vehicleId, int32_t* colour1, int32_t* colour2)
{
    if (!colour1 || !colour2)
        return SetPluginError(PluginError::NullArgument);
    *colour1 = 0;
    *colour2 = 0;
    PluginError eCode;
    const CVehicle* pVehicle = FindPluginVehicle(vehicleId, &eCode);
    if (!pVehicle)
        return SetPluginError(eCode);
    *colour1 = pVehicle->GetColour1();
    *colour2 = pVehicle->GetColour2();
    return ClearPluginError();
}

static PluginError Plugin_SetVehiclePartStatus(int32_t vehicleId, int32_t part, int32_t status)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, SetPluginError);
    if ((u32)part >= VEHICLE_PART_COUNT)
        return SetPluginError(PluginError::ArgumentOutOfRange);
    pVehicle->SetPartStatus((u32)part, status);
    return ClearPluginError();
}

static int32_t Plugin_GetVehiclePartStatus(int32_t vehicleId, int32_t part)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, PluginFailZero);
    if ((u32)part >= VEHICLE_PART_COUNT)
        return PluginFailZero(PluginError::ArgumentOutOfRange);
    return PluginOkInt32((i32)pVehicle->GetPartStatus((u32)part));
}

static PluginError Plugin_SetVehicleTyreStatus(int32_t vehicleId, int32_t tyre, int32_t status)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, SetPluginError);
    if ((u32)tyre >= VEHICLE_TYRE_COUNT)
        return SetPluginError(PluginError::ArgumentOutOfRange);
    pVehicle->SetTyreStatus((u32)tyre, status);
    return ClearPluginError();
}

static int32_t Plugin_GetVehicleTyreStatus(int32_t vehicleId, int32_t tyre)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, PluginFailZero);
    if ((u32)tyre >= VEHICLE_TYRE_COUNT)
        return PluginFailZero(PluginError::ArgumentOutOfRange);
    return PluginOkInt32((i32)pVehicle->GetTyreStatus((u32)tyre));
}

static PluginError Plugin_SetVehicleDamageData(int32_t vehicleId, uint32_t damage)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, SetPluginError);
    pVehicle->SetDamageData(damage);
    return ClearPluginError();
}

static uint32_t Plugin_GetVehicleDamageData(int32_t vehicleId)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, PluginFailZeroUnsigned);
    return PluginOkUInt32(pVehicle->GetDamageData());
}

// A plugin may always change the station (no requesting player); the setter lowers it to 30.
static PluginError Plugin_SetVehicleRadio(int32_t vehicleId, int32_t radioId)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, SetPluginError);
    pVehicle->SetRadio((u8)radioId, nullptr);
    return ClearPluginError();
}

static int32_t Plugin_GetVehicleRadio(int32_t vehicleId)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, PluginFailZero);
    return PluginOkInt32(pVehicle->GetRadio());
}

static PluginError Plugin_GetVehicleSyncAngles(int32_t vehicleId, float* horizontal, float* vertical)
{
    PluginError eCode;
    const CVehicle* pVehicle = FindPluginVehicle(vehicleId, &eCode);
    if (!pVehicle)
        return PluginFailVectorOut(eCode, horizontal, vertical, nullptr);
    StoreIfGiven(horizontal, pVehicle->GetSyncAngleH());
    StoreIfGiven(vertical, pVehicle->GetSyncAngleV());
    return ClearPluginError();
}

void BindVehicleConditionPluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->SetVehicleIdleRespawnTimer = &Plugin_SetVehicleIdleRespawnTimer;
    pFuncs->GetVehicleIdleRespawnTimer = &Plugin_GetVehicleIdleRespawnTimer;
    pFuncs->SetVehicleHealth = &Plugin_SetVehicleHealth;
    pFuncs->GetVehicleHealth = &Plugin_GetVehicleHealth;
    pFuncs->SetVehicleColour = &Plugin_SetVehicleColour;
    pFuncs->GetVehicleColour = &Plugin_GetVehicleColour;
    pFuncs->SetVehiclePartStatus = &Plugin_SetVehiclePartStatus;
    pFuncs->GetVehiclePartStatus = &Plugin_GetVehiclePartStatus;
    pFuncs->SetVehicleTyreStatus = &Plugin_SetVehicleTyreStatus;
    pFuncs->GetVehicleTyreStatus = &Plugin_GetVehicleTyreStatus;
    pFuncs->SetVehicleDamageData = &Plugin_SetVehicleDamageData;
    pFuncs->GetVehicleDamageData = &Plugin_GetVehicleDamageData;
    pFuncs->SetVehicleRadio = &Plugin_SetVehicleRadio;
    pFuncs->GetVehicleRadio = &Plugin_GetVehicleRadio;
    pFuncs->GetVehicleSyncAngles = &Plugin_GetVehicleSyncAngles;
}
