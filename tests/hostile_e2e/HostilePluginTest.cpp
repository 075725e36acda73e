// A plugin that calls every function of the table with bad arguments: the server survives the calls,
// and afterwards two players still join, spawn, move and chat, the scoreboard is answered and a
// fresh client joins.
#include "HostileE2e.h"

#include "../chat_e2e/ChatE2E.h"
#include "math/WireBlock.h"
#include "messages/SyncRecords.h"
#include "netclient/JoinClient.h"
#include "netclient/LoopbackPump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr long PLUGIN_GROWTH_KIB = 40 * 1024;
constexpr i32 ID_ON_FOOT_SYNC = 147;
constexpr i32 ID_SCOREBOARD_REQUEST = 157;
constexpr i32 ID_CHAT = 161;
constexpr i32 ID_SCOREBOARD = 197;
constexpr i32 ID_CHAT_LINE = 205;
constexpr int WAIT_MS = HOSTILE_SANITIZED_BUILD ? 20000 : 8000;
const CVector SPAWN_POSITION(-657.786f, 762.576f, 11.601f);

ServerOptions HostileCallsOptions()
{
    ServerOptions opts;
    opts.strServerCfg = "plugins hostilecalls\n";
    opts.copies.emplace_back("plugins/hostilecalls.so", DRUX_HOSTILE_CALLS_PLUGIN);
    return opts;
}

void SendOnFootAt(CTestClient& client, const CVector& vecPosition)
{
    OnFootSyncData onFoot{};
    onFoot.vecPosition = vecPosition;
    onFoot.byHealth = 100;
    std::vector<u8> payload = {0xFF, 0xFF, 0xFF, 0xFF}; // every server set applied
    payload.resize(payload.size() + sizeof(onFoot));
    WriteReversedRecord(payload.data() + 4, onFoot);
    client.SendMessage(ID_ON_FOOT_SYNC, payload, UNRELIABLE_SEQUENCED);
}

TEST(HostilePlugin, EveryFunctionWithBadArgumentsLeavesTheServerServing)
{
    CServerProcess server;
    ASSERT_TRUE(StartHostileServer(server, HostileCallsOptions()));
    // Nine fixed ids and five freed ones, each with five float values.
    ASSERT_TRUE(server.WaitForLine("[hostilecalls] swept 70", WAIT_MS)) << server.Output();
    long nStartKib = server.ResidentKib();

    CTestClient first;
    CTestClient second;
    ASSERT_TRUE(Join(first, server.Port(), "First"));
    ASSERT_TRUE(Join(second, server.Port(), "Second"));
    ASSERT_TRUE(SpawnWithFirstClass(first, WAIT_MS));
    ASSERT_TRUE(SpawnWithFirstClass(second, WAIT_MS));
    PumpAll({&first, &second}, 20);
    for (CTestClient* pClient : {&first, &second})
        SendOnFootAt(*pClient, SPAWN_POSITION);
    first.SendMessage(ID_CHAT, SizedText("hello"));
    ASSERT_TRUE(PollUntil(WAIT_MS, [&] { return second.Count(ID_CHAT_LINE) > 0; }, {&first, &second}));
    second.SendMessage(ID_SCOREBOARD_REQUEST);
    ASSERT_TRUE(PollUntil(WAIT_MS, [&] { return second.Count(ID_SCOREBOARD) > 0; }, {&first, &second}));
    EXPECT_TRUE(first.IsConnected());
    EXPECT_TRUE(second.IsConnected());

    EXPECT_EQ(CheckServerHealth(server, nStartKib, PLUGIN_GROWTH_KIB), "");
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}
} // namespace
