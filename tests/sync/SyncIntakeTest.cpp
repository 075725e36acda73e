// The sync intake: which values a player's record takes, the notices in their order, surfing, and
// that no value another client could choke on is ever stored.
#include "SyncFixture.h"

#include "math/WorldBox.h"

#include <cmath>
#include <limits>

namespace
{
using SyncIntake = SyncFixture;

// Two syncs on one player. The first changes everything and asks for the update notice with true.
// The second clears one flag bit and passes false, so "update" is missing from its list.
TEST_F(SyncIntake, AnOnFootSyncRaisesItsNoticesInOrder)
{
    CPlayer* pPlayer = MakeSpawned(3, "Walker");
    OnFootSyncData data = OnFoot();
    data.wGameKeys = 0x0008;
    data.byAction = 4;
    data.bySyncFlags = 0x03;
    pPlayer->OnFootSync(&data, true);
    // Each entry gives the slot first, then for keys, action and state the old and the new value:
    // "state 3 8 1" is slot 3 going from state 8 to 1. The whole vector is compared, so a changed
    // order fails as well.
    EXPECT_EQ(m_Host.m_Calls, (std::vector<std::string>{"keys 3 0 8", "action 3 0 4", "bit0 3 1", "bit1 3 1",
                                                        "state 3 8 1", "update 3 0"}));
    EXPECT_EQ(pPlayer->GetPendingRelay(), SYNC_RELAY_ON_FOOT);

    // Only what changed raises a notice; the state notice comes with every sync.
    m_Host.m_Calls.clear();
    // From 0x03 to 0x02 only bit 0 falls. Bit 1, keys and action stay as stored and are silent.
    data.bySyncFlags = 0x02;
    pPlayer->OnFootSync(&data, false);
    EXPECT_EQ(m_Host.m_Calls, (std::vector<std::string>{"bit0 3 0", "state 3 1 1"}));
}

TEST_F(SyncIntake, AnAimSyncIsAnOnFootSyncThenTheAim)
{
    CPlayer* pPlayer = MakeSpawned(2, "Aimer");
    OnFootSyncData data = OnFoot(10.0f, 20.0f, 5.0f);
    AimSyncData aim{CVector(0.0f, 1.0f, 0.0f), CVector(10.0f, 30.0f, 5.0f)};
    pPlayer->OnAimSync(&data, &aim);
    // The state passes through on foot (8 to 1) before aiming (1 to 2). The on-foot part raises no
    // update of its own; the single one comes last and carries 1 instead of 0.
    EXPECT_EQ(m_Host.m_Calls, (std::vector<std::string>{"state 2 8 1", "state 2 1 2", "update 2 1"}));
    EXPECT_EQ(pPlayer->GetPendingRelay(), SYNC_RELAY_AIM);
    EXPECT_EQ(pPlayer->GetState(), PLAYER_STATE_AIMING);
    EXPECT_EQ(pPlayer->GetPosition().y, 20.0f);
}

TEST_F(SyncIntake, KeyBit0x200IsKeptOnlyWithItsOption)
{
    CPlayer* pPlayer = MakeSpawned(1, "Keys");
    OnFootSyncData data = OnFoot();
    // 0x0201 is 513, the bit under test plus bit 0. With the option off, 1 is stored, so the
    // second sync compares 513 with 1 and raises "keys 1 1 513" again.
    data.wGameKeys = 0x0201;
    pPlayer->SetOptionFlag(0x40, false);
    pPlayer->OnFootSync(&data, false);
    pPlayer->OnFootSync(&data, false);
    // The stored keys lost the bit, so the same report differs again.
    EXPECT_EQ(m_Host.Calls("keys"), (std::vector<std::string>{"keys 1 0 513", "keys 1 1 513"}));

    m_Host.m_Calls.clear();
    pPlayer->SetOptionFlag(0x40, true);
    pPlayer->OnFootSync(&data, false);
    pPlayer->OnFootSync(&data, false);
    // The first sync still finds the 1 stored earlier. It then stores the full 513, so the second
    // sync finds no change.
    EXPECT_EQ(m_Host.Calls("keys"), (std::vector<std::string>{"keys 1 1 513"}));
}

TEST_F(SyncIntake, WithoutASpawnOrDuringTheHoldOnlyTheSyncTimeMoves)
{
    CPlayer* pWaiting = Make(4, "Waiting");
    CPlayer* pHeld = MakeSpawned(5, "Held");
    pHeld->SetEnteringVehicle(1);
    // Long enough without a sync for the pass to mark both players away, which the syncs below
    // must undo.
    m_Host.m_dwTick += 5000;
    Pool().Process();
    pHeld->SetEnteringVehicle(1); // the pass lifted it: set it again
    m_Host.m_Calls.clear();
    // Moves the clock past the pass, so the time checked below can only come from the new syncs.
    m_Host.m_dwTick += 10;

    OnFootSyncData data = OnFoot(50.0f, 60.0f, 7.0f);
    data.byArmour = 50;
    AimSyncData aim{};
    DriverSyncData driver{};
    alignas(4) VehicleSyncData vehicle{};
    PassengerSyncData passenger{};
    for (CPlayer* pPlayer : {pWaiting, pHeld})
    {
        pPlayer->OnFootSync(&data, true);
        pPlayer->OnAimSync(&data, &aim);
        EXPECT_EQ(pPlayer->GetLastSyncTime(), m_Host.m_dwTick);
        EXPECT_FALSE(pPlayer->IsAway());
        EXPECT_EQ(pPlayer->GetPosition().x, 0.0f);
        EXPECT_EQ(pPlayer->GetArmour(), 0);
        EXPECT_EQ(pPlayer->GetPendingRelay(), SYNC_RELAY_NONE);
    }
    pWaiting->OnDriverSync(&driver, &vehicle);
    pWaiting->OnPassengerSync(&passenger);
    // The driver and passenger records are all zero, so a health still at 100 shows that neither
    // was taken.
    EXPECT_EQ(pWaiting->GetHealth(), 100);
    // One notice per player although each sent several syncs: the first ends the away state and
    // the later ones find it already ended.
    EXPECT_EQ(m_Host.m_Calls, (std::vector<std::string>{"away 4 0", "away 5 0"}));
}

TEST_F(SyncIntake, NoStoredValueIsANumberlessOrInfiniteOrOutsideTheWorld)
{
    const f32 fNaN = std::numeric_limits<f32>::quiet_NaN();
    const f32 fInf = std::numeric_limits<f32>::infinity();
    CPlayer* pPlayer = MakeSpawned(6, "Wild");
    // The cases mix values that are not finite with finite ones far outside the box, since a
    // finiteness check alone would let 1e30 through.
    const CVector positions[] = {CVector(fNaN, fInf, -fInf), CVector(1e30f, -1e30f, 1e30f),
                                 CVector(-fNaN, 5.0f, 3.4e38f)};
    for (const CVector& vec : positions)
    {
        OnFootSyncData data = OnFoot(vec.x, vec.y, vec.z);
        data.fHeading = fNaN;
        data.vecSpeed = CVector(fInf, fNaN, 2.0f);
        AimSyncData aim{CVector(fNaN, 1.0f, fInf), CVector(-fInf, 2.0f, fNaN)};
        pPlayer->OnAimSync(&data, &aim);
        CVector vecStored = pPlayer->GetPosition();
        // A position already inside the box is left unchanged by the clamp, so clamping a copy and
        // comparing the bytes checks the bounds without repeating them here.
        CVector vecBoxed = vecStored;
        ClampToWorldBox(vecBoxed);
        EXPECT_EQ(memcmp(&vecStored, &vecBoxed, sizeof(CVector)), 0);
        EXPECT_EQ(pPlayer->GetHeading(), 0.0f);
        EXPECT_EQ(pPlayer->GetSpeed().x, 0.0f);
        EXPECT_EQ(pPlayer->GetSpeed().y, 0.0f);
        // Components are judged one by one: the finite 2 survives beside two that were replaced by
        // 0.
        EXPECT_EQ(pPlayer->GetSpeed().z, 2.0f);
        // A single NaN in the speed history would spoil the average for as long as it stayed
        // there.
        CVector vecAverage = pPlayer->GetAverageSpeed();
        EXPECT_TRUE(std::isfinite(vecAverage.x) && std::isfinite(vecAverage.y) && std::isfinite(vecAverage.z));
    }
    OnFootSyncData data = OnFoot(fNaN, 5.0f, fNaN);
    pPlayer->OnFootSync(&data, false);
    EXPECT_EQ(pPlayer->GetPosition().x, 0.0f);
    EXPECT_EQ(pPlayer->GetPosition().y, 5.0f);
}

TEST_F(SyncIntake, TheSpeedHistoryAveragesTheLastFive)
{
    CPlayer* pPlayer = MakeSpawned(7, "Runner");
    // Six speeds go into a history of five, so the average is (1+2+3+4+5)/5 = 3.
    for (f32 fSpeed : {100.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f})
    {
        OnFootSyncData data = OnFoot();
        data.vecSpeed = CVector(fSpeed, 0.0f, -fSpeed);
        pPlayer->OnFootSync(&data, false);
    }
    EXPECT_FLOAT_EQ(pPlayer->GetAverageSpeed().x, 3.0f); // the 100 has dropped out
    EXPECT_FLOAT_EQ(pPlayer->GetAverageSpeed().z, -3.0f);
}

class SyncSurfing : public SyncFixture
{
protected:
    void SetUp() override
    {
        SyncFixture::SetUp();
        Streamer().SetVehicleSource(&m_Vehicles);
        Streamer().SetObjectSource(&m_Objects);
        m_Vehicles.m_Entities[12] = &m_Vehicle;
        m_Objects.m_Entities[5] = &m_Object;
    }
    void TearDown() override
    {
        // The fake sources are members of this class and are destroyed before its base, so the
        // streamer must let go of them first.
        Streamer().SetVehicleSource(nullptr);
        Streamer().SetObjectSource(nullptr);
    }
    // A quarter turn about z: the entity's x axis points along the world's y.
    CQuaternion m_QuarterTurn{0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)};
    // Built from m_QuarterTurn, which must stay declared above it because members are initialised
    // in declaration order.
    CFakeVehicle m_Vehicle{12, CVector(100.0f, 200.0f, 10.0f), m_QuarterTurn};
    CFakeObject m_Object{5, CVector(-300.0f, 40.0f, 20.0f), CQuaternion()};
    CFakeSource<IStreamedVehicle> m_Vehicles;
    CFakeSource<IStreamedObject> m_Objects;
};

