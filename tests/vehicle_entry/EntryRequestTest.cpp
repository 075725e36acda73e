// An entry request against each kind of vehicle: the code every combination gives, the door and seat
// it reserves and the time it may take, and what a refusal, a veto or a deletion leaves behind.
#include "EntryFixture.h"

#include <functional>

namespace
{
constexpr u8 SEL_DRIVER = ENTRY_SELECTOR_DRIVER;
constexpr u8 SEL_PASSENGER = ENTRY_SELECTOR_PASSENGER;
constexpr u8 OTHER_SLOT = 7; // a player the test does not make
constexpr u8 NO_SEAT = ENTRY_NO_SEAT;

using VehicleSetup = std::function<void(CVehicle*)>;

void Seat0Reserved(CVehicle* v)
{
    v->SetSeat(0, SEAT_RESERVED, OTHER_SLOT);
}
void Seat0Occupied(CVehicle* v)
{
    v->SetSeat(0, SEAT_OCCUPIED, OTHER_SLOT);
}
void Seat1Reserved(CVehicle* v)
{
    v->SetSeat(1, SEAT_RESERVED, OTHER_SLOT);
}
void Door0Reserved(CVehicle* v)
{
    v->SetDoor(0, DOOR_RESERVED, OTHER_SLOT);
}
void Door1Reserved(CVehicle* v)
{
    v->SetDoor(1, DOOR_RESERVED, OTHER_SLOT);
}
void DriverReserved(CVehicle* v)
{
    v->SetDriver(OTHER_SLOT, SEAT_RESERVED);
}
void Locked(CVehicle* v)
{
    v->SetLocked(true);
}
void LockedDoor0Reserved(CVehicle* v)
{
    v->SetLocked(true);
    Door0Reserved(v);
}

struct RequestCase
{
    const char* szName;
    u16 wModel;
    u8 byCodeA;
    u8 byCodeB;
    u8 bySelector;
    bool bForced;
    VehicleSetup fnSetup;
    u8 byExpected;
    // On acceptance: the reserved door (100 none), the entry seat (255 the driver) and the time.
    u8 byDoor = 0;
    u8 bySeat = 0;
    u32 dwTime = 0;
};

const RequestCase kRequestCases[] = {
    // Vehicles with doors, the driver's seat.
    {"direct driver", MODEL_CAR, 0, 255, SEL_DRIVER, false, nullptr, 0, 0, NO_SEAT, 2000},
    {"driver through door 0", MODEL_CAR, 15, 1, SEL_DRIVER, false, nullptr, 0, 0, NO_SEAT, 4000},
    {"driver through door 2", MODEL_CAR, 11, 4, SEL_DRIVER, false, nullptr, 0, 2, NO_SEAT, 5000},
    {"driver through door 2, seat 0 reserved", MODEL_CAR, 11, 4, SEL_DRIVER, false, Seat0Reserved, 7},
    {"driver through door 2, seat 0 taken", MODEL_CAR, 11, 4, SEL_DRIVER, false, Seat0Occupied, 7},
    {"code b 3 on an ordinary model", MODEL_CAR, 15, 3, SEL_DRIVER, false, nullptr, 6},
    {"code b 3 on model 155", 155, 15, 3, SEL_DRIVER, false, nullptr, 0, 0, NO_SEAT, 4000},
    {"code b 3 on model 171", 171, 15, 3, SEL_DRIVER, false, nullptr, 0, 0, NO_SEAT, 4000},
    {"code b 3 on model 215", 215, 15, 3, SEL_DRIVER, false, nullptr, 0, 0, NO_SEAT, 4000},
    {"code a 15 with another code b", MODEL_CAR, 15, 9, SEL_DRIVER, false, nullptr, 6},
    {"code a 11 with another code b", MODEL_CAR, 11, 5, SEL_DRIVER, false, nullptr, 6},
    {"unknown driver code a", MODEL_CAR, 20, 1, SEL_DRIVER, false, nullptr, 4},
    {"code a 0 without the direct code b", MODEL_CAR, 0, 1, SEL_DRIVER, false, nullptr, 4},
    {"selector neither seat", MODEL_CAR, 15, 1, 5, false, nullptr, 3},
    {"selector 0", MODEL_CAR, 0, 0, 0, false, nullptr, 3},
    {"driver door reserved", MODEL_CAR, 15, 1, SEL_DRIVER, false, Door0Reserved, 8},
    {"driver seat reserved", MODEL_CAR, 15, 1, SEL_DRIVER, false, DriverReserved, 9},
    {"far door free, driver seat reserved", MODEL_CAR, 11, 4, SEL_DRIVER, false, DriverReserved, 9},
    {"locked driver", MODEL_CAR, 15, 1, SEL_DRIVER, false, Locked, 50},
    {"a taken door is found before the lock", MODEL_CAR, 15, 1, SEL_DRIVER, false, LockedDoor0Reserved, 8},
    {"model 167 driver", 167, 15, 1, SEL_DRIVER, false, nullptr, 0, 0, NO_SEAT, 7000},
    {"model 167 direct driver", 167, 0, 255, SEL_DRIVER, false, nullptr, 0, 0, NO_SEAT, 2000},
    // Vehicles with doors, passenger seats.
    {"client's direct passenger", MODEL_CAR, 2, 255, SEL_PASSENGER, false, nullptr, 5},
    {"forced direct passenger seat 0", MODEL_CAR, 1, 255, SEL_PASSENGER, true, nullptr, 0, 2, 0, 2000},
    {"forced direct passenger seat 1", MODEL_CAR, 2, 255, SEL_PASSENGER, true, nullptr, 0, 1, 1, 2000},
    {"forced direct passenger seat 2", MODEL_CAR, 3, 255, SEL_PASSENGER, true, nullptr, 0, 3, 2, 2000},
    {"forced code a 1 without the direct code b", MODEL_CAR, 1, 254, SEL_PASSENGER, true, nullptr, 5},
    {"passenger seat 0", MODEL_CAR, 11, 4, SEL_PASSENGER, false, nullptr, 0, 2, 0, 4000},
    {"passenger seat 1", MODEL_CAR, 16, 2, SEL_PASSENGER, false, nullptr, 0, 1, 1, 4000},
    {"passenger seat 2", MODEL_CAR, 12, 8, SEL_PASSENGER, false, nullptr, 0, 3, 2, 4000},
    {"rear door of model 143", 143, 16, 2, SEL_PASSENGER, false, nullptr, 0, 1, 1, 6000},
    {"rear door of model 144", 144, 16, 2, SEL_PASSENGER, false, nullptr, 0, 1, 1, 4000},
    {"door 3 of model 212", 212, 12, 8, SEL_PASSENGER, false, nullptr, 0, 3, 2, 6000},
    {"door 2 of model 143", 143, 11, 4, SEL_PASSENGER, false, nullptr, 0, 2, 0, 4000},
    {"model 167 passenger", 167, 16, 2, SEL_PASSENGER, false, nullptr, 0, 1, 1, 7000},
    {"passenger code b does not fit 11", MODEL_CAR, 11, 7, SEL_PASSENGER, false, nullptr, 6},
    {"passenger code b does not fit 16", MODEL_CAR, 16, 4, SEL_PASSENGER, false, nullptr, 6},
    {"passenger code b does not fit 12", MODEL_CAR, 12, 2, SEL_PASSENGER, false, nullptr, 6},
    {"unknown passenger code a", MODEL_CAR, 13, 4, SEL_PASSENGER, false, nullptr, 5},
    {"passenger door reserved", MODEL_CAR, 16, 2, SEL_PASSENGER, false, Door1Reserved, 10},
    {"passenger seat reserved", MODEL_CAR, 16, 2, SEL_PASSENGER, false, Seat1Reserved, 11},
    {"locked passenger", MODEL_CAR, 11, 4, SEL_PASSENGER, false, Locked, 50},
    // Vehicles without doors.
    {"open direct driver", MODEL_OPEN, 0, 255, SEL_DRIVER, false, nullptr, 0, 100, NO_SEAT, 2500},
    {"open driver 11", MODEL_OPEN, 11, 5, SEL_DRIVER, false, nullptr, 0, 100, NO_SEAT, 2500},
    {"open driver 15", MODEL_OPEN, 15, 5, SEL_DRIVER, false, nullptr, 0, 100, NO_SEAT, 2500},
    {"open driver 19", MODEL_OPEN, 19, 5, SEL_DRIVER, false, nullptr, 0, 100, NO_SEAT, 2500},
    {"open driver, direct code b with code a 1", MODEL_OPEN, 1, 255, SEL_DRIVER, false, nullptr, 13},
    {"open driver, code b 5 with code a 12", MODEL_OPEN, 12, 5, SEL_DRIVER, false, nullptr, 14},
    {"open driver, another code b", MODEL_OPEN, 0, 4, SEL_DRIVER, false, nullptr, 13},
    {"open forced direct passenger", MODEL_OPEN, 1, 255, SEL_PASSENGER, true, nullptr, 0, 100, 0, 2500},
    {"open client's direct passenger", MODEL_OPEN, 1, 255, SEL_PASSENGER, false, nullptr, 16},
    {"open passenger 12", MODEL_OPEN, 12, 10, SEL_PASSENGER, false, nullptr, 0, 100, 0, 2500},
    {"open passenger 16", MODEL_OPEN, 16, 10, SEL_PASSENGER, false, nullptr, 0, 100, 0, 2500},
    {"open passenger, code b 10 with code a 11", MODEL_OPEN, 11, 10, SEL_PASSENGER, false, nullptr, 17},
    {"open passenger, another code b", MODEL_OPEN, 12, 3, SEL_PASSENGER, false, nullptr, 16},
    {"open, selector neither seat", MODEL_OPEN, 0, 255, 0, false, nullptr, 12},
    {"open driver seat reserved", MODEL_OPEN, 0, 255, SEL_DRIVER, false, DriverReserved, 15},
    {"open seat 0 reserved", MODEL_OPEN, 12, 10, SEL_PASSENGER, false, Seat0Reserved, 18},
    {"open vehicles ignore the lock", MODEL_OPEN, 0, 255, SEL_DRIVER, false, Locked, 0, 100, NO_SEAT, 2500},
    // Vehicles with the driver's seat only.
    {"driver only", MODEL_DRIVER_ONLY, 0, 0, 0, false, nullptr, 0, 100, NO_SEAT, 2000},
    {"driver only, driver selector", MODEL_DRIVER_ONLY, 0, 0, SEL_DRIVER, false, nullptr, 19},
    {"driver only, code a", MODEL_DRIVER_ONLY, 1, 0, 0, false, nullptr, 19},
    {"driver only, code b", MODEL_DRIVER_ONLY, 0, 255, 0, false, nullptr, 19},
    {"driver only, seat reserved", MODEL_DRIVER_ONLY, 0, 0, 0, false, DriverReserved, 20},
    {"driver only ignores the lock", MODEL_DRIVER_ONLY, 0, 0, 0, false, Locked, 0, 100, NO_SEAT, 2000},
};

using EntryRequest = EntryFixture;

TEST_F(EntryRequest, EachCombinationGivesItsCodeOrItsReservation)
{
    for (const RequestCase& c : kRequestCases)
    {
        SCOPED_TRACE(c.szName);
        CPlayer* pPlayer = Spawned(0, "Alpha");
        CVehicle* pVehicle = MakeVehicle(c.wModel);
        ASSERT_TRUE(pPlayer && pVehicle);
        if (c.fnSetup)
            c.fnSetup(pVehicle);
        ASSERT_EQ(Request(pPlayer, pVehicle, c.byCodeA, c.byCodeB, c.bySelector, c.bForced), c.byExpected);
        if (c.byExpected != VEHICLE_ENTER_ACCEPTED)
        {
            EXPECT_EQ(pPlayer->GetInVehicleStatus(), IN_VEHICLE_NONE);
            EXPECT_EQ(pPlayer->GetVehicleId(), 0);
            EXPECT_TRUE(m_Host.Calls("request").empty()) << "refused before the plugins hear of it";
        }
        else
        {
            EXPECT_EQ(pPlayer->GetInVehicleStatus(), IN_VEHICLE_ENTERING);
            EXPECT_EQ(pPlayer->GetVehicleId(), pVehicle->GetId());
            EXPECT_EQ(pPlayer->GetOccupiedVehicleId(), 0);
            EXPECT_EQ(pPlayer->GetEntryDoor(), c.byDoor);
            EXPECT_EQ(pPlayer->GetSeat(), c.bySeat);
            EXPECT_EQ(pPlayer->GetEntryDeadline(), Now() + c.dwTime);
            if (c.byDoor < VEHICLE_DOORS)
            {
                EXPECT_EQ(pVehicle->GetDoorState(c.byDoor), DOOR_RESERVED);
                EXPECT_EQ(pVehicle->GetDoorPlayer(c.byDoor), 0);
            }
            if (c.bySeat == NO_SEAT)
            {
                EXPECT_EQ(pVehicle->GetDriverSlot(), 0);
                EXPECT_EQ(pVehicle->GetDriverState(), SEAT_RESERVED);
            }
            else
            {
                EXPECT_EQ(pVehicle->GetPassengerSlot(c.bySeat), 0);
                EXPECT_EQ(pVehicle->GetSeatState(c.bySeat), SEAT_RESERVED);
            }
            // The plugins number the driver's seat 0 and passenger seat n as n + 1.
            i32 nNoticeSeat = c.bySeat == NO_SEAT ? 0 : c.bySeat + 1;
            EXPECT_EQ(m_Host.Calls("request"), std::vector<std::string>{"request 0 " + std::to_string(pVehicle->GetId()) +
                                                                        " " + std::to_string(nNoticeSeat)});
        }
        Pool().Delete(0, DISCONNECT_QUIT);
        Vehicles().Delete(pVehicle->GetId());
        m_Host.m_Calls.clear();
    }
}

TEST(EntryTime, FollowsTheDoorTheSeatAndTheModel)
{
    struct TimeCase
    {
        i32 nModel;
        i32 nDoor;
        bool bDriver;
        bool bDirect;
        u32 dwExpected;
    };
    const TimeCase cases[] = {
        {130, 0, true, true, 2000},   {167, 0, true, true, 2000},   {167, 0, true, false, 7000},
        {167, 1, false, false, 7000}, {130, 2, true, false, 5000},  {130, 0, true, false, 4000},
        {143, 1, false, false, 6000}, {146, 3, false, false, 6000}, {212, 1, false, false, 6000},
        {143, 2, false, false, 4000}, {144, 1, false, false, 4000}, {143, 1, true, false, 4000},
        {143, 1, false, true, 2000},
    };
    for (const TimeCase& c : cases)
        EXPECT_EQ(GetVehicleEntryTime(c.nModel, c.nDoor, c.bDriver, c.bDirect), c.dwExpected)
            << "model " << c.nModel << " door " << c.nDoor << " driver " << c.bDriver << " direct " << c.bDirect;
}

TEST_F(EntryRequest, RefusesAPlayerNotSpawnedAMissingVehicleAndADeletedOne)
{
    CPlayer* pPlayer = Spawned(0, "Alpha");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR);
    pPlayer->ClearSpawned();
    EXPECT_EQ(Request(pPlayer, pVehicle, 15, 1, SEL_DRIVER), VEHICLE_ENTER_NOT_SPAWNED);
    pPlayer->SetSpawned();
    EXPECT_EQ(pPlayer->RequestEnterVehicle(999, 15, 1, SEL_DRIVER, 0), VEHICLE_ENTER_NO_VEHICLE);
    EXPECT_EQ(pPlayer->RequestEnterVehicle(0, 15, 1, SEL_DRIVER, 0), VEHICLE_ENTER_NO_VEHICLE);
    {
        // Held by someone while deleted: still in the pool, but refused like a missing one.
        CEntityLock hold(pVehicle);
        Vehicles().Delete(pVehicle->GetId());
        EXPECT_EQ(Request(pPlayer, pVehicle, 15, 1, SEL_DRIVER), VEHICLE_ENTER_NO_VEHICLE);
        EXPECT_EQ(pVehicle->GetDriverState(), SEAT_FREE);
    }
    EXPECT_EQ(pPlayer->GetInVehicleStatus(), IN_VEHICLE_NONE);
    EXPECT_TRUE(m_Host.Calls("request").empty());
}

