/*
 * Pins down how CQuaternion stores, scales, multiplies, converts, rotates and interpolates. The
 * tests run an operation on small hand-worked inputs or on headings built by HeadingZ, then
 * compare component by component, so the sign of a result counts even where q and -q are the same
 * rotation. Later tests lean on what earlier ones establish: the rotation and interpolation tests
 * need FromEuler to be right, and the multiplication test judges its product through Rotate.
 * Tolerance 0 marks results that must be exact.
 */
#include "MathTestUtil.h"

#include <cmath>
#include <vector>

namespace
{
const float HALF_PI = 1.57079632679f;
const float SIN_QUARTER_PI = 0.70710677f;

// Gives (0, 0, sin(angle / 2), cos(angle / 2)); for HALF_PI both nonzero components are 0.7071.
CQuaternion HeadingZ(float fAngle)
{
    CQuaternion q;
    q.FromEuler(0.0f, 0.0f, fAngle);
    return q;
}

TEST(Quaternion, ConstructionAndSetKeepComponents)
{
    CQuaternion identity;
    // The default constructor must give the identity with w last; later tests use CQuaternion() as
    // the zero turn.
    ExpectNear(identity, CQuaternion(0, 0, 0, 1), 0.0f);
    CQuaternion q(1.0f, 2.0f, 3.0f, 4.0f); // not normalised
    ExpectNear(q, CQuaternion(1, 2, 3, 4), 0.0f);
    q.Set(0.0f, 0.0f, 5.0f, 0.0f);
    ExpectNear(q, CQuaternion(0, 0, 5, 0), 0.0f);
}

TEST(Quaternion, DotConjugateScale)
{
    // The sum is 46. Small whole numbers are exact in float, so plain equality is enough.
    EXPECT_EQ(CQuaternion::Dot(CQuaternion(1, 2, 3, 4), CQuaternion(5, -6, 7, 8)), 5.0f - 12.0f + 21.0f + 32.0f);
    CQuaternion q(0.0f, 1.0f, -2.0f, 3.0f);
    q.Conjugate();
    // ExpectNear on the next line would accept either zero, so the sign is tested here.
    EXPECT_TRUE(std::signbit(q.x)); // 0 becomes -0
    ExpectNear(q, CQuaternion(0, -1, 2, 3), 0.0f);
    // Scale multiplies w as well, 3 to 6, whereas Conjugate left it alone.
    q.Scale(2.0f);
    ExpectNear(q, CQuaternion(0, -2, 4, 6), 0.0f);
}

TEST(Quaternion, Normalize)
{
    struct Case
    {
        CQuaternion in;
        CQuaternion expected;
    };
    // The zero quaternion has no direction and must come back as zero, not NaN. In the last row
    // the length is 5, so -3 and 4 become -0.6 and 0.8.
    const Case cases[] = {
        {CQuaternion(0, 0, 0, 0), CQuaternion(0, 0, 0, 0)},
        {CQuaternion(0, 0, 0, 2), CQuaternion(0, 0, 0, 1)},
        {CQuaternion(1, 1, 1, 1), CQuaternion(0.5f, 0.5f, 0.5f, 0.5f)},
        {CQuaternion(0, -3, 0, 4), CQuaternion(0, -0.6f, 0, 0.8f)},
    };
    for (const Case& c : cases)
    {
        CQuaternion q = c.in;
        q.Normalize();
        ExpectNear(q, c.expected, 1e-7f);
    }
}

TEST(Quaternion, FromEulerAxes)
{
    const float a = 0.8f;
    // A quaternion holds the half angle: for 0.8 these are sin 0.4 = 0.389 and cos 0.4 = 0.921.
    const float s = std::sin(a / 2), c = std::cos(a / 2);
    struct Case
    {
        CVector angles;
        CQuaternion expected;
    };
    const Case cases[] = {
        {CVector(a, 0, 0), CQuaternion(0, s, 0, c)}, // x angle turns about the y axis
        {CVector(0, a, 0), CQuaternion(s, 0, 0, c)}, // y angle turns about the x axis
        {CVector(0, 0, a), CQuaternion(0, 0, s, c)},
        {CVector(0, 0, 0), CQuaternion()},
    };
    for (const Case& k : cases)
    {
        CQuaternion q;
        q.FromEulerVector(k.angles);
        ExpectNear(q, k.expected, 1e-7f);
        // The constructor taking a vector reads its components as the same three angles.
        ExpectNear(CQuaternion(k.angles), k.expected, 1e-7f);
    }
    // The vehicle heading form, to the last bit.
    CQuaternion heading = HeadingZ(HALF_PI);
    EXPECT_EQ(heading.x, 0.0f);
    EXPECT_EQ(heading.y, 0.0f);
    EXPECT_EQ(heading.z, SIN_QUARTER_PI);
    EXPECT_EQ(heading.w, SIN_QUARTER_PI);
}

TEST(Quaternion, ToEulerInvertsFromEuler)
{
    CVector back = HeadingZ(HALF_PI).ToEuler();
    // The tolerance is loose because z comes from an arc sine, which is very steep near 1: an
    // argument about 6e-8 short of 1 already moves the angle by about 3.5e-4.
    ExpectNear(back, CVector(0, 0, HALF_PI), 1e-3f);

    // Each z stays within -pi/2..pi/2, the range an arc sine can return, while x and y may go
    // almost to +-pi. A z beyond that range would come back as a different set of angles.
    const CVector angles[] = {
        CVector(0.3f, -0.5f, 0.7f), CVector(1.0f, 0.2f, -1.2f), CVector(-2.5f, 1.0f, 0.4f),
        CVector(3.0f, -2.9f, -1.4f), CVector(0, 0, 0),
    };
    for (const CVector& a : angles)
    {
        CQuaternion q(a);
        CVector out;
        q.ToEulerInto(out);
        ExpectNear(out, a, 1e-5f);
        ExpectNear(q.ToEuler(), out, 0.0f);
    }
}

TEST(Quaternion, ToEulerIsNotClamped)
{
    // A quaternion of length 2 puts the arc sine's argument outside -1..1.
    CVector out = CQuaternion(0.0f, 0.0f, 1.0f, 1.0f).ToEuler();
    // Only z depends on the arc sine. The next test compares x and y of this same quaternion with
    // EXPECT_EQ, which a NaN would fail.
    EXPECT_TRUE(std::isnan(out.z));
}

TEST(Quaternion, ToEulerClampedDiffersOnlyOutsideTheArcSinesRange)
{
    // Inside -1..1 both readings agree bit for bit; outside, the clamped one gives +-pi/2.
    const CQuaternion inRange[] = {HeadingZ(HALF_PI), CQuaternion(CVector(0.3f, -0.5f, 0.7f)), CQuaternion()};
    for (const CQuaternion& q : inRange)
    {
        CVector out;
        q.ToEulerClampedInto(out);
        ExpectNear(out, q.ToEuler(), 0.0f);
    }
    struct Case
    {
        CQuaternion q;
        float fZ;
    };
    // The sign of z picks the end of the range: the argument is 2 for the first row and -2 for the
    // second.
    const Case outside[] = {{CQuaternion(0.0f, 0.0f, 1.0f, 1.0f), HALF_PI},
                            {CQuaternion(0.0f, 0.0f, -1.0f, 1.0f), -HALF_PI}};
    for (const Case& c : outside)
    {
        const CVector clamped = c.q.ToEulerClamped();
        EXPECT_NEAR(clamped.z, c.fZ, 1e-6f);
        EXPECT_EQ(clamped.x, c.q.ToEuler().x);
        EXPECT_EQ(clamped.y, c.q.ToEuler().y);
    }
}

TEST(Quaternion, RotateAndInverseRotate)
{
    CQuaternion q = HeadingZ(HALF_PI);
    ExpectNear(q.Rotate(CVector(1, 0, 0)), CVector(0, 1, 0), 1e-6f);
    ExpectNear(q.InverseRotate(CVector(0, 1, 0)), CVector(1, 0, 0), 1e-6f);

    CVector v(1, 0, 0);
    q.RotateInPlace(v);
    // The in-place and returning forms must agree to the last bit, so callers can swap one for the
    // other.
    ExpectSameBits(v, q.Rotate(CVector(1, 0, 0)));
    q.InverseRotateInPlace(v);
    ExpectNear(v, CVector(1, 0, 0), 1e-6f);

    // Used as stored: (0, 0, 1, 1) is not normalised first.
    ExpectSameBits(CQuaternion(0, 0, 1, 1).Rotate(CVector(1, 0, 0)), CVector(-1, 2, 0));
}

TEST(Quaternion, MultiplyIsArgumentOnTheLeftThenNormalised)
{
    CQuaternion q(1.0f, 2.0f, 3.0f, 4.0f);
    CQuaternion r;
    // r starts as the identity, so the product is q itself and any change in length comes from
    // Multiply.
    r.Multiply(q);
    CQuaternion expected = q;
    expected.Normalize();
    ExpectNear(r, expected, 1e-7f);

    // j * i = -k: the argument multiplies from the left.
    CQuaternion i(1, 0, 0, 0);
    i.Multiply(CQuaternion(0, 1, 0, 0));
    ExpectNear(i, CQuaternion(0, 0, -1, 0), 0.0f);

    // Turning by q1.Multiply(q2) turns by the old q1 first, then by q2.
    CQuaternion turnZ = HeadingZ(HALF_PI);
    CQuaternion turnX;
    turnX.FromEuler(0.0f, HALF_PI, 0.0f);
    // Multiply overwrites its object, and turnZ is still needed below for the step-by-step turn.
    CQuaternion both = turnZ;
    both.Multiply(turnX);
    ExpectNear(both.Rotate(CVector(1, 0, 0)), turnX.Rotate(turnZ.Rotate(CVector(1, 0, 0))), 1e-6f);
    // The z turn takes (1, 0, 0) to (0, 1, 0) and the x turn takes that to (0, 0, 1). In the other
    // order the x turn would do nothing and the result would be (0, 1, 0).
    ExpectNear(both.Rotate(CVector(1, 0, 0)), CVector(0, 0, 1), 1e-6f);
}

TEST(Quaternion, SlerpHalfwayBetweenHeadings)
{
    CQuaternion q;
    q.Slerp(CQuaternion(), CQuaternion(0, 0, SIN_QUARTER_PI, SIN_QUARTER_PI), 0.5f);
    // Half of a quarter turn is a heading of pi/4, so z = sin(pi/8) and w = cos(pi/8).
    ExpectNear(q, CQuaternion(0, 0, 0.38268343f, 0.92387953f), 1e-6f);
}

TEST(Quaternion, SlerpToOppositeGivesTheTarget)
{
    CQuaternion a = HeadingZ(0.9f);
    // The dot of a and b is about -1. Slerp negates its start when the dot is negative, which
    // makes both ends equal, so each t below, even 2, gives b.
    CQuaternion b(-a.x, -a.y, -a.z, -a.w);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f, 2.0f})
    {
        CQuaternion q;
        q.Slerp(a, b, t);
        ExpectNear(q, b, 1e-6f);
    }
}

