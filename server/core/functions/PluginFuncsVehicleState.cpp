// Table slots 169 to 177, 179 and 180: a vehicle's options, its sync source and type, whether a
// player has it streamed in, its world, model, occupants and flag byte.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "world/Player.h"
#include "world/Streamer.h"
#include "world/VehiclePool.h"

#include <cstdint>

namespace
{
typedef void (CVehicle::*VehicleOptionSetFn)(bool bOn);
typedef bool (CVehicle::*VehicleOptionGetFn)() const;

/// Options by number as plugins name them; 3 is the radio lock.
struct VehicleOption
{
    VehicleOptionSetFn pfnSet;
    VehicleOptionGetFn pfnGet;
};
const VehicleOption kVehicleOptions[] = {
    {&CVehicle::SetLocked, &CVehicle::IsLocked},
    {&CVehicle::SetOption1, &CVehicle::GetOption1},
    {&CVehicle::SetOption2, &CVehicle::GetOption2},
    {&CVehicle::SetRadioLocked, &CVehicle::IsRadioLocked},
    {&CVehicle::SetOption4, &CVehicle::GetOption4},
    {&CVehicle::SetOption5, &CVehicle::GetOption5},
};
constexpr u32 kVehicleOptionCount = sizeof(kVehicleOptions) / sizeof(kVehicleOptions[0]);
} // namespace

static PluginError Plugin_SetVehicleOption(int32_t vehicleId, int32_t option, uint8_t toggle)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, SetPluginError);
    if ((u32)option >= kVehicleOptionCount)
        return SetPluginError(PluginError::ArgumentOutOfRange);
    const VehicleOptionSetFn pfnSet = kVehicleOptions[option].pfnSet;
    (pVehicle->*pfnSet)(toggle != 0);
    return ClearPluginError();
}

static uint8_t Plugin_GetVehicleOption(int32_t vehicleId, int32_t option)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, PluginFailFalse);
    if ((u32)option >= kVehicleOptionCount)
        return PluginFailFalse(PluginError::ArgumentOutOfRange);
    const VehicleOptionGetFn pfnGet = kVehicleOptions[option].pfnGet;
    return PluginOkBool((pVehicle->*pfnGet)());
}

static int32_t Plugin_GetVehicleSyncSource(int32_t vehicleId)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, PluginFailZero);
    return PluginOkInt32(pVehicle->GetSyncSource());
}

static int32_t Plugin_GetVehicleSyncType(int32_t vehicleId)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, PluginFailZero);
    return PluginOkInt32((i32)pVehicle->GetSyncType());
}

static uint8_t Plugin_IsVehicleStreamedForPlayer(int32_t vehicleId, int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, PluginFailFalse);
    const CPlayer* pViewer = FindPluginPlayer(playerId);
    if (!pViewer)
        return PluginFailFalse(PluginError::NoSuchEntity);
    const CStreamer* pStreamer = g_pCore->GetStreamer();
    return PluginOkBool(pStreamer && pStreamer->IsVehicleStreamedIn(pViewer, pVehicle->GetId()));
}

// The world is a 16-bit field: a plugin's i32 keeps its low bits.
static PluginError Plugin_SetVehicleWorld(int32_t vehicleId, int32_t world)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, SetPluginError);
    pVehicle->SetWorld((u16)world);
    return ClearPluginError();
}

static int32_t Plugin_GetVehicleWorld(int32_t vehicleId)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, PluginFailZero);
    return PluginOkInt32(pVehicle->GetWorld());
}

static int32_t Plugin_GetVehicleModel(int32_t vehicleId)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, PluginFailZero);
    return PluginOkInt32(pVehicle->GetModel());
}

// Seat 0 is the driver and seats 1 to 8 the passengers, as PutPlayerInVehicle numbers them.
static int32_t Plugin_GetVehicleOccupant(int32_t vehicleId, int32_t seat)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, PluginFailZero);
    if ((u32)seat >= VEHICLE_OCCUPANT_SLOTS)
        return PluginFailZero(PluginError::ArgumentOutOfRange);
    return PluginOkInt32(pVehicle->GetOccupantSlot((u32)seat));
}

static PluginError Plugin_SetVehicleFlagByte(int32_t vehicleId, int32_t value)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, SetPluginError);
    pVehicle->SetFlagByte((u8)value);
    return ClearPluginError();
}

static int32_t Plugin_GetVehicleFlagByte(int32_t vehicleId)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, PluginFailZero);
    return PluginOkInt32(pVehicle->GetFlagByte());
}

void BindVehicleStatePluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->SetVehicleOption = &Plugin_SetVehicleOption;
    pFuncs->GetVehicleOption = &Plugin_GetVehicleOption;
    pFuncs->GetVehicleSyncSource = &Plugin_GetVehicleSyncSource;
    pFuncs->GetVehicleSyncType = &Plugin_GetVehicleSyncType;
    pFuncs->IsVehicleStreamedForPlayer = &Plugin_IsVehicleStreamedForPlayer;
    pFuncs->SetVehicleWorld = &Plugin_SetVehicleWorld;
    pFuncs->GetVehicleWorld = &Plugin_GetVehicleWorld;
    pFuncs->GetVehicleModel = &Plugin_GetVehicleModel;
    pFuncs->GetVehicleOccupant = &Plugin_GetVehicleOccupant;
    pFuncs->SetVehicleFlagByte = &Plugin_SetVehicleFlagByte;
    pFuncs->GetVehicleFlagByte = &Plugin_GetVehicleFlagByte;
}
