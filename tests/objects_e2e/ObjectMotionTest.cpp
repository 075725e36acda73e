// Objects moved and turned by a plugin on the real server: the clients that see the object receive
// each move or rotation once, byte for byte, and nothing in between; the plugin reads the object at
// its target once the time has passed; a player who joins in the middle of a move is shown the object
// where it is, with the time left and the target.
#include "harness/PluginCommand.h"
#include "harness/ServerProcess.h"
#include "math/Quaternion.h"
#include "netclient/JoinClient.h"
#include "netclient/LoopbackPump.h"
#include "netclient/WireBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
typedef std::vector<u8> ByteVec;
typedef std::chrono::steady_clock Clock;

/// Generous for an AddressSanitizer build on a loaded machine.
constexpr int kWaitMs = 8000;
/// How long the clients listen at the end of a step for messages that must not come.
constexpr int kQuietMs = 600;
constexpr u16 kModel = 1337;
/// How far the server's frame tick may trail the clock on a loaded machine.
constexpr i64 kFrameLagMs = 250;
const char kLinePrefix[] = "[objectmotion] ";
// Near where the default class spawns, so the object streams in for every spawned player.
const CVector kHome(-650.0f, 760.0f, 10.0f);

constexpr i32 STREAM_IN = 208;
constexpr i32 ROTATE = 212;
constexpr i32 MOVE = 213;
constexpr i32 ROTATION = 214;
constexpr i32 POSITION = 215;

bool IsObjectMessage(i32 nId)
{
    return nId >= STREAM_IN && nId <= POSITION;
}

ByteVec BlockOf(const CVector& vec)
{
    return VectorBytes(vec.x, vec.y, vec.z);
}
ByteVec BlockOf(const CQuaternion& quat)
{
    return FloatBytes(quat.w) + FloatBytes(quat.z) + FloatBytes(quat.y) + FloatBytes(quat.x);
}

u32 ReadU32(const ByteVec& bytes, size_t nAt)
{
    return (u32)bytes[nAt] << 24 | (u32)bytes[nAt + 1] << 16 | (u32)bytes[nAt + 2] << 8 | bytes[nAt + 3];
}
f32 ReadF32(const ByteVec& bytes, size_t nAt)
{
    const u32 dwBits = ReadU32(bytes, nAt);
    f32 fValue;
    memcpy(&fValue, &dwBits, sizeof(fValue));
    return fValue;
}

/// What the plugin logs for a position: "NAME CODE X Y Z CODE".
std::string PositionLine(const char* szName, const CVector& vec)
{
    char szLine[160];
    snprintf(szLine, sizeof(szLine), "%s%s 0 %.4f %.4f %.4f 0", kLinePrefix, szName, vec.x, vec.y, vec.z);
    return szLine;
}
/// What the plugin logs for a rotation, with its Euler reading.
std::string RotationLine(const char* szName, const CQuaternion& quat)
{
    const CVector angles = quat.ToEulerClamped();
    char szLine[200];
    snprintf(szLine, sizeof(szLine), "%s%s 0 %.4f %.4f %.4f %.4f 0 euler %.4f %.4f %.4f 0", kLinePrefix, szName,
             quat.x, quat.y, quat.z, quat.w, angles.x, angles.y, angles.z);
    return szLine;
}

/// A plugin's float argument as the plugin reads it: parsed as a double, then narrowed.
f32 AsArgument(double dValue)
{
    return (f32)dValue;
}

struct Expected
{
    i32 nId;
    ByteVec payload;
};

class ObjectMotionE2E : public ::testing::Test
{
protected:
    /// The server with the plugin, Alpha and Bravo spawned, and object 0 at home streamed in for both.
    void SetUp() override
    {
        ASSERT_TRUE(StartWithPlugin(m_Server, "objectmotion", DRUX_OBJECTMOTION_PLUGIN));
        ASSERT_TRUE(JoinAndSpawnAlphaBravo(m_A, m_dwKeyA, m_B, m_dwKeyB, m_Server.Port(), kWaitMs));
        ASSERT_EQ(Command("create -650 760 10"), std::string(kLinePrefix) + "create 0 0");
        ASSERT_TRUE(PollUntil(kWaitMs, [&] { return Received(m_A).size() == 1 && Received(m_B).size() == 1; },
                              {&m_A, &m_B}));
        m_A.ClearMessages();
        m_B.ClearMessages();
    }

