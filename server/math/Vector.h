// Three-component single-precision vector: positions, speeds, offsets and Euler angles.
#pragma once

#include "math/WideMath.h"

#include <cmath>
#include <type_traits>

class CVector
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    CVector() = default;
    CVector(float fX, float fY, float fZ) : x(fX), y(fY), z(fZ) {}

    void Fill(float s) { x = y = z = s; }

    CVector operator+(const CVector& u) const { return CVector(x + u.x, y + u.y, z + u.z); }
    CVector operator+(float s) const { return CVector(x + s, y + s, z + s); }
    CVector operator-(const CVector& u) const { return CVector(x - u.x, y - u.y, z - u.z); }
    CVector operator-(float s) const { return CVector(x - s, y - s, z - s); }
    CVector operator*(float s) const { return CVector(x * s, y * s, z * s); }
    /// Division by zero (or minus zero) gives the zero vector; a divisor that is not a number
    /// still divides.
    CVector operator/(float s) const
    {
        if (std::fabs(static_cast<double>(s)) == 0.0)
            return CVector();
        return CVector(x / s, y / s, z / s);
    }
    /// Flips each sign bit, so zero becomes minus zero.
    CVector operator-() const { return CVector(-x, -y, -z); }

    CVector& operator+=(const CVector& u) { return *this = *this + u; }
    CVector& operator+=(float s) { return *this = *this + s; }
    CVector& operator-=(const CVector& u) { return *this = *this - u; }
    CVector& operator-=(float s) { return *this = *this - s; }
    CVector& operator*=(float s) { return *this = *this * s; }
    CVector& operator/=(float s) { return *this = *this / s; }

    /// Cross product this x u, taken from both operands before anything is written.
    CVector Cross(const CVector& u) const
    {
        return CVector(y * u.z - z * u.y, z * u.x - x * u.z, x * u.y - y * u.x);
    }
    void CrossInPlace(const CVector& u) { *this = Cross(u); }

    float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const { return WideSqrt(LengthSquared()); }
};

static_assert(sizeof(CVector) == 12, "CVector is embedded in packed records");
static_assert(std::is_trivially_copyable<CVector>::value, "CVector is copied as bytes");
