// The setters class selection and spawning use, on the world alone: what each stores, the weapon
// rules (slots, the round cap, giving adds rounds) and that a player being deleted changes no more.
#include "SpawnHost.h"

#include "refcounter/EntityLock.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Builds a world with a streamer and a player pool but no server object, and puts one player in
// slot 7. The setters run on that player, and the recording host shows which events they raise.
class SetterRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_World.CreateStreamer(1000, 1000);
        m_World.CreatePlayerPool();
        char szName[] = "Setter";
        ASSERT_TRUE(Pool().Create(7, szName, "u", "v"));
        m_pPlayer = Pool().Get(7);
        // Events recorded while the player was created are dropped, so a test compares only what
        // its own calls raise.
        m_Host.m_Calls.clear();
    }
    CPlayerPool& Pool() { return *m_World.GetPlayerPool(); }

    // Declared before the world, which is given its address: members are destroyed in reverse
    // order, so the host outlives the world that calls it.
    CSpawnHost m_Host;
    CWorld m_World{&m_Host};
    CPlayer* m_pPlayer = nullptr;
};

TEST_F(SetterRules, SetWeaponKeepsRoundsWithinTheCap)
{
    struct Case
    {
        i32 nWeapon;
        i32 nAmmo;
        u32 nSlot;
        u16 wStored;
    };
    // The limit has to apply before the count is narrowed to 16 bits: 70000 would otherwise wrap
    // to 4464, and -70000 to 61072. Slot 7 going from 50000 to 0 on -1 also shows that setting
    // replaces the rounds; adding would leave 49999.
    const Case cases[] = {
        {24, 70, 5, 70},     {24, 50000, 5, 50000}, {24, 50001, 5, 50000}, {31, 70000, 7, 50000},
        {31, -1, 7, 0},      {31, -70000, 7, 0},    {4, 9, 1, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nWeapon) + " " + std::to_string(c.nAmmo));
        m_pPlayer->SetWeapon(c.nWeapon, c.nAmmo, true);
        EXPECT_EQ(m_pPlayer->GetWeaponAtSlot(c.nSlot), c.nWeapon);
        EXPECT_EQ(m_pPlayer->GetAmmoAtSlot(c.nSlot), c.wStored);
    }
    EXPECT_EQ(m_pPlayer->GetWeapon(), 0); // the current weapon never changes
    EXPECT_EQ(m_pPlayer->GetWeaponSlot(), 0);
}

TEST_F(SetterRules, WeaponWithoutASlotIsIgnored)
{
    for (i32 nWeapon : {35, 99, 250, -1})
    {
        m_pPlayer->SetWeapon(nWeapon, 10, true);
        m_pPlayer->GiveWeapon(nWeapon, 10, true);
    }
    // Every slot is read, since a weapon without one must not end up in slot 0 or any other.
    for (u32 nSlot = 0; nSlot < PLAYER_WEAPON_SLOTS; ++nSlot)
        EXPECT_EQ(m_pPlayer->GetWeaponAtSlot(nSlot), 0) << nSlot;
}

TEST_F(SetterRules, GiveWeaponRules)
{
    m_pPlayer->GiveWeapon(5, 50, false); // a hand weapon: one round
    EXPECT_EQ(m_pPlayer->GetAmmoAtSlot(1), 1);
    // Unlike the rounds of weapon 24 below, a second give does not add up here.
    m_pPlayer->GiveWeapon(5, 50, false);
    EXPECT_EQ(m_pPlayer->GetAmmoAtSlot(1), 1);

    m_pPlayer->GiveWeapon(24, 30, false);
    m_pPlayer->GiveWeapon(24, 30, false); // held already: the rounds add up
    EXPECT_EQ(m_pPlayer->GetAmmoAtSlot(5), 60);
    m_pPlayer->GiveWeapon(22, 5, false); // another weapon of the slot replaces it
    EXPECT_EQ(m_pPlayer->GetWeaponAtSlot(5), 22);
    EXPECT_EQ(m_pPlayer->GetAmmoAtSlot(5), 5);
    // 5 + 2147483647 does not fit a signed 32-bit integer, so a plain sum would overflow before it
    // could be capped.
    m_pPlayer->GiveWeapon(22, 2147483647, false); // the sum stays within the cap
    EXPECT_EQ(m_pPlayer->GetAmmoAtSlot(5), 50000);
    m_pPlayer->GiveWeapon(22, -2147483647, false);
    EXPECT_EQ(m_pPlayer->GetAmmoAtSlot(5), 0);
}

TEST_F(SetterRules, StoredValues)
{
    // Only the low three bytes are kept; the top byte 0x12 is dropped.
    m_pPlayer->SetColour(0x12345678, true);
    EXPECT_EQ(m_pPlayer->GetColour(), 0x345678u);
    // A stored NaN would fail the comparison below, as it equals nothing, itself included.
    m_pPlayer->SetHeading(NAN, true);
    EXPECT_EQ(m_pPlayer->GetHeading(), 0.0f);
    m_pPlayer->SetHeading(INFINITY, false);
    EXPECT_EQ(m_pPlayer->GetHeading(), 0.0f);
    m_pPlayer->SetHeading(45.5f, true);
    EXPECT_EQ(m_pPlayer->GetHeading(), 45.5f);
    m_pPlayer->SetHealth(55, true);
    m_pPlayer->SetArmour(66, true);
    EXPECT_EQ(m_pPlayer->GetHealth(), 55);
    EXPECT_EQ(m_pPlayer->GetArmour(), 66);
    m_pPlayer->GiveWeapon(24, 30, false);
    m_pPlayer->RemoveAllWeapons(true);
    EXPECT_EQ(m_pPlayer->GetWeaponAtSlot(5), 0);
}

