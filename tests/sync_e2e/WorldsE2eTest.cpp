// Worlds from the real server process: players in different worlds never see each other, a move to a
// world of one's own gets one empty far-player message, and a return to the shared world streams both
// players in again. The sync plugin moves the player that presses bind 1 to world 2, bind 2 back to 1.
#include "SyncE2e.h"

using namespace sync_e2e;

namespace
{
void PressBind(CTestClient& client, u8 byBind)
{
    client.SendMessage(183, {byBind, 1});
}

/// Pumps both clients until the client has a message of the id, or the time is up.
bool WaitWhilePumping(SyncClient& waiting, SyncClient& other, i32 nId, int nTimeoutMs)
{
    for (int i = 0; i < nTimeoutMs / 50; ++i)
    {
        if (waiting.client.Count(nId) > 0)
            return true;
        PumpAll({&waiting.client, &other.client}, 50);
    }
    return waiting.client.Count(nId) > 0;
}

std::vector<NetMessage> MessagesOf(const CTestClient& client, i32 nId)
{
    std::vector<NetMessage> out;
    for (const NetMessage& message : client.Messages())
        if (message.nId == nId)
            out.push_back(message);
    return out;
}

TEST_F(SyncE2E, PlayersInDifferentWorldsNeverSeeEachOther)
{
    SpawnPair();
    PressBind(m_B.client, 1);

    // Each loses the other: A at once (B's own re-evaluation), B by A's next one.
    ASSERT_TRUE(WaitWhilePumping(m_A, m_B, 157, STREAM_WAIT_MS));
    ASSERT_TRUE(WaitWhilePumping(m_B, m_A, 157, STREAM_WAIT_MS));
    // Each names the other by its key, whose low byte is the slot.
    ByteVec outForA = MessagesOf(m_A.client, 157)[0].payload;
    ByteVec outForB = MessagesOf(m_B.client, 157)[0].payload;
    ASSERT_EQ(outForA.size(), 4u);
    ASSERT_EQ(outForB.size(), 4u);
    EXPECT_EQ(outForA[3], m_B.bySlot);
    EXPECT_EQ(outForB[3], m_A.bySlot);

    // B, alone in its world, hears once that nobody is far; A never hears of B.
    m_A.client.ClearMessages();
    m_B.client.ClearMessages();
    for (int i = 0; i < 50; ++i) // 5 s: three far-player passes and more
    {
        SendOnFoot(m_B.client, AtRest());
        PumpAll({&m_A.client, &m_B.client}, 100);
    }
    std::vector<NetMessage> farForB = MessagesOf(m_B.client, 198);
    ASSERT_EQ(farForB.size(), 1u);
    EXPECT_EQ(farForB[0].payload, ByteVec({0}));
    EXPECT_TRUE(MessagesOf(m_A.client, 198).empty());
    EXPECT_TRUE(SyncAbout(m_A.client, m_B.bySlot).empty());
    EXPECT_EQ(m_A.client.Count(156), 0);

    // Back in the shared world, both stream each other in at once.
    PressBind(m_B.client, 2);
    EXPECT_TRUE(WaitWhilePumping(m_A, m_B, 156, STREAM_WAIT_MS));
    EXPECT_TRUE(WaitWhilePumping(m_B, m_A, 156, STREAM_WAIT_MS));
}
} // namespace
