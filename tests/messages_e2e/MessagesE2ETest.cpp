// The server's messages as a joined client receives them from the real server process: the world
// blocks after the join, the connect and disconnect notices, the tick and clock pacing, and what a
// plugin's setters send.
#include "harness/ServerProcess.h"
#include "netclient/JoinClient.h"
#include "network/MessageCatalogue.h"

#include "BitStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

std::vector<u8> Notice(const char* szText)
{
    std::vector<u8> bytes = {0xB0, 0xB0, 0xB0, 0xFF, 0, 0, 0, (u8)strlen(szText)};
    for (const char* p = szText; *p; ++p)
        bytes.push_back((u8)*p);
    return bytes;
}

std::vector<u8> Bytes(std::initializer_list<int> values)
{
    std::vector<u8> bytes;
    for (int nValue : values)
        bytes.push_back((u8)nValue);
    return bytes;
}

// The big-endian u32 that ends a payload (a time-stamped broadcast has the stamp before it).
u32 TrailingU32(const std::vector<u8>& payload)
{
    const size_t n = payload.size();
    return n < 4 ? 0
                 : ((u32)payload[n - 4] << 24) | ((u32)payload[n - 3] << 16) | ((u32)payload[n - 2] << 8) |
                       payload[n - 1];
}

bool StartServer(CServerProcess& server, ServerOptions opts = {})
{
    return server.StartAndWait(opts);
}

ServerOptions WorldCtlOptions(const std::string& strConfig)
{
    ServerOptions opts;
    opts.strServerCfg = "plugins worldctl\n";
    opts.copies.emplace_back("plugins/worldctl.so", DRUX_WORLDCTL_PLUGIN);
    opts.files.emplace_back("worldctl.cfg", strConfig);
    return opts;
}
} // namespace

TEST(MessagesE2E, JoinedClientGetsTheWorldBlocksAndTheNotices)
{
    CServerProcess server;
    ASSERT_TRUE(StartServer(server));
    CTestClient first;
    ASSERT_TRUE(Join(first, server.Port(), "Tester"));
    NetMessage message;
    ASSERT_TRUE(first.WaitFor(170, 3000, &message));
    EXPECT_EQ(message.payload, Bytes({0x00, 0x46, 0x1C, 0x40, 0x00, 0x40, 0xC0, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00,
                                      0x3C, 0x03, 0x12, 0x6F, 0x00, 0x00, 0x26, 0x20}));
    ASSERT_TRUE(first.WaitFor(171, 3000, &message));
    EXPECT_EQ(message.payload, Bytes({0x00, 0x00, 0x00, 0x0C, 0x00}));
    ASSERT_TRUE(first.WaitFor(172, 3000, &message));
    EXPECT_EQ(message.payload.size(), 28u);
    ASSERT_TRUE(first.WaitFor(173, 3000, &message));
    EXPECT_EQ(message.payload.size(), 4u);
    ASSERT_TRUE(first.WaitFor(203, 3000, &message));
    EXPECT_EQ(message.payload, Notice("*> Tester connected. <*"));
    EXPECT_TRUE(server.WaitForLine("Player 'Tester' ID 0 connected.", 3000));

    CTestClient second;
    ASSERT_TRUE(Join(second, server.Port(), "Other"));
    ASSERT_TRUE(first.WaitFor(203, 3000, &message));
    EXPECT_EQ(message.payload, Notice("*> Other connected. <*"));
    second.Disconnect();
    ASSERT_TRUE(first.WaitFor(203, 5000, &message));
    EXPECT_EQ(message.payload, Notice("*> Other disconnected. <*"));
    EXPECT_TRUE(server.WaitForLine("Player 'Other' ID 1 disconnected.", 3000));
}

TEST(MessagesE2E, WithJoinMessagesOffOnlyTheLogLinesRemain)
{
    CServerProcess server;
    ASSERT_TRUE(StartServer(server, WorldCtlOptions("init_option 15 0\n")));
    EXPECT_TRUE(server.WaitForLine("[worldctl] SetServerOption -> 0", 3000));
    CTestClient watcher;
    ASSERT_TRUE(Join(watcher, server.Port(), "Watcher"));
    CTestClient client;
    ASSERT_TRUE(Join(client, server.Port(), "Tester"));
    EXPECT_TRUE(server.WaitForLine("Player 'Tester' ID 1 connected.", 3000));
    client.Disconnect();
    EXPECT_TRUE(server.WaitForLine("Player 'Tester' ID 1 disconnected.", 5000));
    EXPECT_TRUE(watcher.ExpectSilence(300, 203));
    EXPECT_EQ(watcher.Count(203), 0);
}

