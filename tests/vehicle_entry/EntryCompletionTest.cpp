// The first driver or passenger sync completes a reservation, or puts the player back on foot higher
// up; the deadline and the entering hold end in the player pass.
#include "EntryFixture.h"

namespace
{
// Failing cases spawn at this height, so the height expected afterwards is this plus the case's
// rise: 3 + 2 = 5 or 3 + 4 = 7. Such small whole numbers are exact in a float, which is why the
// test can compare with EXPECT_EQ.
constexpr f32 START_Z = 3.0f;

using EntryCompletion = EntryFixture;

// Codes 11 and 4 reserve door 2 even though the request is for the driver's seat; 15 and 1 would
// give door 0. Completion therefore has to free the door the player reserved, not a fixed driver's
// door, or door 2 would stay taken.
TEST_F(EntryCompletion, TheDriverTakesTheSeatAndTheDoorIsFreed)
{
    CPlayer* pPlayer = Spawned(0, "Alpha");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR);
    ASSERT_EQ(Request(pPlayer, pVehicle, 11, 4, ENTRY_SELECTOR_DRIVER), VEHICLE_ENTER_ACCEPTED);
    m_Host.m_Calls.clear();
    ASSERT_TRUE(pPlayer->CompleteDriverEntry(pVehicle));
    // The recorded notice holds the player's slot, the vehicle's id and the seat, with 0 for the
    // driver: slot 0 in vehicle 1 reads "enter 0 1 0".
    EXPECT_EQ(m_Host.Calls("enter"), std::vector<std::string>{"enter 0 1 0"});
    EXPECT_EQ(pPlayer->GetInVehicleStatus(), IN_VEHICLE_INSIDE);
    EXPECT_EQ(pPlayer->GetOccupiedVehicleId(), 1);
    EXPECT_EQ(pPlayer->GetEntryDoor(), ENTRY_NO_DOOR);
    // Zero means that no deadline runs, so the player pass must not take it for a time long past.
    EXPECT_EQ(pPlayer->GetEntryDeadline(), 0u);
    EXPECT_EQ(pVehicle->GetDoorState(2), DOOR_FREE);
    EXPECT_EQ(pVehicle->GetDoorPlayer(2), VEHICLE_NO_SLOT);
    EXPECT_EQ(pVehicle->GetDriverState(), SEAT_OCCUPIED);
    EXPECT_EQ(pVehicle->GetSyncType(), (u32)VEHICLE_SYNC_DRIVER);
    // Every later sync of the seated driver completes at once, without another notice.
    m_Host.m_Calls.clear();
    EXPECT_TRUE(pPlayer->CompleteDriverEntry(pVehicle));
    EXPECT_TRUE(m_Host.Calls("enter").empty());
}

// A passenger's completion copies the vehicle's position, here (40, 20, 5), to the player. Codes
// 16 and 2 reserve door 1 and seat index 1, and the completion has to name that same index.
TEST_F(EntryCompletion, APassengerTakesTheSeatAtTheVehiclesPosition)
{
    CPlayer* pDriver = Spawned(0, "Alpha");
    CPlayer* pPassenger = Spawned(1, "Bravo");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR, CVector(40.0f, 20.0f, 5.0f));
    ASSERT_EQ(Request(pPassenger, pVehicle, 16, 2, ENTRY_SELECTOR_PASSENGER), VEHICLE_ENTER_ACCEPTED);
    m_Host.m_Calls.clear();
    ASSERT_TRUE(pPassenger->CompletePassengerEntry(pVehicle, 1));
    // The notice numbers seats from the driver's 0, so passenger index 1 is reported as 1 + 1 = 2,
    // while CompletePassengerEntry and GetSeat use the index itself.
    EXPECT_EQ(m_Host.Calls("enter"), std::vector<std::string>{"enter 1 1 2"});
    EXPECT_EQ(pPassenger->GetPosition().x, 40.0f);
    EXPECT_EQ(pPassenger->GetPosition().y, 20.0f);
    EXPECT_EQ(pPassenger->GetPosition().z, 5.0f);
    EXPECT_EQ(pPassenger->GetInVehicleStatus(), IN_VEHICLE_INSIDE);
    EXPECT_EQ(pPassenger->GetOccupiedVehicleId(), 1);
    EXPECT_EQ(pPassenger->GetSeat(), 1);
    EXPECT_EQ(pVehicle->GetSeatState(1), SEAT_OCCUPIED);
    EXPECT_EQ(pVehicle->GetDoorState(1), DOOR_FREE);
    // A passenger's sync type holds until a driver comes, and a driver's is not taken over.
    EXPECT_EQ(pVehicle->GetSyncType(), (u32)VEHICLE_SYNC_PASSENGER);
    // The order of arrivals is what is tested: a driver joining a seated passenger raises the sync
    // type, and a passenger sitting down after the driver must not lower it again.
    ASSERT_EQ(Request(pDriver, pVehicle, 15, 1, ENTRY_SELECTOR_DRIVER), VEHICLE_ENTER_ACCEPTED);
    ASSERT_TRUE(pDriver->CompleteDriverEntry(pVehicle));
    EXPECT_EQ(pVehicle->GetSyncType(), (u32)VEHICLE_SYNC_DRIVER);
    CPlayer* pSecond = Spawned(2, "Charlie");
    ASSERT_EQ(Request(pSecond, pVehicle, 12, 8, ENTRY_SELECTOR_PASSENGER), VEHICLE_ENTER_ACCEPTED);
    ASSERT_TRUE(pSecond->CompletePassengerEntry(pVehicle, 2));
    EXPECT_EQ(pVehicle->GetSyncType(), (u32)VEHICLE_SYNC_DRIVER);
}

