// The vehicle's per-frame pass with a steered frame tick: the wreck timer, the bounds test, the
// respawn itself and when the plugins hear of it.
#include "VehicleFixture.h"

namespace
{
class VehicleRespawn : public VehicleFixture
{
};

constexpr u32 START = 100000;
} // namespace

TEST_F(VehicleRespawn, AWreckRespawnsOnTheFirstFrameAfterTheDelayWithItsNoticeInThatPass)
{
    CVehicle* pVehicle = AddVehicle(CVector(100.0f, 200.0f, 10.0f), 1.0f);
    ASSERT_NE(pVehicle, nullptr);
    pVehicle->SetPosition(300.0f, 400.0f, 12.0f, false, false);
    FrameAt(START);
    EXPECT_TRUE(pVehicle->Explode(-1, true));
    EXPECT_TRUE(pVehicle->IsWrecked());
    EXPECT_EQ(pVehicle->GetRespawnDue(), START + 5000);
    EXPECT_FALSE(pVehicle->Explode(-1, true)) << "already wrecked";
    EXPECT_EQ(m_Host.Notices("explode"), std::vector<std::string>{"explode 1"});

    FrameAt(START + 5000);
    EXPECT_TRUE(pVehicle->IsWrecked());
    EXPECT_EQ(pVehicle->GetRespawnCount(), 0);
    FrameAt(START + 5001);
    EXPECT_FALSE(pVehicle->IsWrecked());
    EXPECT_EQ(pVehicle->GetRespawnCount(), 1);
    EXPECT_EQ(pVehicle->GetHealth(), 1000.0f);
    EXPECT_EQ(pVehicle->GetDamageData(), 0u);
    EXPECT_EQ(pVehicle->GetPosition()->x, 100.0f);
    EXPECT_EQ(pVehicle->GetPosition()->y, 200.0f);
    EXPECT_EQ(pVehicle->GetPosition()->z, 10.0f);
    const CQuaternion* pRotation = pVehicle->GetRotation();
    const CQuaternion* pSpawn = pVehicle->GetSpawnRotation();
    EXPECT_TRUE(pRotation->x == pSpawn->x && pRotation->y == pSpawn->y && pRotation->z == pSpawn->z &&
                pRotation->w == pSpawn->w);
    EXPECT_EQ(pVehicle->GetLastUsed(), START + 5001);
    EXPECT_EQ(m_Host.Notices("respawn"), std::vector<std::string>{"respawn 1"});
    EXPECT_FALSE(pVehicle->IsJustRespawned());

    FrameAt(START + 20000);
    EXPECT_EQ(m_Host.Notices("respawn").size(), 1u) << "one notice per respawn";
    EXPECT_EQ(pVehicle->GetRespawnCount(), 1);
}

TEST_F(VehicleRespawn, ThePoolsDelayAndTheTicksWrapAreHonoured)
{
    struct Case
    {
        u32 dwExplodeAt;
        u32 dwDelay;
    };
    const Case cases[] = {
        {START, 100},
        {0xFFFFF000u, 5000},  // the due tick wraps past 0
        {0xFFFFEC77u, 5001},  // the due tick would be exactly 0
    };
    for (const Case& c : cases)
    {
        Vehicles().SetRespawnDelay(c.dwDelay);
        m_Host.m_dwTick = c.dwExplodeAt;
        CVehicle* pVehicle = AddVehicle();
        ASSERT_NE(pVehicle, nullptr);
        const i32 nId = pVehicle->GetId();
        ASSERT_TRUE(pVehicle->Explode(-1, true));
        EXPECT_NE(pVehicle->GetRespawnDue(), 0u);
        // The first frame after the due tick; frames every 50 ms.
        const u32 dwRespawn = FirstRespawnTick(nId, c.dwExplodeAt, c.dwExplodeAt + c.dwDelay + 200, 50);
        EXPECT_GT(dwRespawn - c.dwExplodeAt, c.dwDelay) << c.dwExplodeAt;
        EXPECT_LE(dwRespawn - c.dwExplodeAt, c.dwDelay + 50) << c.dwExplodeAt;
        Vehicles().Delete(nId);
    }
}

TEST_F(VehicleRespawn, AnUnforcedExplosionNeedsTheSlotsPlayer)
{
    CVehicle* pVehicle = AddVehicle();
    ASSERT_NE(pVehicle, nullptr);
    ASSERT_NE(AddPlayer(0, CVector(100.0f, 200.0f, 10.0f)), nullptr);
    // Nobody syncs the vehicle: no slot may wreck it, whether or not a player is in it.
    for (i32 nSlot : {-1, 0, 1, 99, 100, 254, 255, 1000})
        EXPECT_FALSE(pVehicle->Explode(nSlot, false)) << nSlot;
    EXPECT_FALSE(pVehicle->IsWrecked());
    EXPECT_TRUE(m_Host.Notices("explode").empty());
}

