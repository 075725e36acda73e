// Comparison helpers for the math tests.
#pragma once

#include "platform/Types.h"
#include "math/Quaternion.h"
#include "math/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

// Reinterprets the four bytes as an integer so that equality is decided on bits. Comparing as
// floats would call 0 and -0 equal and a NaN unequal to itself.
inline u32 FloatBits(float fValue)
{
    u32 nBits;
    memcpy(&nBits, &fValue, sizeof(nBits));
    return nBits;
}

/// Same bits in every component: tells -0 from 0 and compares NaN payloads too.
inline void ExpectSameBits(const CVector& a, const CVector& b)
{
    EXPECT_EQ(FloatBits(a.x), FloatBits(b.x)) << a.x << " vs " << b.x;
    EXPECT_EQ(FloatBits(a.y), FloatBits(b.y)) << a.y << " vs " << b.y;
    EXPECT_EQ(FloatBits(a.z), FloatBits(b.z)) << a.z << " vs " << b.z;
}

// A tolerance of 0 asks for equal values but still accepts 0 against -0; use ExpectSameBits when
// that matters.
inline void ExpectNear(const CVector& a, const CVector& b, float fTolerance)
{
    EXPECT_NEAR(a.x, b.x, fTolerance);
    EXPECT_NEAR(a.y, b.y, fTolerance);
    EXPECT_NEAR(a.z, b.z, fTolerance);
}

// Compares components, not rotations: q and -q turn vectors alike, yet fail here.
inline void ExpectNear(const CQuaternion& a, const CQuaternion& b, float fTolerance)
{
    EXPECT_NEAR(a.x, b.x, fTolerance);
    EXPECT_NEAR(a.y, b.y, fTolerance);
    EXPECT_NEAR(a.z, b.z, fTolerance);
    EXPECT_NEAR(a.w, b.w, fTolerance);
}