TEST_F(SetterRules, PositionWithNoticePutsThePlayerOnFoot)
{
    // x and z are beyond the box and are clamped to 1550 and 20000. Without notice, neither the
    // state nor the host is touched.
    m_pPlayer->SetPosition(3000.0f, 0.0f, 30000.0f, false);
    EXPECT_TRUE(SameVector(m_pPlayer->GetPosition(), CVector(1550.0f, 0.0f, 20000.0f))); // the world box
    EXPECT_EQ(m_pPlayer->GetState(), PLAYER_STATE_NOT_SPAWNED);
    EXPECT_TRUE(m_Host.m_Calls.empty());

    // Puts a weapon in slot 5, so the player is armed when the noticed move selects slot 0.
    m_pPlayer->GiveWeapon(24, 30, false);
    m_pPlayer->SetPosition(1.0f, 2.0f, 3.0f, true);
    EXPECT_TRUE(SameVector(m_pPlayer->GetPosition(), CVector(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ(m_pPlayer->GetState(), PLAYER_STATE_ON_FOOT);
    EXPECT_EQ(m_pPlayer->GetPendingRelay(), SYNC_RELAY_ON_FOOT);
    EXPECT_EQ(m_pPlayer->GetWeaponSlot(), 0); // fists
    // The state change, from 8 to 1 for slot 7, comes before the update of type 0.
    EXPECT_EQ(m_Host.m_Calls, (std::vector<std::string>{"state 7 8 1", "update 7 0"}));

    // The argument is added to the height: 3 + 2 = 5.
    m_pPlayer->ResetToOnFoot(2.0f);
    EXPECT_TRUE(SameVector(m_pPlayer->GetPosition(), CVector(1.0f, 2.0f, 5.0f)));
}

TEST_F(SetterRules, CameraLocksAndSpawnUnlocks)
{
    EXPECT_TRUE(m_pPlayer->IsCameraLocked());
    m_pPlayer->ForceSpawn();
    m_pPlayer->Spawn();
    EXPECT_FALSE(m_pPlayer->IsCameraLocked());
    m_pPlayer->SetCameraPosition(CVector(5000.0f, 0.0f, 0.0f), CVector(5000.0f, 0.0f, 0.0f));
    EXPECT_TRUE(m_pPlayer->IsCameraLocked());
}

// A player a plugin deleted while something holds it: every setter leaves it as it is.
TEST_F(SetterRules, MarkedPlayerChangesNoMore)
{
    m_pPlayer->SetPosition(1.0f, 1.0f, 1.0f, false);
    // Holding the lock makes the deletion only mark the player, so the pointer stays valid for the
    // calls below.
    CEntityLock lock(m_pPlayer);
    Pool().Delete(7, DISCONNECT_KICKED);
    ASSERT_TRUE(m_pPlayer->IsMarkedForDelete());
    m_Host.m_Calls.clear();

    // The values passed from here on differ from those the player holds, so a setter that still
    // took effect would show in the checks.
    m_pPlayer->SetHealth(1, true);
    m_pPlayer->SetArmour(1, true);
    m_pPlayer->SetHeading(1.0f, true);
    m_pPlayer->SetPosition(9.0f, 9.0f, 9.0f, true);
    m_pPlayer->ResetToOnFoot(1.0f);
    m_pPlayer->SetSkin(9, true);
    m_pPlayer->SetTeam(9, true);
    m_pPlayer->SetColour(9, true);
    m_pPlayer->SetWeapon(24, 9, true);
    m_pPlayer->GiveWeapon(31, 9, true);
    m_pPlayer->ForceSpawn();
    m_pPlayer->RequestClass(1);
    m_pPlayer->RequestSpawn();
    m_pPlayer->ForceSelect();

    EXPECT_EQ(m_pPlayer->GetHealth(), 100);
    EXPECT_EQ(m_pPlayer->GetArmour(), 0);
    EXPECT_EQ(m_pPlayer->GetHeading(), 0.0f);
    EXPECT_TRUE(SameVector(m_pPlayer->GetPosition(), CVector(1.0f, 1.0f, 1.0f)));
    EXPECT_EQ(m_pPlayer->GetSkin(), 0);
    EXPECT_EQ(m_pPlayer->GetTeam(), 0);
    // The colour a new player starts with has its top byte set, which SetColour would have
    // cleared.
    EXPECT_EQ(m_pPlayer->GetColour(), 0xFFFFFFFFu);
    EXPECT_EQ(m_pPlayer->GetWeaponAtSlot(5), 0);
    EXPECT_EQ(m_pPlayer->GetWeaponAtSlot(7), 0);
    EXPECT_FALSE(m_pPlayer->IsSpawnPending());
    EXPECT_EQ(m_pPlayer->GetState(), PLAYER_STATE_NOT_SPAWNED);
    EXPECT_TRUE(m_Host.m_Calls.empty());
}
} // namespace
