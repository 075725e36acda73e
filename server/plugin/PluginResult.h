// The last-error code of the function table and the result helpers every table function ends in.
// Each helper stores the code and gives the result; success clears the code to 0.
#pragma once

#include "platform/Types.h"
#include "plugin/DruxPlugin.h"

/// The code of the last call of any table function, by any plugin or by the server itself.
extern u32 g_PluginLastError;

inline PluginError SetPluginError(PluginError eCode)
{
    g_PluginLastError = static_cast<u32>(eCode);
    return eCode;
}
inline PluginError ClearPluginError() { return SetPluginError(PluginError::None); }

// Failure values, one per result type.
inline i32 PluginFailMinusOne(PluginError eCode) { SetPluginError(eCode); return -1; }
inline i32 PluginFailZero(PluginError eCode) { SetPluginError(eCode); return 0; }
inline u8 PluginFailFalse(PluginError eCode) { SetPluginError(eCode); return 0; }
inline f32 PluginFailFloat(PluginError eCode) { SetPluginError(eCode); return 0.0f; }
inline f64 PluginFailDouble(PluginError eCode) { SetPluginError(eCode); return 0.0; }
inline const void* PluginFailNull(PluginError eCode) { SetPluginError(eCode); return nullptr; }

// Successful results.
inline i32 PluginOkInt32(i32 nValue) { ClearPluginError(); return nValue; }
inline u16 PluginOkUInt16(u16 wValue) { ClearPluginError(); return wValue; }
inline u8 PluginOkUInt8(u8 byValue) { ClearPluginError(); return byValue; }
inline u8 PluginOkBool(u8 bValue) { ClearPluginError(); return bValue != 0 ? 1 : 0; }
inline f32 PluginOkFloat(f32 fValue) { ClearPluginError(); return fValue; }
inline f64 PluginOkDouble(f64 dValue) { ClearPluginError(); return dValue; }

/// An out-parameter of a getter: a plugin may pass null for the values it does not want.
template <typename T>
inline void StoreIfGiven(T* pOut, T value)
{
    if (pOut)
        *pOut = value;
}

/// A vector or quaternion getter that failed: every given pointer receives 0.0 first.
PluginError PluginFailVectorOut(PluginError eCode, f32* pfX, f32* pfY, f32* pfZ, f32* pfW = nullptr);
/// A vector getter that succeeded: every given pointer receives its component.
PluginError PluginOkVector3Out(f32 fX, f32 fY, f32 fZ, f32* pfX, f32* pfY, f32* pfZ);
/// A quaternion getter that succeeded: every given pointer receives its component (x, y, z, w).
PluginError PluginOkVector4Out(f32 fX, f32 fY, f32 fZ, f32 fW, f32* pfX, f32* pfY, f32* pfZ, f32* pfW);

// Clamps applied to arguments before they reach the entities.
inline u8 ClampToUInt8(i32 nValue) { return nValue < 0 ? 0 : (nValue > 255 ? 255 : static_cast<u8>(nValue)); }
inline u16 ClampToUInt16(i32 nValue) { return nValue < 0 ? 0 : (nValue > 65535 ? 65535 : static_cast<u16>(nValue)); }
/// True when the value is at most 255 as an unsigned number, so every negative i32 fails.
inline bool IsUInt8(u32 dwValue) { return dwValue <= 255; }
