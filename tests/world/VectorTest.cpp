/*
 * Checks vector arithmetic against exact results, including the sign of zero, infinities and NaN.
 * A table runs the copying and the in-place form of an operator on the same input and holds both
 * to one expected vector; the other tests cover division by NaN, negation, cross products and
 * lengths.
 */
#include "MathTestUtil.h"

#include <functional>
#include <limits>

namespace
{
TEST(Vector, DefaultIsZeroAndFillSetsAll)
{
    CVector v;
    ExpectSameBits(v, CVector(0.0f, 0.0f, 0.0f));
    v.Fill(-2.5f);
    ExpectSameBits(v, CVector(-2.5f, -2.5f, -2.5f));
}

struct ArithmeticCase
{
    const char* szName;
    std::function<CVector(CVector)> copying;
    std::function<void(CVector&)> inPlace;
    CVector expected;
};

TEST(Vector, CopyingAndInPlaceOperatorsAgree)
{
    const CVector v(1.0f, 2.0f, 3.0f);
    const CVector u(0.5f, -4.0f, 10.0f);
    // The lambdas with u capture it by reference, so u must outlive the table. Both zero rows
    // expect a zero vector, since -0.0f compares equal to 0.0f.
    const ArithmeticCase cases[] = {
        {"+u", [&](CVector a) { return a + u; }, [&](CVector& a) { a += u; }, CVector(1.5f, -2.0f, 13.0f)},
        {"+s", [](CVector a) { return a + 1.0f; }, [](CVector& a) { a += 1.0f; }, CVector(2.0f, 3.0f, 4.0f)},
        {"-u", [&](CVector a) { return a - u; }, [&](CVector& a) { a -= u; }, CVector(0.5f, 6.0f, -7.0f)},
        {"-s", [](CVector a) { return a - 1.0f; }, [](CVector& a) { a -= 1.0f; }, CVector(0.0f, 1.0f, 2.0f)},
        {"*s", [](CVector a) { return a * -2.0f; }, [](CVector& a) { a *= -2.0f; }, CVector(-2.0f, -4.0f, -6.0f)},
        {"/2", [](CVector a) { return a / 2.0f; }, [](CVector& a) { a /= 2.0f; }, CVector(0.5f, 1.0f, 1.5f)},
        {"/0", [](CVector a) { return a / 0.0f; }, [](CVector& a) { a /= 0.0f; }, CVector()},
        {"/-0", [](CVector a) { return a / -0.0f; }, [](CVector& a) { a /= -0.0f; }, CVector()},
        // The smallest denormal is not zero, so it divides (to infinity).
        {"/denormal", [](CVector a) { return a / std::numeric_limits<float>::denorm_min(); },
         [](CVector& a) { a /= std::numeric_limits<float>::denorm_min(); },
         CVector(INFINITY, INFINITY, INFINITY)},
    };
    for (const ArithmeticCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        ExpectSameBits(c.copying(v), c.expected);
        // A fresh copy for each case, because the in-place form overwrites its operand and v must
        // stay unchanged for the next one.
        CVector inPlace = v;
        c.inPlace(inPlace);
        ExpectSameBits(inPlace, c.expected);
    }
}

TEST(Vector, NotANumberDivisorStillDivides)
{
    // NaN compares unequal to zero, so it must not get the zero vector that a zero divisor gives.
    CVector v = CVector(1.0f, 2.0f, 3.0f) / std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(v.x) && std::isnan(v.y) && std::isnan(v.z));
}

TEST(Vector, NegationFlipsSignBits)
{
    CVector v = -CVector();
    EXPECT_TRUE(std::signbit(v.x) && std::signbit(v.y) && std::signbit(v.z));
    // Negative zero equals 0.0f under ==, which is why the sign needs the separate signbit check.
    EXPECT_EQ(v.x, 0.0f);
    ExpectSameBits(-CVector(1.0f, -2.0f, 0.0f), CVector(-1.0f, 2.0f, -0.0f));
}

TEST(Vector, CrossUsesOperandsBeforeWriting)
{
    const CVector a(1.0f, 2.0f, 3.0f);
    const CVector b(4.0f, 5.0f, 6.0f);
    // x = 2*6 - 3*5 = -3, y = 3*4 - 1*6 = 6, z = 1*5 - 2*4 = -3.
    ExpectSameBits(a.Cross(b), CVector(-3.0f, 6.0f, -3.0f));
    ExpectSameBits(CVector(1, 0, 0).Cross(CVector(0, 1, 0)), CVector(0, 0, 1));

    CVector inPlace = a;
    // Writing x too early would spoil y: with x already -3 it would become 3*4 - (-3)*6 = 30
    // instead of 6.
    inPlace.CrossInPlace(b);
    ExpectSameBits(inPlace, CVector(-3.0f, 6.0f, -3.0f));

    CVector self = a;
    // Here the argument is the object being written, so both operands must be read before the
    // first write.
    self.CrossInPlace(self);
    EXPECT_EQ(self.LengthSquared(), 0.0f);
}

TEST(Vector, Lengths)
{
    // 9 + 16 + 144 = 169, whose root is exactly 13, so plain equality is enough.
    CVector v(3.0f, 4.0f, 12.0f);
    EXPECT_EQ(v.LengthSquared(), 169.0f);
    EXPECT_EQ(v.Length(), 13.0f);
    EXPECT_EQ(CVector().Length(), 0.0f);
}
} // namespace