TEST_F(VehicleRespawn, AMarkedVehicleNeitherExplodesNorRespawns)
{
    CVehicle* pVehicle = AddVehicle();
    ASSERT_NE(pVehicle, nullptr);
    {
        CEntityLock lock(pVehicle);
        Vehicles().Delete(1);
        ASSERT_TRUE(lock.IsGone());
        EXPECT_FALSE(pVehicle->Explode(-1, true));
        pVehicle->Respawn();
        EXPECT_EQ(pVehicle->GetRespawnCount(), 0);
        FrameAt(START + 60000);
        EXPECT_FALSE(pVehicle->IsJustRespawned());
    }
    EXPECT_EQ(Vehicles().Get(1), nullptr);
    EXPECT_TRUE(m_Host.Notices("explode").empty());
    EXPECT_TRUE(m_Host.Notices("respawn").empty());
}

TEST_F(VehicleRespawn, OutOfBoundsVehiclesRespawnAtTheFirstBoundsTestAfter3000MsUnused)
{
    struct Case
    {
        f32 fZ;
        f32 fHeight;
        bool bRespawns;
    };
    const Case cases[] = {
        {-60.0f, 200.0f, true}, {250.0f, 200.0f, true}, {150.0f, 200.0f, false}, {-50.0f, 200.0f, false},
        {200.0f, 200.0f, false}, {150.0f, 100.0f, true}, {-49.0f, -100.0f, true},
    };
    for (const Case& c : cases)
    {
        m_Host.m_dwTick = START;
        m_Host.m_fRespawnHeight = c.fHeight;
        CVehicle* pVehicle = AddVehicle(CVector(0.0f, 0.0f, 5.0f));
        ASSERT_NE(pVehicle, nullptr);
        const i32 nId = pVehicle->GetId();
        pVehicle->SetPosition(0.0f, 0.0f, c.fZ, false, false);
        // Frames every 100 ms: bounds tests at +100, +700, +1300, +1900, +2500, then +3100, the first
        // more than 3000 ms after the creation's use.
        const u32 dwRespawn = FirstRespawnTick(nId, START, START + 8000, 100);
        EXPECT_EQ(dwRespawn, c.bRespawns ? START + 3100 : 0u) << c.fZ << " below " << c.fHeight;
        if (c.bRespawns)
        {
            EXPECT_EQ(Vehicles().Get(nId)->GetPosition()->z, 5.0f);
        }
        Vehicles().Delete(nId);
    }
}

TEST_F(VehicleRespawn, UseKeepsAnOutOfBoundsVehicleUntilItStops)
{
    CVehicle* pVehicle = AddVehicle();
    ASSERT_NE(pVehicle, nullptr);
    pVehicle->SetPosition(0.0f, 0.0f, -60.0f, false, false);
    // Each driver sync marks the vehicle used; one every 1000 ms keeps it where it is.
    for (u32 dwTick = START + 100; dwTick <= START + 10000; dwTick += 100)
    {
        if (dwTick % 1000 == 0)
        {
            m_Host.m_dwTick = dwTick;
            pVehicle->MarkUsed();
        }
        FrameAt(dwTick);
    }
    EXPECT_EQ(pVehicle->GetRespawnCount(), 0);
    // The last use was at +10000, the last bounds test at +9700: the next tests come at +10300,
    // +10900 ... and the first more than 3000 ms after the use is at +13300.
    EXPECT_EQ(FirstRespawnTick(1, START + 10000, START + 20000, 100), START + 13300);
}

TEST_F(VehicleRespawn, APluginRespawnIsHeardInTheNextPassOnly)
{
    CVehicle* pVehicle = AddVehicle();
    ASSERT_NE(pVehicle, nullptr);
    FrameAt(START + 10);
    pVehicle->SetPosition(50.0f, 60.0f, 7.0f, false, false);
    m_Host.m_dwTick = START + 20;
    pVehicle->Respawn();
    EXPECT_EQ(pVehicle->GetRespawnCount(), 1);
    EXPECT_EQ(pVehicle->GetPosition()->x, 100.0f);
    EXPECT_TRUE(pVehicle->IsJustRespawned());
    EXPECT_EQ(pVehicle->GetLastUsed(), START + 20);
    EXPECT_TRUE(m_Host.Notices("respawn").empty());
    pVehicle->Respawn(); // twice before a pass: counted twice, heard once
    EXPECT_EQ(pVehicle->GetRespawnCount(), 2);
    FrameAt(START + 30);
    EXPECT_EQ(m_Host.Notices("respawn"), std::vector<std::string>{"respawn 1"});
    FrameAt(START + 40);
    EXPECT_EQ(m_Host.Notices("respawn").size(), 1u);
}

TEST_F(VehicleRespawn, ARespawnRightAfterAWreckWaitsNoTimer)
{
    CVehicle* pVehicle = AddVehicle();
    ASSERT_NE(pVehicle, nullptr);
    m_Host.m_dwTick = START;
    ASSERT_TRUE(pVehicle->Explode(-1, true));
    pVehicle->Respawn();
    EXPECT_FALSE(pVehicle->IsWrecked());
    FrameAt(START + 6000); // the old due tick has passed, but the vehicle is no wreck any more
    EXPECT_EQ(pVehicle->GetRespawnCount(), 1);
    EXPECT_EQ(m_Host.Notices("respawn"), std::vector<std::string>{"respawn 1"});
    // Wrecked again: a new due tick from the new explosion.
    ASSERT_TRUE(pVehicle->Explode(-1, true));
    EXPECT_EQ(pVehicle->GetRespawnDue(), START + 11000);
    EXPECT_EQ(FirstRespawnTick(1, START + 6000, START + 12000, 500), START + 11500);
}
