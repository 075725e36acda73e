// The pickup pool: the keys made from each slot's serial, the full pool, the setters' rules and the
// per-frame pass over the pickups waiting to respawn.
#include "PickupFixture.h"

#include <climits>

namespace
{
class PickupPool : public PickupFixture
{
};

// One point for the pickups and the player alike. It lies where the position clamp leaves it
// alone, since a test below compares a stored x with AT.x exactly.
const CVector AT(100.0f, 200.0f, 10.0f);
} // namespace

TEST_F(PickupPool, KeysPackTheSlotUnderItsSerial)
{
    CPickup* pFirst = AddPickup(AT);
    CPickup* pSecond = AddPickup(AT);
    ASSERT_TRUE(pFirst && pSecond);
    // The low 11 bits of a key hold the slot and the bits above them the serial: serial 1 in slot
    // 0 gives (1 << 11) | 0 = 2048, and in slot 1 it gives 2049.
    EXPECT_EQ(pFirst->GetId(), 0);
    EXPECT_EQ(pFirst->GetKey(), 2048);
    EXPECT_EQ(pSecond->GetId(), 1);
    EXPECT_EQ(pSecond->GetKey(), 2049);
    // The refresh draws slot 0's second serial, so the key becomes 2 << 11 = 4096, while slot 1
    // stays at serial 1.
    pFirst->Refresh();
    EXPECT_EQ(pFirst->GetKey(), 4096);
    EXPECT_EQ(pSecond->GetKey(), 2049) << "each slot has its own serial";

    // A new pickup in a reused slot takes the slot's next serial, never an earlier key.
    ASSERT_TRUE(Pickups().Delete(0));
    CPickup* pReused = AddPickup(AT);
    ASSERT_NE(pReused, nullptr);
    EXPECT_EQ(pReused->GetId(), 0);
    // Serial 1 went to the first creation and 2 to the refresh, so the new pickup gets 3. The
    // counter belongs to the slot and outlives the pickup that was in it.
    EXPECT_EQ(pReused->GetKey(), 3 << 11);
}

TEST_F(PickupPool, TheSerialsTopBitsFallAwayWithoutOverflow)
{
    CPickup* pPickup = AddPickup(AT);
    ASSERT_NE(pPickup, nullptr);
    // Serial 1 is taken; bring the slot's serial to 2^20 - 1 so the refresh uses 2^20.
    for (u32 dwSerial = 2; dwSerial < (1u << 20); ++dwSerial)
        ASSERT_EQ(Pickups().NextSerial(0), dwSerial);
    pPickup->Refresh();
    // Serial 2^20 shifted by 11 is 2^31, which is the sign bit alone in a 32-bit key.
    EXPECT_EQ(pPickup->GetKey(), INT_MIN);
    // The refresh above used 2^20, so drawing up to 2^21 - 1 leaves 2^21 for the next one. Shifted
    // by 11 that is 2^32, which has no bit left in 32, and slot 0 adds nothing.
    for (u32 dwSerial = (1u << 20) + 1; dwSerial < (1u << 21); ++dwSerial)
        Pickups().NextSerial(0);
    pPickup->Refresh();
    EXPECT_EQ(pPickup->GetKey(), 0) << "serial 2^21 keeps none of its bits";
}

TEST_F(PickupPool, NextSerialOutsideThePoolChangesNothing)
{
    // The slots end at 1999. 2047 is the largest slot number that 11 bits of a key can name, so a
    // key can point past the pool. 0 marks the failure, as a slot's serials start at 1.
    for (i32 nSlot : {-1, 2000, 2047, INT_MAX})
        EXPECT_EQ(Pickups().NextSerial(nSlot), 0u) << nSlot;
    // The last slot still starts at 1, so none of the refused calls moved its counter.
    EXPECT_EQ(Pickups().NextSerial(1999), 1u);
    for (i32 nSlot : {-1, 2000, 2047})
        EXPECT_EQ(Pickups().Get(nSlot), nullptr);
}

TEST_F(PickupPool, AFullPoolRefusesWithoutANotice)
{
    for (i32 i = 0; i < PICKUP_SLOTS; ++i)
        ASSERT_EQ(Pickups().Create(1, 1, 0, 0.0f, 0.0f, 0.0f, 255, 0), i);
    // Drops the calls recorded while filling, so that a call made by the refused creation would
    // stand out.
    m_Host.m_Calls.clear();
    EXPECT_EQ(Pickups().Create(1, 1, 0, 0.0f, 0.0f, 0.0f, 255, 0), -1);
    EXPECT_TRUE(m_Host.m_Calls.empty());
    ASSERT_TRUE(Pickups().Delete(7));
    EXPECT_EQ(Pickups().Create(1, 1, 0, 0.0f, 0.0f, 0.0f, 255, 0), 7);
    EXPECT_EQ(m_Host.m_Calls, (std::vector<std::string>{"deleted 7", "created 7"}));
}