    /// Alpha sends the command; the plugin's line about it from the prefix on, or empty on time-out.
    std::string Command(const std::string& strCommand)
    {
        const int nBefore = m_Server.CountLines(kLinePrefix);
        SendPluginCommand(m_A, strCommand);
        return NextPluginLine(m_Server, kLinePrefix, nBefore, {&m_A, &m_B}, kWaitMs);
    }
    /// The object messages the client received since its last clear.
    static std::vector<NetMessage> Received(const CTestClient& client)
    {
        std::vector<NetMessage> out;
        for (const NetMessage& message : client.Messages())
            if (IsObjectMessage(message.nId))
                out.push_back(message);
        return out;
    }
    /// The command gives the line, then both players have received exactly the expected object
    /// messages since the step before (so nothing came in between), and nothing more for a quiet while.
    void Step(const std::string& strCommand, const std::string& strLine, const std::vector<Expected>& expected)
    {
        SCOPED_TRACE(strCommand);
        EXPECT_EQ(Command(strCommand), strLine);
        PollUntil(
            kWaitMs, [&] { return Received(m_A).size() >= expected.size() && Received(m_B).size() >= expected.size(); },
            {&m_A, &m_B});
        PollUntil(kQuietMs, [] { return false; }, {&m_A, &m_B});
        for (CTestClient* pClient : {&m_A, &m_B})
        {
            const std::vector<NetMessage> got = Received(*pClient);
            ASSERT_EQ(got.size(), expected.size()) << (pClient == &m_A ? "Alpha" : "Bravo");
            for (size_t i = 0; i < got.size(); ++i)
            {
                EXPECT_EQ(got[i].nId, expected[i].nId);
                EXPECT_EQ(got[i].payload, expected[i].payload) << "message " << expected[i].nId;
            }
        }
        m_A.ClearMessages();
        m_B.ClearMessages();
    }
    /// Lets more than the time of a motion pass, the clients pumped.
    void Wait(int nMs) { PollUntil(nMs, [] { return false; }, {&m_A, &m_B}); }

    CServerProcess m_Server;
    CTestClient m_A;
    CTestClient m_B;
    u32 m_dwKeyA = 0;
    u32 m_dwKeyB = 0;
};

TEST_F(ObjectMotionE2E, MovesAndTurnsReachThePlayersOnceAndEndOnTheirTargets)
{
    const CVector vecTarget(-640.0f, 760.0f, 10.0f);
    Step("moveto 0 -640 760 10 1000", PositionLine("moveto", kHome),
         {{MOVE, U16Bytes(0) + U16Bytes(1000) + BlockOf(kHome) + BlockOf(vecTarget)}});
    Wait(1300);
    Step("pos 0", PositionLine("pos", vecTarget), {});

    const CQuaternion quarter(0.0f, 0.0f, AsArgument(0.7071068), AsArgument(0.7071068));
    Step("rotto 0 0 0 0.7071068 0.7071068 1000", RotationLine("rotto", CQuaternion()),
         {{ROTATE, U16Bytes(0) + U16Bytes(1000) + BlockOf(CQuaternion()) + BlockOf(quarter)}});
    Wait(1300);
    Step("rot 0", RotationLine("rot", quarter), {});

    // A turn by angles adds to the rotation reached; at its start the object reads as it was.
    CQuaternion turn(CVector(0.0f, 0.0f, AsArgument(1.5707963)));
    CQuaternion half = quarter;
    half.Multiply(turn);
    CQuaternion atStart;
    atStart.Slerp(quarter, half, 0.0f);
    Step("rotbyeuler 0 0 0 1.5707963 2000", RotationLine("rotbyeuler", atStart),
         {{ROTATE, U16Bytes(0) + U16Bytes(2000) + BlockOf(quarter) + BlockOf(half)}});
    Wait(2300);
    Step("rot 0", RotationLine("rot", half), {});

    // At once: without a duration, or a negative one, and the plain setters.
    const CVector vecThere(-645.0f, 765.0f, 11.0f);
    Step("moveto 0 -645 765 11 -5", PositionLine("moveto", vecThere),
         {{POSITION, U16Bytes(0) + BlockOf(vecThere)}});
    Step("setpos 0 -650 760 10", PositionLine("setpos", kHome), {{POSITION, U16Bytes(0) + BlockOf(kHome)}});
    // Stored as given, of length 2: the Euler reading is still made of numbers.
    Step("rotto 0 0 0 1 1 0",
         std::string(kLinePrefix) + "rotto 0 0.0000 0.0000 1.0000 1.0000 0 euler 3.1416 3.1416 1.5708 0",
         {{ROTATION, U16Bytes(0) + BlockOf(CQuaternion(0.0f, 0.0f, 1.0f, 1.0f))}});
}

