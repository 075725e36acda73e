// Leaving a vehicle: what is given back, the exit notice, the diagnostics of bytes that no longer hold
// the player; and a plugin's direct entry with its seats and the eject.
#include "EntryFixture.h"

namespace
{
// A slot in which these tests spawn nobody, used as the holder that has taken over a door or seat.
constexpr u8 OTHER_SLOT = 7;
// Recorded broadcasts begin with this number, 0xFFFFFFFF in decimal, and a space; the expected
// texts below are written without it.
const std::string kWhite = "4294967295 ";

using EntryExit = EntryFixture;

// Leaving has to clear both sides, the vehicle's driver slot and state and the player's own
// fields. The bytes still name the player, so no diagnostic is broadcast.
TEST_F(EntryExit, ASeatedDriverLeavesWithTheExitNotice)
{
    CPlayer* pPlayer = Spawned(0, "Alpha");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR);
    ASSERT_EQ(Request(pPlayer, pVehicle, 15, 1, ENTRY_SELECTOR_DRIVER), VEHICLE_ENTER_ACCEPTED);
    ASSERT_TRUE(pPlayer->CompleteDriverEntry(pVehicle));
    m_Host.m_Calls.clear();
    pPlayer->RemoveFromVehicle(true);
    EXPECT_EQ(m_Host.Calls("exit"), std::vector<std::string>{"exit 0 1"});
    EXPECT_EQ(pVehicle->GetDriverSlot(), VEHICLE_NO_SLOT);
    EXPECT_EQ(pVehicle->GetDriverState(), SEAT_FREE);
    EXPECT_EQ(pPlayer->GetInVehicleStatus(), IN_VEHICLE_NONE);
    EXPECT_EQ(pPlayer->GetOccupiedVehicleId(), 0);
    EXPECT_EQ(pPlayer->GetVehicleId(), 0);
    EXPECT_TRUE(m_Host.m_Broadcasts.empty());
    // Leaving again finds nothing to leave.
    pPlayer->RemoveFromVehicle(true);
    // The calls were not cleared in between, so a size still at 1 shows that the second removal
    // raised no further notice.
    EXPECT_EQ(m_Host.Calls("exit").size(), 1u);
    EXPECT_TRUE(m_Host.m_Broadcasts.empty());
}

// The false argument suppresses only the notice. Codes 12 and 8 reserve seat index 2, and its
// state and its slot must still be given back.
TEST_F(EntryExit, WithoutNoticeTheSeatIsGivenBackSilently)
{
    CPlayer* pPlayer = Spawned(0, "Alpha");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR);
    ASSERT_EQ(Request(pPlayer, pVehicle, 12, 8, ENTRY_SELECTOR_PASSENGER), VEHICLE_ENTER_ACCEPTED);
    ASSERT_TRUE(pPlayer->CompletePassengerEntry(pVehicle, 2));
    m_Host.m_Calls.clear();
    pPlayer->RemoveFromVehicle(false);
    EXPECT_TRUE(m_Host.Calls("exit").empty());
    EXPECT_EQ(pVehicle->GetSeatState(2), SEAT_FREE);
    EXPECT_EQ(pVehicle->GetPassengerSlot(2), VEHICLE_NO_SLOT);
    EXPECT_EQ(pPlayer->GetSeat(), ENTRY_NO_SEAT);
}

// The bytes a reservation wrote, changed behind the player's back before it leaves.
struct BrokenCase
{
    const char* szName;
    u16 wModel;
    u8 byCodeA;
    u8 byCodeB;
    u8 bySelector;
    // Whether the entry is completed before the bytes are changed; if not, the player leaves while
    // still entering.
    bool bComplete;
    std::function<void(CVehicle*)> fnBreak;
    // The texts to be broadcast, in order.
    std::vector<std::string> lines;
};

