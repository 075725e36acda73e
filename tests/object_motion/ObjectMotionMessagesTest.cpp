// What real clients over loopback receive of an object's motion: a move or rotation over time once,
// as start, target and the low 16 bits of its duration (213, 212); a placement at once (215, 214);
// nothing for a player that does not have the object; and, for a player that streams the object in
// during a move or rotation, the current place with the time left and the target (208).
#include "ObjectMotionFixture.h"

#include "../sync/LoopbackWorldFixture.h"
#include "../vehicle_setters/VehicleSetterFixture.h" // ExpectReceived

#include <functional>
#include <string>

namespace
{
constexpr i32 STREAM_IN = 208;
constexpr i32 STREAM_OUT = 209;
constexpr i32 ROTATE = 212;
constexpr i32 MOVE = 213;
constexpr i32 ROTATION = 214;
constexpr i32 POSITION = 215;
const CVector kHome(10.0f, 10.0f, 3.0f);

/// Only the object messages of a list: players that come near each other also stream each other in.
ReceivedList ObjectMessagesOf(const ReceivedList& list)
{
    ReceivedList out;
    for (const NetMessage& message : list)
        if (message.nId >= STREAM_IN && message.nId <= POSITION)
            out.push_back(message);
    return out;
}

class ObjectMotionMessages : public LoopbackWorldFixture<ObjectWorldFixture<SyncFixture>>
{
protected:
    static constexpr int NEAR = 1;

    void SetUp() override
    {
        ObjectWorldFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartClients());
        const char* names[PLAYERS] = {"Viewer", "Near", "Far"};
        for (int i = 0; i < PLAYERS; ++i)
        {
            m_pPlayers[i] = MakeSpawned((u32)i, names[i]);
            ASSERT_NE(m_pPlayers[i], nullptr);
            OnFootSyncData data = OnFoot(PlayerPosition(i).x, PlayerPosition(i).y, PlayerPosition(i).z);
            m_pPlayers[i]->OnFootSync(&data, false);
        }
        Collect(); // the joins
    }

    /// An object at home, streamed in for the viewer and the near player only; its 208s collected.
    CObject* AddStreamedObject()
    {
        CObject* pObject = AddObject(kHome);
        if (!pObject)
            return nullptr;
        EXPECT_TRUE(Streamer().IsObjectStreamedIn(Player(VIEWER), pObject->GetId()));
        EXPECT_TRUE(Streamer().IsObjectStreamedIn(Player(NEAR), pObject->GetId()));
        EXPECT_FALSE(Streamer().IsObjectStreamedIn(Player(FAR), pObject->GetId()));
        Collect();
        return pObject;
    }

    /// The far player comes next to the viewer, or goes back, and the streamer looks again at once.
    void PlaceFarPlayer(bool bNear)
    {
        const CVector vecAt = bNear ? CVector(12.0f, 12.0f, 3.0f) : PlayerPosition(FAR);
        Player(FAR)->UpdatePosition(vecAt.x, vecAt.y, vecAt.z);
        Streamer().RefreshPlayer(Player(FAR));
    }
};

struct MotionCase
{
    const char* szName;
    u32 dwOffset; // the tick of the act, after kStart
    std::function<void(CObject*)> fnAct;
    ExpectedList streamed; // what each of the two players streaming the object receives
};

// The quarter and half turns about z, and where a quarter turn over 1000 ms stands at 500 ms.
CQuaternion QuarterTurn()
{
    return HeadingZ(kHalfPi);
}
CQuaternion HalfTurn()
{
    CQuaternion quat = QuarterTurn();
    quat.Multiply(QuarterTurn());
    return quat;
}
CQuaternion HalfwayToQuarterTurn()
{
    CQuaternion quat;
    quat.Slerp(CQuaternion(), QuarterTurn(), 0.5f);
    return quat;
}

