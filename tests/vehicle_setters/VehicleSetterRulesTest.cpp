// The setters' own rules: the radio's clamp and its audience, the damage bits and their grace, the
// relative speeds, moving a vehicle with its occupants, its world, and a plugin deleting the vehicle
// inside a notice.
#include "VehicleSetterFixture.h"

#include "refcounter/EntityLock.h"

#include <cmath>

namespace
{
using VehicleSetterRules = VehicleSetterFixture;

constexpr f32 HALF_PI = 1.5707963f;

/// The index of the first message of the id, or the list's size.
size_t IndexOf(const ReceivedList& list, i32 nId)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].nId == nId)
            return i;
    return list.size();
}

TEST_F(VehicleSetterRules, TheRadioIsClampedTo30AndReachesEveryOccupantWhereverItIs)
{
    CVehicle* v = Vehicle();
    // The far player rides too: occupants hear the radio whether or not they stream the vehicle.
    v->SetDriver((u8)NEAR, SEAT_OCCUPIED);
    v->SetSeat(7, SEAT_OCCUPIED, (u8)FAR);
    v->SetSeat(0, SEAT_OCCUPIED, 42); // a slot without a player
    v->SetRadio(2, nullptr);
    Collect();
    ASSERT_EQ(v->GetRadio(), 2);

    struct RadioCase
    {
        u8 byAsked;
        u8 byStored;
        bool bSent;
    };
    const RadioCase cases[] = {{45, 30, true}, {45, 30, false}, {30, 30, false}, {255, 30, false},
                               {0, 0, true},   {31, 30, true},  {9, 9, true}};
    for (const RadioCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.byAsked) + " asked");
        v->SetRadio(c.byAsked, nullptr);
        EXPECT_EQ(v->GetRadio(), c.byStored);
        std::vector<ReceivedList> got = Collect();
        ExpectedList expected;
        if (c.bSent)
            expected.push_back({250, Bytes({0, 1, c.byStored, 0x00})});
        ExpectReceived(got[NEAR], expected, "driver");
        ExpectReceived(got[FAR], expected, "passenger in seat 7");
        ExpectReceived(got[VIEWER], {}, "viewer, not inside");
    }
}

TEST_F(VehicleSetterRules, TheRadioLockIsSentOnlyWhenItChanges)
{
    CVehicle* v = Vehicle();
    v->SetSeat(3, SEAT_OCCUPIED, (u8)VIEWER);
    v->SetRadio(8, nullptr);
    Collect();
    const struct
    {
        bool bLocked;
        ExpectedList expected;
    } steps[] = {{true, {{250, Bytes({0, 1, 8, 0x80})}}},
                 {true, {}},
                 {false, {{250, Bytes({0, 1, 8, 0x00})}}},
                 {false, {}}};
    for (const auto& step : steps)
    {
        v->SetRadioLocked(step.bLocked);
        EXPECT_EQ(v->IsRadioLocked(), step.bLocked);
        std::vector<ReceivedList> got = Collect();
        ExpectReceived(got[VIEWER], step.expected, "passenger");
        ExpectReceived(got[NEAR], {}, "near player, not inside");
    }
}

// Part p is bits 2p and 2p+1, tyre t bits 22+2t and 23+2t; the shift is taken modulo 32 and only the
// low two bits of the state count.
TEST_F(VehicleSetterRules, PartAndTyreStatesLandInTheirTwoBits)
{
    struct DamageCase
    {
        const char* szName;
        bool bTyre;
        u32 nIndex;
        i32 nState;
        u32 dwBefore;
        u32 dwAfter;
    };
    const DamageCase cases[] = {
        {"part 0", false, 0, 3, 0, 0x00000003},
        {"part 15", false, 15, 2, 0, 0x80000000},
        {"part 16 wraps to part 0", false, 16, 1, 0, 0x00000001},
        {"only the low two bits of the state", false, 2, 7, 0, 0x00000030},
        {"a negative state", false, 1, -1, 0, 0x0000000C},
        {"the other bits stay", false, 1, 0, 0xFFFFFFFF, 0xFFFFFFF3},
        {"tyre 0", true, 0, 1, 0, 0x00400000},
        {"tyre 4", true, 4, 3, 0, 0xC0000000},
        {"tyre 5 wraps to bit 0", true, 5, 2, 0, 0x00000002},
        {"tyre cleared", true, 1, 0, 0xFFFFFFFF, 0xFCFFFFFF},
    };
    CVehicle* v = Vehicle();
    for (const DamageCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        v->SetDamageData(c.dwBefore);
        if (c.bTyre)
            v->SetTyreStatus(c.nIndex, c.nState);
        else
            v->SetPartStatus(c.nIndex, c.nState);
        EXPECT_EQ(v->GetDamageData(), c.dwAfter);
        EXPECT_EQ(c.bTyre ? v->GetTyreStatus(c.nIndex) : v->GetPartStatus(c.nIndex), (u32)c.nState & 3u);
    }
}

