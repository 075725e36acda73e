// The pass and the respawn of vehicles that players use: the idle timer, the sync watchdog, the sync
// notices, the sync source's wreck report and the occupants a respawn puts on foot.
#include "VehicleFixture.h"

namespace
{
// The same tick the host starts with, and a multiple of 1000, so a test of dwTick % 1000 hits
// START + 1000, START + 2000 and so on.
constexpr u32 START = 100000;
const CVector SPAWN(100.0f, 200.0f, 10.0f);

class VehicleInUse : public VehicleFixture
{
protected:
    // The tick is set before the vehicle is made because creation counts as a use at the current
    // tick, which the idle timers below measure from. As the first vehicle in a new pool it gets
    // id 1, the id the literal notice texts expect.
    void SetUp() override
    {
        VehicleFixture::SetUp();
        m_Host.m_dwTick = START;
        m_pVehicle = AddVehicle(SPAWN);
        ASSERT_NE(m_pVehicle, nullptr);
    }
    CVehicle* m_pVehicle = nullptr;
};
} // namespace

// Steps frames 100 ms apart and records the first one that raises the respawn count. The timer
// needs more than its length to pass: 10000 ms from START is not over at +10000 but is at +10100,
// and 250 ms is first exceeded at +300. A timer of 0 is off.
TEST_F(VehicleInUse, AnIdleVehicleRespawnsOnTheFirstFrameAfterItsTimeUnused)
{
    struct Case
    {
        u32 dwIdleMs;
        u32 dwUsedAt; // 0: only the creation's use
        u32 dwExpected; // 0: never within the run
    };
    const Case cases[] = {
        {10000, 0, START + 10100},
        {10000, START + 4000, START + 14100},
        {0, 0, 0},
        {250, 0, START + 300},
    };
    for (const Case& c : cases)
    {
        // Each case needs its creation's use at START, so the tick goes back before the vehicle is
        // added.
        m_Host.m_dwTick = START;
        CVehicle* pVehicle = AddVehicle(CVector(-500.0f, 0.0f, 5.0f));
        ASSERT_NE(pVehicle, nullptr);
        const i32 nId = pVehicle->GetId();
        pVehicle->SetIdleRespawnTimer(c.dwIdleMs);
        u32 dwRespawn = 0;
        for (u32 dwTick = START + 100; dwTick <= START + 30000 && dwRespawn == 0; dwTick += 100)
        {
            // The use is marked before the frame of the same tick, so with a use at +4000 the
            // 10000 ms are only exceeded at +14100. A dwUsedAt of 0 matches no tick in the loop.
            if (dwTick == c.dwUsedAt)
            {
                m_Host.m_dwTick = dwTick;
                pVehicle->MarkUsed();
            }
            FrameAt(dwTick);
            if (pVehicle->GetRespawnCount() != 0)
                dwRespawn = dwTick;
        }
        EXPECT_EQ(dwRespawn, c.dwExpected) << c.dwIdleMs << " " << c.dwUsedAt;
        if (c.dwExpected != 0)
        {
            // The respawn is a use: the timer runs again from it.
            EXPECT_EQ(FirstRespawnTick(nId, dwRespawn, dwRespawn + c.dwIdleMs + 500, 100),
                      dwRespawn + (c.dwIdleMs / 100 + 1) * 100);
        }
        Vehicles().Delete(nId);
    }
}

// The height of -60 would trigger the bounds respawn after 3000 ms without use and the idle timer
// is 2000 ms, but a sync every 1000 ms restarts both.
TEST_F(VehicleInUse, DrivingKeepsTheIdleAndBoundsTimersOff)
{
    CPlayer* pDriver = AddDriver(0, m_pVehicle);
    ASSERT_NE(pDriver, nullptr);
    m_pVehicle->SetIdleRespawnTimer(2000);
    // Driven below the world for 20 s, a sync every 1000 ms.
    for (u32 dwTick = START + 100; dwTick <= START + 20000; dwTick += 100)
    {
        if (dwTick % 1000 == 0)
            DriverSyncAt(dwTick, pDriver, m_pVehicle, CVector(100.0f, 200.0f, -60.0f), false);
        FrameAt(dwTick);
    }
    EXPECT_EQ(m_pVehicle->GetRespawnCount(), 0);
    EXPECT_EQ(m_pVehicle->GetPosition()->z, -60.0f);
    // Syncs at +1000 to +20000 make 20, each reported by the frame that follows it at the same
    // tick.
    EXPECT_EQ(m_Host.Notices("update").size(), 20u);
    EXPECT_EQ(m_Host.Notices("update").back(), "update 1 0");
    // The last sync was at +20000; the idle timer fires first, more than 2000 ms later.
    EXPECT_EQ(FirstRespawnTick(1, START + 20000, START + 30000, 100), START + 22100);
    EXPECT_EQ(pDriver->GetVehicleId(), 0) << "the respawn put the driver on foot";
}