// An open vehicle's reservation holds a seat but no door. Completion must skip the door check that
// fails a car's entry when its door is lost, and must leave the whole door array free.
TEST_F(EntryCompletion, AnOpenVehicleCompletesWithoutADoor)
{
    CPlayer* pDriver = Spawned(0, "Alpha");
    CPlayer* pPassenger = Spawned(1, "Bravo");
    CVehicle* pVehicle = MakeVehicle(MODEL_OPEN);
    ASSERT_EQ(Request(pDriver, pVehicle, 0, 255, ENTRY_SELECTOR_DRIVER), VEHICLE_ENTER_ACCEPTED);
    ASSERT_EQ(Request(pPassenger, pVehicle, 12, 10, ENTRY_SELECTOR_PASSENGER), VEHICLE_ENTER_ACCEPTED);
    EXPECT_TRUE(pDriver->CompleteDriverEntry(pVehicle));
    EXPECT_TRUE(pPassenger->CompletePassengerEntry(pVehicle, 0));
    for (u32 nDoor = 0; nDoor < VEHICLE_DOORS; ++nDoor)
        EXPECT_EQ(pVehicle->GetDoorState(nDoor), DOOR_FREE);
}

// What the failed completion leaves: on foot, out of the reservation, and 2 * offset units higher.
struct FailedCompletionCase
{
    const char* szName;
    bool bDriver;
    int nVehicle; // 0 none, 1 the reserved vehicle, 2 another vehicle
    u32 nSeat;
    bool bBreakDoor; // the reserved door no longer holds the player
    // Expected gain in height over START_Z: 0 when no vehicle is named, otherwise 2 or 4 depending
    // on which check failed.
    f32 fRise;
};

// Naming no vehicle leaves the height alone. Naming the wrong vehicle lifts a driver by 2 but a
// passenger by 4, and a lost door or a wrong seat lifts by 4. The seat 0xFFFFFFFF has to fail like
// any other mismatch, although it lies far past the seat array.
const FailedCompletionCase kFailedCases[] = {
    {"driver, no vehicle", true, 0, 0, false, 0.0f},
    {"driver of another vehicle", true, 2, 0, false, 2.0f},
    {"driver whose door was taken over", true, 1, 0, true, 4.0f},
    {"passenger, no vehicle", false, 0, 0, false, 0.0f},
    {"passenger of another vehicle", false, 2, 1, false, 4.0f},
    {"passenger naming seat 0 instead of 1", false, 1, 0, false, 4.0f},
    {"passenger naming no seat", false, 1, 0xFFFFFFFFu, false, 4.0f},
    {"passenger whose door was taken over", false, 1, 1, true, 4.0f},
};