// The grace keeps the source's own report from undoing a change: it starts with every change made
// here, and not when the damage bits were set to what they already were.
TEST_F(VehicleSetterRules, TheDamageGraceStartsWithEveryChangeButTheSameBits)
{
    CVehicle* v = Vehicle();
    m_Host.m_dwTick = 50000;
    v->SetDamageData(0x10);
    EXPECT_EQ(v->GetDamageGraceEnd(), 52000u);
    m_Host.m_dwTick = 60000;
    v->SetDamageData(0x10);
    EXPECT_EQ(v->GetDamageGraceEnd(), 52000u) << "the same bits start no grace";
    v->SetPartStatus(2, 1); // already 1: still a change made here
    EXPECT_EQ(v->GetDamageData(), 0x10u);
    EXPECT_EQ(v->GetDamageGraceEnd(), 62000u);
    m_Host.m_dwTick = 0xFFFFFF00u;
    v->SetTyreStatus(0, 0);
    EXPECT_EQ(v->GetDamageGraceEnd(), 0xFFFFFF00u + 2000u) << "wraps as the tick does";
}

// The addition is turned by the vehicle's rotation: a quarter turn about z makes x into y.
TEST_F(VehicleSetterRules, RelativeAdditionsAreTurnedByTheRotation)
{
    CVehicle* v = Vehicle();
    v->SetRotationEuler(HALF_PI);
    v->SetSpeed(0.0f, 0.0f, 1.0f, false);
    v->AddRelSpeed(1.0f, 0.0f, 0.0f, true);
    EXPECT_NEAR(v->GetSpeed()->x, 0.0f, 1e-6);
    EXPECT_NEAR(v->GetSpeed()->y, 1.0f, 1e-6);
    EXPECT_NEAR(v->GetSpeed()->z, 1.0f, 1e-6);
    v->AddRelTurnSpeed(0.0f, 2.0f, 0.0f, false);
    EXPECT_NEAR(v->GetTurnSpeed()->x, -2.0f, 1e-6);
    EXPECT_NEAR(v->GetTurnSpeed()->y, 0.0f, 1e-6);
    EXPECT_NEAR(v->GetTurnSpeed()->z, 0.0f, 1e-6);
}

