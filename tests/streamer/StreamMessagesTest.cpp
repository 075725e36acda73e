// Stream-in, stream-out and public options as connected clients receive them, with the players of the
// two connections in a world of their own.
#include "../messages/LoopbackFixture.h"
#include "NullWorldHost.h"

#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/Streamer.h"
#include "world/World.h"

namespace
{
class StreamMessages : public LoopbackFixture
{
protected:
    void SetUp() override
    {
        LoopbackFixture::SetUp();
        m_World.CreatePlayerPool();
        m_World.CreateStreamer(1000, 1000);
        for (u32 nSlot = 0; nSlot < 3; ++nSlot)
        {
            m_pClients[nSlot] = AddClient();
            ASSERT_NE(m_pClients[nSlot], nullptr);
            char szName[] = "playerN";
            szName[6] = (char)('0' + nSlot);
            ASSERT_TRUE(m_World.GetPlayerPool()->Create(nSlot, szName, "", ""));
            m_pPlayers[nSlot] = m_World.GetPlayerPool()->Get(nSlot);
        }
    }
    void TearDown() override
    {
        m_World.DestroyAll();
        LoopbackFixture::TearDown();
    }

    CStreamer& Streamer() { return *m_World.GetStreamer(); }
    void Place(u32 nSlot, f32 x)
    {
        m_pPlayers[nSlot]->UpdatePosition(x, 0.0f, 10.0f);
        m_pPlayers[nSlot]->SetSpawned();
    }
    /// Lets everything sent so far arrive: a marker message to all goes after it on the same channel.
    void Settle()
    {
        for (u32 nSlot = 0; nSlot < 3; ++nSlot)
            m_pPlayers[nSlot]->SendOptions(false);
        PumpUntil([&] {
            for (CTestClient* pClient : m_pClients)
                if (pClient->Count(194) < m_nSettles + 2)
                    return false;
            return true;
        });
        ++m_nSettles;
    }

    CNullWorldHost m_Host;
    CWorld m_World{&m_Host};
    CTestClient* m_pClients[3] = {};
    CPlayer* m_pPlayers[3] = {};
    int m_nSettles = 0;
};

std::vector<u8> KeyBytes(u32 dwKey)
{
    return Bytes({(int)(dwKey >> 24), (int)((dwKey >> 16) & 0xFF), (int)((dwKey >> 8) & 0xFF), (int)(dwKey & 0xFF)});
}
} // namespace

TEST_F(StreamMessages, NearbySpawnedPlayersReceiveEachOthersStreamIn)
{
    Place(0, 0.0f);
    Place(1, 320.0f);
    Streamer().RefreshPlayer(m_pPlayers[0]);
    // Key, team 0, skin 0, alpha 255, z y x, heading, no vehicle, no seat, the public option bits.
    std::vector<u8> expectedB = KeyBytes(m_pPlayers[1]->GetKey());
    std::vector<u8> rest = Bytes({0x00, 0x00, 0xFF, 0x41, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x43, 0xA0, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00});
    expectedB.insert(expectedB.end(), rest.begin(), rest.end());
    EXPECT_EQ(Receive(m_pClients[0], 156), expectedB);
    std::vector<u8> received = Receive(m_pClients[1], 156);
    ASSERT_EQ(received.size(), 28u);
    EXPECT_EQ(std::vector<u8>(received.begin(), received.begin() + 4), KeyBytes(m_pPlayers[0]->GetKey()));
    Settle();
    EXPECT_EQ(m_pClients[2]->Count(156), 0); // never placed: not spawned
}

TEST_F(StreamMessages, EachStreamInGetsOneStreamOutWhenThePlayerLeaves)
{
    Place(0, 0.0f);
    Place(1, 10.0f);
    Streamer().RefreshPlayer(m_pPlayers[0]);
    // The leaver moves out of sight first: the viewer is told now, and not again when it leaves.
    m_pPlayers[1]->UpdatePosition(1000.0f, 1000.0f, 10.0f);
    Streamer().RefreshPlayer(m_pPlayers[1]);
    EXPECT_EQ(Receive(m_pClients[0], 157), KeyBytes(m_pPlayers[1]->GetKey()));
    m_World.GetPlayerPool()->Delete(1, DISCONNECT_QUIT);
    ASSERT_FALSE(Receive(m_pClients[0], 153).empty()); // the departure follows any stream-out
    EXPECT_EQ(m_pClients[0]->Count(157), 1);
}

TEST_F(StreamMessages, PublicOptionBitsReachOnlyThePlayersStreamingThePlayer)
{
    Place(0, 0.0f);
    Place(1, 10.0f);
    Streamer().RefreshPlayer(m_pPlayers[0]);
    m_pPlayers[1]->SetOptionFlag(0x0400, true);
    EXPECT_EQ(Receive(m_pClients[0], 166), Bytes({0x01, 0x14, 0x00}));
    // A private bit tells only the player itself.
    m_pPlayers[1]->SetOptionFlag(0x0004, true);
    Settle();
    EXPECT_EQ(m_pClients[0]->Count(166), 1);
    EXPECT_EQ(m_pClients[1]->Count(166), 0);
    EXPECT_EQ(m_pClients[2]->Count(166), 0);
}
