// Helpers of the table functions that read and change vehicles.
#pragma once

#include "math/Quaternion.h"
#include "math/Vector.h"
#include "plugin/PluginResult.h"
#include "world/Vehicle.h"

/// The vehicle of a plugin's id, or null with *peCode set: RequestDenied before the server object
/// exists, NoSuchEntity for a free id or one outside 1 to 1000. The pointer is good until the next
/// call that may raise a callback.
CVehicle* FindPluginVehicle(i32 nVehicleId, PluginError* peCode);

/// Which of a vehicle's stored vectors a getter reads (position, speeds, spawn position).
typedef const CVector* (CVehicle::*VehicleVectorGetFn)() const;
/// Which of a vehicle's rotations a getter reads (current or spawn).
typedef const CQuaternion* (CVehicle::*VehicleRotationGetFn)() const;

/// The whole of a three-output vector getter: every given output receives its component (with
/// bRelative, of the vector turned back by the current rotation), or 0.0 on failure.
PluginError GetPluginVehicleVector(i32 nVehicleId, VehicleVectorGetFn pfnGet, bool bRelative, f32* pfX, f32* pfY,
                                   f32* pfZ);
/// The whole of a quaternion getter into four outputs (x, y, z, w as stored), 0.0 on failure.
PluginError GetPluginVehicleRotation(i32 nVehicleId, VehicleRotationGetFn pfnGet, f32* pfX, f32* pfY, f32* pfZ,
                                     f32* pfW);
/// The whole of an Euler getter: the angles of the quaternion into three outputs, 0.0 on failure.
PluginError GetPluginVehicleRotationEuler(i32 nVehicleId, VehicleRotationGetFn pfnGet, f32* pfX, f32* pfY, f32* pfZ);

/// A speed or turn-speed setter of CVehicle (set, add, add turned by the rotation), each with notify.
typedef void (CVehicle::*VehicleMotionFn)(f32 x, f32 y, f32 z, bool bNotify);
/// The three setters of one kind of motion.
struct VehicleMotionSetters
{
    VehicleMotionFn pfnSet;
    VehicleMotionFn pfnAdd;
    VehicleMotionFn pfnAddRelative;
};

/// The whole of slots 189 and 191: by add and relative, set the vector, set it turned by the current
/// rotation, add it, or add it turned (the setter turns it itself).
PluginError SetPluginVehicleMotion(i32 nVehicleId, const VehicleMotionSetters& setters, f32 x, f32 y, f32 z, u8 byAdd,
                                   u8 byRelative);