// Each occupant is put on foot where it stands (185 at its own position) before the viewers learn
// the new position; without removeOccupants nobody is told anything of its own.
TEST_F(VehicleSetterRules, MovingWithRemoveOccupantsPutsEachOnFootFirst)
{
    CVehicle* v = Vehicle();
    v->SetDriver((u8)NEAR, SEAT_OCCUPIED);
    v->SetSeat(5, SEAT_OCCUPIED, (u8)FAR);
    const ExpectedMessage moved = {235, Bytes({0, 1, 0x41, 0x20, 0, 0, 0x43, 0x48, 0, 0, 0x42, 0xC8, 0, 0})};

    v->SetPosition(100.0f, 200.0f, 10.0f, false, true);
    std::vector<ReceivedList> got = Collect();
    ExpectReceived(got[NEAR], {moved}, "driver, kept inside");
    ExpectReceived(got[FAR], {}, "passenger, kept inside");

    v->SetPosition(100.0f, 200.0f, 10.0f, true, true);
    got = Collect();
    const ExpectedMessage nearOnFoot = {185, Bytes({0x40, 0x40, 0, 0, 0x41, 0x20, 0, 0, 0x41, 0x40, 0, 0})};
    const ExpectedMessage farOnFoot = {185, Bytes({0x40, 0x40, 0, 0, 0x44, 0xED, 0x80, 0, 0x44, 0xBB, 0x80, 0})};
    // Putting a player on foot refreshes what it streams; only the order of 185 and 235 matters here.
    const size_t nNearOnFoot = IndexOf(got[NEAR], 185);
    ASSERT_LT(nNearOnFoot, got[NEAR].size());
    EXPECT_EQ(got[NEAR][nNearOnFoot].payload, nearOnFoot.payload);
    EXPECT_LT(nNearOnFoot, IndexOf(got[NEAR], 235)) << "the viewers hear of the move last";
    ASSERT_LT(IndexOf(got[FAR], 185), got[FAR].size());
    EXPECT_EQ(got[FAR][IndexOf(got[FAR], 185)].payload, farOnFoot.payload);
    EXPECT_EQ(IndexOf(got[FAR], 235), got[FAR].size()) << "the far passenger does not stream it";
    EXPECT_EQ(got[VIEWER].back().nId, 235);
    EXPECT_EQ(VehicleNotices(), (std::vector<std::string>{"vehicle 1 2", "vehicle 1 2"}));
}

TEST_F(VehicleSetterRules, AnotherWorldStreamsTheVehicleOutAndTheSameWorldDoesNothing)
{
    CVehicle* v = Vehicle();
    v->SetWorld(1);
    std::vector<ReceivedList> got = Collect();
    ExpectReceived(got[VIEWER], {}, "viewer, same world");
    v->SetWorld(0); // no minimum
    EXPECT_EQ(v->GetWorld(), 0);
    got = Collect();
    ExpectReceived(got[VIEWER], {{234, Bytes({0, 1})}}, "viewer");
    ExpectReceived(got[NEAR], {{234, Bytes({0, 1})}}, "near player");
    EXPECT_FALSE(Streamer().IsVehicleStreamedIn(Player(VIEWER), 1));
    v->SetWorld(1);
    got = Collect();
    ASSERT_FALSE(got[VIEWER].empty());
    EXPECT_EQ(got[VIEWER].front().nId, 233) << "back in the viewers' world";
}

