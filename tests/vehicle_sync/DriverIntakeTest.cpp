// The driver's and the passenger's sync: the first one completes the entry, and from then on each
// feeds the vehicle and is relayed; during the entering hold nothing else gets through.
#include "VehicleSyncFixture.h"

#include "world/VehicleEntry.h"

namespace
{
// Feeds driver and passenger records straight into a player and checks what reaches the vehicle,
// the host's call log and the clients. A seat is first reserved through RequestEnterVehicle(), and
// a sync naming that vehicle and seat then completes the entry. State is checked right after the
// sync call, messages only after Settle(). Set-up traffic is dropped between the request and the
// sync, so that the checks count only what the sync caused.
class DriverIntake : public VehicleSyncFixture
{
protected:
    // A fatal assertion here keeps the test body from running, so the tests use these pointers
    // without checking them again.
    void SetUp() override
    {
        VehicleSyncFixture::SetUp();
        m_pDriver = Spawned(0, CVector(5.0f, 0.0f, 3.0f));
        m_pViewer = Spawned(1, CVector(8.0f, 0.0f, 3.0f));
        m_pVehicle = MakeVehicle();
        m_pOther = MakeVehicle(CVector(0.0f, 10.0f, 3.0f));
        ASSERT_TRUE(m_pDriver && m_pViewer && m_pVehicle && m_pOther);
        Streamer().UpdatePlayer(m_pViewer); // the two see each other
        ASSERT_TRUE(Streamer().IsPlayerStreamedIn(m_pViewer, m_pDriver));
    }
    // Health 80 and armour 10 differ from the 100 health the player has before any sync, so a
    // check for 100 shows that the record was not taken.
    DriverSyncData Driver(u16 wVehicleId) const
    {
        DriverSyncData driver{};
        driver.wGameKeys = 0x0010;
        driver.wVehicleId = wVehicleId;
        driver.byHealth = 80;
        driver.byArmour = 10;
        return driver;
    }
    // Leaves the driver in the entering hold with the seat only reserved. A failed ASSERT in this
    // helper returns from the helper alone, and the calling test carries on.
    void EnterAsDriver()
    {
        ASSERT_EQ(m_pDriver->RequestEnterVehicle(m_pVehicle->GetId(), 15, 1, ENTRY_SELECTOR_DRIVER, 0),
                  VEHICLE_ENTER_ACCEPTED);
        ASSERT_TRUE(m_pDriver->IsEnteringHold());
        Forget();
        m_Host.m_Calls.clear();
    }

