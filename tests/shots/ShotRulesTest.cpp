// Which projectiles a player's client may fire, how long they stay live, and what their explosion
// reports become: the rules alone, seen through the live slots and the explosions the host is asked for.
#include "ShotFixture.h"

#include <limits>

namespace
{
const CVector AT(100.0f, 200.0f, 10.0f);
const CVector NEAR_AT(101.0f, 200.0f, 10.0f);
constexpr f32 NOT_A_NUMBER = std::numeric_limits<f32>::quiet_NaN();

/// Names must differ: one thrower per case.
std::string NameOf(u8 bySlot)
{
    return "Thrower" + std::to_string(bySlot);
}

TEST_F(ShotFixture, FourProjectilesAreLiveAtOnceAndTheFifthIsDropped)
{
    CPlayer* pThrower = MakeHolding(0, "Thrower", 16, AT);
    ASSERT_NE(pThrower, nullptr);
    ASSERT_EQ(pThrower->GetWeapon(), 16);
    for (u16 wKey = 1; wKey <= 4; ++wKey)
    {
        ASSERT_TRUE(Fire(pThrower, 16, NEAR_AT)) << wKey;
        EXPECT_EQ(pThrower->FindProjectile(wKey), 4 - wKey); // the last free slot is taken first
    }
    EXPECT_FALSE(Fire(pThrower, 16, NEAR_AT));

    // An explosion frees its slot for the next one, which gets the next key.
    pThrower->ExplodeProjectile(2, 0.0f, 0.0f, 0.0f, 0);
    EXPECT_EQ(pThrower->FindProjectile(2), -1);
    ASSERT_TRUE(Fire(pThrower, 16, NEAR_AT));
    EXPECT_EQ(pThrower->FindProjectile(5), 2);

    // Once their time is up every slot is free again.
    m_Host.m_dwTick += 6001;
    for (u16 wKey = 1; wKey <= 5; ++wKey)
        EXPECT_EQ(pThrower->FindProjectile(wKey), -1) << wKey;
    EXPECT_TRUE(Fire(pThrower, 16, NEAR_AT));
}

TEST_F(ShotFixture, AProjectileMustStartWithinTenUnitsOfTheThrower)
{
    struct Case
    {
        CVector vecPlayer;
        CVector vecStart;
        bool bAccepted;
    };
    const Case cases[] = {
        {AT, CVector(110.0f, 200.0f, 10.0f), true},   // 10.0 units
        {AT, CVector(110.5f, 200.0f, 10.0f), false},  // 10.5 units
        {AT, CVector(106.0f, 208.0f, 10.0f), true},   // 10.0 units in x and y together
        {AT, CVector(106.0f, 208.0f, 10.5f), false},
        {AT, CVector(100.0f, 200.0f, 0.0f), true},    // straight down
        // The start is kept in the world box before it is measured.
        {CVector(1550.0f, 0.0f, 10.0f), CVector(1600.0f, 0.0f, 10.0f), true},
        {CVector(3.0f, 200.0f, 10.0f), CVector(NOT_A_NUMBER, 200.0f, 10.0f), true}, // x taken as 0
        {AT, CVector(NOT_A_NUMBER, 200.0f, 10.0f), false},
    };
    CPlayer* pThrower = MakeHolding(0, "Thrower", 16, AT);
    ASSERT_NE(pThrower, nullptr);
    for (const Case& c : cases)
    {
        Hold(pThrower, 16, c.vecPlayer);
        pThrower->ClearProjectiles();
        EXPECT_EQ(Fire(pThrower, 16, c.vecStart), c.bAccepted)
            << c.vecStart.x << " " << c.vecStart.y << " " << c.vecStart.z;
    }
}

TEST_F(ShotFixture, EachThrowableBaseWeaponHasItsLifetime)
{
    ASSERT_TRUE(RegisterCustomWeapon(100, 4, 13)); // slot and base of the custom weapon
    ASSERT_TRUE(RegisterCustomWeapon(101, 9, 30));
    struct Case
    {
        u8 byWeapon;
        u32 dwLifetime; // 0: never accepted
    };
    const Case cases[] = {
        {12, 6000}, {13, 12000}, {14, 5000}, {15, 7000}, {16, 6000}, {30, 6000}, // held on foot
        {100, 12000}, {101, 6000},                                                // by their base weapon
        {17, 0},    {18, 0},     {24, 0},    {31, 0},
    };
    u8 bySlot = 0;
    for (const Case& c : cases)
    {
        CPlayer* pThrower = MakeHolding(bySlot, NameOf(bySlot), c.byWeapon, AT);
        ASSERT_NE(pThrower, nullptr);
        ASSERT_EQ(pThrower->GetWeapon(), c.byWeapon);
        const u32 dwFired = m_Host.m_dwTick;
        m_wNextKey = 1;
        EXPECT_EQ(Fire(pThrower, c.byWeapon, NEAR_AT), c.dwLifetime != 0) << (int)c.byWeapon;
        if (c.dwLifetime != 0)
        {
            m_Host.m_dwTick = dwFired + c.dwLifetime; // live up to its expiry tick
            EXPECT_EQ(pThrower->FindProjectile(1), 3) << (int)c.byWeapon;
            m_Host.m_dwTick = dwFired + c.dwLifetime + 1;
            EXPECT_EQ(pThrower->FindProjectile(1), -1) << (int)c.byWeapon;
        }
        m_Host.m_dwTick = dwFired + 20000;
        ++bySlot;
    }
}

TEST_F(ShotFixture, OnlyASpawnedPlayerHoldingTheWeaponFiresIt)
{
    CPlayer* pThrower = MakeHolding(0, "Thrower", 16, AT);
    ASSERT_NE(pThrower, nullptr);
    EXPECT_FALSE(Fire(pThrower, 12, NEAR_AT));
    EXPECT_FALSE(Fire(pThrower, 30, NEAR_AT)); // a rocket on foot needs the launcher in the hand too
    EXPECT_TRUE(Fire(pThrower, 16, NEAR_AT));

    pThrower->ClearSpawned();
    EXPECT_FALSE(Fire(pThrower, 16, NEAR_AT));
    pThrower->SetSpawned();
    EXPECT_TRUE(Fire(pThrower, 16, NEAR_AT));
    // Nor does a player that is not spawned have an explosion carried out.
    pThrower->ClearSpawned();
    pThrower->ExplodeProjectile(1, 0.0f, 0.0f, 0.0f, 0);
    EXPECT_TRUE(m_Host.m_Explosions.empty());
    EXPECT_EQ(pThrower->FindProjectile(1), 3);
}

TEST_F(ShotFixture, ABase13ProjectileExplodesWithinTwelveSecondsAndNotAfter)
{
    CPlayer* pThrower = MakeHolding(0, "Thrower", 13, AT);
    ASSERT_NE(pThrower, nullptr);
    const u32 dwFired = m_Host.m_dwTick;
    ASSERT_TRUE(Fire(pThrower, 13, NEAR_AT));
    m_Host.m_dwTick = dwFired + 12000;
    pThrower->ExplodeProjectile(1, 1.0f, 2.0f, 3.0f, 0);
    ASSERT_TRUE(Fire(pThrower, 13, NEAR_AT));
    m_Host.m_dwTick += 12001;
    pThrower->ExplodeProjectile(2, 4.0f, 5.0f, 6.0f, 0);
    EXPECT_EQ(m_Host.m_Explosions, std::vector<std::string>{"world 1 type 0 at 1 2 3 by 0 flag 0"});
}

// The frame tick wraps after 49.7 days: a projectile thrown just before keeps its whole lifetime
// across the wrap, and one thrown before the wrap does not hold its slot long after.
TEST_F(ShotFixture, ProjectileLifetimesHoldAcrossAWrapOfTheTick)
{
    struct Case
    {
        const char* szName;
        u32 dwFired;
        u32 dwReported; // ms after the throw
        bool bExplodes;
    };
    const Case cases[] = {
        {"thrown 1 ms before the wrap, reported at once", 0xFFFFFFFFu, 0, true},
        {"thrown 1 s before the wrap, reported 5 s later", 0xFFFFFFFFu - 999, 5000, true},
        {"the last ms of a grenade's life ends past the wrap", 0xFFFFFFFFu - 999, 6000, true},
        {"reported past its life, past the wrap", 0xFFFFFFFFu - 999, 6001, false},
        {"thrown a minute before the wrap, reported an hour later", 0xFFFFFFFFu - 60000, 3600000, false},
        {"the life ends exactly where the tick wraps", 0xFFFFFFFFu - 5999, 6000, true},
        {"thrown at tick 0", 0, 6000, true},
        {"reported 25 days later, past half the tick's range", 100000, 2160000000u, false},
    };
    u8 bySlot = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        m_Host.m_dwTick = c.dwFired;
        CPlayer* pThrower = MakeHolding(bySlot, NameOf(bySlot), 16, AT);
        ++bySlot;
        ASSERT_NE(pThrower, nullptr);
        m_wNextKey = 1;
        const bool bThrown = Fire(pThrower, 16, NEAR_AT);
        EXPECT_TRUE(bThrown);
        if (!bThrown)
            continue;
        m_Host.m_dwTick = c.dwFired + c.dwReported;
        m_Host.m_Explosions.clear();
        EXPECT_EQ(pThrower->FindProjectile(1) >= 0, c.bExplodes);
        pThrower->ExplodeProjectile(1, 1.0f, 2.0f, 3.0f, 0);
        EXPECT_EQ(m_Host.m_Explosions.size(), c.bExplodes ? 1u : 0u);
    }
}

