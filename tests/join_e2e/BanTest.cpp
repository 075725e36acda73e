// Bans: the list loaded at start-up, and bans and unbans by a plugin that rewrite the list file.
#include "JoinE2e.h"

#include <gtest/gtest.h>

#include "MessageIdentifiers.h"

#include <string>

namespace
{
TEST(BanE2E, AddressBannedAtStartIsRefusedByTheLibrary)
{
    CServerProcess server;
    ServerOptions opts;
    opts.files.emplace_back("drux-svr.banlist", "127.0.0.2\n");
    ASSERT_TRUE(StartServer(server, opts));
    CTestClient banned;
    ASSERT_TRUE(banned.StartConnect(server.Port(), "", "127.0.0.1", "127.0.0.2"));
    EXPECT_EQ(banned.WaitForConnectResult(5000), ID_CONNECTION_BANNED);
    CTestClient allowed;
    EXPECT_TRUE(allowed.Connect(server.Port()));
}

// A long list: exact entries, one wildcard among them and the tested address last. It must load
// within the harness's wait and still refuse exactly the listed addresses.
TEST(BanE2E, LongListStillRefusesListedAndWildcardAddresses)
{
    std::string strList;
    strList.reserve(1600000);
    constexpr int ENTRY_COUNT = 100000;
    for (int i = 0; i < ENTRY_COUNT; ++i)
    {
        if (i == ENTRY_COUNT / 2)
            strList += "127.0.1.*\n";
        strList += "10." + std::to_string(i >> 16) + "." + std::to_string((i >> 8) & 0xFF) + "." +
                   std::to_string(i & 0xFF) + "\n";
    }
    strList += "127.0.0.2\n";
    CServerProcess server;
    ServerOptions opts;
    opts.files.emplace_back("drux-svr.banlist", strList);
    ASSERT_TRUE(server.StartAndWait(opts, 40000));
    for (const char* szBanned : {"127.0.0.2", "127.0.1.7"})
    {
        CTestClient banned;
        ASSERT_TRUE(banned.StartConnect(server.Port(), "", "127.0.0.1", szBanned));
        EXPECT_EQ(banned.WaitForConnectResult(5000), ID_CONNECTION_BANNED) << szBanned;
    }
    for (const char* szAllowed : {"127.0.0.1", "127.0.2.1"})
    {
        CTestClient allowed;
        ASSERT_TRUE(allowed.StartConnect(server.Port(), "", "127.0.0.1", szAllowed));
        EXPECT_EQ(allowed.WaitForConnectResult(5000), ID_CONNECTION_REQUEST_ACCEPTED) << szAllowed;
    }
}

TEST(BanE2E, PluginBansAndUnbansRewriteTheList)
{
    CServerProcess server;
    ServerOptions opts;
    opts.files.emplace_back("drux-svr.banlist", "9.9.9.9\n1.2.3.4\n");
    AddJoinerPlugin(opts, "ban 5.6.7.8\nban 1.2.3.4\nban 10.0.0.1 x\nunban 1.2.3.4\nunban 7.7.7.7\n");
    ASSERT_TRUE(StartServer(server, opts));
    ASSERT_TRUE(server.WaitForLine("[joiner] actions done", 3000));
    EXPECT_TRUE(server.WaitForLine("[joiner] ban '5.6.7.8' -> 0 banned=1", 0));
    EXPECT_TRUE(server.WaitForLine("[joiner] ban '10.0.0.1 x' -> 4 banned=0", 0));
    EXPECT_TRUE(server.WaitForLine("[joiner] unban '1.2.3.4' -> 1 error=0 banned=0", 0));
    EXPECT_TRUE(server.WaitForLine("[joiner] unban '7.7.7.7' -> 0 error=0 banned=0", 0));
    EXPECT_EQ(server.ReadFile("drux-svr.banlist"), "9.9.9.9\n5.6.7.8\n");
    EXPECT_EQ(server.ReadFile("drux-svr.banlist.old"), "9.9.9.9\n5.6.7.8\n");
}

TEST(BanE2E, FailedRewriteKeepsTheList)
{
    CServerProcess server;
    ServerOptions opts;
    opts.files.emplace_back("drux-svr.banlist", "1.2.3.4\n");
    // A folder where the old list goes makes the move aside fail.
    opts.files.emplace_back("drux-svr.banlist.old/keep", "x");
    AddJoinerPlugin(opts, "unban 1.2.3.4\n");
    ASSERT_TRUE(StartServer(server, opts));
    ASSERT_TRUE(server.WaitForLine("[joiner] actions done", 3000));
    EXPECT_TRUE(server.WaitForLine("Failed to unban address 1.2.3.4 due to failure to rename banlist.", 0));
    EXPECT_TRUE(server.WaitForLine("[joiner] unban '1.2.3.4' -> 0 error=0 banned=0", 0));
    EXPECT_EQ(server.ReadFile("drux-svr.banlist"), "1.2.3.4\n");
}

TEST(BanE2E, BannedPlayerIsNoticedWrittenAndRefusedAfterwards)
{
    CServerProcess server;
    ServerOptions opts;
    AddJoinerPlugin(opts, "ban_on_connect 1\n");
    ASSERT_TRUE(StartServer(server, opts));
    CTestClient client;
    JoinFields fields;
    ASSERT_TRUE(ConnectAndRequest(client, server.Port(), fields, "127.0.0.3"));
    NetMessage notice;
    ASSERT_TRUE(client.WaitFor(179, 3000, &notice));
    EXPECT_EQ(notice.payload, std::vector<u8>{1});
    EXPECT_TRUE(client.WaitFor(145, 3000));
    EXPECT_TRUE(server.WaitForLine("Player 'Tester' ID 0 disconnected (kicked).", 2000));
    EXPECT_EQ(server.ReadFile("drux-svr.banlist"), "127.0.0.3\n");
    CTestClient again;
    ASSERT_TRUE(again.StartConnect(server.Port(), "", "127.0.0.1", "127.0.0.3"));
    EXPECT_EQ(again.WaitForConnectResult(5000), ID_CONNECTION_BANNED);
}
} // namespace
