#include "core/functions/PluginVehicleAccess.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "world/VehiclePool.h"

CVehicle* FindPluginVehicle(i32 nVehicleId, PluginError* peCode)
{
    return FindPluginEntityOrCode(&CCore::GetVehiclePool, nVehicleId, peCode);
}

PluginError GetPluginVehicleVector(i32 nVehicleId, VehicleVectorGetFn pfnGet, bool bRelative, f32* pfX, f32* pfY,
                                   f32* pfZ)
{
    PluginError eCode;
    const CVehicle* pVehicle = FindPluginVehicle(nVehicleId, &eCode);
    if (!pVehicle)
        return PluginFailVectorOut(eCode, pfX, pfY, pfZ);
    CVector vec = *(pVehicle->*pfnGet)();
    if (bRelative)
        vec = pVehicle->GetRotation()->InverseRotate(vec);
    return PluginOkVector3Out(vec.x, vec.y, vec.z, pfX, pfY, pfZ);
}

PluginError GetPluginVehicleRotation(i32 nVehicleId, VehicleRotationGetFn pfnGet, f32* pfX, f32* pfY, f32* pfZ,
                                     f32* pfW)
{
    PluginError eCode;
    const CVehicle* pVehicle = FindPluginVehicle(nVehicleId, &eCode);
    if (!pVehicle)
        return PluginFailVectorOut(eCode, pfX, pfY, pfZ, pfW);
    const CQuaternion quat = *(pVehicle->*pfnGet)();
    return PluginOkVector4Out(quat.x, quat.y, quat.z, quat.w, pfX, pfY, pfZ, pfW);
}

PluginError GetPluginVehicleRotationEuler(i32 nVehicleId, VehicleRotationGetFn pfnGet, f32* pfX, f32* pfY, f32* pfZ)
{
    PluginError eCode;
    const CVehicle* pVehicle = FindPluginVehicle(nVehicleId, &eCode);
    if (!pVehicle)
        return PluginFailVectorOut(eCode, pfX, pfY, pfZ);
    const CVector angles = (pVehicle->*pfnGet)()->ToEuler();
    return PluginOkVector3Out(angles.x, angles.y, angles.z, pfX, pfY, pfZ);
}

PluginError SetPluginVehicleMotion(i32 nVehicleId, const VehicleMotionSetters& setters, f32 x, f32 y, f32 z, u8 byAdd,
                                   u8 byRelative)
{
    PluginError eCode;
    CVehicle* pVehicle = FindPluginVehicle(nVehicleId, &eCode);
    if (!pVehicle)
        return SetPluginError(eCode);
    if (byAdd != 0)
    {
        (pVehicle->*(byRelative != 0 ? setters.pfnAddRelative : setters.pfnAdd))(x, y, z, true);
        return ClearPluginError();
    }
    CVector vec(x, y, z);
    if (byRelative != 0)
        vec = pVehicle->GetRotation()->Rotate(vec);
    (pVehicle->*setters.pfnSet)(vec.x, vec.y, vec.z, true);
    return ClearPluginError();
}
