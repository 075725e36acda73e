// Streaming against the real server: two joined and spawned clients moved by their own on-foot sync
// see each other come and go at the streaming distances, at death and at departure.
#include "harness/ServerProcess.h"
#include "math/WireBlock.h"
#include "messages/SyncRecords.h"
#include "netclient/JoinClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A player is re-evaluated once per streamer cycle (at most a second apart); room for a loaded
// machine and the sanitizer build.
constexpr int STREAM_WAIT_MS = 6000;
// Long enough for two whole cycles: what did not change by then does not change.
constexpr int QUIET_MS = 2500;

struct Player
{
    CTestClient client;
    u32 dwKey = 0;
};

std::vector<u8> KeyBytes(u32 dwKey)
{
    return {(u8)(dwKey >> 24), (u8)(dwKey >> 16), (u8)(dwKey >> 8), (u8)dwKey};
}

class StreamerE2E : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Server.StartAndWait(ServerOptions()));
        for (Player* pPlayer : {&m_A, &m_B})
        {
            NetMessage accepted;
            ASSERT_TRUE(Join(pPlayer->client, m_Server.Port(), pPlayer == &m_A ? "Alpha" : "Bravo", &accepted));
            ASSERT_GE(accepted.payload.size(), 4u);
            pPlayer->dwKey = (u32)accepted.payload[0] << 24 | (u32)accepted.payload[1] << 16 |
                             (u32)accepted.payload[2] << 8 | accepted.payload[3];
        }
        // Both spawn at the default class position, so they stream each other in at once.
        for (Player* pPlayer : {&m_A, &m_B})
        {
            pPlayer->client.SendMessage(164, {0});
            pPlayer->client.SendMessage(165);
            ASSERT_TRUE(pPlayer->client.WaitFor(182, STREAM_WAIT_MS));
            pPlayer->client.SendMessage(166);
        }
        ASSERT_TRUE(WaitAbout(m_A, 156, m_B));
        ASSERT_TRUE(WaitAbout(m_B, 156, m_A));
    }
    void TearDown() override { m_Server.Stop(); }

    /// One on-foot sync at the position with the speed; the set counter says every server set is applied.
    static void SendAt(Player& player, f32 x, f32 fSpeedX = 0.0f)
    {
        OnFootSyncData onFoot{};
        onFoot.vecPosition = CVector(x, 0.0f, 10.0f);
        onFoot.vecSpeed = CVector(fSpeedX, 0.0f, 0.0f);
        onFoot.byHealth = 100;
        onFoot.byAction = 1;
        std::vector<u8> payload = KeyBytes(0xFFFFFFFFu);
        payload.resize(4 + sizeof(OnFootSyncData));
        WriteReversedRecord(payload.data() + 4, onFoot);
        player.client.SendMessage(147, payload, UNRELIABLE_SEQUENCED);
    }
    /// Pumps both clients for the time, A and B each sending its position every 50 ms.
    void Hold(f32 fAx, f32 fBx, int nMs, f32 fBSpeedX = 0.0f)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
        while (std::chrono::steady_clock::now() < end)
        {
            SendAt(m_A, fAx);
            SendAt(m_B, fBx, fBSpeedX);
            for (int i = 0; i < 10; ++i)
            {
                m_A.client.Pump();
                m_B.client.Pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }
    void Pump(int nMs)
    {
        for (int i = 0; i < nMs / 5; ++i)
        {
            m_A.client.Pump();
            m_B.client.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    /// The number of messages with the id about the other player (its key first) the viewer has had.
    static int CountAbout(const Player& viewer, i32 nId, const Player& other)
    {
        int n = 0;
        for (const NetMessage& message : viewer.client.Messages())
            n += message.nId == nId && message.payload.size() >= 4 &&
                 std::vector<u8>(message.payload.begin(), message.payload.begin() + 4) == KeyBytes(other.dwKey);
        return n;
    }
    bool WaitAbout(Player& viewer, i32 nId, const Player& other)
    {
        const int nBefore = CountAbout(viewer, nId, other);
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(STREAM_WAIT_MS);
        while (std::chrono::steady_clock::now() < end)
        {
            viewer.client.Pump();
            if (CountAbout(viewer, nId, other) > nBefore)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    /// Holds the positions until both have the other streamed in or out as asked, or the time is up.
    bool HoldUntilBoth(f32 fAx, f32 fBx, i32 nId, f32 fBSpeedX = 0.0f)
    {
        const int nA = CountAbout(m_A, nId, m_B);
        const int nB = CountAbout(m_B, nId, m_A);
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(STREAM_WAIT_MS);
        while (std::chrono::steady_clock::now() < end)
        {
            Hold(fAx, fBx, 50, fBSpeedX);
            if (CountAbout(m_A, nId, m_B) > nA && CountAbout(m_B, nId, m_A) > nB)
                return true;
        }
        return false;
    }
    /// Holds the positions for the quiet time; true when neither got a message with the id about the other.
    bool HoldQuiet(f32 fAx, f32 fBx, i32 nId, f32 fBSpeedX = 0.0f)
    {
        const int nA = CountAbout(m_A, nId, m_B);
        const int nB = CountAbout(m_B, nId, m_A);
        Hold(fAx, fBx, QUIET_MS, fBSpeedX);
        return CountAbout(m_A, nId, m_B) == nA && CountAbout(m_B, nId, m_A) == nB;
    }

    CServerProcess m_Server;
    Player m_A;
    Player m_B;
};
} // namespace

TEST_F(StreamerE2E, InAtExactly320BothWaysOutBeyond340AndNothingBetween)
{
    ASSERT_TRUE(HoldUntilBoth(0.0f, 1000.0f, 157)); // first apart
    // Each step: where B goes and what both must then receive (156, 157) or not receive (quiet).
    struct Step
    {
        f32 fBx;
        i32 nId;
        bool bArrives;
    };
    const Step steps[] = {{320.0f, 156, true}, {330.0f, 157, false}, {341.0f, 157, true},
                          {330.0f, 156, false}, {320.0f, 156, true}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE("B at " + std::to_string(step.fBx) + ", message " + std::to_string(step.nId));
        if (step.bArrives)
            EXPECT_TRUE(HoldUntilBoth(0.0f, step.fBx, step.nId));
        else
            EXPECT_TRUE(HoldQuiet(0.0f, step.fBx, step.nId));
    }
}

TEST_F(StreamerE2E, FastPlayerIsStreamedInAheadOfItsPosition)
{
    ASSERT_TRUE(HoldUntilBoth(0.0f, 1000.0f, 157));
    // At 355 and standing still nothing comes; moving towards A at 1 a sync, 40 syncs ahead is 315.
    EXPECT_TRUE(HoldQuiet(0.0f, 355.0f, 156));
    EXPECT_TRUE(HoldUntilBoth(0.0f, 355.0f, 156, -1.0f));
}

TEST_F(StreamerE2E, DeathStreamsOutBothWaysAndTheNextSpawnStreamsInAgain)
{
    const int nA = CountAbout(m_A, 157, m_B);
    const int nB = CountAbout(m_B, 157, m_A);
    m_B.client.SendMessage(167, {70, 255, 0});
    EXPECT_TRUE(WaitAbout(m_A, 157, m_B));
    EXPECT_TRUE(m_B.client.WaitFor(157, STREAM_WAIT_MS));
    Pump(300); // anything more would arrive by now
    EXPECT_EQ(CountAbout(m_A, 157, m_B), nA + 1);
    EXPECT_EQ(CountAbout(m_B, 157, m_A), nB + 1);

    m_B.client.SendMessage(164, {0});
    m_B.client.SendMessage(165);
    ASSERT_TRUE(m_B.client.WaitFor(182, STREAM_WAIT_MS));
    m_B.client.SendMessage(166);
    EXPECT_TRUE(WaitAbout(m_A, 156, m_B));
    EXPECT_TRUE(WaitAbout(m_B, 156, m_A));
}

TEST_F(StreamerE2E, DepartureStreamsOutOnceBeforeTheLeaveMessage)
{
    m_B.client.Disconnect();
    ASSERT_TRUE(m_A.client.WaitFor(153, STREAM_WAIT_MS));
    std::vector<i32> ids;
    for (const NetMessage& message : m_A.client.Messages())
        if ((message.nId == 157 || message.nId == 153) && message.payload.size() >= 4 &&
            std::vector<u8>(message.payload.begin(), message.payload.begin() + 4) == KeyBytes(m_B.dwKey))
            ids.push_back(message.nId);
    EXPECT_EQ(ids, (std::vector<i32>{157, 153}));
}