// The watchdog compares inclusively, unlike the idle and wreck timers: 7999 ms does nothing, 8000
// ms acts. With a sync source it restarts from the current tick; without one it respawns the
// vehicle and disarms.
TEST_F(VehicleInUse, TheWatchdogRenewsWhileSyncedAndRespawnsOnceTheSourceIsGone)
{
    CPlayer* pDriver = AddDriver(0, m_pVehicle);
    ASSERT_NE(pDriver, nullptr);
    DriverSyncAt(START + 1000, pDriver, m_pVehicle, SPAWN, true);
    ASSERT_TRUE(m_pVehicle->IsWatchdogArmed());
    EXPECT_EQ(m_pVehicle->GetWatchdogTime(), START + 1000);
    FrameAt(START + 8999);
    EXPECT_EQ(m_pVehicle->GetWatchdogTime(), START + 1000);
    FrameAt(START + 9000); // 8000 ms exactly: the source is there, the watchdog renews
    EXPECT_EQ(m_pVehicle->GetWatchdogTime(), START + 9000);
    EXPECT_EQ(m_pVehicle->GetRespawnCount(), 0);

    pDriver->RemoveFromVehicle(true);
    ASSERT_FALSE(m_pVehicle->HasSyncSource());
    // Counted from the renewal at +9000, not from the sync at +1000: +16999 is 7999 ms later and
    // +17000 is 8000.
    FrameAt(START + 16999);
    EXPECT_EQ(m_pVehicle->GetRespawnCount(), 0);
    FrameAt(START + 17000);
    EXPECT_EQ(m_pVehicle->GetRespawnCount(), 1);
    EXPECT_FALSE(m_pVehicle->IsWatchdogArmed());
    EXPECT_EQ(m_pVehicle->GetWatchdogTime(), 0u);
    EXPECT_EQ(m_Host.Notices("respawn"), std::vector<std::string>{"respawn 1"});
    FrameAt(START + 40000);
    EXPECT_EQ(m_pVehicle->GetRespawnCount(), 1) << "a disarmed watchdog stays quiet";
}

TEST_F(VehicleInUse, TheWatchdogDoesNotWaitForARespawnEarlierInThePass)
{
    CPlayer* pDriver = AddDriver(0, m_pVehicle);
    ASSERT_NE(pDriver, nullptr);
    DriverSyncAt(START + 1000, pDriver, m_pVehicle, SPAWN, true);
    pDriver->RemoveFromVehicle(true);
    // The tick is still +1000 from the sync, so the wreck is due at +6000 under the default 5000
    // ms delay and the watchdog at +9000. The wreck's respawn leaves the watchdog armed, or the
    // count would stop at 1.
    ASSERT_TRUE(m_pVehicle->Explode(-1, true));
    // The wreck's due tick and the watchdog's both pass in one frame: two respawns, one notice.
    FrameAt(START + 9000);
    EXPECT_EQ(m_pVehicle->GetRespawnCount(), 2);
    EXPECT_EQ(m_Host.Notices("respawn"), std::vector<std::string>{"respawn 1"});
}

TEST_F(VehicleInUse, OnlyTheSyncSourceMayWreckTheVehicle)
{
    CPlayer* pPassenger = AddPassenger(1, m_pVehicle);
    CPlayer* pDriver = AddDriver(0, m_pVehicle);
    ASSERT_TRUE(pPassenger && pDriver);
    ASSERT_EQ(m_pVehicle->GetSyncSource(), 0);
    // Slot 1 sits in the vehicle but is not its sync source, so its unforced report is refused.
    // Slot 0 succeeds once; its second report fails because the vehicle is already a wreck.
    EXPECT_FALSE(m_pVehicle->Explode(1, false));
    EXPECT_FALSE(m_pVehicle->IsWrecked());
    EXPECT_TRUE(m_pVehicle->Explode(0, false));
    EXPECT_TRUE(m_pVehicle->IsWrecked());
    EXPECT_FALSE(m_pVehicle->Explode(0, false));
    EXPECT_EQ(m_Host.Notices("explode"), std::vector<std::string>{"explode 1"});
    EXPECT_EQ(m_pVehicle->GetHealth(), 1000.0f) << "an explosion leaves the health alone";
}

