// The real server with the handling test plugin: model overrides as a joining player receives them,
// and a vehicle's overrides as its viewers and a later viewer receive them.
#include "harness/PluginCommand.h"
#include "harness/ServerProcess.h"
#include "netclient/JoinClient.h"
#include "netclient/LoopbackPump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
typedef std::vector<u8> ByteVec;

constexpr i32 HANDLING_RULES = 222;
constexpr i32 VEHICLE_STREAM_IN = 233;
constexpr i32 CLIENT_MESSAGE = 203;
// Generous for the sanitizer build on a loaded machine.
constexpr int WAIT_MS = 8000;
constexpr int QUIET_MS = 800;
// Where every client spawns with the default class.
const char* const SPAWN_POSITION = "-657.786 762.576 11.601";

ServerOptions HandlingOptions(const std::string& strConfig)
{
    ServerOptions opts = PluginOptions("handling", DRUX_HANDLING_PLUGIN);
    opts.files.emplace_back("handling.cfg", strConfig);
    return opts;
}

/// Hands the plugin commands as one file, renamed into place so it is never read half written, and
/// waits until they ran.
bool RunCommands(CServerProcess& server, const std::string& strCommands, std::vector<CTestClient*> clients)
{
    const int nDone = server.CountLines("[handling] commands done");
    if (!DropCommandFile(server, "handling", strCommands))
        return false;
    return PollUntil(WAIT_MS, [&] { return server.CountLines("[handling] commands done") > nDone; }, clients);
}

ByteVec Record(u16 wKey, u8 byRule, u32 dwValue)
{
    return {(u8)(wKey >> 8), (u8)wKey, byRule, (u8)(dwValue >> 24), (u8)(dwValue >> 16), (u8)(dwValue >> 8),
            (u8)dwValue};
}

u32 FloatWord(float f)
{
    u32 dw;
    memcpy(&dw, &f, sizeof(dw));
    return dw;
}

std::vector<ByteVec> HandlingOf(const std::vector<NetMessage>& messages)
{
    std::vector<ByteVec> out;
    for (const NetMessage& message : messages)
        if (message.nId == HANDLING_RULES)
            out.push_back(message.payload);
    return out;
}
} // namespace

TEST(HandlingE2E, AJoiningPlayerReceivesFortyFiveModelOverridesInThreeOrderedMessages)
{
    // All 33 rules of model 130 and the first 12 of 131, set in reverse order; the integer rules
    // take whole numbers, the others halves.
    struct Override
    {
        int nModel, nRule;
        bool bInteger;
    };
    std::vector<Override> overrides;
    for (int i = 0; i < 45; ++i)
    {
        const int nRule = 1 + i % 33;
        const bool bInteger = nRule == 12 || nRule == 15 || nRule == 16 || (nRule >= 28 && nRule <= 30);
        overrides.push_back(Override{130 + i / 33, nRule, bInteger});
    }
    std::string strConfig;
    for (auto it = overrides.rbegin(); it != overrides.rend(); ++it)
        strConfig += "run set " + std::to_string(it->nModel) + " " + std::to_string(it->nRule) + " " +
                     std::to_string(it->nRule * 100) + (it->bInteger ? "" : ".5") + "\n";
    std::vector<ByteVec> expected(3);
    for (size_t i = 0; i < overrides.size(); ++i)
    {
        const Override& o = overrides[i];
        ByteVec& payload = expected[i / 20];
        if (payload.empty())
            payload.push_back(i < 40 ? 20 : 5);
        const u32 dwValue = o.bInteger ? (u32)(o.nRule * 100) : FloatWord((float)o.nRule * 100.0f + 0.5f);
        const ByteVec record = Record((u16)o.nModel, (u8)o.nRule, dwValue);
        payload.insert(payload.end(), record.begin(), record.end());
    }

    CServerProcess server;
    ASSERT_TRUE(server.StartAndWait(HandlingOptions(strConfig)));
    ASSERT_TRUE(server.WaitForLine("[handling] set 130 1 -> 0", WAIT_MS));
    CTestClient client;
    ASSERT_TRUE(JoinAndSettle(client, server.Port(), "Tester", WAIT_MS));
    EXPECT_EQ(HandlingOf(client.Messages()), expected);
    // In the join: after the acceptance, before the connect notice.
    const std::vector<i32> ids = client.ReceivedIds();
    const long nAccepted = std::find(ids.begin(), ids.end(), 175) - ids.begin();
    const long nFirstRules = std::find(ids.begin(), ids.end(), HANDLING_RULES) - ids.begin();
    const long nLastRules = ids.rend() - std::find(ids.rbegin(), ids.rend(), HANDLING_RULES) - 1;
    const long nNotice = std::find(ids.begin(), ids.end(), CLIENT_MESSAGE) - ids.begin();
    EXPECT_LT(nAccepted, nFirstRules);
    EXPECT_LT(nLastRules, nNotice);
}

