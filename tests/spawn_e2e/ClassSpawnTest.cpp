// Class browsing and spawning from the real server: what each class request and each spawn sends to
// the player and to the others, the plugin's veto, and the plugin's forced spawn.
#include "SpawnE2E.h"

#include <gtest/gtest.h>

namespace
{
// Three classes: the second holds a hand weapon (one round at the spawn) and rounds above the cap,
// the third stands outside the world and holds one weapon twice (the rounds add up at the spawn).
const char* const kThreeClasses = "class 1 ff112233 10 100 200 10 90 17 100 0 0 0 0\n"
                                  "class 2 80445566 20 1000 -500 20 180 5 50 22 60000 30 30\n"
                                  "class 3 00778899 30 3000 0 30000 0 22 30 22 40 0 0\n";

const std::set<i32> kLookIds = {178, 180, 181, 182, 185, 188, 190, 192, 195};

struct ClassLook
{
    u8 bySkin;
    u8 byTeam;
    u32 dwColour;
    std::vector<std::pair<u8, u16>> weapons; // as sent at a class request (flag 1)
};

const ClassLook kLooks[] = {
    {10, 1, 0x112233, {{17, 100}}},
    {20, 2, 0x445566, {{5, 50}, {22, 50000}, {30, 30}}},
    {30, 3, 0x778899, {{22, 30}, {22, 40}}},
};

std::vector<ExpectedMessage> ClassRequestAnswer(const ClassLook& look)
{
    std::vector<ExpectedMessage> expected = {
        {195, VectorBytes(477.508f, -1720.071f, 65.049f) + VectorBytes(475.755f, -1717.149f, 63.102f)},
        {185, VectorBytes(475.755f, -1717.149f, 63.102f)},
    };
    for (const auto& weapon : look.weapons)
        expected.push_back({192, {weapon.first, (u8)(weapon.second >> 8), (u8)weapon.second, 1}, 4});
    expected.push_back({178, {}});
    return expected;
}
} // namespace

TEST(ClassSelectionE2E, EachRequestSelectsItsClassAndSendsItsLook)
{
    CServerProcess server;
    ASSERT_TRUE(StartSpawnServer(server, kThreeClasses));
    ASSERT_TRUE(server.WaitForLine("[spawn] class 2 -> 2", kWaitMs));
    SpawnPlayer a, b;
    ASSERT_TRUE(a.Join(server.Port(), "Browser"));
    ASSERT_TRUE(b.Join(server.Port(), "Watcher"));
    const u8 bySlot = a.GetSlot();

    struct Case
    {
        u8 byDirection;
        int nClass;
    };
    // From class 0: next, previous, an unknown direction (the same class), previous across the start.
    const Case cases[] = {{1, 1}, {255, 0}, {2, 0}, {255, 2}, {1, 0}};
    size_t nWatcherFrom = b.Mark();
    int nRequests = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE("direction " + std::to_string(c.byDirection));
        size_t nFrom = a.Mark();
        ASSERT_GE(a.SendAndWait(164, {c.byDirection}, 178), 0);
        const ClassLook& look = kLooks[c.nClass];
        // Skin, team and colour are checked apart: the streamer may send its own messages between.
        ExpectSequence(a.Since(nFrom, kLookIds), ClassRequestAnswer(look), "browser");
        ExpectSequence(a.Since(nFrom, {158, 159, 160}),
                       {{158, {bySlot, look.bySkin}}, {159, {bySlot, look.byTeam}},
                        {160, ByteVec{bySlot} + U32Bytes(look.dwColour)}},
                       "browser look");
        ++nRequests;
        EXPECT_TRUE(WaitForLineCount(server,
                                     "[spawn] OnPlayerRequestClass " + std::to_string(bySlot) + " " +
                                         std::to_string(c.nClass),
                                     1, kWaitMs));
    }
    // Nobody streams a player in class selection: the others learn its colour only.
    std::vector<NetMessage> watcherSaw;
    ASSERT_TRUE(b.WaitCount(nWatcherFrom, 160, nRequests));
    b.client.ExpectSilence(kQuietMs / 2);
    for (const NetMessage& message : b.Since(nWatcherFrom, {158, 159, 160}))
        if (!message.payload.empty() && message.payload[0] == bySlot)
            watcherSaw.push_back(message);
    ASSERT_EQ(watcherSaw.size(), (size_t)nRequests);
    for (const NetMessage& message : watcherSaw)
        EXPECT_EQ(message.nId, 160);
    EXPECT_EQ(server.CountLines("[spawn] OnPlayerRequestClass " + std::to_string(bySlot)), nRequests);
}

