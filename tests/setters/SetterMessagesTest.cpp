// Each setter as the clients receive it: the bytes, and who gets them (the player alone, the players
// streaming it and the player, or everybody), or that nothing goes out at all.
#include "SetterFixture.h"

#include "refcounter/EntityLock.h"

#include <functional>
#include <string>

namespace
{
struct Expected
{
    i32 nId;
    // Compared whole. Numbers go high byte first and a vector goes z, y, x: speed (1, 2, 3) is 40
    // 40 00 00, 40 00 00 00, 3F 80 00 00.
    std::vector<u8> payload;
};
using ExpectedList = std::vector<Expected>;

// One setter call and the full list of messages each client must get from it; an empty list means
// that client must get nothing.
struct SetterCase
{
    const char* szName;
    std::function<void(CPlayer*)> fnAct;
    ExpectedList viewer;  // streams the subject
    ExpectedList subject; // the player set
    ExpectedList far;     // streams nobody
};

void ExpectReceived(const ReceivedList& got, const ExpectedList& expected, const char* szWho)
{
    SCOPED_TRACE(szWho);
    std::vector<i32> wantedIds;
    for (const Expected& e : expected)
        wantedIds.push_back(e.nId);
    // The ids are compared first, and a mismatch leaves this function, so the loop below never
    // indexes past the end of got. The caller still goes on to the next client.
    ASSERT_EQ(Ids(got), wantedIds);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(got[i].payload, expected[i].payload) << "message " << expected[i].nId;
}

using SetterMessages = SetterFixture;

// The subject is slot 1 with key 0x101; nobody's default chat flag is on, so its options are 0x1063.
TEST_F(SetterMessages, EachSetterReachesItsRecipientsWithItsBytes)
{
    const std::vector<u8> key = Bytes({0, 0, 1, 1});
    auto WithKey = [&](std::initializer_list<int> tail) {
        std::vector<u8> bytes = key;
        for (int n : tail)
            bytes.push_back((u8)n);
        return bytes;
    };
    // The rows share one player and depend on their order. The flag byte 9 set in one row comes
    // back in the later 194 payloads, and the options go from 0x1063 to 0x0063 and back, then to
    // 0x1062 and 0x1066. Alpha is held to 0 to 255 and the fade to 0 to 50000, so 60000 goes out
    // as C3 50. In the last row the position's z of 30000 is cut to 20000 (46 9C 40 00), while the
    // point looked at keeps 30000 (46 EA 60 00).
    const SetterCase cases[] = {
        {"money", [](CPlayer* p) { p->SetMoney(-2, true); }, {}, {{184, Bytes({0xFF, 0xFF, 0xFF, 0xFE})}}, {}},
        {"money without notice", [](CPlayer* p) { p->SetMoney(7, false); }, {}, {}, {}},
        {"score", [](CPlayer* p) { p->SetScore(0x01020304, true); }, {{165, WithKey({1, 2, 3, 4})}},
         {{165, WithKey({1, 2, 3, 4})}}, {{165, WithKey({1, 2, 3, 4})}}},
        {"score without notice", [](CPlayer* p) { p->SetScore(9, false); }, {}, {}, {}},
        {"speed", [](CPlayer* p) { p->SetSpeed(1.0f, 2.0f, 3.0f, true); }, {},
         {{186, Bytes({0x40, 0x40, 0, 0, 0x40, 0, 0, 0, 0x3F, 0x80, 0, 0})}}, {}},
        {"speed without notice", [](CPlayer* p) { p->SetSpeed(1.0f, 2.0f, 3.0f, false); }, {}, {}, {}},
        {"added speed carries the addition", [](CPlayer* p) { p->AddSpeed(0.0f, 0.0f, -1.0f, true); }, {},
         {{187, Bytes({0xBF, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})}}, {}},
        {"added speed without notice", [](CPlayer* p) { p->AddSpeed(1.0f, 0.0f, 0.0f, false); }, {}, {}, {}},
        {"alpha above 255, fade below 0", [](CPlayer* p) { p->SetAlpha(300, -5); }, {{161, Bytes({1, 0xFF, 0, 0})}},
         {{161, Bytes({1, 0xFF, 0, 0})}}, {}},
        {"alpha below 0, fade above 50000", [](CPlayer* p) { p->SetAlpha(-1, 60000); },
         {{161, Bytes({1, 0x00, 0xC3, 0x50})}}, {{161, Bytes({1, 0x00, 0xC3, 0x50})}}, {}},
        {"alpha within range", [](CPlayer* p) { p->SetAlpha(128, 1000); }, {{161, Bytes({1, 0x80, 0x03, 0xE8})}},
         {{161, Bytes({1, 0x80, 0x03, 0xE8})}}, {}},
        {"status byte", [](CPlayer* p) { p->SetStatusByte(0xA5); }, {}, {{189, Bytes({0xA5})}}, {}},
        {"flag byte goes with the options", [](CPlayer* p) { p->SetFlagByte(9); }, {},
         {{194, Bytes({0x10, 0x63, 9})}}, {}},
        {"sequence", [](CPlayer* p) { p->SetSequence(3, 250); }, {{167, WithKey({3, 250})}},
         {{167, WithKey({3, 250})}}, {}},
        {"camera restored", [](CPlayer* p) { p->RestoreCamera(); }, {}, {{196, {}}}, {}},
        {"weapon slot", [](CPlayer* p) { p->SetWeaponSlot(9); }, {}, {{191, Bytes({9})}}, {}},
        {"weapon slot 10", [](CPlayer* p) { p->SetWeaponSlot(10); }, {}, {}, {}},
        {"weapon slot -1", [](CPlayer* p) { p->SetWeaponSlot(-1); }, {}, {}, {}},
        {"colour keeps 24 bits, to everybody", [](CPlayer* p) { p->SetColour(0xAB123456, true); },
         {{160, Bytes({1, 0, 0x12, 0x34, 0x56})}}, {{160, Bytes({1, 0, 0x12, 0x34, 0x56})}},
         {{160, Bytes({1, 0, 0x12, 0x34, 0x56})}}},
        {"option 7 on while on", [](CPlayer* p) { p->SetOption7(true); }, {}, {}, {}},
        {"option 7 off: public", [](CPlayer* p) { p->SetOption7(false); }, {{166, Bytes({1, 0, 0})}},
         {{194, Bytes({0x00, 0x63, 9})}}, {}},
        {"option 7 back on", [](CPlayer* p) { p->SetOption7(true); }, {{166, Bytes({1, 0x10, 0})}},
         {{194, Bytes({0x10, 0x63, 9})}}, {}},
        {"option 0 off: the player only", [](CPlayer* p) { p->SetOption0(false); }, {},
         {{194, Bytes({0x10, 0x62, 9})}}, {}},
        {"option 2 on", [](CPlayer* p) { p->SetOption2(true); }, {}, {{194, Bytes({0x10, 0x66, 9})}}, {}},
        // The look setters spawning uses follow the same rules.
        {"skin", [](CPlayer* p) { p->SetSkin(77, true); }, {{158, Bytes({1, 77})}}, {{158, Bytes({1, 77})}}, {}},
        {"team", [](CPlayer* p) { p->SetTeam(4, true); }, {{159, Bytes({1, 4})}}, {{159, Bytes({1, 4})}}, {}},
        {"skin and team without notice", [](CPlayer* p) {
             p->SetSkin(1, false);
             p->SetTeam(1, false);
         }, {}, {}, {}},
        {"camera: the position is kept in the world, the point looked at is not",
         [](CPlayer* p) { p->SetCameraPosition(CVector(0.0f, 0.0f, 30000.0f), CVector(0.0f, 0.0f, 30000.0f)); }, {},
         {{195, Bytes({0x46, 0x9C, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x46, 0xEA, 0x60, 0, 0, 0, 0, 0, 0, 0, 0, 0})}},
         {}},
    };
    for (const SetterCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        c.fnAct(Subject());
        // Collecting after each row ties a stray message to the setter that caused it.
        std::vector<ReceivedList> got = Collect();
        ExpectReceived(got[VIEWER], c.viewer, "viewer");
        ExpectReceived(got[SUBJECT], c.subject, "subject");
        ExpectReceived(got[FAR], c.far, "far player");
    }
}

// What the record holds after the setters whose messages are above.
TEST_F(SetterMessages, TheRecordHoldsWhatWasSent)
{
    CPlayer* p = Subject();
    p->SetAlpha(300, -5);
    EXPECT_EQ(p->GetAlpha(), 255);
    p->SetAlpha(-1, 60000);
    EXPECT_EQ(p->GetAlpha(), 0);
    p->SetSpeed(1.0f, 2.0f, 3.0f, false);
    // Adds to the stored speed: 1 + 0.5, 2 - 2 and 3 + 0 give (1.5, 0, 3). Without notice the
    // record changes all the same.
    p->AddSpeed(0.5f, -2.0f, 0.0f, false);
    EXPECT_TRUE(SameVector(p->GetSpeed(), CVector(1.5f, 0.0f, 3.0f)));
    p->SetMoney(-2, false);
    p->SetScore(-3, false);
    p->SetStatusByte(4);
    p->SetFlagByte(5);
    EXPECT_EQ(p->GetMoney(), -2);
    EXPECT_EQ(p->GetScore(), -3);
    EXPECT_EQ(p->GetStatusByte(), 4);
    EXPECT_EQ(p->GetFlagByte(), 5);
    // The camera is already locked although no camera setter has run in this test; restoring it
    // clears the lock.
    EXPECT_TRUE(p->IsCameraLocked());
    p->RestoreCamera();
    EXPECT_FALSE(p->IsCameraLocked());
    Collect();
}

// A speed is relayed to the other players: one that is not a number never reaches a client.
TEST_F(SetterMessages, NonFiniteSpeedsBecomeZero)
{
    CPlayer* p = Subject();
    // Each component is judged by itself: the NAN and the infinity become 0 and the 2 stays.
    p->SetSpeed(NAN, 2.0f, INFINITY, true);
    EXPECT_TRUE(SameVector(p->GetSpeed(), CVector(0.0f, 2.0f, 0.0f)));
    // 3.0e38 still fits a float, whose limit is about 3.4e38, so the next call starts from a
    // finite x.
    p->SetSpeed(3.0e38f, 0.0f, 0.0f, false);
    // The record and the message are made finite separately. x sums to 6.0e38, which overflows, so
    // the record gets 0, but the addition alone is finite and goes out as 7F 61 B1 E6. y is 0 in
    // both, and z is 1 in both.
    p->AddSpeed(3.0e38f, -INFINITY, 1.0f, true); // the sum overflows, the addition is not finite
    EXPECT_TRUE(SameVector(p->GetSpeed(), CVector(0.0f, 0.0f, 1.0f)));
    std::vector<ReceivedList> got = Collect();
    ExpectReceived(got[SUBJECT],
                   {{186, Bytes({0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0})},
                    {187, Bytes({0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0x7F, 0x61, 0xB1, 0xE6})}},
                   "subject");
}

// The weapon setters each carry the next weapons set counter; the bytes behind it are checked here.
TEST_F(SetterMessages, WeaponSetsCarryTheStoredRounds)
{
    struct WeaponCase
    {
        const char* szName;
        std::function<void(CPlayer*)> fnAct;
        // The counter in the first four bytes differs from message to message, so it is left out
        // here and checked by its growth.
        std::vector<u8> afterCounter; // 192: weapon, rounds, flag
    };
    // The rows build on each other: 70000 rounds are held to 50000 (C3 50), weapon 20 gets 30 and
    // then 30 more for 60, and weapon 21 then takes over slot 4 with its own 7 rounds, not 67.
    const WeaponCase cases[] = {
        {"above the cap", [](CPlayer* p) { p->SetWeapon(24, 70000, true); }, Bytes({24, 0xC3, 0x50, 1})},
        {"a hand weapon gets one round", [](CPlayer* p) { p->GiveWeapon(5, 50, false); }, Bytes({5, 0, 1, 0})},
        {"first weapon of slot 4", [](CPlayer* p) { p->GiveWeapon(20, 30, true); }, Bytes({20, 0, 30, 1})},
        {"the same weapon adds", [](CPlayer* p) { p->GiveWeapon(20, 30, true); }, Bytes({20, 0, 60, 1})},
        {"another weapon of the slot replaces", [](CPlayer* p) { p->GiveWeapon(21, 7, false); }, Bytes({21, 0, 7, 0})},
    };
    u32 dwLastCounter = 0;
    for (const WeaponCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        c.fnAct(Subject());
        std::vector<ReceivedList> got = Collect();
        EXPECT_TRUE(got[VIEWER].empty());
        ASSERT_EQ(Ids(got[SUBJECT]), std::vector<i32>{192});
        const std::vector<u8>& payload = got[SUBJECT][0].payload;
        // Four bytes of counter, one of weapon, two of rounds and one of flag; the size must hold
        // before the bytes are read by index.
        ASSERT_EQ(payload.size(), 8u);
        u32 dwCounter = (u32)payload[0] << 24 | (u32)payload[1] << 16 | (u32)payload[2] << 8 | payload[3];
        EXPECT_GT(dwCounter, dwLastCounter);
        dwLastCounter = dwCounter;
        EXPECT_EQ(std::vector<u8>(payload.begin() + 4, payload.end()), c.afterCounter);
    }
    EXPECT_EQ(Subject()->GetAmmoAtSlot(4), 7);
    EXPECT_EQ(Subject()->GetAmmoAtSlot(1), 1);
}

TEST_F(SetterMessages, SelectingASlotTakesItsWeapon)
{
    CPlayer* p = Subject();
    p->GiveWeapon(24, 40, false);
    p->SetWeaponSlot(5);
    EXPECT_EQ(p->GetWeaponSlot(), 5);
    EXPECT_EQ(p->GetWeapon(), 24);
    EXPECT_EQ(p->GetAmmo(), 40);
    for (i32 nSlot : {10, -1, 255})
        p->SetWeaponSlot(nSlot);
    EXPECT_EQ(p->GetWeaponSlot(), 5);
    p->SetWeaponSlot(3); // an empty slot: nothing in hand
    EXPECT_EQ(p->GetWeapon(), 0);
    EXPECT_EQ(p->GetAmmo(), 0);
    std::vector<ReceivedList> got = Collect();
    // 192 is the weapon given and the two 191 are slots 5 and 3; the three refused slots left no
    // message.
    EXPECT_EQ(Ids(got[SUBJECT]), (std::vector<i32>{192, 191, 191}));
}

// A player being deleted while something holds it: the setters clients would see change nothing and
// send nothing; the options, a weapon's removal and the administrator flag still act.
TEST_F(SetterMessages, AMarkedPlayerTakesOnlyTheExceptions)
{
    CPlayer* p = Subject();
    // Given and selected before the delete, so that the checks further down can tell an untouched
    // weapon from a removed one.
    p->GiveWeapon(24, 40, false);
    p->SetWeaponSlot(5);
    Collect();
    // Must be taken before the delete: the held player is then only marked, and p stays usable to
    // the end of the test.
    CEntityLock lock(p);
    Pool().Delete(SUBJECT, DISCONNECT_KICKED);
    ASSERT_TRUE(p->IsMarkedForDelete());
    Collect(); // the departure
    // Drops the calls recorded so far, so the check at the end sees just those made from here on.
    m_Host.m_Calls.clear();

    // The values differ from what the player holds, so a setter that acted would show in the
    // getters. Money, score and speed ask for notice, so their silence comes from the mark.
    p->SetMoney(5, true);
    p->SetScore(5, true);
    p->SetSpeed(5.0f, 5.0f, 5.0f, true);
    p->AddSpeed(5.0f, 5.0f, 5.0f, true);
    p->SetAlpha(5, 5);
    p->SetStatusByte(5);
    p->SetFlagByte(5);
    p->SetSequence(5, 5);
    p->RestoreCamera();
    p->SetWeaponSlot(0);
    p->SetWeapon(31, 5, true);
    p->GiveWeapon(31, 5, true);
    p->RemoveAllWeapons(true);
    std::vector<ReceivedList> silent = Collect();
    for (int i = 0; i < PLAYERS; ++i)
        EXPECT_TRUE(silent[i].empty()) << i;
    EXPECT_EQ(p->GetMoney(), 0);
    EXPECT_EQ(p->GetScore(), 0);
    EXPECT_TRUE(SameVector(p->GetSpeed(), CVector()));
    EXPECT_EQ(p->GetAlpha(), 255);
    EXPECT_EQ(p->GetStatusByte(), 0);
    EXPECT_EQ(p->GetFlagByte(), 0);
    EXPECT_TRUE(p->IsCameraLocked());
    EXPECT_EQ(p->GetWeaponSlot(), 5);
    // Weapon 31 was offered twice and slot 7 is still empty; weapon 24 also outlived the call that
    // removes all weapons.
    EXPECT_EQ(p->GetWeaponAtSlot(7), 0);
    EXPECT_EQ(p->GetWeaponAtSlot(5), 24);

    // Option 6 is bit 0x0040, so 0x1063 becomes 0x1023 in the 194 below, whose last byte is 0
    // because the flag byte 5 was not taken.
    p->SetOption6(false);
    EXPECT_FALSE(p->GetOption6());
    p->RemoveWeapon(24, true);
    EXPECT_EQ(p->GetWeaponAtSlot(5), 0);
    EXPECT_EQ(p->GetWeaponSlot(), 0); // it was in hand: fists
    p->SetAdmin(true);
    EXPECT_TRUE(p->IsAdmin());
    std::vector<ReceivedList> got = Collect();
    // The subject's client still receives after the delete: 194 for the option, 193 for the
    // weapon, and nothing for the administrator flag.
    ASSERT_EQ(Ids(got[SUBJECT]), (std::vector<i32>{194, 193}));
    EXPECT_EQ(got[SUBJECT][0].payload, Bytes({0x10, 0x23, 0}));
    EXPECT_TRUE(m_Host.m_Calls.empty());
}
} // namespace
