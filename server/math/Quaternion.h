// Rotation quaternion (vector part x, y, z first, scalar w last) of vehicles and objects.
#pragma once

#include "math/Vector.h"

#include <type_traits>

class CQuaternion
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    /// The identity rotation.
    CQuaternion() = default;
    /// The four components as given, not normalised.
    CQuaternion(float fX, float fY, float fZ, float fW) : x(fX), y(fY), z(fZ), w(fW) {}
    /// The rotation of the Euler angles (radians) held in the vector.
    explicit CQuaternion(const CVector& angles) { FromEulerVector(angles); }

    void Set(float fX, float fY, float fZ, float fW)
    {
        x = fX;
        y = fY;
        z = fZ;
        w = fW;
    }

    /// Rotation from Euler angles in radians: ax turns about the y axis, ay about the x axis and
    /// az about the z axis.
    void FromEuler(float ax, float ay, float az);
    void FromEulerVector(const CVector& angles) { FromEuler(angles.x, angles.y, angles.z); }

    /// Euler angles back from the rotation; the arc sine is not clamped, so a quaternion that is
    /// not of unit length can give a result that is not a number.
    CVector ToEuler() const;
    void ToEulerInto(CVector& out) const { out = ToEuler(); }
    /// The same angles with the arc sine's argument clamped to -1..1, so a rotation stored
    /// unnormalised still reads as angles (objects).
    CVector ToEulerClamped() const;
    void ToEulerClampedInto(CVector& out) const { out = ToEulerClamped(); }

    static float Dot(const CQuaternion& a, const CQuaternion& b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    void Conjugate()
    {
        x = -x;
        y = -y;
        z = -z;
    }
    void Scale(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
    }
    /// Divides by the length; a length of exactly zero leaves the quaternion as it is.
    void Normalize();

    /// This becomes q * this (q applied after the old rotation), normalised.
    void Multiply(const CQuaternion& q);

    /// This becomes the interpolation from a to b at t (not clamped) along the shorter arc,
    /// normalised; rotations closer than the threshold are blended linearly.
    void Slerp(const CQuaternion& a, const CQuaternion& b, float t);

    /// v turned by this rotation, taken as stored (not normalised first).
    CVector Rotate(const CVector& v) const;
    void RotateInPlace(CVector& v) const { v = Rotate(v); }

    /// v turned by the conjugate: the inverse rotation for a unit quaternion.
    CVector InverseRotate(const CVector& v) const;
    void InverseRotateInPlace(CVector& v) const { v = InverseRotate(v); }
};

static_assert(sizeof(CQuaternion) == 16, "CQuaternion is embedded in packed records");
static_assert(std::is_trivially_copyable<CQuaternion>::value, "CQuaternion is copied as bytes");
