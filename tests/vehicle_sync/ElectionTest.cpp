// Who becomes a vehicle's sync source, and who is told: 247 to the one whose turn ends, 248 to the
// one whose turn starts (only when the vehicle already had a sync type).
#include "VehicleSyncFixture.h"

namespace
{
// Runs a vehicle's choice of sync source over tables of seatings and distances, then over single
// cases. ElectSyncSource() picks from the seats and falls back to the nearest viewer, while
// ConsiderUnoccupiedSyncSource() weighs the present nearby source against a candidate given by the
// caller. A table row makes its own vehicle, brings it to the state before, drops the set-up's
// messages, acts, and settles before 247 and 248 are read. The players are shared between rows, so
// a row must undo its seats or source and delete its vehicle before the next one starts.
constexpr u8 NONE = VEHICLE_NO_SLOT;

// The order here is seat, slot, state, whereas SetSeat() takes seat, state, slot.
struct SeatRow
{
    u8 bySeat;
    u8 bySlot;
    u8 byState;
};

struct ElectionCase
{
    const char* szName;
    u8 byDriver;
    u8 byDriverState;
    std::vector<SeatRow> seats;
    // Applied only together with a bySourceBefore that is a slot; with NONE the vehicle keeps the
    // state it was made with.
    u32 dwTypeBefore;
    u8 bySourceBefore;
    u8 byExpectedSource;
    u32 dwExpectedType;
    std::vector<int> stopTo;  // 247
    std::vector<int> startTo; // 248
};

// Types are 0 for none, 1 driver, 3 passenger and 4 nearby. In the third row slot 0 was the source
// with type 1 and seat 2 holds slot 1: the source becomes 1, the type 3, slot 0 gets 247 and slot
// 1 gets 248. A reserved seat does not qualify, whether it is the driver's or a passenger's.
const ElectionCase kElections[] = {
    {"a seated driver, the vehicle without a type", 0, SEAT_OCCUPIED, {}, 0, NONE, 0, 1, {}, {}},
    {"a driver still entering gives way to a seated passenger", 0, SEAT_RESERVED, {{2, 1, SEAT_OCCUPIED}}, 0, NONE,
     1, 3, {}, {}},
    {"the driver left: the passenger takes over and is told", NONE, SEAT_FREE, {{2, 1, SEAT_OCCUPIED}}, 1, 0, 1, 3,
     {0}, {1}},
    {"the first seated seat wins", NONE, SEAT_FREE,
     {{1, 2, SEAT_RESERVED}, {4, 3, SEAT_OCCUPIED}, {6, 1, SEAT_OCCUPIED}}, 0, NONE, 3, 3, {}, {}},
    {"a driver slot without a player is passed over", 7, SEAT_OCCUPIED, {{0, 2, SEAT_OCCUPIED}}, 0, NONE, 2, 3, {},
     {}},
    {"nobody seated: the source is told it stops", NONE, SEAT_FREE, {{5, 1, SEAT_RESERVED}}, 3, 2, NONE, 0, {2}, {}},
    {"the source stays: nothing is sent", 0, SEAT_OCCUPIED, {{0, 1, SEAT_OCCUPIED}}, 1, 0, 0, 1, {}, {}},
    {"a nearby source gives way to a seated driver", 3, SEAT_OCCUPIED, {}, 4, 1, 3, 1, {1}, {3}},
};

class Election : public VehicleSyncFixture
{
};

TEST_F(Election, TheDriverThenTheFirstSeatedPassengerElseNobody)
{
    // Everybody stands far off, so the fallback to a nearby viewer finds nobody and the seats
    // alone decide.
    for (int i = 0; i < CLIENT_COUNT; ++i)
        ASSERT_NE(Spawned(i, FAR_AWAY), nullptr);
    for (const ElectionCase& c : kElections)
    {
        SCOPED_TRACE(c.szName);
        CVehicle* pVehicle = MakeVehicle();
        ASSERT_NE(pVehicle, nullptr);
        pVehicle->SetDriver(c.byDriver, c.byDriverState);
        for (const SeatRow& seat : c.seats)
            pVehicle->SetSeat(seat.bySeat, seat.byState, seat.bySlot);
        // ProcessSync() accepts a record only from the source, so the source must be set before
        // the damage can be stored. Rows that expect a 248 therefore need a source before.
        if (c.bySourceBefore != NONE)
        {
            GiveSource(pVehicle, c.dwTypeBefore, c.bySourceBefore);
            VehicleSyncData record = Record(CVector(0.0f, 0.0f, 3.0f));
            ASSERT_TRUE(pVehicle->ProcessSync(c.bySourceBefore, &record)); // the damage 248 carries
        }
        Forget();

        pVehicle->ElectSyncSource();
        EXPECT_EQ(pVehicle->GetSyncSource(), c.byExpectedSource);
        EXPECT_EQ(pVehicle->GetSyncType(), c.dwExpectedType);
        Settle();
        EXPECT_EQ(Receivers(247), c.stopTo);
        EXPECT_EQ(Receivers(248), c.startTo);
        for (int nSlot : c.startTo)
        {
            // The id goes high byte first, then the four damage bytes of 0x0A0B0C0D. The leading 0
            // and the cast hold only for ids below 256.
            const std::vector<u8> expected = {0, (u8)pVehicle->GetId(), 0x0A, 0x0B, 0x0C, 0x0D};
            EXPECT_EQ(Payloads(nSlot, 248).front(), expected);
        }
        // The seats are the test's own: empty them so the deletion asks nobody out.
        pVehicle->SetDriver(NONE, SEAT_FREE);
        for (const SeatRow& seat : c.seats)
            pVehicle->SetSeat(seat.bySeat, SEAT_FREE, NONE);
        Vehicles().Delete(pVehicle->GetId());
        Forget();
    }
}

TEST_F(Election, ADriverCompletingEntryIsToldEvenWhenTheVehicleHadNoType)
{
    ASSERT_NE(Spawned(0, FAR_AWAY), nullptr);
    CVehicle* pVehicle = MakeVehicle();
    Forget();
    // The completion sets the type first and the source after it.
    pVehicle->SetSyncType(VEHICLE_SYNC_DRIVER);
    // The type is already set at this point, which is why 248 goes out. With the two calls swapped
    // the vehicle would still have no type, as in the table's first row, and slot 0 would hear
    // nothing.
    pVehicle->SetSyncSource(0);
    Settle();
    EXPECT_EQ(Receivers(248), std::vector<int>{0});
}

TEST_F(Election, LosingTheLastSourceOffersTheVehicleToTheNearestViewerAtOnce)
{
    // The vehicle stands at x 0, so the viewers are 40, 20 and 150 away: slot 1 wins although slot
    // 0 is the present source and within 100 as well.
    ASSERT_NE(Spawned(0, CVector(40.0f, 0.0f, 3.0f)), nullptr);
    ASSERT_NE(Spawned(1, CVector(20.0f, 0.0f, 3.0f)), nullptr);
    ASSERT_NE(Spawned(2, CVector(0.0f, 150.0f, 3.0f)), nullptr); // streams it, but beyond 100
    CVehicle* pVehicle = MakeVehicle();
    ASSERT_TRUE(Streamer().IsVehicleStreamedIn(Pool().Get(2), pVehicle->GetId()));
    pVehicle->SetSeat(0, SEAT_OCCUPIED, 3); // an occupant the pool does not hold
    GiveSource(pVehicle, VEHICLE_SYNC_PASSENGER, 0);

    pVehicle->ElectSyncSource();
    EXPECT_EQ(pVehicle->GetSyncSource(), 1);
    EXPECT_EQ(pVehicle->GetSyncType(), (u32)VEHICLE_SYNC_NEARBY);
    Settle();
    EXPECT_EQ(Receivers(247), std::vector<int>{0});
    EXPECT_EQ(Receivers(248), std::vector<int>{1});
    pVehicle->SetSeat(0, SEAT_FREE, NONE);
}

TEST_F(Election, AMarkedVehicleKeepsItsSourceUntilItsDestructionTellsTheSource)
{
    ASSERT_NE(Spawned(0, CVector(5.0f, 0.0f, 3.0f)), nullptr);
    CVehicle* pVehicle = MakeVehicle();
    GiveSource(pVehicle, VEHICLE_SYNC_NEARBY, 0);
    {
        // While the lock lives, Delete() only marks the vehicle and returns false, and the two
        // source calls below change nothing. The closing brace releases the lock and the
        // destruction runs, so pVehicle must not be used after it.
        CEntityLock lock(pVehicle);
        EXPECT_FALSE(Vehicles().Delete(pVehicle->GetId()));
        pVehicle->ClearSyncSource();
        pVehicle->ElectSyncSource();
        EXPECT_EQ(pVehicle->GetSyncSource(), 0);
        Settle();
        EXPECT_EQ(Client(0).Count(247), 0);
    }
    Settle();
    EXPECT_EQ(Client(0).Count(247), 1);
    EXPECT_EQ(Client(0).Count(234), 1);
}

// The nearby source against the best candidate the streamer found (255 at 100 for none).
struct MarginCase
{
    const char* szName;
    u32 dwTypeBefore;
    f32 fSourceDistance; // of slot 0, the source before unless the type is 0
    u8 byCandidate;
    f32 fCandidateDistance;
    // True when the present source is replaced or dropped. A vehicle that had no source returns
    // false even when the candidate is taken, as in the seventh row.
    bool bExpected;
    u8 byExpectedSource;
    u32 dwExpectedType;
    std::vector<int> stopTo;
    std::vector<int> startTo;
};

// Passing one margin is enough. 12 against 5 is 7 farther but only 2.4 times as far; 3 against 1
// is only 2 farther but 3 times as far; 10 against 5 is exactly 5 farther, which is not more than
// 5. With no candidate the 100 stands in as its distance, so the limit lies at 105: 104 stays and
// 106 goes.
const MarginCase kMargins[] = {
    {"104 with nobody else stays", 4, 104.0f, NONE, 100.0f, false, 0, 4, {}, {}},
    {"106 with nobody else is dropped", 4, 106.0f, NONE, 100.0f, true, NONE, 0, {0}, {}},
    {"12 against 5: more than 5 farther", 4, 12.0f, 1, 5.0f, true, 1, 4, {0}, {1}},
    {"10 against 5: within both margins", 4, 10.0f, 1, 5.0f, false, 0, 4, {}, {}},
    {"3 against 1: more than 2.5 times as far", 4, 3.0f, 1, 1.0f, true, 1, 4, {0}, {1}},
    {"the source is the nearest itself", 4, 5.0f, 0, 5.0f, false, 0, 4, {}, {}},
    {"no source: the candidate is told", 0, 50.0f, 1, 5.0f, false, 1, 4, {}, {1}},
    {"no source and nobody near", 0, 50.0f, NONE, 100.0f, false, NONE, 0, {}, {}},
    {"a driver's vehicle is left alone", 1, 50.0f, 1, 1.0f, false, 0, 1, {}, {}},
    {"a passenger's vehicle is left alone", 3, 50.0f, 1, 1.0f, false, 0, 3, {}, {}},
};

TEST_F(Election, ANearbySourceIsReplacedWhenEitherMarginIsPassed)
{
    CPlayer* pSource = Spawned(0, FAR_AWAY);
    ASSERT_NE(Spawned(1, FAR_AWAY), nullptr);
    for (const MarginCase& c : kMargins)
    {
        SCOPED_TRACE(c.szName);
        CVehicle* pVehicle = MakeVehicle();
        pSource->UpdatePosition(c.fSourceDistance, 0.0f, 3.0f);
        if (c.dwTypeBefore != VEHICLE_SYNC_NONE)
            GiveSource(pVehicle, c.dwTypeBefore, 0);
        Forget();

        EXPECT_EQ(pVehicle->ConsiderUnoccupiedSyncSource(c.byCandidate, c.fCandidateDistance), c.bExpected);
        EXPECT_EQ(pVehicle->GetSyncSource(), c.byExpectedSource);
        EXPECT_EQ(pVehicle->GetSyncType(), c.dwExpectedType);
        Settle();
        EXPECT_EQ(Receivers(247), c.stopTo);
        EXPECT_EQ(Receivers(248), c.startTo);
        pVehicle->ClearSyncSource();
        Vehicles().Delete(pVehicle->GetId());
        // Sent away again so that the next row's vehicle is made with nobody near it.
        pSource->UpdatePosition(FAR_AWAY.x, FAR_AWAY.y, FAR_AWAY.z);
        Forget();
    }
}

// HasSyncSource() is stricter than GetSyncSource(): slot 0 is the source from GiveSource() on, yet
// the answer stays false until its on-foot sync names the vehicle in wSurfId. With the passenger
// type the answer no longer depends on anyone standing there.
TEST_F(Election, ANearbySourceCountsAsASourceOnlyWhileSomebodyStandsOnTheVehicle)
{
    CPlayer* pStanding = Spawned(0, FAR_AWAY);
    CVehicle* pVehicle = MakeVehicle();
    EXPECT_FALSE(pVehicle->HasSyncSource());
    GiveSource(pVehicle, VEHICLE_SYNC_NEARBY, 0);
    EXPECT_FALSE(pVehicle->HasSyncSource());
    OnFootSyncData onFoot{};
    onFoot.wSurfId = pVehicle->GetId();
    onFoot.byHealth = 100;
    pStanding->OnFootSync(&onFoot, false);
    EXPECT_TRUE(pVehicle->HasSyncSource());
    pVehicle->SetSyncType(VEHICLE_SYNC_PASSENGER);
    onFoot.wSurfId = 0;
    pStanding->OnFootSync(&onFoot, false);
    EXPECT_TRUE(pVehicle->HasSyncSource());
}
} // namespace