    CPlayer* m_pDriver = nullptr;
    CPlayer* m_pViewer = nullptr;
    CVehicle* m_pVehicle = nullptr;
    CVehicle* m_pOther = nullptr;
};

TEST_F(DriverIntake, TheFirstSyncCompletesTheEntryFeedsTheVehicleAndIsRelayed)
{
    EnterAsDriver();
    // Moves the clock past the entry request, so GetLastUsed() matches the tick only if the sync
    // itself stamped it.
    m_Host.m_dwTick += 300;
    DriverSyncData driver = Driver(m_pVehicle->GetId());
    // An x of 5000 lies beyond the limit of 1550 and the watchdog flag is set, so clamping and
    // clearing can be told apart from plain copying.
    alignas(4) VehicleSyncData record = Record(CVector(5000.0f, 4.0f, 3.0f));
    record.bWatchdog = 1;
    m_pDriver->OnDriverSync(&driver, &record);

    EXPECT_EQ(record.vecPosition.x, 1550.0f); // clamped in place
    EXPECT_EQ(m_pVehicle->GetDriverState(), SEAT_OCCUPIED);
    EXPECT_EQ(m_pVehicle->GetSyncSource(), 0);
    EXPECT_EQ(m_pVehicle->GetSyncType(), (u32)VEHICLE_SYNC_DRIVER);
    EXPECT_EQ(m_pVehicle->GetPosition()->x, 1550.0f);
    EXPECT_EQ(m_pDriver->GetPosition().x, 1550.0f);
    EXPECT_TRUE(m_pVehicle->IsDriverSyncSeen());
    EXPECT_EQ(m_pVehicle->GetLastUsed(), m_Host.m_dwTick);
    EXPECT_EQ(m_pDriver->GetPendingRelay(), SYNC_RELAY_DRIVER);
    EXPECT_EQ(m_pDriver->GetState(), PLAYER_STATE_DRIVER);
    EXPECT_EQ(m_Host.Calls("update"), std::vector<std::string>{"update 0 2"});
    EXPECT_EQ(m_Host.Calls("enter"), std::vector<std::string>{"enter 0 1 0"});

    // Until here the relay is only pending; processing the pool is what turns it into the 149.
    Pool().Process();
    Settle();
    EXPECT_EQ(Receivers(248), std::vector<int>{0});
    ASSERT_EQ(Payloads(1, 149).size(), 1u);
    DriverSyncData relayed = driver;
    relayed.wAmmo = 0;
    // Copied after the call, so the expected payload carries the clamped x of 1550 and not the
    // 5000 first put in.
    VehicleSyncData vehicle = record;
    vehicle.bWatchdog = 0; // the angles and the word stay as the driver sent them
    // The payload is one byte for the driver's slot, then the driver record, then the vehicle
    // record, which therefore starts at 1 + sizeof(DriverSyncData).
    std::vector<u8> expected(1 + sizeof(DriverSyncData) + sizeof(VehicleSyncData));
    expected[0] = 0;
    WriteReversedRecord(expected.data() + 1, relayed);
    WriteReversedRecord(expected.data() + 1 + sizeof(DriverSyncData), vehicle);
    EXPECT_EQ(Payloads(1, 149)[0], expected);
    EXPECT_EQ(Client(0).Count(149), 0);
}

TEST_F(DriverIntake, DuringTheHoldASyncNamingAnythingButTheReservedVehicleIsDropped)
{
    EnterAsDriver();
    // No vehicle, an existing one that was not asked for, and an id this test gave to none. A
    // dropped sync leaves the hold in place, so one entry request serves all three rounds.
    for (u16 wId : {(u16)0, m_pOther->GetId(), (u16)1001})
    {
        SCOPED_TRACE(wId);
        DriverSyncData driver = Driver(wId);
        alignas(4) VehicleSyncData record = Record(CVector(30.0f, 0.0f, 3.0f));
        m_pDriver->OnDriverSync(&driver, &record);
        EXPECT_EQ(m_pDriver->GetInVehicleStatus(), IN_VEHICLE_ENTERING);
        EXPECT_EQ(m_pDriver->GetPosition().x, 5.0f);
        EXPECT_EQ(m_pDriver->GetHealth(), 100);
        EXPECT_EQ(m_pOther->GetSyncSource(), VEHICLE_NO_SLOT);
        EXPECT_EQ(m_pVehicle->GetDriverState(), SEAT_RESERVED);
        EXPECT_TRUE(m_Host.Calls("update").empty());
    }
}

TEST_F(DriverIntake, ADriverOfNoVehicleFeedsNothing)
{
    DriverSyncData driver = Driver(m_pVehicle->GetId());
    alignas(4) VehicleSyncData record = Record(CVector(30.0f, 0.0f, 3.0f));
    m_pDriver->OnDriverSync(&driver, &record);
    EXPECT_EQ(m_pVehicle->GetPosition()->x, 0.0f);
    EXPECT_EQ(m_pVehicle->GetSyncSource(), VEHICLE_NO_SLOT);
    EXPECT_NE(m_pDriver->GetPendingRelay(), SYNC_RELAY_DRIVER);
    EXPECT_NE(m_pDriver->GetState(), PLAYER_STATE_DRIVER);
    EXPECT_TRUE(m_Host.Calls("update 0 2").empty()); // the completion put it back on foot instead
}

TEST_F(DriverIntake, AVehicleDeletedInTheEntryNoticeIsNotFedAndGoesOnceTheIntakeEnds)
{
    EnterAsDriver();
    // The id is kept because m_pVehicle dangles once the deletion has gone through; only the id is
    // usable after the sync.
    const i32 nId = m_pVehicle->GetId();
    m_Host.m_fnOnEnter = [&](CPlayer*, CVehicle* pVehicle) { Vehicles().Delete(pVehicle->GetId()); };
    DriverSyncData driver = Driver((u16)nId);
    alignas(4) VehicleSyncData record = Record(CVector(30.0f, 0.0f, 3.0f));
    m_pDriver->OnDriverSync(&driver, &record);
    EXPECT_EQ(Vehicles().Get(nId), nullptr);
    EXPECT_TRUE(m_Host.Calls("update 0 2").empty());
    EXPECT_NE(m_pDriver->GetPendingRelay(), SYNC_RELAY_DRIVER);
    EXPECT_EQ(m_pDriver->GetVehicleId(), 0);
}

TEST_F(DriverIntake, APassengersFirstSyncCompletesItsSeatOnly)
{
    ASSERT_EQ(m_pDriver->RequestEnterVehicle(m_pVehicle->GetId(), 11, 4, ENTRY_SELECTOR_PASSENGER, 0),
              VEHICLE_ENTER_ACCEPTED);
    ASSERT_EQ(m_pVehicle->GetPassengerSlot(0), 0);
    Forget();
    m_Host.m_Calls.clear();
    PassengerSyncData passenger{};
    passenger.wVehicleId = m_pVehicle->GetId();
    passenger.byHealth = 60;
    passenger.byArmour = 20;
    // The record counts seats from 1 with 0 for the driver, while the vehicle's seat index starts
    // at 0: seat 1 in the record is index 0 here. Each of these four names another seat and must
    // leave the reservation usable for the matching sync below.
    for (u8 bySeat : {(u8)0, (u8)2, (u8)9, (u8)255})
    {
        SCOPED_TRACE((int)bySeat);
        passenger.bySeat = bySeat;
        m_pDriver->OnPassengerSync(&passenger);
        EXPECT_EQ(m_pDriver->GetHealth(), 100);
        EXPECT_EQ(m_pVehicle->GetSeatState(0), SEAT_RESERVED);
    }
    passenger.bySeat = 1;
    m_pDriver->OnPassengerSync(&passenger);
    EXPECT_EQ(m_pDriver->GetHealth(), 60);
    EXPECT_EQ(m_pDriver->GetArmour(), 20);
    EXPECT_EQ(m_pVehicle->GetSeatState(0), SEAT_OCCUPIED);
    EXPECT_EQ(m_pVehicle->GetSyncSource(), 0);
    EXPECT_EQ(m_pVehicle->GetSyncType(), (u32)VEHICLE_SYNC_PASSENGER);
    EXPECT_EQ(m_pDriver->GetPendingRelay(), SYNC_RELAY_PASSENGER);
    EXPECT_EQ(m_pDriver->GetState(), PLAYER_STATE_PASSENGER);
    EXPECT_EQ(m_Host.Calls("update"), std::vector<std::string>{"update 0 3"});
    Settle();
    EXPECT_EQ(Receivers(248), std::vector<int>{0});
}
} // namespace