TEST_F(PickupPool, ConstructionStoresWhatItIsGivenWithThePositionClamped)
{
    // 70000 doesn't fit in 16 bits and -5 is negative, yet both read back unchanged. Only x and y
    // are out of bounds here.
    ASSERT_EQ(Pickups().Create(70000, 9, -5, 5000.0f, -3000.0f, 20.0f, 17, 1), 0);
    const CPickup* pPickup = Pickups().Get(0);
    EXPECT_EQ(pPickup->GetModel(), 70000);
    EXPECT_EQ(pPickup->GetWorld(), 9);
    EXPECT_EQ(pPickup->GetQuantity(), -5);
    EXPECT_EQ(pPickup->GetAlpha(), 17);
    EXPECT_EQ(pPickup->IsAutomatic(), 1);
    EXPECT_EQ(pPickup->GetAutoTimer(), 0u);
    EXPECT_EQ(pPickup->GetRespawnDue(), 0u);
    // Only the direction of the clamp is tested, not the exact limit.
    EXPECT_LT(pPickup->GetPosition().x, 5000.0f);
    EXPECT_GT(pPickup->GetPosition().y, -3000.0f);
    EXPECT_EQ(pPickup->GetPosition().z, 20.0f);
    EXPECT_EQ(m_Host.m_Calls, (std::vector<std::string>{"created 0"}));
}

TEST_F(PickupPool, AMarkedPickupIgnoresEverySetter)
{
    CPickup* pPickup = AddPickup(AT);
    ASSERT_NE(pPickup, nullptr);
    pPickup->SetAutoTimer(700);
    // The lock keeps the object in place, so the deletion only marks it and returns false. The
    // pointer can still be read below, which is what lets the setters be tried on a marked pickup.
    CEntityLock lock(pPickup);
    EXPECT_FALSE(Pickups().Delete(0));
    ASSERT_TRUE(lock.IsGone());
    pPickup->SetAlpha(3);
    pPickup->SetAutoTimer(0);
    pPickup->SetAutomatic(0);
    pPickup->SetPosition(1.0f, 2.0f, 3.0f);
    pPickup->SetWorld(5);
    pPickup->Refresh();
    EXPECT_EQ(pPickup->GetAlpha(), 255);
    EXPECT_EQ(pPickup->GetAutoTimer(), 700u);
    EXPECT_EQ(pPickup->IsAutomatic(), 1);
    EXPECT_EQ(pPickup->GetPosition().x, AT.x);
    EXPECT_EQ(pPickup->GetWorld(), 1);
    EXPECT_EQ(pPickup->GetKey(), 2048);
    // This call draws a serial itself, so it has to come last: 1 went to the creation, and getting
    // 2 here shows that Refresh took none.
    EXPECT_EQ(Pickups().NextSerial(0), 2u) << "the refresh took no serial";
}

TEST_F(PickupPool, TheTimerIsReadOnlyWhileSet)
{
    CPickup* pPickup = AddPickup(AT);
    ASSERT_NE(pPickup, nullptr);
    pPickup->SetAutoTimer(5000);
    EXPECT_EQ(pPickup->GetAutoTimer(), 5000u);
    pPickup->SetAutoTimer(0);
    EXPECT_EQ(pPickup->GetAutoTimer(), 0u);
    // The whole unsigned range is kept; only 0 means that no timer is set.
    pPickup->SetAutoTimer(UINT_MAX);
    EXPECT_EQ(pPickup->GetAutoTimer(), UINT_MAX);
}

TEST_F(PickupPool, ThePassVisitsOnlyPickupsWaitingToRespawn)
{
    CPickup* pIdle = AddPickup(AT);
    CPickup* pTimed = AddPickup(AT);
    CPlayer* pPlayer = AddPlayer(0, AT);
    ASSERT_TRUE(pIdle && pTimed && pPlayer);
    EXPECT_FALSE(Pickups().HasAnyWork());
    pIdle->PickUp(pPlayer);
    EXPECT_FALSE(Pickups().HasAnyWork()) << "a pick without a timer leaves nothing to do";
    pTimed->SetAutoTimer(100);
    // The tick has to be set before the pick, because the wait counts from it: 1000 + 100 = 1100,
    // which the frame at 1101 has passed.
    m_Host.m_dwTick = 1000;
    ASSERT_TRUE(pTimed->PickUp(pPlayer));
    // pTimed was added second and sits in slot 1; pIdle in slot 0 was picked too, but it has no
    // timer and so no work.
    EXPECT_TRUE(Pickups().HasWork(1));
    EXPECT_FALSE(Pickups().HasWork(0));
    FrameAt(1101);
    EXPECT_FALSE(Pickups().HasAnyWork());
    // The pass has made the pickup visible again, with the alpha it was created with.
    EXPECT_EQ(pTimed->GetAlpha(), 255);
}
