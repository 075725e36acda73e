// What the player pass sends, received by real clients over loopback: the far players at their pace
// on a tick the test steers, and the surfer's offset in place of its position for receivers of an
// entity the surfer streams.
#include "SyncFixture.h"

#include "math/WireBlock.h"
#include "netclient/LoopbackServer.h"

#include <cmath>

namespace
{
class RelayLoopback : public SyncFixture
{
protected:
    void SetUp() override
    {
        SyncFixture::SetUp();
        ASSERT_TRUE(m_Loopback.Start(4));
        // Slots are taken lowest first: client i has slot i.
        for (int i = 0; i < 2; ++i)
            ASSERT_NE(m_Loopback.AddClient(), nullptr);
    }
    void TearDown() override
    {
        Streamer().SetVehicleSource(nullptr);
        m_World.DestroyAll();
        m_Loopback.Stop();
    }
    bool Pump(const std::function<bool()>& condition, int nTimeoutMs = 3000)
    {
        return m_Loopback.PumpUntil(condition, nTimeoutMs);
    }
    /// Lets whatever was sent arrive.
    void Settle() { Pump([] { return false; }, 200); }
    CTestClient& Client(int i) { return m_Loopback.Client(i); }

    CLoopbackServer m_Loopback;
};

TEST_F(RelayLoopback, FarPlayersGoOutAtTheirPaceToWhoeverHasAnyToLearn)
{
    CPlayer* pBrowsing = Make(0, "Browsing"); // in class selection: streams nobody
    CPlayer* pSpawned = MakeSpawned(1, "Spawned");
    OnFootSyncData data = OnFoot(100.25f, -200.0f, 10.07f);
    pSpawned->OnFootSync(&data, false);
    const std::vector<u8> expected = {1, 0x00, 0x64, 0xF8, 0x30, 0x03, 0xEA, 1};

    const u32 dwStart = m_Host.m_dwTick;
    for (u32 dwAfter : {0u, 1500u, 1501u, 3001u, 3002u})
    {
        m_Host.m_dwTick = dwStart + dwAfter;
        Pool().Process();
    }
    Settle();
    ASSERT_EQ(Client(0).Count(198), 3); // at the start, after 1501 ms, after 3002 ms
    for (const NetMessage& message : Client(0).Messages())
    {
        if (message.nId == 198)
        {
            EXPECT_EQ(message.payload, expected);
        }
    }
    EXPECT_EQ(Client(1).Count(198), 0); // nobody to learn of: no message at all
    (void)pBrowsing;
}

TEST_F(RelayLoopback, ASurfersOffsetIsRelayedWhileItStreamsTheEntity)
{
    CFakeSource<IStreamedVehicle> vehicles;
    CFakeVehicle streamed(12, CVector(105.0f, 100.0f, 10.0f), CQuaternion(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)));
    CFakeVehicle unseen(13, CVector(110.0f, 100.0f, 10.0f), CQuaternion());
    vehicles.m_Entities[12] = &streamed;
    vehicles.m_Entities[13] = &unseen;
    Streamer().SetVehicleSource(&vehicles);

    CPlayer* pViewer = MakeSpawned(0, "Viewer");
    CPlayer* pSurfer = MakeSpawned(1, "Surfer");
    for (CPlayer* pPlayer : {pViewer, pSurfer})
    {
        OnFootSyncData data = OnFoot(100.0f, 100.0f, 10.0f);
        pPlayer->OnFootSync(&data, false);
    }
    Pool().Process();
    for (CPlayer* pPlayer : {pViewer, pSurfer})
        Streamer().RefreshPlayer(pPlayer);
    Streamer().UpdateVehicle(&streamed);
    ASSERT_TRUE(Streamer().IsPlayerStreamedIn(pViewer, pSurfer));
    ASSERT_TRUE(Streamer().IsVehicleStreamedIn(pSurfer, 12));
    ASSERT_FALSE(Streamer().IsVehicleStreamedIn(pSurfer, 13));
    Settle();

    struct SurfCase
    {
        u16 wSurfId;
        CVector vecRelayed;
    };
    const SurfCase cases[] = {
        {12, CVector(1.0f, 0.0f, 0.0f)},            // the offset: the receiver places it on the vehicle
        {13, CVector(111.0f, 100.0f, 10.0f)},       // not streamed by the surfer: where it stands
    };
    for (const SurfCase& c : cases)
    {
        Client(0).ClearMessages();
        OnFootSyncData data = OnFoot(1.0f, 0.0f, 0.0f);
        data.wSurfId = c.wSurfId;
        pSurfer->OnFootSync(&data, false);
        Pool().Process();
        NetMessage relayed;
        ASSERT_TRUE(Pump([&] { return Client(0).WaitFor(147, 0, &relayed); })) << c.wSurfId;
        ASSERT_EQ(relayed.payload.size(), 41u);
        EXPECT_EQ(relayed.payload[0], 1);
        OnFootSyncData got;
        ReverseBlock(reinterpret_cast<u8*>(&got), relayed.payload.data() + 1, sizeof(got));
        EXPECT_NEAR(got.vecPosition.x, c.vecRelayed.x, 1e-4f) << c.wSurfId;
        EXPECT_NEAR(got.vecPosition.y, c.vecRelayed.y, 1e-4f) << c.wSurfId;
        EXPECT_NEAR(got.vecPosition.z, c.vecRelayed.z, 1e-4f) << c.wSurfId;
        EXPECT_EQ(got.wSurfId, c.wSurfId);
    }
    EXPECT_EQ(Client(1).Count(147), 0); // never its own
}
} // namespace