TEST_F(EntryRequest, APlayerMarkedForDeletionGets80)
{
    CPlayer* pPlayer = Spawned(0, "Alpha");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR);
    CEntityLock hold(pPlayer);
    Pool().Delete(0, DISCONNECT_QUIT);
    EXPECT_EQ(Request(pPlayer, pVehicle, 15, 1, SEL_DRIVER), VEHICLE_ENTER_PLAYER_MARKED);
    EXPECT_EQ(pVehicle->GetDriverState(), SEAT_FREE);
}

TEST_F(EntryRequest, AnAcceptedRequestHoldsOnFootSyncForTwoSeconds)
{
    CPlayer* pPlayer = Spawned(0, "Alpha");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR);
    ASSERT_EQ(Request(pPlayer, pVehicle, 15, 1, SEL_DRIVER), VEHICLE_ENTER_ACCEPTED);
    EXPECT_TRUE(pPlayer->IsEnteringHold());
    EXPECT_EQ(pPlayer->GetEnteringHoldEnd(), Now() + 2000);
    EXPECT_TRUE(Streamer().IsVehicleStreamedIn(pPlayer, pVehicle->GetId()));
}

TEST_F(EntryRequest, AVehicleFarAwayIsStreamedInForTheEnteringPlayer)
{
    CPlayer* pPlayer = Spawned(0, "Alpha");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR, CVector(1500.0f, 1500.0f, 3.0f));
    ASSERT_FALSE(Streamer().IsVehicleStreamedIn(pPlayer, pVehicle->GetId()));
    ASSERT_EQ(Request(pPlayer, pVehicle, 0, 255, SEL_DRIVER), VEHICLE_ENTER_ACCEPTED);
    EXPECT_TRUE(Streamer().IsVehicleStreamedIn(pPlayer, pVehicle->GetId()));
}