TEST_F(EntryExit, BytesThatNoLongerHoldThePlayerAreAnnouncedAndItsFieldsResetAnyway)
{
    // A line holds the slot, the name, 0 for an entering or 1 for a seated player, and the code of
    // the failed check: X8454X for the door, Z1502Q for the driver's seat, U5970H for a
    // passenger's seat. Seated cases never expect a door line, since completion has already freed
    // the door.
    const BrokenCase cases[] = {
        {"entering driver, door taken over", MODEL_CAR, 15, 1, ENTRY_SELECTOR_DRIVER, false,
         [](CVehicle* v) { v->SetDoor(0, DOOR_RESERVED, OTHER_SLOT); }, {"0 (Alpha) 0 Broken X8454X"}},
        {"entering driver, door freed", MODEL_CAR, 15, 1, ENTRY_SELECTOR_DRIVER, false,
         [](CVehicle* v) { v->SetDoor(0, DOOR_FREE, 0); }, {"0 (Alpha) 0 Broken X8454X"}},
        {"entering driver, seat taken over", MODEL_CAR, 15, 1, ENTRY_SELECTOR_DRIVER, false,
         [](CVehicle* v) { v->SetDriver(OTHER_SLOT, SEAT_RESERVED); }, {"0 (Alpha) 0 Broken Z1502Q"}},
        {"entering passenger, seat freed", MODEL_CAR, 16, 2, ENTRY_SELECTOR_PASSENGER, false,
         [](CVehicle* v) { v->SetSeat(1, SEAT_FREE, 0); }, {"0 (Alpha) 0 Broken U5970H"}},
        {"entering passenger, door and seat taken over", MODEL_CAR, 16, 2, ENTRY_SELECTOR_PASSENGER, false,
         [](CVehicle* v) {
             // Door 1 and seat 1 both come from codes 16 and 2. With both lost, two lines are
             // expected, the door's before the seat's.
             v->SetDoor(1, DOOR_RESERVED, OTHER_SLOT);
             v->SetSeat(1, SEAT_RESERVED, OTHER_SLOT);
         },
         {"0 (Alpha) 0 Broken X8454X", "0 (Alpha) 0 Broken U5970H"}},
        {"seated driver, seat freed", MODEL_CAR, 15, 1, ENTRY_SELECTOR_DRIVER, true,
         [](CVehicle* v) { v->SetDriver(VEHICLE_NO_SLOT, SEAT_FREE); }, {"0 (Alpha) 1 Broken Z1502Q"}},
        {"seated passenger, seat taken over", MODEL_CAR, 11, 4, ENTRY_SELECTOR_PASSENGER, true,
         [](CVehicle* v) { v->SetSeat(0, SEAT_OCCUPIED, OTHER_SLOT); }, {"0 (Alpha) 1 Broken U5970H"}},
        {"open vehicle, seat freed", MODEL_OPEN, 0, 255, ENTRY_SELECTOR_DRIVER, false,
         [](CVehicle* v) { v->SetDriver(VEHICLE_NO_SLOT, SEAT_FREE); }, {"0 (Alpha) 0 Broken Z1502Q"}},
    };
    for (const BrokenCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        CPlayer* pPlayer = Spawned(0, "Alpha");
        CVehicle* pVehicle = MakeVehicle(c.wModel);
        ASSERT_EQ(Request(pPlayer, pVehicle, c.byCodeA, c.byCodeB, c.bySelector), VEHICLE_ENTER_ACCEPTED);
        if (c.bComplete)
        {
            // The seat index is fixed at 0, which fits the one completed passenger case, whose
            // codes 11 and 4 reserve that seat. A completed case with other passenger codes would
            // need its own index here.
            ASSERT_TRUE(c.bySelector == ENTRY_SELECTOR_DRIVER ? pPlayer->CompleteDriverEntry(pVehicle)
                                                              : pPlayer->CompletePassengerEntry(pVehicle, 0));
        }
        // Runs after the optional completion, because completing checks the door and would refuse
        // a player whose door had already been taken over.
        c.fnBreak(pVehicle);
        m_Host.m_Broadcasts.clear();
        pPlayer->RemoveFromVehicle(true);
        std::vector<std::string> expected;
        for (const std::string& strLine : c.lines)
            expected.push_back(kWhite + strLine);
        // Comparing the whole list checks the order of the lines and also that no extra line is
        // broadcast.
        EXPECT_EQ(m_Host.m_Broadcasts, expected);
        EXPECT_EQ(pPlayer->GetInVehicleStatus(), IN_VEHICLE_NONE);
        EXPECT_EQ(pPlayer->GetVehicleId(), 0);
        EXPECT_EQ(pPlayer->GetOccupiedVehicleId(), 0);
        EXPECT_EQ(pPlayer->GetEntryDoor(), ENTRY_NO_DOOR);
        EXPECT_EQ(pPlayer->GetSeat(), ENTRY_NO_SEAT) << "no stale seat survives a diagnostic";
        EXPECT_EQ(pPlayer->GetEntryDeadline(), 0u);
        // Slot 0 is spawned anew in the next round, so player and vehicle are removed and the
        // records cleared, and no state passes from one case to the next.
        Pool().Delete(0, DISCONNECT_QUIT);
        Vehicles().Delete(pVehicle->GetId());
        m_Host.m_Broadcasts.clear();
    }
}

