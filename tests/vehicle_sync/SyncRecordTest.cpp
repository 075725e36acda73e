// What a vehicle takes from a sync record, from whom, and what it relays of it.
#include "VehicleSyncFixture.h"

#include <cmath>
#include <limits>

namespace
{
// Hands sync records directly to a vehicle and checks the state it stores, the 151 it relays and
// whom it accepts. Slots 0 to 2 stand close by and stream the vehicle, while slot 3 is far away
// and does not. ProcessSync() refuses a record from anyone but the source, so each test calls
// GiveSource() before a record can count. RelayUnoccupiedSync() and GetSyncData() then build their
// output from what was stored. Time comes from m_Host.m_dwTick, which a test must set before the
// call it is meant for.
class SyncRecord : public VehicleSyncFixture
{
protected:
    void SetUp() override
    {
        VehicleSyncFixture::SetUp();
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(Spawned(i, CVector(5.0f + (f32)i, 0.0f, 3.0f)), nullptr);
        ASSERT_NE(Spawned(3, FAR_AWAY), nullptr);
        m_pVehicle = MakeVehicle();
        ASSERT_NE(m_pVehicle, nullptr);
    }
    CVehicle* m_pVehicle = nullptr;
};

TEST_F(SyncRecord, OnlyTheSourcesRecordsCount)
{
    GiveSource(m_pVehicle, VEHICLE_SYNC_NEARBY, 1);
    // Only x is out of range, so the accepted record shows that each axis is clamped by itself: x
    // becomes 1550 and y stays -20.
    VehicleSyncData record = Record(CVector(5000.0f, -20.0f, 4.0f));
    // Slots 0, 2 and 3 are players who are not the source, and 3 does not even stream the vehicle;
    // the others were never spawned. The slot is signed, so -1 has to be refused too.
    const i32 kOthers[] = {0, 2, 3, 7, 255, -1, 100};
    for (i32 nSlot : kOthers)
    {
        SCOPED_TRACE(nSlot);
        EXPECT_FALSE(m_pVehicle->ProcessSync(nSlot, &record));
        EXPECT_EQ(m_pVehicle->GetPosition()->x, 0.0f);
        EXPECT_EQ(m_pVehicle->GetHealth(), VEHICLE_FULL_HEALTH);
        EXPECT_FALSE(m_pVehicle->IsUnoccupiedSyncSeen());
    }
    ASSERT_TRUE(m_pVehicle->ProcessSync(1, &record));
    EXPECT_EQ(m_pVehicle->GetPosition()->x, 1550.0f); // clamped to the world box
    EXPECT_EQ(m_pVehicle->GetPosition()->y, -20.0f);
    EXPECT_EQ(m_pVehicle->GetHealth(), 750.0f);
    EXPECT_EQ(m_pVehicle->GetSpeed()->y, 2.0f);
    EXPECT_EQ(m_pVehicle->GetRotation()->z, 0.6f);
    EXPECT_EQ(m_pVehicle->GetDamageData(), 0x0A0B0C0Du);
    EXPECT_EQ(m_pVehicle->GetSyncAngleH(), 1.5f);
    EXPECT_EQ(m_pVehicle->GetSyncAngleV(), -0.25f);
    EXPECT_EQ(m_pVehicle->GetSyncWord(), 0x1234);
    EXPECT_TRUE(m_pVehicle->IsUnoccupiedSyncSeen());
    EXPECT_FALSE(m_pVehicle->IsDriverSyncSeen());
}

TEST_F(SyncRecord, AMarkedVehicleTakesNothing)
{
    GiveSource(m_pVehicle, VEHICLE_SYNC_NEARBY, 1);
    VehicleSyncData record = Record(CVector(50.0f, 0.0f, 3.0f));
    // Taken before Delete(), so the vehicle is only marked and can still be read; it goes when the
    // lock leaves scope at the end of the test.
    CEntityLock lock(m_pVehicle);
    Vehicles().Delete(m_pVehicle->GetId());
    EXPECT_FALSE(m_pVehicle->ProcessSync(1, &record));
    EXPECT_EQ(m_pVehicle->GetPosition()->x, 0.0f);
}

TEST_F(SyncRecord, ASeatedDriversRecordIsDriverSyncAndMovesEveryOccupant)
{
    m_pVehicle->SetDriver(0, SEAT_OCCUPIED);
    // Seat 3 holds slot 2, and slot 1 stays outside for comparison.
    m_pVehicle->SetSeat(3, SEAT_OCCUPIED, 2);
    GiveSource(m_pVehicle, VEHICLE_SYNC_DRIVER, 0);
    VehicleSyncData record = Record(CVector(10.0f, 0.0f, 3.0f));
    record.vecSpeed = CVector(5.0f, 0.0f, 0.0f);
    ASSERT_TRUE(m_pVehicle->ProcessSync(0, &record));
    EXPECT_TRUE(m_pVehicle->IsDriverSyncSeen());
    EXPECT_FALSE(m_pVehicle->IsUnoccupiedSyncSeen());
    // One sample of five: the average is a fifth of it; a player outside is not moved.
    EXPECT_EQ(Pool().Get(0)->GetAverageSpeed().x, 1.0f);
    EXPECT_EQ(Pool().Get(2)->GetAverageSpeed().x, 1.0f);
    EXPECT_EQ(Pool().Get(1)->GetAverageSpeed().x, 0.0f);

    // A speed that is not a number does not make the record fail; it must only be kept out of the
    // occupants' averages.
    record.vecSpeed = CVector(std::numeric_limits<f32>::quiet_NaN(), 0.0f, 0.0f);
    ASSERT_TRUE(m_pVehicle->ProcessSync(0, &record));
    EXPECT_TRUE(std::isfinite(Pool().Get(0)->GetAverageSpeed().x)); // the look-ahead stays sound
    m_pVehicle->SetDriver(VEHICLE_NO_SLOT, SEAT_FREE);
    m_pVehicle->SetSeat(3, SEAT_FREE, VEHICLE_NO_SLOT);
}

TEST_F(SyncRecord, TheWatchdogArmsOnceAndDisarmsOnAClearFlag)
{
    GiveSource(m_pVehicle, VEHICLE_SYNC_NEARBY, 1);
    VehicleSyncData record = Record(CVector(0.0f, 0.0f, 3.0f));
    const u32 dwStart = m_Host.m_dwTick;
    struct Step
    {
        u32 dwAfter;
        u8 bFlag;
        bool bArmed;
        u32 dwTime;
    };
    // The flag at +10 arms the watchdog and fixes its time; 7 at +500 counts as set like 1 does,
    // and neither it nor the 1 at +900 moves that time. The 0 at +1000 disarms it and resets the
    // time to 0, so the flag at +1300 arms it afresh with a new time.
    const Step kSteps[] = {
        {0, 0, false, 0},           {10, 1, true, dwStart + 10}, {500, 7, true, dwStart + 10},
        {900, 1, true, dwStart + 10}, {1000, 0, false, 0},        {1200, 0, false, 0},
        {1300, 1, true, dwStart + 1300},
    };
    for (const Step& step : kSteps)
    {
        SCOPED_TRACE(step.dwAfter);
        m_Host.m_dwTick = dwStart + step.dwAfter;
        record.bWatchdog = step.bFlag;
        ASSERT_TRUE(m_pVehicle->ProcessSync(1, &record));
        EXPECT_EQ(m_pVehicle->IsWatchdogArmed(), step.bArmed);
        EXPECT_EQ(m_pVehicle->GetWatchdogTime(), step.dwTime);
    }
}

TEST_F(SyncRecord, NoFloatAClientSendsCorruptsThePositionOrTheGrid)
{
    GiveSource(m_pVehicle, VEHICLE_SYNC_NEARBY, 1);
    // Each of these becomes 0 in the position. Infinity is not clamped to the box edge of 1550 as
    // a large finite value would be.
    const f32 kBad[] = {std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity(),
                        -std::numeric_limits<f32>::infinity()};
    for (f32 fBad : kBad)
    {
        VehicleSyncData record = Record(CVector(fBad, fBad, fBad));
        record.vecSpeed = CVector(fBad, fBad, fBad);
        record.quatRotation = CQuaternion(fBad, fBad, fBad, fBad);
        record.fHealth = fBad;
        record.fSyncAngleHorizontal = fBad;
        record.fSyncAngleVertical = fBad;
        ASSERT_TRUE(m_pVehicle->ProcessSync(1, &record));
        const CVector* pAt = m_pVehicle->GetPosition();
        EXPECT_EQ(pAt->x, 0.0f);
        EXPECT_EQ(pAt->y, 0.0f);
        EXPECT_EQ(pAt->z, 0.0f);
    }
    // Still filed where it stands: a player arriving near the origin finds it in the grid.
    CPlayer* pArriving = Pool().Get(3);
    // Slot 3 must start without the vehicle, or the last check could pass on what it streamed
    // earlier.
    ASSERT_FALSE(Streamer().IsVehicleStreamedIn(pArriving, m_pVehicle->GetId()));
    pArriving->UpdatePosition(1.0f, 1.0f, 3.0f);
    Streamer().UpdatePlayer(pArriving);
    EXPECT_TRUE(Streamer().IsVehicleStreamedIn(pArriving, m_pVehicle->GetId()));
}

TEST_F(SyncRecord, TheRelayGoesToEveryViewerButTheSourceWithoutTheCountOrTheAngles)
{
    GiveSource(m_pVehicle, VEHICLE_SYNC_NEARBY, 1);
    VehicleSyncData record = Record(CVector(2.0f, 3.0f, 4.0f));
    record.bWatchdog = 1;
    ASSERT_TRUE(m_pVehicle->ProcessSync(1, &record));
    m_pVehicle->RelayUnoccupiedSync();
    Settle();
    // The record lies inside the world box, so nothing else in it was altered on the way in and a
    // copy with three fields blanked is the whole expectation. The sync word is relayed as it
    // came.
    VehicleSyncData expected = record;
    expected.bWatchdog = 0;
    expected.fSyncAngleHorizontal = 0.0f;
    expected.fSyncAngleVertical = 0.0f;
    EXPECT_EQ(Receivers(151), (std::vector<int>{0, 2})); // slot 3 does not stream it
    for (int nSlot : {0, 2})
    {
        ASSERT_EQ(Payloads(nSlot, 151).size(), 1u);
        EXPECT_EQ(Payloads(nSlot, 151)[0], Wire151(m_pVehicle->GetId(), expected));
    }

    // The driver relay's record keeps the angles.
    VehicleSyncData driven{};
    m_pVehicle->GetSyncData(&driven);
    EXPECT_EQ(driven.fSyncAngleHorizontal, 1.5f);
    EXPECT_EQ(driven.fSyncAngleVertical, -0.25f);
    EXPECT_EQ(driven.bWatchdog, 0);
    EXPECT_EQ(driven.wSyncWord, 0x1234);
}

// The given record is sent without passing through ProcessSync(), and no streaming check is made:
// slot 3 gets it although it does not stream the vehicle. Only the source and a null receiver are
// skipped.
TEST_F(SyncRecord, TheSingleReceiverFormSkipsTheSource)
{
    GiveSource(m_pVehicle, VEHICLE_SYNC_NEARBY, 1);
    VehicleSyncData record = Record(CVector(2.0f, 3.0f, 4.0f));
    for (int nSlot = 0; nSlot < CLIENT_COUNT; ++nSlot)
        m_pVehicle->SendUnoccupiedSync(Pool().Get(nSlot), &record);
    m_pVehicle->SendUnoccupiedSync(nullptr, &record);
    Settle();
    EXPECT_EQ(Receivers(151), (std::vector<int>{0, 2, 3}));
}

TEST_F(SyncRecord, OnlyTheSourceInsideTheVehicleSyncsIt)
{
    GiveSource(m_pVehicle, VEHICLE_SYNC_NEARBY, 1);
    // Null answers true, so a true result does not prove that there is a player to work with.
    EXPECT_TRUE(m_pVehicle->IsSyncedBy(nullptr));
    EXPECT_FALSE(m_pVehicle->IsSyncedBy(Pool().Get(1))); // the source, but standing outside
    EXPECT_FALSE(m_pVehicle->IsSyncedBy(Pool().Get(0)));
}
} // namespace

