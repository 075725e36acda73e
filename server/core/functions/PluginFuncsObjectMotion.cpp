// Table slots 262 to 271: moving and turning objects at once or over time, their position and rotation.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "world/ObjectPool.h"

#include <cstdint>

// Lets plugins move and turn pooled objects and read back where they are and how they are turned.
// The changing calls share one path: look the object up by id, return the look-up's error code if
// there is none, pass the arguments to the object unchanged, then clear the error. The reading
// calls also have outputs to deal with on failure, so they use look-ups that can handle the output
// pointers along with the code. The bind function at the end puts the functions into the plugin
// table.
static PluginError Plugin_MoveObjectTo(int32_t objectId, float x, float y, float z, int32_t duration)
{
    PLUGIN_REQUIRE_ENTITY(pObject, GetObjectPool, objectId, SetPluginError);
    pObject->MoveTo(x, y, z, duration);
    return ClearPluginError();
}

// Takes an offset where MoveObjectTo takes a destination; the object works out the end point, so a
// plugin need not read the position first.
static PluginError Plugin_MoveObjectBy(int32_t objectId, float x, float y, float z, int32_t duration)
{
    PLUGIN_REQUIRE_ENTITY(pObject, GetObjectPool, objectId, SetPluginError);
    pObject->MoveBy(x, y, z, duration);
    return ClearPluginError();
}

// Has no duration, unlike the two moves above.
static PluginError Plugin_SetObjectPosition(int32_t objectId, float x, float y, float z)
{
    PLUGIN_REQUIRE_ENTITY(pObject, GetObjectPool, objectId, SetPluginError);
    pObject->SetPosition(x, y, z);
    return ClearPluginError();
}

// Along a move in progress: the place at this frame's tick.
static PluginError Plugin_GetObjectPosition(int32_t objectId, float* x, float* y, float* z)
{
    // The helper receives the pool getter and not a pool, so the look-up and its failure are
    // handled inside it and no require line comes first.
    return GetPluginEntityPosition(&CCore::GetObjectPool, objectId, x, y, z);
}

// Stored as given: a plugin's quaternion is not normalised.
static PluginError Plugin_RotateObjectTo(int32_t objectId, float x, float y, float z, float w, int32_t duration)
{
    PLUGIN_REQUIRE_ENTITY(pObject, GetObjectPool, objectId, SetPluginError);
    pObject->RotateTo(x, y, z, w, duration);
    return ClearPluginError();
}

// Three angles in place of a quaternion; the conversion is left to the object.
static PluginError Plugin_RotateObjectToEuler(int32_t objectId, float x, float y, float z, int32_t duration)
{
    PLUGIN_REQUIRE_ENTITY(pObject, GetObjectPool, objectId, SetPluginError);
    pObject->RotateToEuler(x, y, z, duration);
    return ClearPluginError();
}

// A relative turn: the quaternion is handed on as the change to apply, not as the final rotation.
static PluginError Plugin_RotateObjectBy(int32_t objectId, float x, float y, float z, float w, int32_t duration)
{
    PLUGIN_REQUIRE_ENTITY(pObject, GetObjectPool, objectId, SetPluginError);
    pObject->RotateBy(x, y, z, w, duration);
    return ClearPluginError();
}

static PluginError Plugin_RotateObjectByEuler(int32_t objectId, float x, float y, float z, int32_t duration)
{
    PLUGIN_REQUIRE_ENTITY(pObject, GetObjectPool, objectId, SetPluginError);
    pObject->RotateByEuler(x, y, z, duration);
    return ClearPluginError();
}

static PluginError Plugin_GetObjectRotation(int32_t objectId, float* x, float* y, float* z, float* w)
{
    // The require macro's failure handler receives only an error code. Here the output pointers
    // have to go along with it, so the look-up is written out and the code kept in a local.
    PluginError eCode;
    CObject* pObject = FindPluginEntityOrCode(&CCore::GetObjectPool, objectId, &eCode);
    if (!pObject)
        return PluginFailVectorOut(eCode, x, y, z, w);
    // Read once into a copy, so the four components written out belong to the same rotation.
    const CQuaternion quat = pObject->GetRotation();
    return PluginOkVector4Out(quat.x, quat.y, quat.z, quat.w, x, y, z, w);
}

static PluginError Plugin_GetObjectRotationEuler(int32_t objectId, float* x, float* y, float* z)
{
    PluginError eCode;
    CObject* pObject = FindPluginEntityOrCode(&CCore::GetObjectPool, objectId, &eCode);
    if (!pObject)
        return PluginFailVectorOut(eCode, x, y, z);
    // The object fills this local by reference; the plugin's own pointers are touched only by the
    // helper on the next return.
    CVector angles;
    pObject->GetRotationEuler(angles);
    return PluginOkVector3Out(angles.x, angles.y, angles.z, x, y, z);
}

void BindObjectMotionPluginFuncs(PluginFuncs* pFuncs)
{
    // The table must not be null, as it is written to without a test.
    pFuncs->MoveObjectTo = &Plugin_MoveObjectTo;
    pFuncs->MoveObjectBy = &Plugin_MoveObjectBy;
    pFuncs->SetObjectPosition = &Plugin_SetObjectPosition;
    pFuncs->GetObjectPosition = &Plugin_GetObjectPosition;
    pFuncs->RotateObjectTo = &Plugin_RotateObjectTo;
    pFuncs->RotateObjectToEuler = &Plugin_RotateObjectToEuler;
    pFuncs->RotateObjectBy = &Plugin_RotateObjectBy;
    pFuncs->RotateObjectByEuler = &Plugin_RotateObjectByEuler;
    pFuncs->GetObjectRotation = &Plugin_GetObjectRotation;
    pFuncs->GetObjectRotationEuler = &Plugin_GetObjectRotationEuler;
}