// wStoredSurfId is the id the player holds after the sync, 0 when the reported one was refused.
struct SurfCase
{
    u16 wSurfId;
    CVector vecExpected;
    u16 wStoredSurfId;
};

// With a known surf id the reported position is an offset in the entity's own frame. Offset
// (1,0,0) on the turned vehicle becomes (0,1,0), and added to (100,200,10) gives (100,201,10).
// With an unknown id the same numbers are taken as a world position.
TEST_F(SyncSurfing, APlayerOnAVehicleOrObjectIsPlacedByItsPose)
{
    CPlayer* pPlayer = MakeSpawned(8, "Surfer");
    const SurfCase cases[] = {
        {12, CVector(100.0f, 201.0f, 10.0f), 12},   // the vehicle, turned
        {1006, CVector(-299.0f, 40.0f, 20.0f), 1006}, // object 5
        {13, CVector(1.0f, 0.0f, 0.0f), 0},         // no such vehicle: no surfing
        {1005, CVector(1.0f, 0.0f, 0.0f), 0},       // no such object
        {4001, CVector(1.0f, 0.0f, 0.0f), 0},       // beyond every kind
    };
    // One player runs through all cases in order, so the refused ids after 1006 also show that an
    // earlier surf id is cleared.
    for (const SurfCase& c : cases)
    {
        OnFootSyncData data = OnFoot(1.0f, 0.0f, 0.0f);
        data.wSurfId = c.wSurfId;
        pPlayer->OnFootSync(&data, false);
        EXPECT_NEAR(pPlayer->GetPosition().x, c.vecExpected.x, 1e-4f) << c.wSurfId;
        EXPECT_NEAR(pPlayer->GetPosition().y, c.vecExpected.y, 1e-4f) << c.wSurfId;
        EXPECT_NEAR(pPlayer->GetPosition().z, c.vecExpected.z, 1e-4f) << c.wSurfId;
        EXPECT_EQ(pPlayer->GetSurfId(), c.wStoredSurfId) << c.wSurfId;
    }
}

// The NaN has to become 0 before the pose is applied, giving the vehicle's own position. Cleaned
// only afterwards, the spoiled coordinate would no longer hold the vehicle's place.
TEST_F(SyncSurfing, ANumberlessOffsetStandsTheSurferOnTheEntity)
{
    CPlayer* pPlayer = MakeSpawned(9, "Odd");
    OnFootSyncData data = OnFoot(std::numeric_limits<f32>::quiet_NaN(), 0.0f, 0.0f);
    data.wSurfId = 12;
    pPlayer->OnFootSync(&data, false);
    EXPECT_EQ(pPlayer->GetSurfId(), 12);
    EXPECT_NEAR(pPlayer->GetPosition().x, 100.0f, 1e-4f);
    EXPECT_NEAR(pPlayer->GetPosition().y, 200.0f, 1e-4f);
}
} // namespace