namespace
{
TEST_F(SyncRecord, APluginsDamageOutlastsSyncForTwoSecondsWhereverTheTickStands)
{
    GiveSource(m_pVehicle, VEHICLE_SYNC_NEARBY, 1);
    struct Step
    {
        u32 dwAfter; // since the plugin's change
        bool bTaken;
    };
    // The grace holds up to 1999 and is over at exactly 2000. The last offset exceeds half the
    // tick's range, yet measured from the end of the grace it is 0x7FFFF840, still positive as a
    // signed number. From the second base it brings the tick round to 0x7FFFF010, below the
    // grace's end, where a plain less-than would keep the old damage.
    const Step kSteps[] = {{0, false}, {1999, false}, {2000, true}, {0x80000010u, true}};
    for (u32 dwBase : {100000u, 0xFFFFF000u}) // the grace's end wraps past 0 in the second
    {
        for (const Step& step : kSteps)
        {
            SCOPED_TRACE(std::to_string(dwBase) + " + " + std::to_string(step.dwAfter));
            m_Host.m_dwTick = dwBase;
            // In the second and third steps the damage is already 0x55, which starts no new grace;
            // the one from the first step still applies because all steps of a round begin at the
            // same dwBase. The fourth step follows a taken 0x77, so it starts a grace of its own.
            m_pVehicle->SetDamageData(0x55u);
            m_Host.m_dwTick = dwBase + step.dwAfter;
            VehicleSyncData record = Record(CVector(0.0f, 0.0f, 3.0f));
            record.dwDamage = 0x77u;
            ASSERT_TRUE(m_pVehicle->ProcessSync(1, &record));
            EXPECT_EQ(m_pVehicle->GetDamageData(), step.bTaken ? 0x77u : 0x55u);
            EXPECT_EQ(m_pVehicle->GetHealth(), 750.0f); // the rest of the record is taken regardless
        }
    }
}
} // namespace