TEST_F(EntryRequest, ASecondPlayerFindsTheFirstOnesReservation)
{
    CPlayer* pFirst = Spawned(0, "Alpha");
    CPlayer* pSecond = Spawned(1, "Bravo");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR);
    ASSERT_EQ(Request(pFirst, pVehicle, 15, 1, SEL_DRIVER), VEHICLE_ENTER_ACCEPTED);
    EXPECT_EQ(Request(pSecond, pVehicle, 15, 1, SEL_DRIVER), VEHICLE_ENTER_DOORS_DRIVER_DOOR_TAKEN);
    EXPECT_EQ(Request(pSecond, pVehicle, 11, 4, SEL_DRIVER), VEHICLE_ENTER_DOORS_DRIVER_TAKEN);
    EXPECT_EQ(Request(pSecond, pVehicle, 11, 4, SEL_PASSENGER), VEHICLE_ENTER_ACCEPTED);
    // The first player's bytes are untouched by the refusals.
    EXPECT_EQ(pVehicle->GetDriverSlot(), 0);
    EXPECT_EQ(pVehicle->GetDoorPlayer(0), 0);
    EXPECT_EQ(pVehicle->GetPassengerSlot(0), 1);
    EXPECT_EQ(pVehicle->GetDoorPlayer(2), 1);
}