// The cases run in order on one object: each move or turn starts where the one before left it.
TEST_F(ObjectMotionMessages, EachMoveAndTurnReachesTheStreamingPlayersWithItsBytes)
{
    CObject* pObject = AddStreamedObject();
    ASSERT_NE(pObject, nullptr);
    const CQuaternion quarter = QuarterTurn();
    const MotionCase cases[] = {
        {"a move over time", 0, [](CObject* o) { o->MoveTo(20.0f, 10.0f, 3.0f, 1000); },
         {{MOVE, MoveBytes(0, 1000, kHome, CVector(20.0f, 10.0f, 3.0f))}}},
        {"a move by an offset during a move, longer than 16 bits of milliseconds", 500,
         [](CObject* o) { o->MoveBy(0.0f, 5.0f, 0.0f, 70000); },
         {{MOVE, MoveBytes(0, 4464, CVector(15.0f, 10.0f, 3.0f), CVector(20.0f, 15.0f, 3.0f))}}},
        {"a move without duration", 600, [](CObject* o) { o->MoveTo(12.0f, 10.0f, 3.0f, 0); },
         {{POSITION, U16Bytes(0) + VectorBytes(12.0f, 10.0f, 3.0f)}}},
        {"a move of a negative duration", 600, [](CObject* o) { o->MoveTo(13.0f, 10.0f, 3.0f, -5); },
         {{POSITION, U16Bytes(0) + VectorBytes(13.0f, 10.0f, 3.0f)}}},
        {"a position", 600, [](CObject* o) { o->SetPosition(14.0f, 10.0f, 3.0f); },
         {{POSITION, U16Bytes(0) + VectorBytes(14.0f, 10.0f, 3.0f)}}},
        {"a rotation over time", 1000,
         [quarter](CObject* o) { o->RotateTo(quarter.x, quarter.y, quarter.z, quarter.w, 1000); },
         {{ROTATE, RotateBytes(0, 1000, CQuaternion(), quarter)}}},
        {"a turn during a rotation", 1500,
         [quarter](CObject* o) { o->RotateBy(quarter.x, quarter.y, quarter.z, quarter.w, 2000); },
         {{ROTATE, RotateBytes(0, 2000, HalfwayToQuarterTurn(), HalfTurn())}}},
        {"a rotation without duration, of length 2", 1600, [](CObject* o) { o->RotateTo(0.0f, 0.0f, 0.0f, 2.0f, 0); },
         {{ROTATION, U16Bytes(0) + QuaternionBytes(CQuaternion(0.0f, 0.0f, 0.0f, 2.0f))}}},
        {"a rotation", 1600, [](CObject* o) { o->SetRotation(1.0f, 0.0f, 0.0f, 0.0f); },
         {{ROTATION, U16Bytes(0) + QuaternionBytes(CQuaternion(1.0f, 0.0f, 0.0f, 0.0f))}}},
        {"a rotation from angles", 1600, [](CObject* o) { o->SetRotationEuler(0.0f, 0.0f, kHalfPi); },
         {{ROTATION, U16Bytes(0) + Bytes({0x3F, 0x35, 0x04, 0xF3, 0x3F, 0x35, 0x04, 0xF3, 0, 0, 0, 0, 0, 0, 0, 0})}}},
        // Clamped into the box, out of everybody's range: streamed out before the position would go.
        {"a position outside the world box", 1600, [](CObject* o) { o->SetPosition(5000.0f, 10.0f, 3.0f); },
         {{STREAM_OUT, U16Bytes(0)}}},
    };
    for (const MotionCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        At(kStart + c.dwOffset);
        c.fnAct(pObject);
        const std::vector<ReceivedList> received = Collect();
        ASSERT_EQ(received.size(), (size_t)PLAYERS);
        ExpectReceived(ObjectMessagesOf(received[VIEWER]), c.streamed, "viewer");
        ExpectReceived(ObjectMessagesOf(received[NEAR]), c.streamed, "near");
        ExpectReceived(ObjectMessagesOf(received[FAR]), {}, "far");
    }
    EXPECT_EQ(pObject->GetPosition().x, 1550.0f);
}