TEST_F(VehicleInUse, ARespawnPutsEveryOccupantOnFootWithExitNoticesAndClearsTheSource)
{
    CPlayer* pDriver = AddDriver(0, m_pVehicle);
    CPlayer* pPassenger = AddPassenger(1, m_pVehicle);
    ASSERT_TRUE(pDriver && pPassenger);
    m_pVehicle->SetLocked(true);
    m_pVehicle->SetOption1(true);
    m_pVehicle->SetFlagByte(0x5A);
    m_pVehicle->SetColours(3, 4);
    DriverSyncAt(START + 500, pDriver, m_pVehicle, CVector(300.0f, 300.0f, 12.0f), false);
    m_pVehicle->SetSpeed(1.0f, 2.0f, 3.0f, false);
    // Drops what the setup raised, so the lists below hold the respawn's notices only.
    m_Host.m_Notices.clear();

    m_Host.m_dwTick = START + 600;
    m_pVehicle->Respawn();
    // No frame has run yet: the exit notices come from inside Respawn(), driver first, while the
    // respawn notice waits for the next pass.
    EXPECT_EQ(m_Host.Notices("exit"), (std::vector<std::string>{"exit 0 1", "exit 1 1"}));
    EXPECT_EQ(pDriver->GetVehicleId(), 0);
    EXPECT_EQ(pPassenger->GetVehicleId(), 0);
    EXPECT_EQ(m_pVehicle->GetDriverSlot(), VEHICLE_NO_SLOT);
    EXPECT_EQ(m_pVehicle->GetPassengerSlot(2), VEHICLE_NO_SLOT);
    EXPECT_EQ(m_pVehicle->GetPosition()->x, SPAWN.x);
    EXPECT_FALSE(m_pVehicle->IsDriverSyncSeen());
    EXPECT_EQ(m_pVehicle->GetLastUsed(), START + 600);
    // What the respawn keeps.
    EXPECT_TRUE(m_pVehicle->IsLocked());
    EXPECT_TRUE(m_pVehicle->GetOption1());
    EXPECT_EQ(m_pVehicle->GetFlagByte(), 0x5A);
    EXPECT_EQ(m_pVehicle->GetColour1(), 3);
    EXPECT_EQ(m_pVehicle->GetSpeed()->y, 2.0f);
    // The driver sync seen before the respawn raises no update notice.
    FrameAt(START + 700);
    EXPECT_EQ(m_Host.Notices("update").size(), 0u);
    EXPECT_EQ(m_Host.Notices("respawn"), std::vector<std::string>{"respawn 1"});
}

TEST_F(VehicleInUse, SyncNoticesComeFromThePassOnceEach)
{
    CPlayer* pDriver = AddDriver(0, m_pVehicle);
    ASSERT_NE(pDriver, nullptr);
    // Two syncs before one pass merge into one notice, since the sync only sets a flag that the
    // pass reports and clears. The second frame therefore adds nothing.
    DriverSyncAt(START + 100, pDriver, m_pVehicle, SPAWN, false);
    DriverSyncAt(START + 110, pDriver, m_pVehicle, SPAWN, false);
    EXPECT_TRUE(m_Host.Notices("update").empty());
    FrameAt(START + 120);
    FrameAt(START + 130);
    EXPECT_EQ(m_Host.Notices("update"), std::vector<std::string>{"update 1 0"});

    // A nearby player's sync of the empty vehicle is the unoccupied notice.
    pDriver->RemoveFromVehicle(false);
    CPlayer* pNear = AddPlayer(5, SPAWN);
    ASSERT_NE(pNear, nullptr);
    // The empty vehicle must have no source before the nearby player in slot 5 can be taken as
    // one; ProcessSync() below then accepts that slot's record.
    m_pVehicle->ClearSyncSource();
    m_pVehicle->ConsiderUnoccupiedSyncSource(5, 2.0f);
    ASSERT_EQ(m_pVehicle->GetSyncSource(), 5);
    VehicleSyncData record{};
    record.vecPosition = CVector(101.0f, 200.0f, 10.0f);
    record.fHealth = 900.0f;
    ASSERT_TRUE(m_pVehicle->ProcessSync(5, &record));
    FrameAt(START + 140);
    EXPECT_EQ(m_Host.Notices("update"), (std::vector<std::string>{"update 1 0", "update 1 1"}));
    EXPECT_FALSE(m_pVehicle->IsUnoccupiedSyncSeen());
}