// The stale field at risk is the player's seat. If index 1 survived the diagnostic, the later exit
// would treat the driver as a passenger, look at seat 1 and leave the driver's seat occupied.
TEST_F(EntryExit, AfterASeatDiagnosticTheNextDriverExitStillFreesTheDriverSeat)
{
    CPlayer* pPlayer = Spawned(0, "Alpha");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR);
    ASSERT_EQ(Request(pPlayer, pVehicle, 16, 2, ENTRY_SELECTOR_PASSENGER), VEHICLE_ENTER_ACCEPTED);
    pVehicle->SetSeat(1, SEAT_FREE, VEHICLE_NO_SLOT);
    pPlayer->RemoveFromVehicle(true); // U5970H
    ASSERT_EQ(Request(pPlayer, pVehicle, 15, 1, ENTRY_SELECTOR_DRIVER), VEHICLE_ENTER_ACCEPTED);
    ASSERT_TRUE(pPlayer->CompleteDriverEntry(pVehicle));
    // Drops the U5970H line of the first exit, so the list shows only what the driver's exit
    // broadcasts.
    m_Host.m_Broadcasts.clear();
    pPlayer->RemoveFromVehicle(true);
    EXPECT_TRUE(m_Host.m_Broadcasts.empty());
    EXPECT_EQ(pVehicle->GetDriverState(), SEAT_FREE);
    EXPECT_EQ(pVehicle->GetDriverSlot(), VEHICLE_NO_SLOT);
}

TEST_F(EntryExit, AVehicleThatIsGoneLeavesOnlyTheFieldsToReset)
{
    CPlayer* pPlayer = Spawned(0, "Alpha");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR);
    ASSERT_EQ(Request(pPlayer, pVehicle, 15, 1, ENTRY_SELECTOR_DRIVER), VEHICLE_ENTER_ACCEPTED);
    ASSERT_TRUE(pPlayer->CompleteDriverEntry(pVehicle));
    m_Host.m_Calls.clear();
    // The vehicle's end takes the driver out with the exit notice.
    Vehicles().Delete(pVehicle->GetId());
    // Deleting an occupied vehicle raises the same notice as an ordinary exit. From here pVehicle
    // no longer points to a usable vehicle.
    EXPECT_EQ(m_Host.Calls("exit"), std::vector<std::string>{"exit 0 1"});
    EXPECT_EQ(pPlayer->GetInVehicleStatus(), IN_VEHICLE_NONE);
    // The player no longer refers to a vehicle, so this call must find nothing to leave and raise
    // no second notice.
    pPlayer->RemoveFromVehicle(true);
    EXPECT_EQ(m_Host.Calls("exit").size(), 1u);
    EXPECT_TRUE(m_Host.m_Broadcasts.empty());
}

// Deleting a vehicle takes its occupants out, so the callback reaches back into an exit that is
// still running. The exit must come to an end with the player on foot, and unlike the enter tests
// nothing here holds the vehicle from outside.
TEST_F(EntryExit, APluginDeletingTheVehicleInTheExitNoticeEndsTheExit)
{
    CPlayer* pPlayer = Spawned(0, "Alpha");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR);
    ASSERT_EQ(Request(pPlayer, pVehicle, 15, 1, ENTRY_SELECTOR_DRIVER), VEHICLE_ENTER_ACCEPTED);
    ASSERT_TRUE(pPlayer->CompleteDriverEntry(pVehicle));
    m_Host.m_fnOnExit = [this](CPlayer*, CVehicle* v) { Vehicles().Delete(v->GetId()); };
    pPlayer->RemoveFromVehicle(true);
    EXPECT_EQ(Vehicles().Get(1), nullptr);
    EXPECT_EQ(pPlayer->GetInVehicleStatus(), IN_VEHICLE_NONE);
}

// The direct entry's request for each seat: the reservation it makes, or its refusal.
struct DirectCase
{
    const char* szName;
    u16 wModel;
    // Counted from the driver: 0 is the driver and 1 and up are passengers, so seat 2 is passenger
    // index 1.
    i32 nSeat;
    i32 nDirect;
    // 1 for an accepted entry, 0 for a seat the vehicle does not have.
    i32 nExpected;
    u8 byDoor = 0; // on acceptance
    u8 bySeat = 0;
};

