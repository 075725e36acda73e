// Each vehicle setter as the clients receive it: the bytes, sent to exactly the players that stream
// the vehicle (never the far player), and the update notice it raises; or that nothing goes out.
#include "VehicleSetterFixture.h"

#include "refcounter/EntityLock.h"

#include <cmath>

namespace
{
// One step of a table-driven test: fnAct runs on the vehicle, then the messages and notices that
// followed are compared. Empty lists are expectations too, namely that nothing goes out.
struct SetterCase
{
    const char* szName;
    std::function<void(CVehicle*)> fnAct;
    ExpectedList streamed; // what each of the two players streaming the vehicle receives
    std::vector<std::string> notices;
};

// (100, 200, 10) and the identity rotation as their reversed blocks.
const std::initializer_list<int> POSITION_BLOCK = {0x41, 0x20, 0, 0, 0x43, 0x48, 0, 0, 0x42, 0xC8, 0, 0};
// Floats go out high byte first and the last component first: z 10 is 0x41200000, y 200 is
// 0x43480000 and x 100 is 0x42C80000. In the rotation w leads, so the identity opens with 1.0 as
// 0x3F800000 and twelve zero bytes follow for z, y and x.
const std::initializer_list<int> IDENTITY_BLOCK = {0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Puts the id of the fixture's one vehicle, 1 as two bytes with the high byte first, in front of
// the given payload. The list holds ints so that the tables can be written without casts.
std::vector<u8> WithId(std::initializer_list<int> tail)
{
    std::vector<u8> bytes = {0, 1};
    for (int n : tail)
        bytes.push_back((u8)n);
    return bytes;
}

using VehicleSetterMessages = VehicleSetterFixture;

// The cases run in order on one vehicle: the option bits build on each other.
TEST_F(VehicleSetterMessages, EachSetterReachesTheStreamingPlayersWithItsBytes)
{
    // Message 246 carries the option bits and then the flag byte, so the option rows need the 7
    // that the flag byte row stored. Option 1 gives 0x02, option 2 adds 0x01, option 4 adds 0x04
    // and option 5 adds 0x08, which makes 0x0F; turning option 1 off leaves 0x0D. Moving or
    // removing a row changes the bytes of those after it. Colours and the flag byte are sent again
    // even when unchanged, while an option is sent just when it changes.
    const SetterCase cases[] = {
        {"position", [](CVehicle* v) { v->SetPosition(100.0f, 200.0f, 10.0f, false, true); },
         {{235, WithId(POSITION_BLOCK)}}, {"vehicle 1 2"}},
        {"position without broadcast", [](CVehicle* v) { v->SetPosition(101.0f, 200.0f, 10.0f, false, false); }, {},
         {}},
        {"rotation", [](CVehicle* v) { v->SetRotation(0.0f, 0.0f, 0.0f, 1.0f, true); },
         {{236, WithId(IDENTITY_BLOCK)}}, {"vehicle 1 6"}},
        {"rotation without broadcast", [](CVehicle* v) { v->SetRotation(0.0f, 0.0f, 1.0f, 0.0f, false); }, {}, {}},
        {"rotation from an angle always broadcasts", [](CVehicle* v) { v->SetRotationEuler(0.0f); },
         {{236, WithId(IDENTITY_BLOCK)}}, {"vehicle 1 6"}},
        {"health", [](CVehicle* v) { v->SetHealth(500.0f, true); }, {{244, WithId({0x43, 0xFA, 0, 0})}},
         {"vehicle 1 4"}},
        {"health without notice", [](CVehicle* v) { v->SetHealth(250.0f, false); }, {}, {}},
        {"colours", [](CVehicle* v) { v->SetColours(1, 3); }, {{237, WithId({1, 3})}}, {"vehicle 1 5"}},
        {"the same colours again", [](CVehicle* v) { v->SetColours(1, 3); }, {{237, WithId({1, 3})}},
         {"vehicle 1 5"}},
        {"flag byte", [](CVehicle* v) { v->SetFlagByte(7); }, {{246, WithId({0, 7})}}, {}},
        {"the same flag byte again", [](CVehicle* v) { v->SetFlagByte(7); }, {{246, WithId({0, 7})}}, {}},
        {"option 1", [](CVehicle* v) { v->SetOption1(true); }, {{246, WithId({0x02, 7})}}, {}},
        {"option 1 while on", [](CVehicle* v) { v->SetOption1(true); }, {}, {}},
        {"option 2", [](CVehicle* v) { v->SetOption2(true); }, {{246, WithId({0x03, 7})}}, {}},
        {"option 4", [](CVehicle* v) { v->SetOption4(true); }, {{246, WithId({0x07, 7})}}, {}},
        {"option 5", [](CVehicle* v) { v->SetOption5(true); }, {{246, WithId({0x0F, 7})}}, {}},
        {"option 1 off", [](CVehicle* v) { v->SetOption1(false); }, {{246, WithId({0x0D, 7})}}, {}},
        {"option 1 off while off", [](CVehicle* v) { v->SetOption1(false); }, {}, {}},
        {"option 0 sends nothing", [](CVehicle* v) { v->SetLocked(true); }, {}, {}},
        {"radio lock reaches occupants only: there are none", [](CVehicle* v) { v->SetRadioLocked(true); }, {}, {}},
        {"radio reaches occupants only", [](CVehicle* v) { v->SetRadio((u8)(v->GetRadio() == 3 ? 4 : 3), nullptr); },
         {}, {}},
        {"spawn point, idle timer", [](CVehicle* v) {
             // These values are stored on the vehicle without any message or notice; the clients
             // do not hear of them here.
             v->SetSpawnPosition(1.0f, 2.0f, 3.0f);
             v->SetSpawnRotation(CQuaternion(0.0f, 0.0f, 1.0f, 0.0f));
             v->SetIdleRespawnTimer(5000);
         }, {}, {}},
        // Without a sync source the speeds and the damage reach nobody.
        {"speeds without a sync source", [](CVehicle* v) {
             v->SetSpeed(1.0f, 2.0f, 3.0f, true);
             v->AddSpeed(1.0f, 0.0f, 0.0f, true);
             v->AddRelSpeed(1.0f, 0.0f, 0.0f, true);
             v->SetTurnSpeed(1.0f, 2.0f, 3.0f, true);
             v->AddTurnSpeed(1.0f, 0.0f, 0.0f, true);
             v->AddRelTurnSpeed(1.0f, 0.0f, 0.0f, true);
         }, {}, {}},
        {"damage without a sync source", [](CVehicle* v) {
             v->SetDamageData(0x12345678);
             v->SetPartStatus(1, 2);
             v->SetTyreStatus(0, 1);
         }, {}, {}},
    };
    for (const SetterCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        c.fnAct(Vehicle());
        // Takes what each client received for this case, indexed by player slot. Both streaming
        // players must get the same list, and the far player none, whatever the case expects.
        std::vector<ReceivedList> got = Collect();
        ExpectReceived(got[VIEWER], c.streamed, "viewer");
        ExpectReceived(got[NEAR], c.streamed, "near player");
        ExpectReceived(got[FAR], {}, "far player");
        EXPECT_EQ(VehicleNotices(), c.notices);
        // The host keeps adding to its calls, so without this the next case would also see the
        // notices of this one.
        m_Host.m_Calls.clear();
    }
}

// What the record holds after the setters above, including those that send nothing.
TEST_F(VehicleSetterMessages, TheRecordHoldsWhatWasSet)
{
    CVehicle* v = Vehicle();
    // Each coordinate is clamped on its own to the world's limits: 5000 becomes 1550, -3000
    // becomes -1950 and 30000 becomes 20000.
    v->SetPosition(5000.0f, -3000.0f, 30000.0f, false, false);
    EXPECT_TRUE(SameVector(*v->GetPosition(), CVector(1550.0f, -1950.0f, 20000.0f)));
    // The spawn point is limited too: x -5000 becomes -2350. NaN compares false with any limit, so
    // a plain range check does not catch it; it must end up as 0.
    v->SetSpawnPosition(-5000.0f, 0.0f, std::nanf(""));
    EXPECT_TRUE(SameVector(*v->GetSpawnPosition(), CVector(-2350.0f, 0.0f, 0.0f)));
    // Stored as given, not normalised.
    v->SetRotation(0.0f, 0.0f, 2.0f, 2.0f, false);
    EXPECT_EQ(v->GetRotation()->z, 2.0f);
    EXPECT_EQ(v->GetRotation()->w, 2.0f);
    v->SetSpawnRotation(CQuaternion(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(v->GetSpawnRotation()->x, 1.0f);
    v->SetHealth(250.0f, false);
    EXPECT_EQ(v->GetHealth(), 250.0f);
    // The last argument decides about the message, not about the storing: the speed set with false
    // is still the base of the addition, (1, 2, 3) + (1, 1, 1) = (2, 3, 4).
    v->SetSpeed(1.0f, 2.0f, 3.0f, false);
    v->AddSpeed(1.0f, 1.0f, 1.0f, true);
    EXPECT_TRUE(SameVector(*v->GetSpeed(), CVector(2.0f, 3.0f, 4.0f)));
    v->SetTurnSpeed(-1.0f, 0.0f, 0.5f, true);
    v->AddTurnSpeed(1.0f, 1.0f, 0.5f, false);
    EXPECT_TRUE(SameVector(*v->GetTurnSpeed(), CVector(0.0f, 1.0f, 1.0f)));
    v->SetIdleRespawnTimer(7000);
    EXPECT_EQ(v->GetIdleRespawnTimer(), 7000u);
    v->SetLocked(true);
    v->SetLocked(true); // stored every time
    EXPECT_TRUE(v->IsLocked());
    v->SetOption4(true);
    EXPECT_TRUE(v->GetOption4());
    // Each option has its own bit, so setting option 4 must not show up in the others. The vehicle
    // is locked at this point and the flags still hold nothing but option 4, so the lock is kept
    // outside them.
    EXPECT_FALSE(v->GetOption1() || v->GetOption2() || v->GetOption5());
    EXPECT_EQ(v->GetOptionFlags(), VEHICLE_OPTION_4_BIT);
}

// A vehicle marked for deletion ignores every setter and sends nothing, except the radio and its lock.
TEST_F(VehicleSetterMessages, AMarkedVehicleTakesOnlyTheRadio)
{
    CVehicle* v = Vehicle();
    // The radio reaches occupants alone, so the viewer is made the driver while the vehicle still
    // takes setters. The last part of the test needs someone to receive the radio messages.
    v->SetDriver((u8)VIEWER, SEAT_OCCUPIED);
    v->SetRadio(2, nullptr);
    Collect();
    // While the lock is held, Delete returns false and just marks the vehicle, which keeps v
    // usable for the rest of the test. The lock therefore has to be taken before the call.
    CEntityLock lock(v);
    ASSERT_FALSE(Vehicles().Delete(1));
    ASSERT_TRUE(v->IsMarkedForDelete());
    // A copy, because GetPosition returns a pointer; comparing through that pointer later would
    // compare the vehicle with itself.
    const CVector vecPosition = *v->GetPosition();
    // The values differ from those the vehicle has, such as world 7 against 1 and colour 9 against
    // 4, so a setter that got through would show in the getters below even if it sent nothing.
    v->SetPosition(100.0f, 100.0f, 10.0f, true, true);
    v->SetRotationEuler(1.0f);
    v->SetRotation(0.0f, 0.0f, 1.0f, 0.0f, true);
    v->SetSpawnPosition(100.0f, 100.0f, 10.0f);
    v->SetWorld(7);
    v->SetHealth(1.0f, true);
    v->SetColours(9, 9);
    v->SetFlagByte(9);
    v->SetOption1(true);
    v->SetOption5(true);
    v->SetLocked(true);
    v->SetDamageData(0xFFFF);
    v->SetPartStatus(0, 3);
    v->SetTyreStatus(0, 3);
    v->SetSpeed(1.0f, 1.0f, 1.0f, true);
    v->AddRelTurnSpeed(1.0f, 1.0f, 1.0f, true);
    v->SetIdleRespawnTimer(1);
    std::vector<ReceivedList> got = Collect();
    for (int i = 0; i < PLAYERS; ++i)
        ExpectReceived(got[i], {}, "a player, before the radio");
    EXPECT_TRUE(VehicleNotices().empty());
    EXPECT_TRUE(SameVector(*v->GetPosition(), vecPosition));
    EXPECT_EQ(v->GetWorld(), 1);
    EXPECT_EQ(v->GetHealth(), VEHICLE_FULL_HEALTH);
    EXPECT_EQ(v->GetColour1(), 4);
    EXPECT_EQ(v->GetFlagByte(), 0);
    EXPECT_EQ(v->GetOptionFlags(), 0);
    EXPECT_FALSE(v->IsLocked());
    EXPECT_EQ(v->GetDamageData(), 0u);
    EXPECT_EQ(v->GetDamageGraceEnd(), 0u);
    EXPECT_TRUE(SameVector(*v->GetSpeed(), CVector()));
    EXPECT_TRUE(SameVector(*v->GetTurnSpeed(), CVector()));
    EXPECT_EQ(v->GetIdleRespawnTimer(), 0u);

    v->SetRadio(6, nullptr);
    v->SetRadioLocked(true);
    got = Collect();
    // Both calls send message 250 with the vehicle id, the station and a last byte whose top bit
    // is the lock. The lock message repeats station 6, so it holds the full radio state.
    ExpectReceived(got[VIEWER], {{250, Bytes({0, 1, 6, 0x00})}, {250, Bytes({0, 1, 6, 0x80})}}, "the driver");
    EXPECT_EQ(v->GetRadio(), 6);
    EXPECT_TRUE(v->IsRadioLocked());
}
// Speeds and damage go to the sync source alone, whoever else streams the vehicle. The vehicle is
// turned a quarter about z so that the relative additions show they are sent as given.
TEST_F(VehicleSetterMessages, SpeedsAndDamageReachTheSyncSourceAlone)
{
    CVehicle* v = Vehicle();
    // Turned by a quarter, a relative (1, 0, 0) points along y. If the message carried the turned
    // vector its bytes would differ from those of one, so the two cannot be confused.
    v->SetRotationEuler(1.5707963f);
    v->SetSyncSource(NEAR);
    ASSERT_EQ(v->GetSyncSource(), NEAR);
    // The rotation above was broadcast to both streaming players; it is drained here so that it
    // does not count towards the first case.
    Collect();
    const std::vector<u8> one = WithId({0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0x80, 0, 0}); // (1, 0, 0)
    const std::vector<u8> oneTwoThree = WithId({0x40, 0x40, 0, 0, 0x40, 0, 0, 0, 0x3F, 0x80, 0, 0});
    // The damage rows build on each other. Setting equal damage bits sends nothing, but setting a
    // part to the state it already has does send. The tyre row then turns 0x01020304 into
    // 0x01420304, so just the second byte changes, from 2 to 0x42.
    const SetterCase cases[] = {
        {"speed", [](CVehicle* p) { p->SetSpeed(1.0f, 2.0f, 3.0f, true); }, {{238, oneTwoThree}}, {}},
        {"speed without notice", [](CVehicle* p) { p->SetSpeed(1.0f, 2.0f, 3.0f, false); }, {}, {}},
        {"added speed", [](CVehicle* p) { p->AddSpeed(1.0f, 0.0f, 0.0f, true); }, {{239, one}}, {}},
        {"relative speed, not turned", [](CVehicle* p) { p->AddRelSpeed(1.0f, 0.0f, 0.0f, true); }, {{240, one}}, {}},
        {"turn speed", [](CVehicle* p) { p->SetTurnSpeed(1.0f, 2.0f, 3.0f, true); }, {{241, oneTwoThree}}, {}},
        {"added turn speed", [](CVehicle* p) { p->AddTurnSpeed(1.0f, 0.0f, 0.0f, true); }, {{242, one}}, {}},
        {"relative turn speed, not turned", [](CVehicle* p) { p->AddRelTurnSpeed(1.0f, 0.0f, 0.0f, true); },
         {{243, one}}, {}},
        {"additions without notice", [](CVehicle* p) {
             // Nothing is sent, yet this still adds 1 to the stored x speed, and the sums after
             // the loop count on it.
             p->AddSpeed(1.0f, 0.0f, 0.0f, false);
             p->AddRelTurnSpeed(1.0f, 0.0f, 0.0f, false);
         }, {}, {}},
        {"damage bits", [](CVehicle* p) { p->SetDamageData(0x01020304); }, {{245, WithId({1, 2, 3, 4})}}, {}},
        {"the same damage bits", [](CVehicle* p) { p->SetDamageData(0x01020304); }, {}, {}},
        {"a part in the state it has", [](CVehicle* p) { p->SetPartStatus(0, 0); }, {{245, WithId({1, 2, 3, 4})}},
         {}},
        {"a tyre", [](CVehicle* p) { p->SetTyreStatus(0, 1); }, {{245, WithId({1, 0x42, 3, 4})}}, {}},
    };
    for (const SetterCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        c.fnAct(v);
        std::vector<ReceivedList> got = Collect();
        ExpectReceived(got[NEAR], c.streamed, "sync source");
        ExpectReceived(got[VIEWER], {}, "viewer");
        ExpectReceived(got[FAR], {}, "far player");
    }
    // The relative addition is sent as given but stored turned, so its 1 lands in y. With the
    // cases above x is 1 + 1 + 0 + 1 = 3, y is 2 + 0 + 1 + 0 = 3 and z keeps its 3. The comparison
    // allows a small error because the quarter turn is not exact in floats.
    EXPECT_NEAR(v->GetSpeed()->x, 3.0f, 1e-6);
    EXPECT_NEAR(v->GetSpeed()->y, 3.0f, 1e-6);
    EXPECT_NEAR(v->GetSpeed()->z, 3.0f, 1e-6);
}
} // namespace
