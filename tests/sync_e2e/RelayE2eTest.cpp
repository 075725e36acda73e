// The sync relay from the real server process: two spawned clients near each other see each other's
// sync byte for byte, once per frame; a client that moves away streams out and shows only among the
// far players; refused values never reach another client; each anti-cheat finding kicks with its line
// and its sync is never relayed.
#include "SyncE2e.h"

using namespace sync_e2e;

namespace
{
TEST_F(SyncE2E, OnFootAndAimSyncArriveInTheRelayedLayout)
{
    SpawnPair();
    OnFootSyncData onFoot = AtRest(SPAWN_POSITION + CVector(3.0f, 0.0f, 0.0f));
    SendOnFoot(m_B.client, onFoot);
    NetMessage relayed;
    ASSERT_TRUE(NextSyncAboutB(relayed));
    EXPECT_EQ(relayed.nId, 147);
    EXPECT_EQ(relayed.payload, Relayed(m_B.bySlot, onFoot));

    AimSyncData aim{CVector(0.0f, 1.0f, 0.0f), SPAWN_POSITION + CVector(0.0f, 20.0f, 1.0f)};
    onFoot.byAction = 3;
    SendAim(m_B.client, onFoot, aim);
    ASSERT_TRUE(NextSyncAboutB(relayed));
    EXPECT_EQ(relayed.nId, 148);
    EXPECT_EQ(relayed.payload, Relayed(m_B.bySlot, onFoot, &aim));
    EXPECT_TRUE(SyncAbout(m_B.client, m_B.bySlot).empty()); // nobody gets its own sync
}

TEST_F(SyncE2E, SyncsOfOneFrameAreRelayedOnceWithTheLastState)
{
    SpawnPair();
    OnFootSyncData first = AtRest(SPAWN_POSITION + CVector(1.0f, 0.0f, 0.0f));
    OnFootSyncData second = AtRest(SPAWN_POSITION + CVector(2.0f, 0.0f, 0.0f));
    OnFootSyncData last = AtRest(SPAWN_POSITION + CVector(3.0f, 0.0f, 0.0f));
    AimSyncData aim{CVector(1.0f, 0.0f, 0.0f), SPAWN_POSITION};
    // Sent together, so they travel in one datagram and are taken in within one frame.
    SendOnFoot(m_B.client, first);
    SendOnFoot(m_B.client, second);
    SendAim(m_B.client, last, aim);
    NetMessage relayed;
    ASSERT_TRUE(NextSyncAboutB(relayed));
    EXPECT_EQ(relayed.nId, 148);
    EXPECT_EQ(relayed.payload, Relayed(m_B.bySlot, last, &aim));
    PumpAll({&m_A.client, &m_B.client}, 500);
    EXPECT_TRUE(SyncAbout(m_A.client, m_B.bySlot).empty());
}

struct ClampCase
{
    const char* szWhat;
    CVector vecSent;
    CVector vecRelayed;
};

TEST_F(SyncE2E, NumberlessInfiniteAndOutsidePositionsAreRelayedClamped)
{
    const f32 fNaN = std::numeric_limits<f32>::quiet_NaN();
    const f32 fInf = std::numeric_limits<f32>::infinity();
    SpawnPair();
    // Only the height goes wild: clamped, every case stays within streaming distance of A.
    const ClampCase cases[] = {
        {"not a number", CVector(SPAWN_POSITION.x, SPAWN_POSITION.y, fNaN), CVector(SPAWN_POSITION.x, SPAWN_POSITION.y, 0.0f)},
        {"minus infinity", CVector(SPAWN_POSITION.x, SPAWN_POSITION.y, -fInf), CVector(SPAWN_POSITION.x, SPAWN_POSITION.y, 0.0f)},
        {"below the world", CVector(SPAWN_POSITION.x, SPAWN_POSITION.y, -3e38f), CVector(SPAWN_POSITION.x, SPAWN_POSITION.y, -100.0f)},
    };
    for (const ClampCase& c : cases)
    {
        OnFootSyncData onFoot = AtRest(c.vecSent);
        onFoot.fHeading = fNaN;
        onFoot.vecSpeed = CVector(fInf, fNaN, 1.0f);
        SendOnFoot(m_B.client, onFoot);
        NetMessage relayed;
        ASSERT_TRUE(NextSyncAboutB(relayed)) << c.szWhat;
        u8 bySlot = 0;
        OnFootSyncData got{};
        ASSERT_TRUE(DecodeRelayedOnFoot(relayed, bySlot, got, nullptr)) << c.szWhat;
        EXPECT_TRUE(IsSoundRelayedSync(relayed)) << c.szWhat;
        EXPECT_EQ(memcmp(&got.vecPosition, &c.vecRelayed, sizeof(CVector)), 0)
            << c.szWhat << ": " << got.vecPosition.x << " " << got.vecPosition.y << " " << got.vecPosition.z;
        EXPECT_EQ(got.fHeading, 0.0f) << c.szWhat;
        const CVector vecSpeed(0.0f, 0.0f, 1.0f);
        EXPECT_EQ(memcmp(&got.vecSpeed, &vecSpeed, sizeof(CVector)), 0) << c.szWhat;
        SendOnFoot(m_B.client, AtRest()); // back beside A before the next case
        ASSERT_TRUE(NextSyncAboutB(relayed)) << c.szWhat;
    }
}

TEST_F(SyncE2E, APlayerMovedAwayStreamsOutAndShowsOnlyAmongTheFarPlayers)
{
    SpawnPair();
    const CVector vecFar(1000.0f, 1200.0f, 30.0f);
    // The plugin's view (what A streams, asked when A presses bind 0) agrees with what A saw.
    std::string strLine = "[sync] streamed " + std::to_string(m_B.bySlot) + " for " + std::to_string(m_A.bySlot);
    m_A.client.SendMessage(183, {0, 1});
    EXPECT_TRUE(m_Server.WaitForLine(strLine + " = 1", MESSAGE_WAIT_MS));
    auto sendFar = [&]() { SendOnFoot(m_B.client, AtRest(vecFar)); };
    sendFar();
    // A learns that B left its view, then gets B's place only among the far players.
    bool bOut = false;
    for (int i = 0; i < STREAM_WAIT_MS / 100 && !bOut; ++i)
    {
        sendFar();
        PumpAll({&m_A.client, &m_B.client}, 100);
        bOut = m_A.client.Count(157) > 0;
    }
    ASSERT_TRUE(bOut);
    m_A.client.ClearMessages();
    NetMessage far;
    bool bListed = false;
    for (int i = 0; i < 40 && !bListed; ++i)
    {
        sendFar();
        PumpAll({&m_A.client, &m_B.client}, 100);
        for (const NetMessage& message : m_A.client.Messages())
        {
            if (message.nId == 198 && message.payload.size() == 8)
            {
                far = message;
                bListed = true;
            }
        }
    }
    ASSERT_TRUE(bListed);
    ByteVec expected = {1};
    AppendRecord(expected, FarPlayerRecord{m_B.bySlot, 10000, 12000, 300}); // tenths

    EXPECT_EQ(far.payload, expected);
    EXPECT_TRUE(SyncAbout(m_A.client, m_B.bySlot).empty());

    m_A.client.SendMessage(183, {0, 1});
    EXPECT_TRUE(m_Server.WaitForLine(strLine + " = 0", MESSAGE_WAIT_MS));
}
struct CheatCase
{
    const char* szWhat;
    u8 byHealth, byArmour, byWeapon;
    u16 wAmmo;
    const char* szFinding; // after "Kicking player 'Bravo' (SLOT), "
};

const CheatCase CHEAT_CASES[] = {
    {"health", 101, 0, 0, 0, "health increased from 100 to 101."},
    {"armour", 100, 10, 0, 0, "armour increased from 0 to 10."},
    {"weapon", 100, 0, 24, 50, "acquired weapon 24."},
    {"ammunition", 100, 0, 17, 150, "weapon 17 ammo increased from 100 to 150."},
};

class SyncCheatE2E : public SyncE2E, public ::testing::WithParamInterface<CheatCase>
{
};

TEST_P(SyncCheatE2E, AFindingKicksWithItsLineAndItsSyncIsNeverRelayed)
{
    const CheatCase& c = GetParam();
    SpawnPair();
    OnFootSyncData cheat = AtRest(SPAWN_POSITION + CVector(2.0f, 2.0f, 0.0f));
    cheat.byHealth = c.byHealth;
    cheat.byArmour = c.byArmour;
    cheat.byWeapon = c.byWeapon;
    cheat.wAmmo = c.wAmmo;
    SendOnFoot(m_B.client, cheat);
    std::string strLine = "Kicking player 'Bravo' (" + std::to_string(m_B.bySlot) + "), " + c.szFinding;
    EXPECT_TRUE(m_Server.WaitForLine(strLine, MESSAGE_WAIT_MS));
    EXPECT_TRUE(m_A.client.WaitFor(153, MESSAGE_WAIT_MS)); // B left
    PumpAll({&m_A.client, &m_B.client}, 200);
    EXPECT_TRUE(SyncAbout(m_A.client, m_B.bySlot).empty());
    EXPECT_EQ(m_Server.CountLines(strLine), 1);
}

INSTANTIATE_TEST_SUITE_P(Findings, SyncCheatE2E, ::testing::ValuesIn(CHEAT_CASES),
                         [](const ::testing::TestParamInfo<CheatCase>& info) { return std::string(info.param.szWhat); });

} // namespace
