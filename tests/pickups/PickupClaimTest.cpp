// A player's claim of a pickup: the reach, the plugins' veto, the notices in order, a pickup or a
// player deleted inside them, and the timed respawn with a steered frame tick.
#include "PickupFixture.h"

namespace
{
class PickupClaim : public PickupFixture
{
};

const CVector AT(100.0f, 200.0f, 10.0f);
constexpr u32 START = 100000;
} // namespace

TEST_F(PickupClaim, APlayerWithinTenUnitsMayPickIt)
{
    struct Case
    {
        CVector vecOffset;
        bool bPicked;
    };
    // The reach is a straight-line distance with the limit included. 6 and 8 give the square root
    // of 36 + 64, exactly 10, while -7.08 and 7.08 stay under 10 on each axis and still fail,
    // which a check axis by axis would let through.
    const Case cases[] = {
        {CVector(6.0f, 8.0f, 0.0f), true}, // exactly 10
        {CVector(0.0f, 0.0f, 10.0f), true},
        {CVector(0.0f, 0.0f, 0.0f), true},
        {CVector(10.01f, 0.0f, 0.0f), false},
        {CVector(0.0f, -7.08f, 7.08f), false}, // 10.0127 across two axes
    };
    CPickup* pPickup = AddPickup(AT, 300);
    ASSERT_NE(pPickup, nullptr);
    for (const Case& c : cases)
    {
        // AddPlayer clears the recorded calls, so the notices compared below belong to this case
        // alone. One pickup serves every case because a pick without a timer leaves it as it was.
        CPlayer* pPlayer = AddPlayer(0, AT + c.vecOffset);
        ASSERT_NE(pPlayer, nullptr);
        EXPECT_EQ(pPickup->PickUp(pPlayer), c.bPicked) << c.vecOffset.x << " " << c.vecOffset.y << " " << c.vecOffset.z;
        const std::vector<std::string> expected =
            c.bPicked ? std::vector<std::string>{"attempt 0 0", "picked 0 0"} : std::vector<std::string>{};
        EXPECT_EQ(PickNotices(), expected) << "a refused reach asks no plugin";
        Pool().Delete(0, 0);
    }
}

TEST_F(PickupClaim, AVetoOrAPlayerOnItsWayOutEndsThePickWithNothingGiven)
{
    struct Case
    {
        const char* szWhat;
        bool bAllow;
        bool bDeletePlayer;
    };
    // Allowing the pick is not enough: the second case returns true from the attempt and still
    // fails, because the player was deleted during the notice.
    const Case cases[] = {{"vetoed", false, false}, {"player deleted", true, true}, {"both", false, true}};
    for (const Case& c : cases)
    {
        CPickup* pPickup = AddPickup(AT, HEALTH_MODEL, 30);
        CPlayer* pPlayer = AddPlayer(0, AT);
        ASSERT_TRUE(pPickup && pPlayer) << c.szWhat;
        // With a timer set, a pick that went through would change the key and set a due tick; the
        // checks below would show either one.
        pPickup->SetAutoTimer(1000);
        const i32 nKey = pPickup->GetKey();
        pPlayer->SetHealth(50, false);
        m_Host.m_bAllow = c.bAllow;
        m_Host.m_fnOnAttempt = [&](CPickup*, CPlayer* pWho) {
            if (c.bDeletePlayer)
                Pool().Delete(pWho->GetSlot(), 0);
        };
        {
            // As the claim's handler holds it: the deletion only marks the player.
            CEntityLock playerLock(pPlayer);
            EXPECT_FALSE(pPickup->PickUp(pPlayer)) << c.szWhat;
            EXPECT_EQ(pPlayer->GetHealth(), 50) << c.szWhat;
        }
        EXPECT_EQ(PickNotices(), std::vector<std::string>{"attempt 0 0"}) << c.szWhat;
        EXPECT_EQ(pPickup->GetKey(), nKey) << c.szWhat;
        EXPECT_EQ(pPickup->GetRespawnDue(), 0u) << c.szWhat;
        m_Host.m_fnOnAttempt = nullptr;
        m_Host.m_bAllow = true;
        Pickups().Delete(0);
        Pool().Delete(0, 0);
    }
}