TEST(Quaternion, SlerpEnds)
{
    const CQuaternion a = HeadingZ(0.4f);
    struct Case
    {
        CQuaternion b;
        float t;
        CQuaternion expected;
    };
    // In the first two rows b has length 2 and a negative dot with a, about 0.32 - 1.18. The sign
    // change falls on a, never on b, so t = 0 returns -a.
    const Case cases[] = {
        {CQuaternion(0, 0, 1.6f, -1.2f), 1.0f, CQuaternion(0, 0, 0.8f, -0.6f)}, // b normalised, never negated
        {CQuaternion(0, 0, 1.6f, -1.2f), 0.0f, CQuaternion(-a.x, -a.y, -a.z, -a.w)}, // negative dot: -a
        {HeadingZ(1.2f), 0.0f, a},
        {HeadingZ(1.2f), 1.0f, HeadingZ(1.2f)},
    };
    for (const Case& c : cases)
    {
        CQuaternion q;
        q.Slerp(a, c.b, c.t);
        ExpectNear(q, c.expected, 1e-6f);
    }
}

/// Both candidate results of interpolating the identity towards b at t, worked out in double.
struct SlerpCandidates
{
    double fSphericalZ;
    double fLinearZ;
};

SlerpCandidates Candidates(const CQuaternion& b, double t)
{
    double d = b.w;
    // With the identity as start the dot is just b.w. It must stay below 1 in size, or sin(theta)
    // is 0 and the weights divide by zero.
    double theta = std::acos(d);
    double wa = std::sin((1 - t) * theta) / std::sin(theta), wb = std::sin(t * theta) / std::sin(theta);
    double sz = wb * b.z, sw = wa + wb * b.w;
    double lz = t * b.z, lw = (1 - t) + t * b.w;
    // Both candidates are scaled to length 1, since a straight blend of two unit quaternions comes
    // out shorter than 1.
    return {sz / std::hypot(sz, sw), lz / std::hypot(lz, lw)};
}

