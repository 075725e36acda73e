/*
 * Converts between Euler angles and quaternions, and combines, interpolates and applies rotations.
 * Multiply and Slerp end in Normalize, which keeps rounding errors from building up over repeated
 * use. Rotate and the Euler conversions use the components as stored, so they expect a unit
 * quaternion.
 */
#include "Quaternion.h"

#include "math/WideMath.h"

namespace
{
/// Below this distance (1 - dot) the spherical weights lose precision; blend linearly instead.
constexpr float SLERP_LINEAR_THRESHOLD = 0.005f;

float ClampUnit(float fValue)
{
    return fValue < -1.0f ? -1.0f : (fValue > 1.0f ? 1.0f : fValue);
}

CVector EulerOf(const CQuaternion& q, bool bClampSine)
{
    // Rounding can push this just past 1, say to 1.0000001, where the arc sine has no result;
    // clamping brings it back to 1.
    float fSine = 2.0f * (q.w * q.z + q.x * q.y);
    CVector out;
    out.x = WideAtan2(2.0f * (q.w * q.y - q.x * q.z), 1.0f - 2.0f * q.y * q.y - 2.0f * q.z * q.z);
    out.y = WideAtan2(2.0f * (q.w * q.x - q.y * q.z), 1.0f - 2.0f * q.x * q.x - 2.0f * q.z * q.z);
    out.z = WideAsin(bClampSine ? ClampUnit(fSine) : fSine);
    return out;
}
} // namespace

void CQuaternion::FromEuler(float ax, float ay, float az)
{
    // Quaternions hold half angles: ax = pi/2 alone gives hx = pi/4, so y and w are about 0.7071
    // and x and z are 0.
    float hx = ax * 0.5f;
    float hy = ay * 0.5f;
    float hz = az * 0.5f;
    float cX = WideCos(hx), sX = WideSin(hx);
    float cY = WideCos(hy), sY = WideSin(hy);
    float cZ = WideCos(hz), sZ = WideSin(hz);
    x = cZ * cX * sY + sZ * sX * cY;
    y = sZ * cX * sY + sX * cZ * cY;
    z = sZ * cX * cY - sX * cZ * sY;
    w = cZ * cX * cY - sZ * sX * sY;
}

CVector CQuaternion::ToEuler() const
{
    return EulerOf(*this, false);
}

CVector CQuaternion::ToEulerClamped() const
{
    return EulerOf(*this, true);
}

void CQuaternion::Normalize()
{
    float fLength = WideSqrt(Dot(*this, *this));
    if (fLength == 0.0f)
        return;
    x /= fLength;
    y /= fLength;
    z /= fLength;
    w /= fLength;
}

void CQuaternion::Multiply(const CQuaternion& q)
{
    // The old components are needed for all four results, and x is overwritten first.
    CQuaternion p = *this;
    x = q.w * p.x + q.x * p.w + q.y * p.z - q.z * p.y;
    y = q.w * p.y + q.y * p.w + q.z * p.x - q.x * p.z;
    z = q.w * p.z + q.z * p.w + q.x * p.y - q.y * p.x;
    w = q.w * p.w - q.x * p.x - q.y * p.y - q.z * p.z;
    Normalize();
}

void CQuaternion::Slerp(const CQuaternion& a, const CQuaternion& b, float t)
{
    CQuaternion A = a;
    CQuaternion B = b;
    float d = Dot(A, B);
    // A quaternion and its negative are the same rotation; a negative dot means the longer arc, so
    // one end is flipped.
    if (d < 0.0f)
    {
        A.Set(-A.x, -A.y, -A.z, -A.w);
        d = -d;
    }
    float wa, wb;
    // With d = 0.999 the distance 0.001 is under the threshold and the blend is linear. This keeps
    // the division by a sine near zero, and an arc cosine of a d above 1, out of this branch.
    if (1.0f - d >= SLERP_LINEAR_THRESHOLD)
    {
        float fTheta = WideAcos(d);
        float k = 1.0f / WideSin(fTheta);
        wa = WideSin((1.0f - t) * fTheta) * k;
        wb = WideSin(t * fTheta) * k;
    }
    else
    {
        wa = 1.0f - t;
        wb = t;
    }
    Set(wa * A.x + wb * B.x, wa * A.y + wb * B.y, wa * A.z + wb * B.z, wa * A.w + wb * B.w);
    Normalize();
}

CVector CQuaternion::Rotate(const CVector& v) const
{
    // Applies the equivalent rotation matrix row by row: z = w = 0.7071 turns (1, 0, 0) into about
    // (0, 1, 0).
    float x2 = 2.0f * x, y2 = 2.0f * y, z2 = 2.0f * z;
    CVector out;
    out.x = (1.0f - y * y2 - z * z2) * v.x + (x * y2 - w * z2) * v.y + (w * y2 + z * x2) * v.z;
    out.y = (w * z2 + x * y2) * v.x + (1.0f - z * z2 - x * x2) * v.y + (y * z2 - w * x2) * v.z;
    out.z = (z * x2 - w * y2) * v.x + (w * x2 + y * z2) * v.y + (1.0f - x * x2 - y * y2) * v.z;
    return out;
}

CVector CQuaternion::InverseRotate(const CVector& v) const
{
    CQuaternion inverse = *this;
    inverse.Conjugate();
    return inverse.Rotate(v);
}