// Four projectiles thrown before the wrap leave their slots once their time is up after it.
TEST_F(ShotFixture, SlotsFilledBeforeAWrapOfTheTickAreFreeAfterIt)
{
    m_Host.m_dwTick = 0xFFFFFFFFu - 2000;
    CPlayer* pThrower = MakeHolding(0, "Thrower", 16, AT);
    ASSERT_NE(pThrower, nullptr);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Fire(pThrower, 16, NEAR_AT)) << i;
    EXPECT_FALSE(Fire(pThrower, 16, NEAR_AT)); // still live across the wrap
    m_Host.m_dwTick += 3000;
    EXPECT_FALSE(Fire(pThrower, 16, NEAR_AT));
    m_Host.m_dwTick += 3001;
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Fire(pThrower, 16, NEAR_AT)) << i;
}

TEST_F(ShotFixture, TheExplosionFollowsTheBaseWeaponAndTheThrowersWorld)
{
    ASSERT_TRUE(RegisterCustomWeapon(102, 4, 15));
    struct Case
    {
        u8 byWeapon;
        i32 nType;
    };
    const Case cases[] = {{16, 2}, {30, 2}, {15, 1}, {102, 1}, {12, 0}, {13, 0}, {14, 0}};
    u8 bySlot = 0;
    for (const Case& c : cases)
    {
        CPlayer* pThrower = MakeHolding(bySlot, NameOf(bySlot), c.byWeapon, AT);
        ASSERT_NE(pThrower, nullptr);
        pThrower->SetWorld(7 + bySlot);
        m_Host.m_Explosions.clear();
        m_wNextKey = 1;
        ASSERT_TRUE(Fire(pThrower, c.byWeapon, NEAR_AT)) << (int)c.byWeapon;
        pThrower->ExplodeProjectile(1, -5.5f, 20.0f, 3.25f, 0);
        char szExpected[96];
        snprintf(szExpected, sizeof(szExpected), "world %d type %d at -5.5 20 3.25 by %d flag 0", 7 + bySlot, c.nType,
                 bySlot);
        EXPECT_EQ(m_Host.m_Explosions, std::vector<std::string>{szExpected}) << (int)c.byWeapon;
        ++bySlot;
    }
}