TEST_F(PickupClaim, AMarkedPickupCannotBePicked)
{
    CPickup* pPickup = AddPickup(AT);
    CPlayer* pPlayer = AddPlayer(0, AT);
    ASSERT_TRUE(pPickup && pPlayer);
    // The lock keeps the object alive after Delete, so calling PickUp on the pointer is valid. The
    // refusal comes before the attempt notice, so no plugin is asked.
    CEntityLock lock(pPickup);
    Pickups().Delete(0);
    EXPECT_FALSE(pPickup->PickUp(pPlayer));
    EXPECT_TRUE(PickNotices().empty());
}

TEST_F(PickupClaim, DeletedInsideTheAttemptItIsStillPickedButNeverRespawns)
{
    CPickup* pPickup = AddPickup(AT, HEALTH_MODEL, 30);
    CPlayer* pPlayer = AddPlayer(0, AT);
    ASSERT_TRUE(pPickup && pPlayer);
    pPickup->SetAutoTimer(1000);
    pPlayer->SetHealth(50, false);
    m_Host.m_fnOnAttempt = [this](CPickup* pWhich, CPlayer*) { Pickups().Delete(pWhich->GetId()); };
    {
        CEntityLock pickupLock(pPickup);
        // The deletion during the attempt only marks the pickup, because the lock above still
        // holds it. The pick then runs on to the effect and the picked notice but skips the
        // refresh and the timer.
        EXPECT_TRUE(pPickup->PickUp(pPlayer));
        EXPECT_TRUE(pickupLock.IsGone());
        EXPECT_EQ(pPickup->GetKey(), 2048) << "no refresh";
        EXPECT_EQ(pPickup->GetRespawnDue(), 0u);
        EXPECT_FALSE(Pickups().HasAnyWork());
    }
    EXPECT_EQ(pPlayer->GetHealth(), 80) << "the effect still applies";
    // The deletion notice comes last since it is raised when the last lock lets go, not when
    // Delete is called during the attempt.
    EXPECT_EQ(m_Host.m_Calls, (std::vector<std::string>{"attempt 0 0", "picked 0 0", "deleted 0"}));
    EXPECT_EQ(Pickups().Get(0), nullptr);
}

// Nobody else holds the pickup here: its own lock keeps it alive until the pick is over.
TEST_F(PickupClaim, DeletedInsideEitherNoticeWithoutAnOuterLockLeavesNoDanglingUse)
{
    for (bool bInPicked : {false, true})
    {
        CPickup* pPickup = AddPickup(AT, 300);
        CPlayer* pPlayer = AddPlayer(0, AT);
        ASSERT_TRUE(pPickup && pPlayer);
        pPickup->SetAutoTimer(1000);
        CPickupHost::Reaction fnDelete = [this](CPickup* pWhich, CPlayer*) { Pickups().Delete(pWhich->GetId()); };
        (bInPicked ? m_Host.m_fnOnPicked : m_Host.m_fnOnAttempt) = fnDelete;
        // By the time this returns the pickup is destroyed, so pPickup must not be used after it;
        // the checks go through the pool instead.
        EXPECT_TRUE(pPickup->PickUp(pPlayer)) << bInPicked;
        EXPECT_EQ(Pickups().Get(0), nullptr) << bInPicked;
        EXPECT_FALSE(Pickups().HasAnyWork()) << bInPicked;
        EXPECT_EQ(m_Host.Calls("deleted"), std::vector<std::string>{"deleted 0"}) << bInPicked;
        m_Host.m_fnOnAttempt = nullptr;
        m_Host.m_fnOnPicked = nullptr;
        Pool().Delete(0, 0);
    }
}

