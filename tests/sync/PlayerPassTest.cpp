// The pool's per-frame pass over the players: kicks first, the away state, the entering hold and the
// pending relay, on a tick the test steers.
#include "SyncFixture.h"

namespace
{
using PlayerPass = SyncFixture;

TEST_F(PlayerPass, APlayerIsAwayAfterMoreThanFourSecondsWithoutSync)
{
    CPlayer* pPlayer = Make(2, "Quiet");
    const u32 dwJoin = m_Host.m_dwTick;
    m_Host.m_Calls.clear();
    m_Host.m_dwTick = dwJoin + 4000;
    Pool().Process();
    EXPECT_TRUE(m_Host.Calls("away").empty());
    m_Host.m_dwTick = dwJoin + 4001;
    Pool().Process();
    Pool().Process();
    EXPECT_EQ(m_Host.Calls("away"), (std::vector<std::string>{"away 2 1"}));
    EXPECT_TRUE(pPlayer->IsAway());

    // Any sync ends it, spawned or not; the next silence starts the count again.
    OnFootSyncData data = OnFoot();
    pPlayer->OnFootSync(&data, true);
    Pool().Process();
    m_Host.m_dwTick += 4001;
    Pool().Process();
    EXPECT_EQ(m_Host.Calls("away"), (std::vector<std::string>{"away 2 1", "away 2 0", "away 2 1"}));
}

TEST_F(PlayerPass, AKickedPlayerIsNotProcessedAndTheOthersAre)
{
    Make(1, "Cheater");
    Make(2, "Honest");
    Pool().Get(1)->SetPendingAction(PENDING_KICK);
    m_Host.m_Calls.clear();
    m_Host.m_dwTick += 5000;
    Pool().Process();
    EXPECT_EQ(m_Host.m_Calls, (std::vector<std::string>{"away 2 1", "kick 1"}));
}

TEST_F(PlayerPass, APluginDeletingThePlayerInItsAwayNoticeEndsItsPassSafely)
{
    class CDeletingHost : public CSyncRecordingHost
    {
    public:
        void NotifyPlayerAwayChange(CPlayer* p, u8 b) override
        {
            CSyncRecordingHost::NotifyPlayerAwayChange(p, b);
            m_pPool->Delete(p->GetSlot(), DISCONNECT_QUIT);
            m_pPool->Delete(1, DISCONNECT_QUIT); // and another one, later in the pass
        }
    };
    CDeletingHost host;
    CWorld world(&host);
    world.CreateStreamer(1000, 1000);
    world.CreatePlayerPool();
    host.m_pPool = world.GetPlayerPool();
    for (u32 nSlot : {1u, 2u})
    {
        char szName[] = "PlayerX";
        szName[6] = (char)('0' + nSlot);
        ASSERT_TRUE(world.GetPlayerPool()->Create(nSlot, szName, "u", "v"));
    }
    host.m_dwTick += 5000;
    world.GetPlayerPool()->Process();
    EXPECT_EQ(world.GetPlayerPool()->GetCount(), 0);
    EXPECT_EQ(host.Calls("away"), (std::vector<std::string>{"away 2 1"}));
}

TEST_F(PlayerPass, TheHoldEndsAndAPendingRelayWaitsForTheSpawn)
{
    CPlayer* pPlayer = Make(3, "Entering");
    pPlayer->SetEnteringVehicle(1);
    pPlayer->SetPendingRelay(SYNC_RELAY_ON_FOOT);
    Pool().Process();
    EXPECT_FALSE(pPlayer->IsEnteringHold());
    EXPECT_EQ(pPlayer->GetPendingRelay(), SYNC_RELAY_ON_FOOT); // not spawned: kept
    pPlayer->SetSpawned();
    Pool().Process();
    EXPECT_EQ(pPlayer->GetPendingRelay(), SYNC_RELAY_NONE);
}
} // namespace