TEST(Quaternion, SlerpBlendsLinearlyOnlyWithinTheThreshold)
{
    struct Case
    {
        float fDot;
        bool bSpherical;
    };
    // With the identity as a, the dot is exactly b.w. 1 - 0.995f falls just below 0.005f.
    const Case cases[] = {{0.99f, true}, {0.999f, false}, {0.995f, false}, {0.9f, true}};
    const float t = 0.25f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fDot);
        // z is chosen so that b has length 1 and its w is exactly the dot under test.
        CQuaternion b(0.0f, 0.0f, std::sqrt(1.0f - c.fDot * c.fDot), c.fDot);
        SlerpCandidates k = Candidates(b, t);
        double fGap = std::fabs(k.fSphericalZ - k.fLinearZ);
        ASSERT_GT(fGap, 5e-7); // the two paths are told apart
        CQuaternion q;
        q.Slerp(CQuaternion(), b, t);
        double fWanted = c.bSpherical ? k.fSphericalZ : k.fLinearZ;
        // A result within a quarter of the gap from the wanted value is at least three quarters
        // from the other, so rounding cannot pass for the wrong path.
        EXPECT_LT(std::fabs(q.z - fWanted), fGap / 4) << "z " << q.z;
    }
}

TEST(Quaternion, SlerpMayWriteOverItsOwnInput)
{
    CQuaternion q = HeadingZ(0.2f);
    CQuaternion expected;
    // The reference is computed first, while q still holds its input. The second call then writes
    // to the object it reads from.
    expected.Slerp(q, HeadingZ(1.0f), 0.5f);
    q.Slerp(q, HeadingZ(1.0f), 0.5f);
    ExpectNear(q, expected, 0.0f);
    ExpectNear(q, HeadingZ(0.6f), 1e-6f);
}
} // namespace
