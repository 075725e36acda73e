// A plugin acting on a player whose connection has gone: what it learns and does concerns that
// player's connection only, even after another client has taken the slot.
#include "harness/ServerProcess.h"
#include "netclient/JoinClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

namespace
{
ServerOptions LeaverServerOptions(const std::string& strConfig)
{
    ServerOptions opts;
    opts.strServerCfg = "plugins leaver\n";
    opts.copies.emplace_back("plugins/leaver.so", DRUX_LEAVER_PLUGIN);
    opts.files.emplace_back("leaver.cfg", strConfig);
    return opts;
}

TEST(LeaverE2E, TheLeaversAddressIsKnownInsideItsDisconnect)
{
    CServerProcess server;
    ASSERT_TRUE(server.StartAndWait(LeaverServerOptions("")));
    CTestClient leaver;
    ASSERT_TRUE(Join(leaver, server.Port(), "Leaver"));
    leaver.Disconnect();
    EXPECT_TRUE(server.WaitForLine("[leaver] disconnect id=0 reason=1 ip=127.0.0.1 error=0", 5000)) << server.Output();
}

struct RetakenCase
{
    const char* szName;
    const char* szConfig;
    const char* szActionLine; // the plugin's report of its action on the leaver
    const char* szBanList;    // the ban list file afterwards
};

void PrintTo(const RetakenCase& c, std::ostream* pOut)
{
    *pOut << c.szName;
}

class RetakenSlotTest : public ::testing::TestWithParam<RetakenCase>
{
};

// The leaver quits and the newcomer connects from another address while the server's main thread
// waits inside the plugin's frame; the library has given the newcomer the leaver's slot before the
// server reads the leave.
TEST_P(RetakenSlotTest, TheNewcomerStaysAndOnlyTheLeaverIsTouched)
{
    const RetakenCase& c = GetParam();
    CServerProcess server;
    ASSERT_TRUE(server.StartAndWait(LeaverServerOptions(c.szConfig)));
    CTestClient leaver;
    ASSERT_TRUE(Join(leaver, server.Port(), "Leaver"));
    ASSERT_TRUE(server.WaitForLine("[leaver] holding id=0", 5000));
    leaver.Disconnect();
    // The library frees the slot on its own threads, within milliseconds; the margin is for a
    // loaded machine. The slot line below shows whether the newcomer really got it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    CTestClient newcomer;
    JoinFields fields;
    fields.strName = "Newcomer";
    ASSERT_TRUE(ConnectAndRequest(newcomer, server.Port(), fields, "127.0.0.2"));
    // The server's library counts the newcomer as connected once its answer to the acceptance has
    // arrived, a moment after the client hears it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(server.WriteFile("leaver.go", ""));

    ASSERT_TRUE(server.WaitForLine(c.szActionLine, 10000)) << server.Output();
    EXPECT_TRUE(server.WaitForLine("[leaver] disconnect id=0 reason=", 5000));
    EXPECT_EQ(server.CountLines("[leaver] disconnect id=0 reason="), 1);
    EXPECT_EQ(server.CountLines("ip=127.0.0.1 error=0"), 1) << server.Output();
    ASSERT_TRUE(newcomer.WaitFor(175, 10000)) << server.Output();
    EXPECT_TRUE(server.WaitForLine("Player 'Newcomer' ID 0 connected.", 5000)) << "the newcomer got another slot";

    // Joined: a message only joined players may send costs it nothing.
    newcomer.SendRaw({155});
    EXPECT_TRUE(newcomer.ExpectSilence(1000, 145));
    EXPECT_TRUE(newcomer.IsConnected());
    EXPECT_EQ(newcomer.Count(179), 0);
    EXPECT_EQ(server.CountLines("Kicking player ID 0"), 0) << server.Output();
    EXPECT_EQ(server.ReadFile("drux-svr.banlist"), c.szBanList);
}

const RetakenCase s_RetakenCases[] = {
    {"KickInTheFrame", "hold 1\nframe_action kick\n", "[leaver] kick id=0 -> 0", ""},
    {"BanInTheFrame", "hold 1\nframe_action ban\n", "[leaver] ban id=0 -> 0", "127.0.0.1\n"},
    // Inside its disconnect the player is already on its way out: a ban finds nobody to ban.
    {"KickWhenItLeaves", "hold 1\nleave_action kick\n", "[leaver] kick id=0 -> 0", ""},
    {"BanWhenItLeaves", "hold 1\nleave_action ban\n", "[leaver] ban id=0 -> 0", ""},
};

INSTANTIATE_TEST_SUITE_P(Leaver, RetakenSlotTest, ::testing::ValuesIn(s_RetakenCases),
                         [](const ::testing::TestParamInfo<RetakenCase>& info) { return info.param.szName; });
} // namespace
