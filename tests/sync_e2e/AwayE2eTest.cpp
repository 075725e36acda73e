// The away state from the real server process: a client that stops syncing is away until its next
// sync, whether it has spawned or not.
#include "SyncE2e.h"

using namespace sync_e2e;

namespace
{
TEST_F(SyncE2E, AClientThatStopsSyncingIsAwayUntilItsNextSync)
{
    SyncClient quiet;
    auto joined = std::chrono::steady_clock::now();
    ASSERT_TRUE(JoinAs(quiet, m_Server.Port(), "Quiet"));
    std::string strAway = "[sync] away " + std::to_string(quiet.bySlot) + " ";
    // Not before four seconds without sync (3000 ms leaves room for the join itself).
    PumpAll({&quiet.client}, 3000 - (int)std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - joined).count());
    EXPECT_EQ(m_Server.CountLines(strAway + "1"), 0);
    EXPECT_TRUE(m_Server.WaitForLine(strAway + "1", 8000));
    PumpAll({&quiet.client}, 500);
    EXPECT_EQ(m_Server.CountLines(strAway + "1"), 1);

    // Any sync ends it, spawned or not.
    SendOnFoot(quiet.client, AtRest());
    EXPECT_TRUE(m_Server.WaitForLine(strAway + "0", MESSAGE_WAIT_MS));
    EXPECT_EQ(m_Server.CountLines(strAway + "1"), 1);
}
} // namespace