TEST_F(EntryCompletion, AFailedCompletionPutsThePlayerBackOnFootHigherUp)
{
    for (const FailedCompletionCase& c : kFailedCases)
    {
        SCOPED_TRACE(c.szName);
        CPlayer* pPlayer = Spawned(0, "Alpha", CVector(10.0f, 10.0f, START_Z));
        CVehicle* pReserved = MakeVehicle(MODEL_CAR);
        CVehicle* pOther = MakeVehicle(MODEL_CAR);
        ASSERT_TRUE(pPlayer && pReserved && pOther);
        u8 bySelector = c.bDriver ? ENTRY_SELECTOR_DRIVER : ENTRY_SELECTOR_PASSENGER;
        // The driver's codes reserve door 0 and the passenger's reserve door 1 with seat index 1,
        // which is why the passenger branch further down looks at seat state 1.
        ASSERT_EQ(Request(pPlayer, pReserved, c.bDriver ? 15 : 16, c.bDriver ? 1 : 2, bySelector),
                  VEHICLE_ENTER_ACCEPTED);
        // Read before the completion, because the failure puts the player on foot and the door's
        // index is still needed to check the vehicle afterwards.
        u8 byDoor = pPlayer->GetEntryDoor();
        // The door stays DOOR_RESERVED and only its holder changes to slot 7, so a completion that
        // looked at the state without comparing the slot would wrongly succeed.
        if (c.bBreakDoor)
            pReserved->SetDoor(byDoor, DOOR_RESERVED, 7);
        // Drops the request's own record, so that what is found below comes from the completion
        // alone.
        m_Host.m_Calls.clear();
        CVehicle* pNamed = c.nVehicle == 0 ? nullptr : c.nVehicle == 1 ? pReserved : pOther;
        bool bCompleted =
            c.bDriver ? pPlayer->CompleteDriverEntry(pNamed) : pPlayer->CompletePassengerEntry(pNamed, c.nSeat);
        EXPECT_FALSE(bCompleted);
        EXPECT_EQ(pPlayer->GetPosition().z, START_Z + c.fRise);
        EXPECT_EQ(pPlayer->GetInVehicleStatus(), IN_VEHICLE_NONE);
        EXPECT_EQ(pPlayer->GetVehicleId(), 0);
        EXPECT_EQ(pPlayer->GetState(), PLAYER_STATE_ON_FOOT);
        // The player must also be queued for an on-foot relay, not only have its state changed.
        EXPECT_EQ(pPlayer->GetPendingRelay(), SYNC_RELAY_ON_FOOT);
        EXPECT_TRUE(m_Host.Calls("enter").empty());
        EXPECT_TRUE(m_Host.Calls("exit").empty()) << "an entry that never completed has no exit";
        // The reservation is given back (a door taken over stays with whoever took it).
        EXPECT_EQ(c.bDriver ? pReserved->GetDriverState() : pReserved->GetSeatState(1), SEAT_FREE);
        // Giving back the reservation must not free a door that now belongs to slot 7; an
        // untouched door does become free.
        EXPECT_EQ(pReserved->GetDoorState(byDoor), c.bBreakDoor ? DOOR_RESERVED : DOOR_FREE);
        // The next round spawns in slot 0 again and makes two new vehicles, so the player and both
        // vehicles go at the end of each round.
        Pool().Delete(0, DISCONNECT_QUIT);
        Vehicles().Delete(pReserved->GetId());
        Vehicles().Delete(pOther->GetId());
    }
}

TEST_F(EntryCompletion, AVehicleDeletedDuringTheEnterNoticeFailsTheCompletion)
{
    CPlayer* pDriver = Spawned(0, "Alpha");
    CPlayer* pPassenger = Spawned(1, "Bravo");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR);
    ASSERT_EQ(Request(pDriver, pVehicle, 15, 1, ENTRY_SELECTOR_DRIVER), VEHICLE_ENTER_ACCEPTED);
    ASSERT_EQ(Request(pPassenger, pVehicle, 16, 2, ENTRY_SELECTOR_PASSENGER), VEHICLE_ENTER_ACCEPTED);
    // The callback deletes the vehicle from inside the enter notice, while CompleteDriverEntry is
    // still running. It stays installed, so the passenger's completion further down meets the same
    // deletion.
    m_Host.m_fnOnEnter = [this](CPlayer*, CVehicle* v) { Vehicles().Delete(v->GetId()); };
    {
        // The intake holds the vehicle across the completion and what follows it.
        CEntityLock hold(pVehicle);
        // The result has to be false even though the player had already taken the seat when the
        // notice went out: a caller told true would go on with a vehicle that is marked for
        // deletion.
        EXPECT_FALSE(pDriver->CompleteDriverEntry(pVehicle));
    }
    // The vehicle can be looked up as gone only after the hold's scope has closed, and pVehicle
    // must not be used from here on.
    EXPECT_EQ(Vehicles().Get(1), nullptr);
    // The vehicle's end took its occupant out.
    EXPECT_EQ(pDriver->GetInVehicleStatus(), IN_VEHICLE_NONE);
    EXPECT_EQ(pDriver->GetOccupiedVehicleId(), 0);
    // The passenger had only a reservation, not a seat, and the vehicle's end must release that
    // too; otherwise its next request would start from a stale vehicle id.
    EXPECT_EQ(pPassenger->GetVehicleId(), 0);

    CVehicle* pNext = MakeVehicle(MODEL_CAR);
    ASSERT_EQ(Request(pPassenger, pNext, 16, 2, ENTRY_SELECTOR_PASSENGER), VEHICLE_ENTER_ACCEPTED);
    EXPECT_FALSE(pPassenger->CompletePassengerEntry(pNext, 1)); // its own hold defers the deletion
    EXPECT_EQ(Vehicles().Get(1), nullptr);
    EXPECT_EQ(pPassenger->GetInVehicleStatus(), IN_VEHICLE_NONE);
}