TEST(ClassSelectionE2E, FirstRequestWithoutClassesMakesTheDefaultClass)
{
    CServerProcess server;
    ASSERT_TRUE(StartSpawnServer(server, ""));
    SpawnPlayer a;
    ASSERT_TRUE(a.Join(server.Port(), "Defaulted"));
    for (u8 byDirection : {1, 255, 2})
    {
        size_t nFrom = a.Mark();
        ASSERT_GE(a.SendAndWait(164, {byDirection}, 178), 0);
        ExpectSequence(a.Since(nFrom, kLookIds), ClassRequestAnswer({0, 0, 0xAA5500, {{17, 100}}}),
                       "direction " + std::to_string(byDirection));
        ExpectSequence(a.Since(nFrom, {160}), {{160, ByteVec{a.GetSlot()} + U32Bytes(0xAA5500)}}, "colour");
    }
    EXPECT_TRUE(WaitForLineCount(server, "[spawn] OnPlayerRequestClass " + std::to_string(a.GetSlot()) + " 0", 3,
                                 kWaitMs));
}

TEST(SpawnE2E, SpawnTakesTheClassPositionLookAndWeapons)
{
    CServerProcess server;
    ASSERT_TRUE(StartSpawnServer(server, kThreeClasses));
    ASSERT_TRUE(server.WaitForLine("[spawn] class 2 -> 2", kWaitMs));

    struct Case
    {
        const char* szName;
        u8 byDirection;
        ByteVec position;
        float fHeading;
        int nClass;
        std::vector<ByteVec> weapons; // weapon, ammunition, flag 0
    };
    const Case cases[] = {
        {"Second", 1, VectorBytes(1000.0f, -500.0f, 20.0f), 180.0f, 1,
         {{5, 0, 1, 0}, {22, 0xC3, 0x50, 0}, {30, 0, 30, 0}}},
        // Outside the world: the spawn clamps it to the box.
        {"Third", 255, VectorBytes(1550.0f, 0.0f, 20000.0f), 0.0f, 2, {{22, 0, 30, 0}, {22, 0, 70, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        SpawnPlayer p;
        ASSERT_TRUE(p.Join(server.Port(), c.szName));
        const u8 bySlot = p.GetSlot();
        ASSERT_GE(p.SendAndWait(164, {c.byDirection}, 178), 0);
        size_t nFrom = p.Mark();
        ASSERT_GE(p.SendAndWait(165, {}, 178), 0);
        ExpectSequence(p.Since(nFrom, kLookIds), {{182, {}}, {178, {}}}, "spawn request");

        nFrom = p.Mark();
        const std::string strSpawned = "[spawn] OnPlayerSpawn " + std::to_string(bySlot);
        const int nSpawns = server.CountLines(strSpawned);
        p.client.SendMessage(166);
        ASSERT_TRUE(WaitForLineCount(server, strSpawned, nSpawns + 1, kWaitMs));
        ASSERT_TRUE(p.WaitCount(nFrom, 192, (int)c.weapons.size()));
        p.client.ExpectSilence(300);
        std::vector<ExpectedMessage> expected = {{185, c.position}, {188, FloatBytes(c.fHeading)}};
        for (const ByteVec& weapon : c.weapons)
            expected.push_back({192, weapon, 4});
        ExpectSequence(p.Since(nFrom, kLookIds), expected, "spawn");
        const ClassLook& look = kLooks[c.nClass];
        ExpectSequence(p.Since(nFrom, {158, 159, 160}),
                       {{158, {bySlot, look.bySkin}}, {159, {bySlot, look.byTeam}},
                        {160, ByteVec{bySlot} + U32Bytes(look.dwColour)}},
                       "spawn look");

        // A second report finds no spawn pending; a second request finds the player spawned.
        nFrom = p.Mark();
        p.client.SendMessage(166);
        ASSERT_GE(p.SendAndWait(165, {}, 178), 0);
        p.client.ExpectSilence(kQuietMs);
        ExpectSequence(p.Since(nFrom, kLookIds), {{178, {}}}, "after the spawn");
        EXPECT_EQ(server.CountLines(strSpawned), nSpawns + 1);
    }
}

TEST(SpawnE2E, VetoedRequestLeavesThePlayerInClassSelection)
{
    CServerProcess server;
    ASSERT_TRUE(StartSpawnServer(server, "veto 1\n"));
    SpawnPlayer p;
    ASSERT_TRUE(p.Join(server.Port(), "Vetoed"));
    const std::string strSlot = std::to_string(p.GetSlot());
    ASSERT_GE(p.SendAndWait(164, {1}, 178), 0);

    size_t nFrom = p.Mark();
    ASSERT_GE(p.SendAndWait(165, {}, 178), 0);
    p.client.SendMessage(166); // nothing pending: ignored
    p.client.ExpectSilence(kQuietMs);
    ExpectSequence(p.Since(nFrom, kLookIds), {{178, {}}}, "vetoed");
    EXPECT_EQ(server.CountLines("[spawn] OnPlayerRequestSpawn " + strSlot), 1);
    EXPECT_EQ(server.CountLines("[spawn] OnPlayerSpawn " + strSlot), 0);

    // The plugin's own forced spawn asks nobody; a free slot is error 1.
    nFrom = p.Mark();
    ASSERT_TRUE(RunPluginCommands(server, "spawn " + strSlot + "\nspawn 99\n"));
    EXPECT_TRUE(server.WaitForLine("[spawn] spawn " + strSlot + " -> 0", kWaitMs));
    EXPECT_TRUE(server.WaitForLine("[spawn] spawn 99 -> 1", kWaitMs));
    ASSERT_GE(p.WaitFrom(nFrom, 182), 0);

    nFrom = p.Mark();
    p.client.SendMessage(166);
    ASSERT_TRUE(WaitForLineCount(server, "[spawn] OnPlayerSpawn " + strSlot, 1, kWaitMs));
    ASSERT_TRUE(p.WaitCount(nFrom, 192, 1));
    p.client.ExpectSilence(300);
    ExpectSequence(p.Since(nFrom, kLookIds),
                   {{185, VectorBytes(-657.786f, 762.576f, 11.601f)},
                    {188, FloatBytes(0.0f)},
                    {192, {17, 0, 100, 0}, 4}},
                   "forced spawn");

    // Once spawned, a forced spawn changes nothing.
    nFrom = p.Mark();
    ASSERT_TRUE(RunPluginCommands(server, "spawn " + strSlot + "\n"));
    EXPECT_TRUE(p.client.ExpectSilence(kQuietMs, 182));
}

// The spawn refreshes the streamer before the look goes out: a player standing at the class position
// streams the new one in and learns its skin and team; a player in class selection learns the colour.
TEST(SpawnE2E, StreamingPlayersLearnTheLookAndEverybodyTheColour)
{
    CServerProcess server;
    ASSERT_TRUE(StartSpawnServer(server, ""));
    SpawnPlayer standing, newcomer, selecting;
    ASSERT_TRUE(standing.Join(server.Port(), "Standing"));
    ASSERT_TRUE(newcomer.Join(server.Port(), "Newcomer"));
    ASSERT_TRUE(selecting.Join(server.Port(), "Selecting"));
    ASSERT_TRUE(standing.SpawnThroughClasses(server));
    size_t nFromStanding = standing.Mark();
    size_t nFromSelecting = selecting.Mark();
    ASSERT_GE(newcomer.SendAndWait(164, {1}, 178), 0);
    ASSERT_GE(newcomer.SendAndWait(165, {}, 178), 0);
    ASSERT_TRUE(standing.WaitCount(nFromStanding, 160, 1)); // the class request's colour
    ASSERT_TRUE(selecting.WaitCount(nFromSelecting, 160, 1));

    const u8 bySlot = newcomer.GetSlot();
    nFromStanding = standing.Mark();
    nFromSelecting = selecting.Mark();
    newcomer.client.SendMessage(166);
    ASSERT_TRUE(WaitForLineCount(server, "[spawn] OnPlayerSpawn " + std::to_string(bySlot), 1, kWaitMs));
    ASSERT_TRUE(standing.WaitCount(nFromStanding, 160, 1));
    ASSERT_TRUE(selecting.WaitCount(nFromSelecting, 160, 1));
    standing.client.ExpectSilence(300);
    selecting.client.ExpectSilence(300);

    auto about = [bySlot, &newcomer](const std::vector<NetMessage>& messages) {
        std::vector<NetMessage> out;
        for (const NetMessage& message : messages)
        {
            bool bByKey = message.nId == 156 && message.payload.size() >= 4 &&
                          ByteVec(message.payload.begin(), message.payload.begin() + 4) == U32Bytes(newcomer.dwKey);
            if (bByKey || (message.nId != 156 && !message.payload.empty() && message.payload[0] == bySlot))
                out.push_back(message);
        }
        return out;
    };
    ExpectSequence(about(standing.Since(nFromStanding, {156, 158, 159, 160})),
                   {{156, {}}, {158, {bySlot, 0}}, {159, {bySlot, 0}}, {160, ByteVec{bySlot} + U32Bytes(0xAA5500)}},
                   "standing");
    ExpectSequence(about(selecting.Since(nFromSelecting, {156, 158, 159, 160})),
                   {{160, ByteVec{bySlot} + U32Bytes(0xAA5500)}}, "selecting");
}

// A client that has not fetched the store's content is asked about but never allowed to spawn, by
// its own request or by the plugin.
TEST(SpawnE2E, PlayerStillDownloadingIsNotAllowedToSpawn)
{
    CServerProcess server;
    ASSERT_TRUE(StartSpawnServer(server, "", "map.txt"));
    SpawnPlayer p;
    ASSERT_TRUE(p.Join(server.Port(), "Loading"));
    const std::string strSlot = std::to_string(p.GetSlot());
    ASSERT_GE(p.SendAndWait(164, {1}, 178), 0);
    size_t nFrom = p.Mark();
    ASSERT_GE(p.SendAndWait(165, {}, 178), 0);
    ASSERT_TRUE(RunPluginCommands(server, "spawn " + strSlot + "\n"));
    EXPECT_EQ(server.CountLines("[spawn] spawn " + strSlot + " -> 0"), 1);
    p.client.SendMessage(166);
    p.client.ExpectSilence(kQuietMs);
    ExpectSequence(p.Since(nFrom, kLookIds), {{178, {}}}, "downloading");
    EXPECT_EQ(server.CountLines("[spawn] OnPlayerRequestSpawn " + strSlot), 1);
    EXPECT_EQ(server.CountLines("[spawn] OnPlayerSpawn " + strSlot), 0);
}
