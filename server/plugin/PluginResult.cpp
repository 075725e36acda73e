/*
 * Fills whichever output pointers a plugin supplied, then records the call's outcome in one shared
 * last-error code.
 */
#include "plugin/PluginResult.h"

u32 g_PluginLastError = 0;

PluginError PluginFailVectorOut(PluginError eCode, f32* pfX, f32* pfY, f32* pfZ, f32* pfW)
{
    StoreIfGiven(pfX, 0.0f);
    StoreIfGiven(pfY, 0.0f);
    StoreIfGiven(pfZ, 0.0f);
    StoreIfGiven(pfW, 0.0f);
    return SetPluginError(eCode);
}

PluginError PluginOkVector3Out(f32 fX, f32 fY, f32 fZ, f32* pfX, f32* pfY, f32* pfZ)
{
    StoreIfGiven(pfX, fX);
    StoreIfGiven(pfY, fY);
    StoreIfGiven(pfZ, fZ);
    return ClearPluginError();
}

PluginError PluginOkVector4Out(f32 fX, f32 fY, f32 fZ, f32 fW, f32* pfX, f32* pfY, f32* pfZ, f32* pfW)
{
    // Only w is stored here; the three-component helper stores the rest and clears the error.
    StoreIfGiven(pfW, fW);
    return PluginOkVector3Out(fX, fY, fZ, pfX, pfY, pfZ);
}
