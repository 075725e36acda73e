// Transcendental functions on single-precision values, evaluated in double precision and rounded
// back, so results do not depend on the float variants of the C library.
#pragma once

#include <cmath>

inline float WideSin(float fValue) { return static_cast<float>(std::sin(static_cast<double>(fValue))); }
inline float WideCos(float fValue) { return static_cast<float>(std::cos(static_cast<double>(fValue))); }
inline float WideAsin(float fValue) { return static_cast<float>(std::asin(static_cast<double>(fValue))); }
inline float WideAcos(float fValue) { return static_cast<float>(std::acos(static_cast<double>(fValue))); }
inline float WideSqrt(float fValue) { return static_cast<float>(std::sqrt(static_cast<double>(fValue))); }
inline float WideAtan2(float fY, float fX)
{
    return static_cast<float>(std::atan2(static_cast<double>(fY), static_cast<double>(fX)));
}
