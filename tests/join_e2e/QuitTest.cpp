// How a player's connection ends: a close with notice, or a client that vanishes.
#include "JoinE2e.h"

#include <gtest/gtest.h>

#include "RakPeerInterface.h"

namespace
{
TEST(QuitE2E, CloseWithNoticeLogsAndTellsTheOthers)
{
    CServerProcess server;
    ServerOptions opts;
    AddJoinerPlugin(opts, "");
    ASSERT_TRUE(StartServer(server, opts));
    CTestClient tester;
    ASSERT_TRUE(Join(tester, server.Port(), "Tester"));
    CTestClient watcher;
    ASSERT_TRUE(Join(watcher, server.Port(), "Watcher"));
    tester.Disconnect();
    EXPECT_TRUE(server.WaitForLine("Player 'Tester' ID 0 disconnected.", 3000));
    EXPECT_TRUE(server.WaitForLine("[joiner] disconnect id=0 reason=1", 2000));
    EXPECT_TRUE(WaitForNotice(watcher, "*> Tester disconnected. <*", 2000));
    NetMessage left;
    ASSERT_TRUE(watcher.WaitFor(153, 2000, &left));
    EXPECT_EQ(left.payload, Bytes(std::string("\x00\x00\x01\x00\x01", 5)));
}

TEST(QuitE2E, VanishedClientTimesOut)
{
    CServerProcess server;
    ASSERT_TRUE(StartServer(server));
    CTestClient tester;
    ASSERT_TRUE(Join(tester, server.Port(), "Tester"));
    // Without a block time the library sends nothing: the server only notices the silence.
    tester.Network().GetPeer()->Shutdown(0);
    EXPECT_TRUE(server.WaitForLine("Player 'Tester' ID 0 disconnected (timeout).", 15000));
}
} // namespace