TEST_F(EntryRequest, ANewRequestFirstLeavesTheVehicleThePlayerIsIn)
{
    CPlayer* pPlayer = Spawned(0, "Alpha");
    CVehicle* pFirst = MakeVehicle(MODEL_CAR);
    CVehicle* pSecond = MakeVehicle(MODEL_CAR);
    ASSERT_EQ(Request(pPlayer, pFirst, 15, 1, SEL_DRIVER), VEHICLE_ENTER_ACCEPTED);
    ASSERT_TRUE(pPlayer->CompleteDriverEntry(pFirst));
    m_Host.m_Calls.clear();
    // Even a refused request leaves the vehicle first.
    EXPECT_EQ(Request(pPlayer, pSecond, 20, 1, SEL_DRIVER), VEHICLE_ENTER_DOORS_BAD_DRIVER_CODE);
    EXPECT_EQ(m_Host.Calls("exit"), std::vector<std::string>{"exit 0 1"});
    EXPECT_EQ(pFirst->GetDriverState(), SEAT_FREE);
    EXPECT_EQ(pPlayer->GetOccupiedVehicleId(), 0);
    EXPECT_EQ(pPlayer->GetInVehicleStatus(), IN_VEHICLE_NONE);
}

TEST_F(EntryRequest, APluginsRefusalLeavesNoReservationAndNoExitNotice)
{
    CPlayer* pPlayer = Spawned(0, "Alpha");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR);
    m_Host.m_bAllowEntry = false;
    EXPECT_EQ(Request(pPlayer, pVehicle, 16, 2, SEL_PASSENGER), VEHICLE_ENTER_REFUSED_BY_PLUGIN);
    EXPECT_EQ(m_Host.Calls("request"), std::vector<std::string>{"request 0 1 2"});
    EXPECT_TRUE(m_Host.Calls("exit").empty());
    EXPECT_TRUE(m_Host.m_Broadcasts.empty());
    EXPECT_EQ(pPlayer->GetInVehicleStatus(), IN_VEHICLE_NONE);
    EXPECT_EQ(pPlayer->GetSeat(), NO_SEAT);
    EXPECT_FALSE(pPlayer->IsEnteringHold());
    EXPECT_EQ(pVehicle->GetDoorState(1), DOOR_FREE);
    EXPECT_EQ(pVehicle->GetSeatState(1), SEAT_FREE);
    EXPECT_EQ(pVehicle->GetPassengerSlot(1), VEHICLE_NO_SLOT);
}

