// Float-to-integer conversion with a defined result for every input.
#pragma once

#include "platform/Types.h"

#include <cstdint>

/// Truncates toward zero like the processor's single-precision conversion: a value that is not a
/// number or does not fit a 32-bit integer gives the most negative integer (a plain cast would be
/// undefined behaviour there).
inline i32 TruncateToI32(f32 fValue)
{
    // 2^31 is exact in single precision; every float below it and at or above -2^31 fits.
    if (!(fValue < 2147483648.0f && fValue >= -2147483648.0f))
        return INT32_MIN;
    return static_cast<i32>(fValue);
}