TEST_F(PickupClaim, APlayerDeletedInsideThePickedNoticeEndsNothingEarly)
{
    CPickup* pPickup = AddPickup(AT, 300);
    CPlayer* pPlayer = AddPlayer(0, AT);
    ASSERT_TRUE(pPickup && pPlayer);
    pPickup->SetAutoTimer(1000);
    m_Host.m_dwTick = START;
    m_Host.m_fnOnPicked = [this](CPickup*, CPlayer* pWho) { Pool().Delete(pWho->GetSlot(), 0); };
    // The player is destroyed by the time this returns, so pPlayer must not be used after it. The
    // pickup still gets its due tick, 100000 + 1000 = 101000.
    EXPECT_TRUE(pPickup->PickUp(pPlayer));
    EXPECT_EQ(Pool().Get(0), nullptr);
    EXPECT_EQ(pPickup->GetRespawnDue(), START + 1000);
}

TEST_F(PickupClaim, ATimedPickHidesItUnderANewKeyUntilTheFirstFrameAfterTheTime)
{
    CPickup* pPickup = AddPickup(AT, 300);
    CPlayer* pPlayer = AddPlayer(0, AT);
    ASSERT_TRUE(pPickup && pPlayer);
    pPickup->SetAlpha(90);
    pPickup->SetAutoTimer(5000);
    m_Host.m_dwTick = START;
    ASSERT_TRUE(pPickup->PickUp(pPlayer));
    // A key is a counter shifted left by 11 plus the pickup's id. The counter starts at 1, giving
    // 2048 for id 0, and the timed pick raises it to 2, giving 4096.
    EXPECT_EQ(pPickup->GetKey(), 4096);
    EXPECT_EQ(pPickup->GetAlpha(), 0);
    EXPECT_EQ(pPickup->GetRespawnDue(), START + 5000);

    FrameAt(START + 5000);
    EXPECT_EQ(pPickup->GetAlpha(), 0) << "due only once the tick is past it";
    FrameAt(START + 5001);
    EXPECT_EQ(pPickup->GetAlpha(), 255) << "shown fully whatever its alpha was";
    EXPECT_EQ(pPickup->GetRespawnDue(), 0u);
    EXPECT_EQ(pPickup->GetKey(), 4096) << "the respawn keeps the key";

    // While hidden it can be picked again with its new key, which starts the wait again.
    m_Host.m_dwTick = START + 6000;
    // The picks at 106000 and 107000 each raise the counter, to 3 and then 4. The second replaces
    // the due tick of 111000 with 107000 + 5000 = 112000.
    ASSERT_TRUE(pPickup->PickUp(pPlayer));
    m_Host.m_dwTick = START + 7000;
    ASSERT_TRUE(pPickup->PickUp(pPlayer));
    EXPECT_EQ(pPickup->GetRespawnDue(), START + 12000);
    EXPECT_EQ(pPickup->GetKey(), 4 << 11);
}

TEST_F(PickupClaim, WithoutATimerAPickChangesNeitherKeyNorAlpha)
{
    CPickup* pPickup = AddPickup(AT, 300);
    CPlayer* pPlayer = AddPlayer(0, AT);
    ASSERT_TRUE(pPickup && pPlayer);
    pPickup->SetAlpha(90);
    EXPECT_TRUE(pPickup->PickUp(pPlayer));
    EXPECT_TRUE(pPickup->PickUp(pPlayer));
    EXPECT_EQ(pPickup->GetKey(), 2048);
    EXPECT_EQ(pPickup->GetAlpha(), 90);
    EXPECT_EQ(pPickup->GetRespawnDue(), 0u);
}

