#include "world/RuleValue.h"

#include <cmath>
#include <cstring>

namespace
{
// 2^63: no double at or beyond it (in size) fits a 64-bit integer.
constexpr f64 I64_LIMIT = 9223372036854775808.0;
// The largest float plus half its last step, 2^128 - 2^103: this and beyond round to infinity.
constexpr f64 F32_OVERFLOW = 0x1.ffffffp+127;

// The processor's conversion, written out: what it does not fit gives 0 (its 0x8000000000000000
// has low bits 0), where a plain cast would be undefined.
u32 TruncateToLow32(f64 dValue)
{
    if (!(std::fabs(dValue) < I64_LIMIT))
        return 0;
    return (u32)(u64)(i64)dValue;
}

// Rounds as the processor does; beyond the float range a plain cast would be undefined.
f32 NarrowToFloat(f64 dValue)
{
    if (dValue >= F32_OVERFLOW)
        return INFINITY;
    if (dValue <= -F32_OVERFLOW)
        return -INFINITY;
    return (f32)dValue;
}
} // namespace

u32 EncodeRuleValue(bool bIntegerRule, f64 dValue)
{
    if (bIntegerRule)
        return TruncateToLow32(dValue);
    const f32 fValue = NarrowToFloat(dValue);
    u32 dwBits;
    memcpy(&dwBits, &fValue, sizeof(dwBits));
    return dwBits;
}

f64 DecodeRuleValue(bool bIntegerRule, u32 dwValue)
{
    if (bIntegerRule)
        return (f64)dwValue;
    f32 fValue;
    memcpy(&fValue, &dwValue, sizeof(fValue));
    return (f64)fValue;
}
