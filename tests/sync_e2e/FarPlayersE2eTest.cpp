// The far players from the real server process: a player in class selection learns every 1500 ms
// where the spawned players it does not stream are; a player whose only company is unspawned learns
// of nobody and gets no far-player message at all.
#include "SyncE2e.h"

using namespace sync_e2e;

namespace
{
TEST_F(SyncE2E, APlayerInClassSelectionLearnsTheSpawnedPlayersEveryInterval)
{
    ASSERT_TRUE(JoinAs(m_A, m_Server.Port(), "Alpha"));
    ASSERT_TRUE(Spawn(m_A));
    SyncClient browsing;
    ASSERT_TRUE(JoinAs(browsing, m_Server.Port(), "Charlie"));
    m_A.client.ClearMessages();

    // A at the class position, in tenths: z, y, x big-endian, then its slot.
    ByteVec expected = {1};
    AppendRecord(expected, FarPlayerRecord{m_A.bySlot, -6577, 7625, 116});
    std::vector<std::chrono::steady_clock::time_point> arrivals;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(9000);
    while (arrivals.size() < 4 && std::chrono::steady_clock::now() < end)
    {
        NetMessage far;
        if (browsing.client.WaitFor(198, 100, &far))
        {
            EXPECT_EQ(far.payload, expected);
            arrivals.push_back(std::chrono::steady_clock::now());
        }
        m_A.client.Pump();
    }
    ASSERT_EQ(arrivals.size(), 4u);
    for (size_t i = 1; i < arrivals.size(); ++i)
    {
        auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(arrivals[i] - arrivals[i - 1]).count();
        EXPECT_GE(gap, 1400) << "gap " << i; // more than 1500 ms on the server; arrival jitter aside
    }
    EXPECT_EQ(m_A.client.Count(198), 0); // the only other player is not spawned
}
} // namespace
