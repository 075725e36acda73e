// The stream-in message of an object in the middle of its motion: a player shown it late gets where
// it is now, and each move or rotation under way with the time it has left and its target.
#include "ObjectFixture.h"

namespace
{
using ObjectShownLate = ObjectFixture;

constexpr u8 MOVING = 0x01;
constexpr u8 ROTATING = 0x02;

struct MotionCase
{
    const char* szName;
    i32 nMoveMs;   // 0: no move
    i32 nRotateMs; // 0: no rotation
    u32 dwLater;   // how long after the start the viewers are shown it again
    u8 byMotion;
    u32 dwMoveLeft;
    u32 dwRotateLeft;
};

TEST_F(ObjectShownLate, AnObjectShownDuringItsMotionCarriesEachMotionUnderWay)
{
    const CVector target(21.0f, 11.0f, 3.0f);
    const CQuaternion turn(0.0f, 0.0f, 0.70710678f, 0.70710678f);
    const MotionCase cases[] = {
        {"at rest", 0, 0, 250, 0, 0, 0},
        {"moving", 1000, 0, 250, MOVING, 750, 0},
        {"rotating", 0, 2000, 250, ROTATING, 0, 1750},
        {"moving and rotating", 1000, 2000, 250, MOVING | ROTATING, 750, 1750},
        {"a move that ended 5 ms ago", 1000, 0, 1005, 0, 0, 0},
        {"a rotation that ended 5 ms ago, a move still under way", 2000, 1000, 1005, MOVING, 995, 0},
        {"70000 ms, 10000 ms later: the whole time left", 70000, 70000, 10000, MOVING | ROTATING, 60000, 60000},
    };
    for (const MotionCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        ASSERT_EQ(CreateNear(), 0);
        CObject* pObject = Objects().Get(0);
        if (c.nMoveMs)
            pObject->MoveTo(target.x, target.y, target.z, c.nMoveMs);
        if (c.nRotateMs)
            pObject->RotateTo(turn.x, turn.y, turn.z, turn.w, c.nRotateMs);
        Collect();
        m_Host.m_dwTick += c.dwLater;
        // Another world and back: every viewer is shown it afresh.
        pObject->SetWorld(5);
        pObject->SetWorld(WORLD);

        std::vector<u8> shown = U16Bytes(0) + U16Bytes(MODEL) + Bytes({255}) + PositionBytes(pObject->GetPosition()) +
                                QuaternionBytes(pObject->GetRotation()) + Bytes({0, c.byMotion});
        if (c.byMotion & MOVING)
            shown = shown + U32Bytes(c.dwMoveLeft) + PositionBytes(target);
        if (c.byMotion & ROTATING)
            shown = shown + U32Bytes(c.dwRotateLeft) + QuaternionBytes(turn);
        std::vector<ReceivedList> got = Collect();
        const ExpectedList expected = {{209, U16Bytes(0)}, {208, shown}};
        ExpectReceived(got[VIEWER], expected, "viewer");
        ExpectReceived(got[NEAR], expected, "near");
        // A motion that is over has landed on its target.
        if (c.nMoveMs && !(c.byMotion & MOVING))
        {
            EXPECT_TRUE(SameVector(pObject->GetPosition(), target));
        }
        if (c.nRotateMs && !(c.byMotion & ROTATING))
        {
            EXPECT_EQ(QuaternionBytes(pObject->GetRotation()), QuaternionBytes(turn));
        }
        ASSERT_TRUE(Objects().Delete(0));
        Collect();
    }
}
} // namespace