TEST_F(EntryExit, ADirectEntryAsksForEachSeatWithItsOwnCodes)
{
    // In a car, seats 1, 2 and 3 go through doors 2, 1 and 3, so door and seat numbers do not run
    // in parallel. The direct flag changes neither result nor reservation, and a value such as 5
    // counts like 1. Refused rows leave door and seat at their defaults, which are not read.
    const DirectCase cases[] = {
        {"car driver", MODEL_CAR, 0, 0, 1, 0, ENTRY_NO_SEAT},
        {"car driver, direct", MODEL_CAR, 0, 1, 1, 0, ENTRY_NO_SEAT},
        {"car seat 1", MODEL_CAR, 1, 0, 1, 2, 0},
        {"car seat 2", MODEL_CAR, 2, 0, 1, 1, 1},
        {"car seat 3", MODEL_CAR, 3, 0, 1, 3, 2},
        {"car seat 1, direct", MODEL_CAR, 1, 1, 1, 2, 0},
        {"car seat 2, direct", MODEL_CAR, 2, 5, 1, 1, 1},
        {"car seat 3, direct", MODEL_CAR, 3, 1, 1, 3, 2},
        {"car seat 4", MODEL_CAR, 4, 0, 0},
        {"car seat 8", MODEL_CAR, 8, 1, 0},
        {"car seat -1", MODEL_CAR, -1, 0, 0},
        {"open driver", MODEL_OPEN, 0, 0, 1, ENTRY_DOOR_NONE, ENTRY_NO_SEAT},
        {"open driver, direct", MODEL_OPEN, 0, 1, 1, ENTRY_DOOR_NONE, ENTRY_NO_SEAT},
        {"open seat 1", MODEL_OPEN, 1, 0, 1, ENTRY_DOOR_NONE, 0},
        {"open seat 1, direct", MODEL_OPEN, 1, 1, 1, ENTRY_DOOR_NONE, 0},
        {"open seat 2", MODEL_OPEN, 2, 0, 0},
        {"open seat 3, direct", MODEL_OPEN, 3, 1, 0},
        {"driver only", MODEL_DRIVER_ONLY, 0, 0, 1, ENTRY_DOOR_NONE, ENTRY_NO_SEAT},
        {"driver only, direct", MODEL_DRIVER_ONLY, 0, 1, 1, ENTRY_DOOR_NONE, ENTRY_NO_SEAT},
        {"driver only, seat 1", MODEL_DRIVER_ONLY, 1, 0, 0},
    };
    for (const DirectCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        CPlayer* pPlayer = Spawned(0, "Alpha");
        CVehicle* pVehicle = MakeVehicle(c.wModel);
        // The third argument, the eject flag, stays 0 here; the tests below cover it.
        ASSERT_EQ(pPlayer->PutInVehicle(pVehicle, c.nSeat, 0, c.nDirect), c.nExpected);
        if (c.nExpected == 1)
        {
            // A direct entry only reserves: the player is still entering until its first driver or
            // passenger sync completes it.
            EXPECT_EQ(pPlayer->GetInVehicleStatus(), IN_VEHICLE_ENTERING);
            EXPECT_EQ(pPlayer->GetEntryDoor(), c.byDoor);
            EXPECT_EQ(pPlayer->GetSeat(), c.bySeat);
        }
        else
        {
            EXPECT_EQ(pPlayer->GetInVehicleStatus(), IN_VEHICLE_NONE);
            EXPECT_TRUE(m_Host.Calls("request").empty()) << "no request is made";
        }
        Pool().Delete(0, DISCONNECT_QUIT);
        Vehicles().Delete(pVehicle->GetId());
        m_Host.m_Calls.clear();
    }
}