TEST_F(EntryCompletion, APlayerDeletedDuringTheEnterNoticeFailsTheCompletion)
{
    CPlayer* pPlayer = Spawned(0, "Alpha");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR);
    ASSERT_EQ(Request(pPlayer, pVehicle, 15, 1, ENTRY_SELECTOR_DRIVER), VEHICLE_ENTER_ACCEPTED);
    // The plugin kicks the player in the middle of its own completion. The hold below keeps the
    // object alive until the call has returned, so pPlayer must not be touched after that scope.
    m_Host.m_fnOnEnter = [this](CPlayer* p, CVehicle*) { Pool().Delete(p->GetSlot(), DISCONNECT_KICKED); };
    {
        CEntityLock hold(pPlayer); // as the sync handler holds the sender
        EXPECT_FALSE(pPlayer->CompleteDriverEntry(pVehicle));
    }
    EXPECT_EQ(Pool().Get(0), nullptr);
    // Deleting the player has to give back the seat it had just taken, or the vehicle would keep
    // naming a driver in an empty slot.
    EXPECT_EQ(pVehicle->GetDriverState(), SEAT_FREE);
    EXPECT_EQ(pVehicle->GetDriverSlot(), VEHICLE_NO_SLOT);
}

// Two limits run from the same request: the hold covers up to and including 2000 ms, the entry up
// to and including 4000 ms. The test checks each limit at its last valid tick and one tick later,
// moving the clock by hand and running the player pass with Process.
TEST_F(EntryCompletion, TheDeadlineEndsTheEntryWithoutAnExitNotice)
{
    CPlayer* pPlayer = Spawned(0, "Alpha");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR);
    const u32 dwStart = Now();
    ASSERT_EQ(Request(pPlayer, pVehicle, 15, 1, ENTRY_SELECTOR_DRIVER), VEHICLE_ENTER_ACCEPTED);
    m_Host.m_Calls.clear();
    m_Host.m_dwTick = dwStart + 2000;
    pPlayer->Process();
    EXPECT_TRUE(pPlayer->IsEnteringHold()) << "the hold lasts 2000 ms";
    m_Host.m_dwTick = dwStart + 2001;
    pPlayer->Process();
    EXPECT_FALSE(pPlayer->IsEnteringHold());
    m_Host.m_dwTick = dwStart + 4000;
    pPlayer->Process();
    // The hold ended at 2001 ms, yet the entry goes on: the end of the hold must not release the
    // reservation.
    EXPECT_EQ(pPlayer->GetInVehicleStatus(), IN_VEHICLE_ENTERING) << "the deadline itself still counts";
    m_Host.m_dwTick = dwStart + 4001;
    pPlayer->Process();
    EXPECT_EQ(pPlayer->GetInVehicleStatus(), IN_VEHICLE_NONE);
    EXPECT_EQ(pVehicle->GetDriverState(), SEAT_FREE);
    EXPECT_EQ(pVehicle->GetDoorState(0), DOOR_FREE);
    EXPECT_TRUE(m_Host.Calls("exit").empty());
    // Seat and door still named the player when time ran out, so there is no diagnostic to
    // broadcast.
    EXPECT_TRUE(m_Host.m_Broadcasts.empty());
}

TEST_F(EntryCompletion, ASeatedPlayerHasNoDeadline)
{
    CPlayer* pPlayer = Spawned(0, "Alpha");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR);
    ASSERT_EQ(Request(pPlayer, pVehicle, 15, 1, ENTRY_SELECTOR_DRIVER), VEHICLE_ENTER_ACCEPTED);
    ASSERT_TRUE(pPlayer->CompleteDriverEntry(pVehicle));
    // One minute is 15 times the 4000 ms an entry may take, so a deadline left over from the
    // reservation would throw the driver out here.
    m_Host.m_dwTick += 60000;
    pPlayer->Process();
    EXPECT_EQ(pPlayer->GetInVehicleStatus(), IN_VEHICLE_INSIDE);
}
} // namespace
