// The connection guards and the sweep of connections that never say who they are.
#include "JoinE2e.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
TEST(GuardE2E, SecondJoinRequestKicksSilently)
{
    CServerProcess server;
    ASSERT_TRUE(StartServer(server));
    CTestClient tester;
    ASSERT_TRUE(Join(tester, server.Port(), "Tester"));
    CTestClient watcher;
    ASSERT_TRUE(Join(watcher, server.Port(), "Watcher"));

    tester.SendMessage(152, BuildJoinRequest(JoinFields{}));
    EXPECT_TRUE(server.WaitForLine("Kicking player ID 0, tried to send join packet when already joined.", 2000));
    EXPECT_TRUE(server.WaitForLine("Player 'Tester' ID 0 disconnected (kicked).", 2000));
    NetMessage left;
    ASSERT_TRUE(watcher.WaitFor(153, 2000, &left));
    EXPECT_EQ(left.payload, Bytes(std::string("\x00\x00\x01\x00\x02", 5)));
    EXPECT_TRUE(tester.ExpectSilence(500, 145));
    EXPECT_EQ(tester.Count(179), 0);
}

TEST(GuardE2E, GuardedMessageBeforeJoinKicksSilently)
{
    CServerProcess server;
    ASSERT_TRUE(StartServer(server));
    CTestClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    client.SendRaw({0x9D});
    EXPECT_TRUE(server.WaitForLine("Kicking player ID 0, tried to send a non-join packet when not yet joined.", 2000));
    EXPECT_TRUE(client.ExpectSilence(500, 145));
}

// A refused client that keeps talking while its refusal drains is dropped quietly: the refusal
// still arrives, and the log holds the refusal but no guard line per packet.
TEST(GuardE2E, PacketsAfterARefusalAreDroppedSilently)
{
    CServerProcess server;
    ASSERT_TRUE(StartServer(server));
    CTestClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    JoinFields fields;
    fields.dwVersion = PROTOCOL_VERSION - 10;
    client.SendMessage(152, BuildJoinRequest(fields));
    for (int i = 0; i < 200; ++i)
        client.SendRaw({0x9D});
    NetMessage refusal;
    ASSERT_TRUE(client.WaitFor(176, 3000, &refusal));
    EXPECT_EQ(refusal.payload, std::vector<u8>{2});
    EXPECT_TRUE(client.WaitFor(145, 3000));
    EXPECT_TRUE(server.WaitForLine("Kicking connecting player at ID 0, version is", 2000));
    // A later client's guard line marks the point where every earlier packet was handled.
    CTestClient later;
    ASSERT_TRUE(later.Connect(server.Port()));
    later.SendRaw({0x9D});
    ASSERT_TRUE(server.WaitForLine("tried to send a non-join packet when not yet joined.", 3000));
    EXPECT_EQ(server.CountLines("Kicking player ID"), 1) << server.Output();
}

TEST(GuardE2E, SilentConnectionIsDroppedAfterItsDeadline)
{
    CServerProcess server;
    ASSERT_TRUE(StartServer(server));
    CTestClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    auto connected = std::chrono::steady_clock::now();
    ASSERT_TRUE(server.WaitForLine("Disconnecting client at ID 0 - hasn't told us who he is.", 8000));
    auto nElapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - connected).count();
    // The client is connected before the server's deadline starts, so no earlier than 2500 ms; the
    // sweep runs every 100 ms, and a loaded machine (or a sanitizer build) adds frames.
    EXPECT_GE(nElapsedMs, 2400);
    EXPECT_LE(nElapsedMs, 5000);
    EXPECT_TRUE(client.ExpectSilence(500, 145));
    // The dropped connection's late join request finds no record: it reaches the server before a
    // fresh client even connects, yet makes no player, and the fresh client gets the cleared slot.
    JoinFields late;
    late.strName = "Late";
    client.SendMessage(152, BuildJoinRequest(late));
    client.Pump();
    CTestClient fresh;
    ASSERT_TRUE(Join(fresh, server.Port(), "Fresh"));
    EXPECT_TRUE(server.WaitForLine("Player 'Fresh' ID 0 connected.", 2000)) << server.Output();
    EXPECT_TRUE(client.ExpectSilence(300, 175));
    EXPECT_EQ(server.CountLines("'Late'"), 0) << server.Output();
}
} // namespace