struct StreamInCase
{
    const char* szName;
    u32 dwStart;
    i32 nMoveMs;   // 0: no move
    i32 nRotateMs; // 0: no rotation
    u32 dwLater;   // when the far player comes near, after the start
};

// 208 after its id: the object as it stands then, the motion byte and what each motion bit brings.
std::vector<u8> StreamInBytes(const CVector& vecAt, const CQuaternion& quatAt, u8 byMotion, u32 dwMoveLeft,
                              const CVector& vecTarget, u32 dwRotateLeft, const CQuaternion& quatTarget)
{
    std::vector<u8> bytes = U16Bytes(0) + U16Bytes(kModel) + std::vector<u8>{255} + VectorBytes(vecAt) +
                            QuaternionBytes(quatAt) + std::vector<u8>{0, byMotion};
    if (byMotion & 1)
        bytes = bytes + U32Bytes(dwMoveLeft) + VectorBytes(vecTarget);
    if (byMotion & 2)
        bytes = bytes + U32Bytes(dwRotateLeft) + QuaternionBytes(quatTarget);
    return bytes;
}

TEST_F(ObjectMotionMessages, APlayerWhoStreamsTheObjectInDuringAMotionGetsTheTimeLeftAndTheTarget)
{
    const CVector vecTarget(80.0f, 10.0f, 3.0f);
    const CQuaternion quatTarget = QuarterTurn();
    const StreamInCase cases[] = {
        {"a 70000 ms move and a 20000 ms rotation, 10000 ms in", kStart, 70000, 20000, 10000},
        {"a move that ended 5 ms ago", kStart, 1000, 0, 1005},
        {"a rotation that ended 5 ms ago", kStart, 0, 1000, 1005},
        {"a move and a rotation to end after the tick wraps, before it does", 0xFFFFFF00u, 1000, 2000, 128},
    };
    for (const StreamInCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        At(c.dwStart);
        CObject* pObject = AddStreamedObject();
        ASSERT_NE(pObject, nullptr);
        if (c.nMoveMs != 0)
            pObject->MoveTo(vecTarget.x, vecTarget.y, vecTarget.z, c.nMoveMs);
        if (c.nRotateMs != 0)
            pObject->RotateTo(quatTarget.x, quatTarget.y, quatTarget.z, quatTarget.w, c.nRotateMs);
        Collect();

        At(c.dwStart + c.dwLater);
        PlaceFarPlayer(true);
        const bool bMoving = c.nMoveMs > 0 && c.dwLater < (u32)c.nMoveMs;
        const bool bRotating = c.nRotateMs > 0 && c.dwLater < (u32)c.nRotateMs;
        CVector vecAt = c.nMoveMs == 0 ? kHome : vecTarget;
        if (bMoving)
            vecAt = (vecTarget - kHome) * ((f32)c.dwLater / (f32)c.nMoveMs) + kHome;
        CQuaternion quatAt = c.nRotateMs == 0 ? CQuaternion() : quatTarget;
        if (bRotating)
            quatAt.Slerp(CQuaternion(), quatTarget, (f32)c.dwLater / (f32)c.nRotateMs);
        const u8 byMotion = (u8)((bMoving ? 1 : 0) | (bRotating ? 2 : 0));
        const std::vector<ReceivedList> received = Collect();
        ASSERT_EQ(received.size(), (size_t)PLAYERS);
        ExpectReceived(ObjectMessagesOf(received[FAR]),
                       {{STREAM_IN, StreamInBytes(vecAt, quatAt, byMotion, (u32)c.nMoveMs - c.dwLater, vecTarget,
                                                  (u32)c.nRotateMs - c.dwLater, quatTarget)}},
                       "the late player");
        ExpectReceived(ObjectMessagesOf(received[VIEWER]), {}, "viewer");

        PlaceFarPlayer(false);
        Objects().Delete(pObject->GetId());
        Collect();
    }
}
} // namespace
