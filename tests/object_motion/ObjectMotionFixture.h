// Real objects in a world with players and a streamer, under a host whose frame tick the test
// steers; and the object messages' bytes as a client receives them.
#pragma once

#include "../sync/SyncFixture.h"

#include "math/Quaternion.h"
#include "netclient/WireBytes.h"
#include "world/Object.h"
#include "world/ObjectPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

constexpr f32 kHalfPi = 1.57079632679f;
constexpr u32 kStart = 100000;
constexpr u16 kModel = 1337;

/// A rotation on the wire: w, z, y, x, each a big-endian float.
inline std::vector<u8> QuaternionBytes(const CQuaternion& quat)
{
    return FloatBytes(quat.w) + FloatBytes(quat.z) + FloatBytes(quat.y) + FloatBytes(quat.x);
}
inline std::vector<u8> VectorBytes(const CVector& vec)
{
    return VectorBytes(vec.x, vec.y, vec.z);
}
/// 213 after its id: a move over time from and to, with the low 16 bits of its duration.
inline std::vector<u8> MoveBytes(u16 wId, u32 dwDuration, const CVector& vecFrom, const CVector& vecTo)
{
    return U16Bytes(wId) + U16Bytes((u16)dwDuration) + VectorBytes(vecFrom) + VectorBytes(vecTo);
}
/// 212 after its id.
inline std::vector<u8> RotateBytes(u16 wId, u32 dwDuration, const CQuaternion& quatFrom, const CQuaternion& quatTo)
{
    return U16Bytes(wId) + U16Bytes((u16)dwDuration) + QuaternionBytes(quatFrom) + QuaternionBytes(quatTo);
}

/// The rotation of an angle about z.
inline CQuaternion HeadingZ(f32 fAngle)
{
    return CQuaternion(CVector(0.0f, 0.0f, fAngle));
}

inline f32 LengthOf(const CQuaternion& quat)
{
    return std::sqrt(CQuaternion::Dot(quat, quat));
}

inline void ExpectSameVector(const CVector& got, const CVector& want, f32 fTolerance = 0.0f)
{
    EXPECT_NEAR(got.x, want.x, fTolerance);
    EXPECT_NEAR(got.y, want.y, fTolerance);
    EXPECT_NEAR(got.z, want.z, fTolerance);
}

inline void ExpectSameRotation(const CQuaternion& got, const CQuaternion& want, f32 fTolerance = 0.0f)
{
    EXPECT_NEAR(got.x, want.x, fTolerance);
    EXPECT_NEAR(got.y, want.y, fTolerance);
    EXPECT_NEAR(got.z, want.z, fTolerance);
    EXPECT_NEAR(got.w, want.w, fTolerance);
}

/// The world with an object pool; the tick starts at kStart.
template <class TBase>
class ObjectWorldFixture : public TBase
{
protected:
    void SetUp() override
    {
        TBase::SetUp();
        this->m_Host.m_dwTick = kStart;
        this->m_World.CreateObjectPool();
    }

    CObjectPool& Objects() { return *this->m_World.GetObjectPool(); }
    /// An object of model kModel in world 1; null when the pool refused it.
    CObject* AddObject(const CVector& vecAt = CVector())
    {
        return Objects().Get(Objects().Create(kModel, 1, vecAt.x, vecAt.y, vecAt.z, 255));
    }
    void At(u32 dwTick) { this->m_Host.m_dwTick = dwTick; }
    /// One frame's object pass at the tick.
    void FrameAt(u32 dwTick)
    {
        At(dwTick);
        Objects().Process();
    }
    /// The stored motion fields are those of no move (or no rotation).
    static bool MoveIsOver(const CObject* pObject)
    {
        return !pObject->IsMoving() && pObject->GetMoveStart() == 0 && pObject->GetMoveEnd() == 0 &&
               pObject->GetMoveLast() == 0;
    }
    static bool RotationIsOver(const CObject* pObject)
    {
        return !pObject->IsRotating() && pObject->GetRotateStart() == 0 && pObject->GetRotateEnd() == 0 &&
               pObject->GetRotateLast() == 0;
    }
};

class ObjectMotionFixture : public ObjectWorldFixture<SyncFixture>
{
};
