// Table slots 183 to 198: where a vehicle is and how it is turned, its speed and turn speed, and the
// spawn point and rotation a respawn gives it.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "core/functions/PluginVehicleAccess.h"
#include "world/VehiclePool.h"

#include <cstdint>

namespace
{
const VehicleMotionSetters kSpeedSetters = {&CVehicle::SetSpeed, &CVehicle::AddSpeed, &CVehicle::AddRelSpeed};
const VehicleMotionSetters kTurnSpeedSetters = {&CVehicle::SetTurnSpeed, &CVehicle::AddTurnSpeed,
                                                &CVehicle::AddRelTurnSpeed};
} // namespace

static PluginError Plugin_SetVehiclePosition(int32_t vehicleId, float x, float y, float z, uint8_t removeOccupants)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, SetPluginError);
    pVehicle->SetPosition(x, y, z, removeOccupants != 0, true);
    return ClearPluginError();
}

static PluginError Plugin_GetVehiclePosition(int32_t vehicleId, float* x, float* y, float* z)
{
    return GetPluginVehicleVector(vehicleId, &CVehicle::GetPosition, false, x, y, z);
}

// Stored as given: a plugin's quaternion is not normalised.
static PluginError Plugin_SetVehicleRotation(int32_t vehicleId, float x, float y, float z, float w)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, SetPluginError);
    pVehicle->SetRotation(x, y, z, w, true);
    return ClearPluginError();
}

static PluginError Plugin_SetVehicleRotationEuler(int32_t vehicleId, float x, float y, float z)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, SetPluginError);
    pVehicle->SetRotationQuat(CQuaternion(CVector(x, y, z)), true);
    return ClearPluginError();
}

static PluginError Plugin_GetVehicleRotation(int32_t vehicleId, float* x, float* y, float* z, float* w)
{
    return GetPluginVehicleRotation(vehicleId, &CVehicle::GetRotation, x, y, z, w);
}

static PluginError Plugin_GetVehicleRotationEuler(int32_t vehicleId, float* x, float* y, float* z)
{
    return GetPluginVehicleRotationEuler(vehicleId, &CVehicle::GetRotation, x, y, z);
}

static PluginError Plugin_SetVehicleSpeed(int32_t vehicleId, float x, float y, float z, uint8_t add,
                                          uint8_t relative)
{
    return SetPluginVehicleMotion(vehicleId, kSpeedSetters, x, y, z, add, relative);
}

static PluginError Plugin_GetVehicleSpeed(int32_t vehicleId, float* x, float* y, float* z, uint8_t relative)
{
    return GetPluginVehicleVector(vehicleId, &CVehicle::GetSpeed, relative != 0, x, y, z);
}

static PluginError Plugin_SetVehicleTurnSpeed(int32_t vehicleId, float x, float y, float z, uint8_t add,
                                              uint8_t relative)
{
    return SetPluginVehicleMotion(vehicleId, kTurnSpeedSetters, x, y, z, add, relative);
}

static PluginError Plugin_GetVehicleTurnSpeed(int32_t vehicleId, float* x, float* y, float* z, uint8_t relative)
{
    return GetPluginVehicleVector(vehicleId, &CVehicle::GetTurnSpeed, relative != 0, x, y, z);
}

static PluginError Plugin_SetVehicleSpawnPosition(int32_t vehicleId, float x, float y, float z)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, SetPluginError);
    pVehicle->SetSpawnPosition(x, y, z);
    return ClearPluginError();
}

static PluginError Plugin_GetVehicleSpawnPosition(int32_t vehicleId, float* x, float* y, float* z)
{
    return GetPluginVehicleVector(vehicleId, &CVehicle::GetSpawnPosition, false, x, y, z);
}

static PluginError Plugin_SetVehicleSpawnRotation(int32_t vehicleId, float x, float y, float z, float w)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, SetPluginError);
    pVehicle->SetSpawnRotation(CQuaternion(x, y, z, w));
    return ClearPluginError();
}

static PluginError Plugin_SetVehicleSpawnRotationEuler(int32_t vehicleId, float x, float y, float z)
{
    PLUGIN_REQUIRE_ENTITY(pVehicle, GetVehiclePool, vehicleId, SetPluginError);
    pVehicle->SetSpawnRotation(CQuaternion(CVector(x, y, z)));
    return ClearPluginError();
}

static PluginError Plugin_GetVehicleSpawnRotation(int32_t vehicleId, float* x, float* y, float* z, float* w)
{
    return GetPluginVehicleRotation(vehicleId, &CVehicle::GetSpawnRotation, x, y, z, w);
}

static PluginError Plugin_GetVehicleSpawnRotationEuler(int32_t vehicleId, float* x, float* y, float* z)
{
    return GetPluginVehicleRotationEuler(vehicleId, &CVehicle::GetSpawnRotation, x, y, z);
}

void BindVehicleMotionPluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->SetVehiclePosition = &Plugin_SetVehiclePosition;
    pFuncs->GetVehiclePosition = &Plugin_GetVehiclePosition;
    pFuncs->SetVehicleRotation = &Plugin_SetVehicleRotation;
    pFuncs->SetVehicleRotationEuler = &Plugin_SetVehicleRotationEuler;
    pFuncs->GetVehicleRotation = &Plugin_GetVehicleRotation;
    pFuncs->GetVehicleRotationEuler = &Plugin_GetVehicleRotationEuler;
    pFuncs->SetVehicleSpeed = &Plugin_SetVehicleSpeed;
    pFuncs->GetVehicleSpeed = &Plugin_GetVehicleSpeed;
    pFuncs->SetVehicleTurnSpeed = &Plugin_SetVehicleTurnSpeed;
    pFuncs->GetVehicleTurnSpeed = &Plugin_GetVehicleTurnSpeed;
    pFuncs->SetVehicleSpawnPosition = &Plugin_SetVehicleSpawnPosition;
    pFuncs->GetVehicleSpawnPosition = &Plugin_GetVehicleSpawnPosition;
    pFuncs->SetVehicleSpawnRotation = &Plugin_SetVehicleSpawnRotation;
    pFuncs->SetVehicleSpawnRotationEuler = &Plugin_SetVehicleSpawnRotationEuler;
    pFuncs->GetVehicleSpawnRotation = &Plugin_GetVehicleSpawnRotation;
    pFuncs->GetVehicleSpawnRotationEuler = &Plugin_GetVehicleSpawnRotationEuler;
}