TEST_F(ObjectMotionE2E, EveryMotionFunctionOnAMissingObjectFailsWithItsOutputsZeroed)
{
    const std::string strFailed =
        "1 1 1 1 1 1 1 1 1 1 last 1 outs 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    for (const char* szId : {"1", "2999", "3000", "-1"})
        EXPECT_EQ(Command(std::string("missing ") + szId), std::string(kLinePrefix) + "missing " + strFailed) << szId;
    EXPECT_TRUE(Received(m_A).empty());
}

// The move is longer than 16 bits of milliseconds: the clients that see it get the remainder, and
// one that streams it in later the whole time left.
TEST_F(ObjectMotionE2E, APlayerWhoJoinsDuringAMoveIsShownItWhereItIsWithTheTimeLeft)
{
    const CVector vecTarget(-640.0f, 760.0f, 10.0f);
    const CQuaternion quatTarget(0.0f, 0.0f, 1.0f, 0.0f);
    const Clock::time_point rotationSent = Clock::now();
    Step("rotto 0 0 0 1 0 60000", RotationLine("rotto", CQuaternion()),
         {{ROTATE, U16Bytes(0) + U16Bytes((u16)60000) + BlockOf(CQuaternion()) + BlockOf(quatTarget)}});
    const Clock::time_point sent = Clock::now();
    Step("moveto 0 -640 760 10 70000", PositionLine("moveto", kHome),
         {{MOVE, U16Bytes(0) + U16Bytes(4464) + BlockOf(kHome) + BlockOf(vecTarget)}});
    const Clock::time_point lineSeen = Clock::now();

    Wait(500);
    const Clock::time_point joinStart = Clock::now();
    CTestClient late;
    u32 dwKey = 0;
    ASSERT_TRUE(JoinForKey(late, m_Server.Port(), "Charlie", dwKey));
    ASSERT_TRUE(SpawnWithFirstClass(late, kWaitMs));
    NetMessage streamIn;
    ASSERT_TRUE(late.WaitFor(STREAM_IN, kWaitMs, &streamIn));
    const Clock::time_point received = Clock::now();

    const ByteVec& p = streamIn.payload;
    ASSERT_EQ(p.size(), 71u) << "both motions under way";
    EXPECT_EQ(ByteVec(p.begin(), p.begin() + 5), U16Bytes(0) + U16Bytes(kModel) + ByteVec{255});
    // z, y, x of the place along the way.
    EXPECT_EQ(ReadF32(p, 5), 10.0f);
    EXPECT_EQ(ReadF32(p, 9), 760.0f);
    const f32 fX = ReadF32(p, 13);
    EXPECT_GT(fX, kHome.x);
    EXPECT_LT(fX, vecTarget.x);
    EXPECT_EQ(ByteVec(p.begin() + 33, p.begin() + 35), (ByteVec{0, 3})) << "flags, then both motion bits";

    // The move ran at least from the command's line to the join and at most from the command to
    // the message's arrival; the frame tick is taken at a frame's start, so it may lag a frame.
    auto ms = [](Clock::duration d) { return (i64)std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    const i64 nLeastRun = ms(joinStart - lineSeen) - kFrameLagMs;
    const i64 nMostRun = ms(received - sent) + kFrameLagMs;
    const i64 nMoveLeft = ReadU32(p, 35);
    EXPECT_LE(nMoveLeft, 70000 - nLeastRun);
    EXPECT_GE(nMoveLeft, 70000 - nMostRun);
    EXPECT_EQ(ByteVec(p.begin() + 39, p.begin() + 51), BlockOf(vecTarget));
    const i64 nRotateLeft = ReadU32(p, 51);
    EXPECT_LT(nRotateLeft, nMoveLeft) << "the rotation was given first and is shorter";
    EXPECT_GE(nRotateLeft, 60000 - ms(received - rotationSent) - kFrameLagMs);
    EXPECT_EQ(ByteVec(p.begin() + 55, p.end()), BlockOf(quatTarget));

    // The plugin reads the same kind of place: on the way, short of the target.
    float x = 0.0f, y = 0.0f, z = 0.0f;
    const std::string strLine = Command("pos 0");
    ASSERT_EQ(sscanf(strLine.c_str(), "[objectmotion] pos 0 %f %f %f 0", &x, &y, &z), 3) << strLine;
    EXPECT_GE(x, fX);
    EXPECT_LT(x, vecTarget.x);
}
} // namespace
