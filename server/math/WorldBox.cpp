/*
 * Replaces non-finite floats with 0 and clamps positions to fixed limits, one component at a time.
 */
#include "math/WorldBox.h"

#include <cstring>

bool IsFiniteFloat(f32 fValue)
{
    // Exponent bits all set: an infinity or a NaN. Read as bits so fast-math settings cannot fold it.
    u32 dwBits;
    memcpy(&dwBits, &fValue, sizeof(dwBits));
    return (dwBits & 0x7F800000u) != 0x7F800000u;
}

f32 FiniteOrZero(f32 fValue)
{
    return IsFiniteFloat(fValue) ? fValue : 0.0f;
}

CVector FiniteOrZero(const CVector& vec)
{
    return CVector(FiniteOrZero(vec.x), FiniteOrZero(vec.y), FiniteOrZero(vec.z));
}

CQuaternion FiniteOrZero(const CQuaternion& quat)
{
    return CQuaternion(FiniteOrZero(quat.x), FiniteOrZero(quat.y), FiniteOrZero(quat.z), FiniteOrZero(quat.w));
}

static f32 ClampComponent(f32 fValue, f32 fMin, f32 fMax)
{
    // Must precede the comparisons: a NaN fails both and would be returned unchanged. An infinity
    // therefore becomes 0, not the nearer limit.
    if (!IsFiniteFloat(fValue))
        return 0.0f;
    if (fValue < fMin)
        return fMin;
    if (fValue > fMax)
        return fMax;
    return fValue;
}

void ClampToWorldBox(CVector& vec)
{
    // An x of 1700 becomes 1550, while a NaN x becomes 0 and leaves y and z as they were.
    vec.x = ClampComponent(vec.x, -2350.0f, 1550.0f);
    vec.y = ClampComponent(vec.y, -1950.0f, 1950.0f);
    vec.z = ClampComponent(vec.z, -100.0f, 20000.0f);
}