TEST(HandlingE2E, AVehicleOverrideGoesOnlyToItsViewersAndWithTheNextStreamIn)
{
    CServerProcess server;
    ASSERT_TRUE(server.StartAndWait(HandlingOptions("")));
    CTestClient viewer;
    ASSERT_TRUE(JoinAndSettle(viewer, server.Port(), "Viewer", WAIT_MS));
    ASSERT_TRUE(SpawnWithFirstClass(viewer, WAIT_MS));
    ASSERT_TRUE(RunCommands(server, std::string("create 131 ") + SPAWN_POSITION + "\n", {&viewer}));
    ASSERT_TRUE(server.WaitForLine("[handling] create 131 -> 1 0", WAIT_MS));
    ASSERT_TRUE(viewer.WaitFor(VEHICLE_STREAM_IN, WAIT_MS));
    CTestClient later;
    ASSERT_TRUE(JoinAndSettle(later, server.Port(), "Later", WAIT_MS)); // not spawned: far from the vehicle
    viewer.ClearMessages();
    later.ClearMessages();

    ASSERT_TRUE(RunCommands(server, "inst 1 34 1.0\ninst 1 5 2.5\ninst 1 35 1.0\ngetinst 1 5\n", {&viewer, &later}));
    const std::vector<ByteVec> expected = {
        ByteVec{1} + Record(10001, 34, 0x3F800000),
        ByteVec{1} + Record(10001, 5, 0x40200000),
    };
    EXPECT_TRUE(PollUntil(WAIT_MS, [&] { return HandlingOf(viewer.Messages()).size() >= 2; }, {&viewer, &later}));
    EXPECT_TRUE(server.WaitForLine("[handling] inst 1 35 -> 4", WAIT_MS));
    EXPECT_TRUE(server.WaitForLine("[handling] getinst 1 5 -> 2.5 0", WAIT_MS));
    PollUntil(QUIET_MS, [] { return false; }, {&viewer, &later});
    EXPECT_EQ(HandlingOf(viewer.Messages()), expected);
    EXPECT_TRUE(HandlingOf(later.Messages()).empty());

    // Spawning brings the later player to the vehicle: its stream-in, then the vehicle's whole map.
    ASSERT_TRUE(SpawnWithFirstClass(later, WAIT_MS));
    NetMessage streamIn;
    ASSERT_TRUE(later.WaitFor(VEHICLE_STREAM_IN, WAIT_MS, &streamIn));
    PollUntil(QUIET_MS, [] { return false; }, {&viewer, &later});
    const std::vector<NetMessage>& received = later.Messages();
    auto at = std::find_if(received.begin(), received.end(),
                           [](const NetMessage& m) { return m.nId == VEHICLE_STREAM_IN; });
    ASSERT_NE(at, received.end());
    ASSERT_NE(at + 1, received.end());
    EXPECT_EQ(at[1].nId, HANDLING_RULES);
    EXPECT_EQ(at[1].payload, ByteVec{2} + Record(10001, 5, 0x40200000) + Record(10001, 34, 0x3F800000));
    EXPECT_EQ(HandlingOf(received).size(), 1u);
    EXPECT_EQ(HandlingOf(viewer.Messages()).size(), 2u); // nothing more for the viewer
}