TEST_F(EntryExit, ADirectEntryIntoATakenSeatGivesOneMinusTheRequestsCode)
{
    CPlayer* pFirst = Spawned(0, "Alpha");
    CPlayer* pSecond = Spawned(1, "Bravo");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR);
    ASSERT_EQ(pFirst->PutInVehicle(pVehicle, 2, 0, 0), 1);
    // The direct call's seat 2 is index 1 here, because this function counts passengers from 0.
    ASSERT_TRUE(pFirst->CompletePassengerEntry(pVehicle, 1));
    // A seated passenger is never ejected: its door is free again, so the seat refuses.
    EXPECT_EQ(pSecond->PutInVehicle(pVehicle, 2, 1, 0), 1 - VEHICLE_ENTER_DOORS_SEAT_TAKEN);
    EXPECT_EQ(pVehicle->GetPassengerSlot(1), 0);
    pVehicle->SetLocked(true);
    // Seat 3 is free, so the lock alone causes this refusal.
    EXPECT_EQ(pSecond->PutInVehicle(pVehicle, 3, 0, 0), 1 - VEHICLE_ENTER_LOCKED);
    pSecond->ClearSpawned();
    // The vehicle is still locked, yet the answer is the not-spawned code, so that check must come
    // before the lock's.
    EXPECT_EQ(pSecond->PutInVehicle(pVehicle, 3, 0, 0), 1 - VEHICLE_ENTER_NOT_SPAWNED);
}

TEST_F(EntryExit, ADirectEntryIntoATakenDriverSeatEjectsOnlyWhenAskedTo)
{
    CPlayer* pDriver = Spawned(0, "Alpha");
    CPlayer* pNewcomer = Spawned(1, "Bravo");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR);
    ASSERT_EQ(pDriver->PutInVehicle(pVehicle, 0, 0, 0), 1);
    ASSERT_TRUE(pDriver->CompleteDriverEntry(pVehicle));
    m_Host.m_Calls.clear();
    // Only exactly 1 ejects; other non-zero values such as 2 and -1 count as no. The refusal is a
    // plain 0, not one minus a request code, because no request is made.
    for (i32 nEject : {0, 2, -1})
    {
        EXPECT_EQ(pNewcomer->PutInVehicle(pVehicle, 0, nEject, 0), 0) << "eject " << nEject;
        EXPECT_EQ(pDriver->GetInVehicleStatus(), IN_VEHICLE_INSIDE);
    }
    EXPECT_TRUE(m_Host.m_Calls.empty()) << "no request, no notice";
    EXPECT_EQ(pNewcomer->PutInVehicle(pVehicle, 0, 1, 0), 1);
    // The old driver has to leave before the newcomer asks, since the request would otherwise meet
    // a taken seat.
    EXPECT_EQ(m_Host.m_Calls, (std::vector<std::string>{"exit 0 1", "request 1 1 0"}));
    EXPECT_EQ(pDriver->GetInVehicleStatus(), IN_VEHICLE_NONE);
    EXPECT_EQ(pVehicle->GetDriverSlot(), 1);
    // The seat is reserved, not occupied, until the newcomer's own completion.
    EXPECT_EQ(pVehicle->GetDriverState(), SEAT_RESERVED);
}

// The eject raises the exit notice, and the plugin deletes the vehicle there. PutInVehicle must
// notice this after the eject, before it reserves anything, and answer with the request's
// no-vehicle code instead of a plain 0.
TEST_F(EntryExit, AnEjectWhoseExitNoticeDeletesTheVehicleRefusesTheEntry)
{
    CPlayer* pDriver = Spawned(0, "Alpha");
    CPlayer* pNewcomer = Spawned(1, "Bravo");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR);
    ASSERT_EQ(pDriver->PutInVehicle(pVehicle, 0, 0, 0), 1);
    ASSERT_TRUE(pDriver->CompleteDriverEntry(pVehicle));
    m_Host.m_fnOnExit = [this](CPlayer*, CVehicle* v) { Vehicles().Delete(v->GetId()); };
    EXPECT_EQ(pNewcomer->PutInVehicle(pVehicle, 0, 1, 0), 1 - VEHICLE_ENTER_NO_VEHICLE);
    EXPECT_EQ(Vehicles().Get(1), nullptr);
    EXPECT_EQ(pNewcomer->GetInVehicleStatus(), IN_VEHICLE_NONE);
}

TEST_F(EntryExit, AMarkedPlayerIsNotPutIn)
{
    CPlayer* pPlayer = Spawned(0, "Alpha");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR);
    // Has to come before the deletion: the hold keeps the player as a marked object, so the call
    // below can still be made on it. A marked player gets a plain 0 and no request is made.
    CEntityLock hold(pPlayer);
    Pool().Delete(0, DISCONNECT_QUIT);
    EXPECT_EQ(pPlayer->PutInVehicle(pVehicle, 0, 1, 0), 0);
    EXPECT_TRUE(m_Host.Calls("request").empty());
}
} // namespace