// A plugin deleting the vehicle inside the notice of a setter: the setter ends with the vehicle gone
// and nothing touches it afterwards (the sanitizer build catches a use after its destruction).
TEST_F(VehicleSetterRules, DeletingTheVehicleInsideANoticeEndsTheSetter)
{
    const std::function<void(CVehicle*)> acts[] = {
        [](CVehicle* v) { v->SetPosition(20.0f, 20.0f, 3.0f, true, true); },
        [](CVehicle* v) { v->SetRotationEuler(1.0f); },
        [](CVehicle* v) { v->SetHealth(10.0f, true); },
        [](CVehicle* v) { v->SetColours(1, 1); },
    };
    for (const auto& fnAct : acts)
    {
        ASSERT_EQ(Vehicles().Create(MODEL, 1, 11.0f, 11.0f, 3.0f, 0.0f, 4, 5), 2);
        CVehicle* v = Vehicles().Get(2);
        v->SetDriver((u8)NEAR, SEAT_OCCUPIED);
        m_Host.m_fnOnVehicleUpdate = [this](CVehicle* pVehicle) { Vehicles().Delete(pVehicle->GetId()); };
        fnAct(v);
        m_Host.m_fnOnVehicleUpdate = nullptr;
        EXPECT_EQ(Vehicles().Get(2), nullptr);
        EXPECT_EQ(VehicleNotices().size(), 1u);
        m_Host.m_Calls.clear();
    }
    Collect();
}
// A client's radio change counts only from the vehicle's sync source while it is inside, and its own
// client is not told back; a passenger that does not sync the vehicle changes nothing.
TEST_F(VehicleSetterRules, OnlyTheSyncingOccupantChangesTheRadioAndIsNotToldBack)
{
    CVehicle* v = Vehicle();
    CPlayer* pDriver = Player(NEAR);
    CPlayer* pPassenger = Player(VIEWER);
    ASSERT_TRUE(Seat(pDriver, v, 0));
    ASSERT_TRUE(Seat(pPassenger, v, 1));
    ASSERT_EQ(v->GetSyncSource(), NEAR);
    v->SetRadio(2, nullptr);
    Collect();

    v->SetRadio(5, pPassenger);
    EXPECT_EQ(v->GetRadio(), 2) << "a passenger that is not the sync source";
    std::vector<ReceivedList> got = Collect();
    ExpectReceived(got[NEAR], {}, "driver");
    ExpectReceived(got[VIEWER], {}, "passenger");

    v->SetRadio(40, pDriver);
    EXPECT_EQ(v->GetRadio(), 30);
    got = Collect();
    ExpectReceived(got[NEAR], {}, "driver, who changed it");
    ExpectReceived(got[VIEWER], {{250, Bytes({0, 1, 30, 0x00})}}, "passenger");

    // The far player is the sync source of nothing it is in.
    v->SetRadio(7, Player(FAR));
    EXPECT_EQ(v->GetRadio(), 30);
}
// Each seated occupant leaves with its exit notice; a plugin deleting the vehicle in the first notice
// ends the move there: the other occupant is left to the vehicle's destruction and no viewer hears
// of the move.
TEST_F(VehicleSetterRules, DeletingTheVehicleInsideAnExitNoticeEndsTheMove)
{
    CVehicle* v = Vehicle();
    ASSERT_TRUE(Seat(Player(NEAR), v, 0));
    ASSERT_TRUE(Seat(Player(VIEWER), v, 2));
    Collect();
    m_Host.m_Calls.clear();
    m_Host.m_fnOnExit = [this](CVehicle* pVehicle) { Vehicles().Delete(pVehicle->GetId()); };
    v->SetPosition(100.0f, 200.0f, 10.0f, true, true);
    m_Host.m_fnOnExit = nullptr;
    EXPECT_EQ(Vehicles().Get(1), nullptr);
    const std::vector<std::string> exits = m_Host.Calls("exit ");
    ASSERT_FALSE(exits.empty());
    EXPECT_EQ(exits.front(), "exit 1 1") << "the driver first";
    EXPECT_TRUE(VehicleNotices().empty());
    std::vector<ReceivedList> got = Collect();
    for (int i = 0; i < PLAYERS; ++i)
        for (const NetMessage& message : got[i])
            EXPECT_NE(message.nId, 235) << "player " << i;
    EXPECT_EQ(Player(VIEWER)->GetVehicleId(), 0);
    EXPECT_EQ(Player(NEAR)->GetVehicleId(), 0);
}

// A move without broadcast leaves the occupants inside; with removeOccupants and broadcast each one
// leaves with its exit notice, the driver first.
TEST_F(VehicleSetterRules, MovedOccupantsAreOutOfTheVehicle)
{
    CVehicle* v = Vehicle();
    ASSERT_TRUE(Seat(Player(NEAR), v, 0));
    ASSERT_TRUE(Seat(Player(FAR), v, 1));
    m_Host.m_Calls.clear();
    v->SetPosition(50.0f, 50.0f, 3.0f, true, false);
    EXPECT_EQ(v->GetDriverSlot(), NEAR) << "without broadcast only the position is stored";
    EXPECT_TRUE(m_Host.Calls("exit ").empty());
    v->SetPosition(50.0f, 50.0f, 3.0f, true, true);
    EXPECT_EQ(m_Host.Calls("exit "), (std::vector<std::string>{"exit 1 1", "exit 2 1"}));
    EXPECT_EQ(v->GetDriverSlot(), VEHICLE_NO_SLOT);
    EXPECT_EQ(v->GetPassengerSlot(0), VEHICLE_NO_SLOT);
    EXPECT_EQ(Player(NEAR)->GetVehicleId(), 0);
    EXPECT_EQ(Player(FAR)->GetVehicleId(), 0);
}
} // namespace