TEST(MessagesE2E, TickArrivesEveryFiveSeconds)
{
    CServerProcess server;
    ASSERT_TRUE(StartServer(server));
    CTestClient client;
    ASSERT_TRUE(Join(client, server.Port(), "Tester"));
    ASSERT_TRUE(client.WaitFor(173, 3000)); // the join's own
    NetMessage first;
    ASSERT_TRUE(client.WaitFor(173, 7000, &first));
    NetMessage message;
    ASSERT_TRUE(client.WaitFor(173, 7000, &message));
    // Each tick carries the server's frame tick it was sent in, so the gap is measured at the server,
    // free of the test process's own delays: strictly more than 5000 ms since the last broadcast,
    // sent in the first frame after that. A loaded machine may stretch a frame, hence the margin.
    ASSERT_GE(first.payload.size(), 4u);
    ASSERT_GE(message.payload.size(), 4u);
    const u32 dwServerGapMs = TrailingU32(message.payload) - TrailingU32(first.payload);
    EXPECT_GT(dwServerGapMs, 5000u);
    EXPECT_LE(dwServerGapMs, 6000u);
    // With the clock stopped no further time message arrives after the join's.
    EXPECT_EQ(client.Count(171), 1);
}

TEST(MessagesE2E, ClockAdvancesAndItsTimeMessageWaitsTenSeconds)
{
    CServerProcess server;
    ASSERT_TRUE(StartServer(server, WorldCtlOptions("timerate 100\n")));
    EXPECT_TRUE(server.WaitForLine("[worldctl] SetWorldTimeRate -> 0", 3000));
    CTestClient client;
    ASSERT_TRUE(Join(client, server.Port(), "Tester"));
    NetMessage joined;
    ASSERT_TRUE(client.WaitFor(171, 3000, &joined));
    ASSERT_EQ(joined.payload.size(), 5u);
    EXPECT_EQ(joined.payload[0], 0x00); // rate 100, big-endian
    EXPECT_EQ(joined.payload[1], 100);

    NetMessage firstTick;
    ASSERT_TRUE(client.WaitFor(171, 13000, &firstTick));
    auto first = Clock::now();
    NetMessage secondTick;
    ASSERT_TRUE(client.WaitFor(171, 13000, &secondTick));
    auto nGapMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - first).count();
    EXPECT_GE(nGapMs, 9900);
    // 100 ms a minute: each message is about 100 minutes after the one before it.
    auto MinuteOfDay = [](const NetMessage& m) { return (int)m.payload[3] * 60 + (int)m.payload[2]; };
    int nAdvance = (MinuteOfDay(secondTick) - MinuteOfDay(firstTick) + 24 * 60) % (24 * 60);
    EXPECT_GE(nAdvance, 95);
    EXPECT_LE(nAdvance, 120);
    EXPECT_GT(MinuteOfDay(firstTick), 12 * 60);
}

TEST(MessagesE2E, PluginSettersReachEveryClient)
{
    ServerOptions opts = WorldCtlOptions("connect_option 11\nconnect_data abc\nconnect_name X\n");
    opts.args = {"-appendname", "_Y"};
    CServerProcess server;
    ASSERT_TRUE(StartServer(server, opts));
    CTestClient client;
    ASSERT_TRUE(Join(client, server.Port(), "Tester"));
    NetMessage message;
    ASSERT_TRUE(client.WaitFor(170, 3000, &message)); // the join's own
    ASSERT_TRUE(client.WaitFor(170, 3000, &message)); // the plugin's option
    ASSERT_EQ(message.payload.size(), 21u);
    EXPECT_EQ(message.payload[19], 0x66);
    ASSERT_TRUE(client.WaitFor(207, 3000, &message));
    EXPECT_EQ(message.payload, Bytes({0, 0, 0, 3, 'a', 'b', 'c'}));
    ASSERT_TRUE(client.WaitFor(174, 3000, &message));
    EXPECT_EQ(message.payload, Bytes({0x03, 'X', '_', 'Y'}));
    EXPECT_TRUE(server.WaitForLine("[worldctl] SendClientData -> 0", 3000));
}

// A sound without a place reaches every joined player whose world test passes, wherever they stand.
TEST(MessagesE2E, SoundWithoutAPlaceReachesEveryCompatiblePlayer)
{
    struct Case
    {
        const char* szWorld;
        bool bFirstHears;  // slot 0, already joined
        bool bSecondHears; // slot 1, whose connect raises the sound
    };
    const Case cases[] = {
        {"1", true, true},       // the world both stand in
        {"0", true, true},       // world 0 is every world
        {"10000", true, false},  // the first player's own world
        {"10001", false, true},  // the second player's own world
        {"7", false, false},
    };
    for (const Case& c : cases)
    {
        CServerProcess server;
        ASSERT_TRUE(StartServer(server, WorldCtlOptions(std::string("connect_sound ") + c.szWorld + " 77\n")));
        CTestClient first;
        ASSERT_TRUE(Join(first, server.Port(), "First"));
        NetMessage message;
        EXPECT_EQ(first.WaitFor(202, 1500, &message), c.bFirstHears) << c.szWorld; // its own connect's sound
        if (c.bFirstHears)
        {
            EXPECT_EQ(message.payload, Bytes({0, 77, 0x7F, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        }
        CTestClient second;
        ASSERT_TRUE(Join(second, server.Port(), "Second"));
        EXPECT_EQ(first.WaitFor(202, 1500), c.bFirstHears) << c.szWorld;
        EXPECT_EQ(second.WaitFor(202, 1500), c.bSecondHears) << c.szWorld;
    }
}