TEST_F(EntryRequest, AVehicleDeletedDuringTheVetoRefusesTheEntry)
{
    CPlayer* pPlayer = Spawned(0, "Alpha");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR);
    m_Host.m_fnOnRequest = [this](CPlayer*, CVehicle* v) { Vehicles().Delete(v->GetId()); };
    EXPECT_EQ(Request(pPlayer, pVehicle, 15, 1, SEL_DRIVER), VEHICLE_ENTER_REFUSED_BY_PLUGIN);
    EXPECT_EQ(Vehicles().Get(1), nullptr);
    EXPECT_EQ(pPlayer->GetInVehicleStatus(), IN_VEHICLE_NONE);
    EXPECT_EQ(pPlayer->GetVehicleId(), 0);
    EXPECT_FALSE(pPlayer->IsEnteringHold());
}

TEST_F(EntryRequest, APlayerDeletedDuringTheVetoStopsTheRequest)
{
    CPlayer* pPlayer = Spawned(0, "Alpha");
    CVehicle* pVehicle = MakeVehicle(MODEL_CAR);
    m_Host.m_fnOnRequest = [this](CPlayer* p, CVehicle*) { Pool().Delete(p->GetSlot(), DISCONNECT_KICKED); };
    {
        CEntityLock hold(pPlayer); // as the handler holds the sender
        EXPECT_EQ(Request(pPlayer, pVehicle, 15, 1, SEL_DRIVER), VEHICLE_ENTER_PLAYER_MARKED);
    }
    EXPECT_EQ(Pool().Get(0), nullptr);
    EXPECT_EQ(pVehicle->GetDriverState(), SEAT_FREE);
    EXPECT_EQ(pVehicle->GetDoorState(0), DOOR_FREE);
}

TEST_F(EntryRequest, APlayerDeletedByTheExitNoticeOfItsOldVehicleStopsTheRequest)
{
    CPlayer* pPlayer = Spawned(0, "Alpha");
    CVehicle* pFirst = MakeVehicle(MODEL_CAR);
    CVehicle* pSecond = MakeVehicle(MODEL_CAR);
    ASSERT_EQ(Request(pPlayer, pFirst, 15, 1, SEL_DRIVER), VEHICLE_ENTER_ACCEPTED);
    ASSERT_TRUE(pPlayer->CompleteDriverEntry(pFirst));
    m_Host.m_fnOnExit = [this](CPlayer* p, CVehicle*) { Pool().Delete(p->GetSlot(), DISCONNECT_KICKED); };
    m_Host.m_Calls.clear();
    {
        CEntityLock hold(pPlayer);
        EXPECT_EQ(Request(pPlayer, pSecond, 15, 1, SEL_DRIVER), VEHICLE_ENTER_PLAYER_MARKED);
    }
    EXPECT_TRUE(m_Host.Calls("request").empty());
    EXPECT_EQ(pSecond->GetDriverState(), SEAT_FREE);
}
} // namespace