TEST_F(ShotFixture, AnExplosionOnAVehicleNeedsTheVehicleStreamedForTheThrower)
{
    CPlayer* pThrower = MakeHolding(0, "Thrower", 16, AT);
    CPlayer* pOther = MakeHolding(1, "Other", 0, AT);
    ASSERT_NE(pThrower, nullptr);
    ASSERT_NE(pOther, nullptr);
    AddVehicle(6);
    Streamer().StreamInVehicle(pThrower, AddVehicle(7));
    Streamer().StreamInVehicle(pOther, AddVehicle(8));
    ASSERT_TRUE(Streamer().IsVehicleStreamedIn(pThrower, 7));

    struct Case
    {
        i32 nVehicleId;
        f32 x;
        f32 z;
        const char* szExplosion; // null: none
    };
    const Case cases[] = {
        {0, 1.0f, 3.0f, "world 1 type 2 at 1 2 3 by 0 flag 0"},
        {5, 1.0f, 3.0f, nullptr},      // no such vehicle
        {6, 1.0f, 3.0f, nullptr},      // nobody streams it
        {8, 1.0f, 3.0f, nullptr},      // another player streams it
        {65535, 1.0f, 3.0f, nullptr},  // beyond every vehicle id
        {7, 1.0f, 3.0f, "vehicle 7 type 2 at 1 2 3 by 0"}, // the offset from the vehicle
        {0, NOT_A_NUMBER, std::numeric_limits<f32>::infinity(), "world 1 type 2 at 0 2 0 by 0 flag 0"},
        {7, -std::numeric_limits<f32>::infinity(), NOT_A_NUMBER, "vehicle 7 type 2 at 0 2 0 by 0"},
    };
    for (const Case& c : cases)
    {
        m_Host.m_Explosions.clear();
        const u16 wKey = m_wNextKey;
        ASSERT_TRUE(Fire(pThrower, 16, NEAR_AT));
        pThrower->ExplodeProjectile(wKey, c.x, 2.0f, c.z, c.nVehicleId);
        std::vector<std::string> expected;
        if (c.szExplosion)
            expected.push_back(c.szExplosion);
        EXPECT_EQ(m_Host.m_Explosions, expected) << c.nVehicleId;
        // The slot is freed in every case: a second report of the key does nothing.
        EXPECT_EQ(pThrower->FindProjectile(wKey), -1) << c.nVehicleId;
        pThrower->ExplodeProjectile(wKey, 1.0f, 2.0f, 3.0f, 0);
        EXPECT_EQ(m_Host.m_Explosions, expected) << c.nVehicleId;
    }
}

TEST_F(ShotFixture, ProjectileKeysWrapFrom65535ToZero)
{
    CPlayer* pThrower = MakeHolding(0, "Thrower", 16, AT);
    ASSERT_NE(pThrower, nullptr);
    for (u32 n = 1; n <= 65537; ++n)
    {
        const u16 wKey = m_wNextKey;
        ASSERT_TRUE(Fire(pThrower, 16, NEAR_AT)) << n;
        ASSERT_EQ(wKey, (u16)n);
        pThrower->ExplodeProjectile(wKey, 0.0f, 0.0f, 0.0f, 5); // no such vehicle: only frees the slot
    }
    EXPECT_EQ(m_wNextKey, 2); // ..., 65535, 0, 1
    EXPECT_TRUE(m_Host.m_Explosions.empty());
}
} // namespace