TEST_F(PickupClaim, TakingTheTimerAwayKeepsAPendingRespawn)
{
    CPickup* pPickup = AddPickup(AT, 300);
    CPlayer* pPlayer = AddPlayer(0, AT);
    ASSERT_TRUE(pPickup && pPlayer);
    pPickup->SetAutoTimer(5000);
    m_Host.m_dwTick = START;
    ASSERT_TRUE(pPickup->PickUp(pPlayer));
    // The due tick was fixed at the pick as 105000 and is kept apart from the timer, so clearing
    // the timer affects later picks only.
    pPickup->SetAutoTimer(0);
    EXPECT_EQ(pPickup->GetAutoTimer(), 0u);
    FrameAt(START + 5001);
    EXPECT_EQ(pPickup->GetAlpha(), 255);
    // The next pick has no timer: it stays shown.
    ASSERT_TRUE(pPickup->PickUp(pPlayer));
    EXPECT_EQ(pPickup->GetAlpha(), 255);
    EXPECT_FALSE(Pickups().HasAnyWork());
}

TEST_F(PickupClaim, TheRespawnHonoursTheTicksWrap)
{
    struct Case
    {
        u32 dwPickAt;
        u32 dwTimer;
    };
    // The first sum is 904 after the wrap, less than the tick of the pick, so a plain comparison
    // would show the pickup at once. The second sum is 0, which means no respawn pending, so
    // another value has to be stored.
    const Case cases[] = {
        {0xFFFFF000u, 5000}, // the due tick wraps past 0
        {0xFFFFEC78u, 5000}, // the due tick would be exactly 0
    };
    for (const Case& c : cases)
    {
        CPickup* pPickup = AddPickup(AT, 300);
        CPlayer* pPlayer = AddPlayer(0, AT);
        ASSERT_TRUE(pPickup && pPlayer);
        pPickup->SetAutoTimer(c.dwTimer);
        m_Host.m_dwTick = c.dwPickAt;
        ASSERT_TRUE(pPickup->PickUp(pPlayer));
        EXPECT_NE(pPickup->GetRespawnDue(), 0u) << c.dwPickAt;
        FrameAt(c.dwPickAt + 1000);
        EXPECT_EQ(pPickup->GetAlpha(), 0) << c.dwPickAt;
        // One tick later than in the other tests: if a due tick of 0 is stored as 1, the tick must
        // reach 2 to be past it.
        FrameAt(c.dwPickAt + c.dwTimer + 2);
        EXPECT_EQ(pPickup->GetAlpha(), 255) << c.dwPickAt;
        Pickups().Delete(0);
        Pool().Delete(0, 0);
    }
}

// Timers of half the tick range or more are waited out in full, like any other.
TEST_F(PickupClaim, ALongTimerIsWaitedOutInFull)
{
    // A signed difference of ticks would misjudge such waits. With 0xC0000000, at tick 1016 the
    // tick minus the due tick is 0x40000010, positive as a signed number, so the pickup would show
    // after 16 ticks instead of the full wait.
    const u32 timers[] = {0x80000000u, 0xC0000000u, 0xFFFFF000u}; // no wrap: 1000 + each fits
    for (u32 dwTimer : timers)
    {
        CPickup* pPickup = AddPickup(AT, 300);
        CPlayer* pPlayer = AddPlayer(0, AT);
        ASSERT_TRUE(pPickup && pPlayer);
        pPickup->SetAutoTimer(dwTimer);
        m_Host.m_dwTick = 1000;
        ASSERT_TRUE(pPickup->PickUp(pPlayer));
        FrameAt(1016);
        EXPECT_EQ(pPickup->GetAlpha(), 0) << dwTimer;
        FrameAt(1000 + dwTimer);
        EXPECT_EQ(pPickup->GetAlpha(), 0) << dwTimer;
        FrameAt(1000 + dwTimer + 1);
        EXPECT_EQ(pPickup->GetAlpha(), 255) << dwTimer;
        Pickups().Delete(0);
        Pool().Delete(0, 0);
    }
}
