// What real clients over loopback receive of a vehicle's life: the explosion on a vehicle (who is
// reached, and whether it is placed on the vehicle or at the world point), the host's vehicle
// lookups, and the wreck and respawn messages.
#include "core/Core.h"
#include "core/Globals.h"
#include "messages/PlayerLifeMessages.h"
#include "netclient/LoopbackServer.h"
#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/Streamer.h"
#include "world/Vehicle.h"
#include "world/VehiclePool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr i32 EXPLOSION = 201;
constexpr i32 STREAM_IN = 233;
constexpr i32 STREAM_OUT = 234;
constexpr i32 WRECK = 249;
// Has to be the id of ServerMsg::ID_REQUEST_DONE, which CollectAll() sends as its end mark; with
// another value the wait there would not see it arrive.
constexpr i32 BARRIER = 178;
// Pi / 2 radians, which turns the vehicle's x axis onto the world's y axis.
constexpr f32 HALF_TURN = 3.14159265f / 2.0f;

/// Message 201 read back from its bytes.
struct Explosion
{
    u8 byType = 0;
    f32 fX = 0.0f, fY = 0.0f, fZ = 0.0f;
    u32 dwResponsible = 0;
    u8 byFlag = 0;
    u16 wVehicle = 0;
};

// Reads four bytes, highest first: 00 00 01 02 gives 258. The caller must make sure that nAt + 3
// lies inside the vector. The casts come before the shifts so that a top byte of 0x80 or more is
// not shifted into an int's sign bit.
u32 ReadWord(const std::vector<u8>& bytes, size_t nAt)
{
    return (u32)bytes[nAt] << 24 | (u32)bytes[nAt + 1] << 16 | (u32)bytes[nAt + 2] << 8 | bytes[nAt + 3];
}

f32 ReadFloat(const std::vector<u8>& bytes, size_t nAt)
{
    const u32 dwBits = ReadWord(bytes, nAt);
    f32 fValue;
    // Copies the bit pattern instead of converting the number: 0x40400000 becomes 3.0.
    memcpy(&fValue, &dwBits, sizeof(fValue));
    return fValue;
}

// The layout is one type byte, three 4-byte floats, a 4-byte key, a flag byte and a 2-byte vehicle
// id: 1 + 12 + 4 + 1 + 2 = 20. The exact size test keeps the fixed offsets below in range; on any
// other size *pOut stays untouched.
bool Decode(const std::vector<u8>& bytes, Explosion* pOut)
{
    if (bytes.size() != 20)
        return false;
    pOut->byType = bytes[0];
    pOut->fX = ReadFloat(bytes, 1);
    pOut->fY = ReadFloat(bytes, 5);
    pOut->fZ = ReadFloat(bytes, 9);
    pOut->dwResponsible = ReadWord(bytes, 13);
    pOut->byFlag = bytes[17];
    pOut->wVehicle = (u16)(bytes[18] << 8 | bytes[19]);
    return true;
}

// Clients 0 to 3 have slots 0 to 3: a player that streams the vehicle, one near it that does not,
// one near it in another world and one out of reach.
class VehicleLoopback : public ::testing::Test
{
protected:
    // These numbers are at once the client's index, the player's slot and the index into the
    // collected results, so clients and players have to be created in the same order.
    static constexpr int VIEWER = 0;
    static constexpr int NEAR = 1;
    static constexpr int OTHER_WORLD = 2;
    static constexpr int FAR = 3;
    static constexpr int PLAYERS = 4;

    void SetUp() override
    {
        ASSERT_TRUE(m_Loopback.Start(PLAYERS + 1));
        for (int i = 0; i < PLAYERS; ++i)
            ASSERT_NE(m_Loopback.AddClient(), nullptr);
        g_pCore = new CCore(CCore::DefaultsOnly{});
        g_pCore->CreatePlayerPool();
        g_pCore->GetWorld().CreateVehiclePool();
        g_pCore->CreateStreamer();
        // The vehicles come before the players, so nobody streams them in by being near at creation.
        m_pStraight = AddVehicle(0.0f);
        m_pTurned = AddVehicle(HALF_TURN);
        ASSERT_TRUE(m_pStraight && m_pTurned);
        // The vehicles stand at (100, 200, 10) in world 1. The viewer is on that spot, the near
        // player 10 units off, the third about 7 units off but moved to world 2 below, and the
        // last 600 units away.
        const CVector positions[PLAYERS] = {CVector(100.0f, 200.0f, 10.0f), CVector(110.0f, 200.0f, 10.0f),
                                            CVector(105.0f, 195.0f, 10.0f), CVector(700.0f, 200.0f, 10.0f)};
        for (int i = 0; i < PLAYERS; ++i)
        {
            char szName[16];
            snprintf(szName, sizeof(szName), "player%d", i);
            ASSERT_TRUE(g_pCore->GetPlayerPool()->Create((u32)i, szName, "u", "v"));
            m_pPlayers[i] = g_pCore->GetPlayerPool()->Get((u32)i);
            m_pPlayers[i]->UpdatePosition(positions[i].x, positions[i].y, positions[i].z);
            m_pPlayers[i]->SetSpawned();
        }
        m_pPlayers[OTHER_WORLD]->SetWorld(2);
        // Streaming is done by hand for the viewer alone. The two asserts that follow confirm that
        // the near player is close by and still does not have the vehicle, which the tests depend
        // on.
        g_pCore->GetStreamer()->StreamInVehicle(m_pPlayers[VIEWER], m_pStraight);
        g_pCore->GetStreamer()->StreamInVehicle(m_pPlayers[VIEWER], m_pTurned);
        ASSERT_TRUE(g_pCore->GetStreamer()->IsVehicleStreamedIn(m_pPlayers[VIEWER], m_pStraight->GetId()));
        ASSERT_FALSE(g_pCore->GetStreamer()->IsVehicleStreamedIn(m_pPlayers[NEAR], m_pStraight->GetId()));
        // Throws away everything the setup sent, so each test starts with empty message lists.
        Collect();
    }
    void TearDown() override
    {
        delete g_pCore;
        g_pCore = nullptr;
        m_Loopback.Stop();
    }

    CVehicle* AddVehicle(f32 fAngle)
    {
        CVehiclePool* pPool = g_pCore->GetVehiclePool();
        return pPool->Get(pPool->Create(130, 1, 100.0f, 200.0f, 10.0f, fAngle, 1, 1));
    }
    /// What each client received up to a barrier sent after everything else.
    std::vector<std::vector<NetMessage>> CollectAll()
    {
        SendEmptyMessage(ServerMsg::ID_REQUEST_DONE, MessageRecipient::All());
        const auto& clients = m_Loopback.Clients();
        EXPECT_TRUE(m_Loopback.PumpUntil([&] {
            for (auto& pClient : clients)
                if (pClient->Count(BARRIER) == 0)
                    return false;
            return true;
        }));
        std::vector<std::vector<NetMessage>> received(clients.size());
        for (size_t i = 0; i < clients.size(); ++i)
        {
            for (const NetMessage& message : clients[i]->Messages())
            {
                if (message.nId == BARRIER)
                    break;
                received[i].push_back(message);
            }
            // Also removes the barrier; a leftover one would satisfy the next call's wait at once,
            // before its own messages had arrived.
            clients[i]->ClearMessages();
        }
        return received;
    }
    /// The explosions each client received up to the barrier.
    std::vector<std::vector<Explosion>> Collect()
    {
        std::vector<std::vector<Explosion>> explosions;
        for (const std::vector<NetMessage>& messages : CollectAll())
        {
            explosions.emplace_back();
            for (const NetMessage& message : messages)
            {
                Explosion explosion;
                if (message.nId != EXPLOSION)
                    continue;
                EXPECT_TRUE(Decode(message.payload, &explosion)) << message.payload.size();
                // A message that fails to decode is still added, with default fields, so the
                // counts match what was received.
                explosions.back().push_back(explosion);
            }
        }
        return explosions;
    }

    CLoopbackServer m_Loopback;
    CPlayer* m_pPlayers[PLAYERS] = {};
    CVehicle* m_pStraight = nullptr;
    CVehicle* m_pTurned = nullptr;
};
} // namespace

TEST_F(VehicleLoopback, StreamersGetTheOffsetOnTheVehicleOthersNearGetTheWorldPoint)
{
    // The far player is only the one held responsible: that puts its key in the message but does
    // not make it a recipient, as the last check shows.
    g_pCore->CreateExplosionOnVehicle(m_pTurned, 7, 3.0f, 0.0f, 1.0f, m_pPlayers[FAR]);
    g_pCore->CreateExplosionOnVehicle(m_pStraight, 2, 3.0f, 0.0f, 1.0f, nullptr);
    const std::vector<std::vector<Explosion>> received = Collect();

    ASSERT_EQ(received[VIEWER].size(), 2u);
    for (const Explosion& explosion : received[VIEWER])
    {
        EXPECT_EQ(explosion.fX, 3.0f);
        EXPECT_EQ(explosion.fY, 0.0f);
        EXPECT_EQ(explosion.fZ, 1.0f);
        EXPECT_EQ(explosion.byFlag, 0);
    }
    EXPECT_EQ(received[VIEWER][0].wVehicle, m_pTurned->GetId());
    EXPECT_EQ(received[VIEWER][0].byType, 7);
    EXPECT_EQ(received[VIEWER][0].dwResponsible, m_pPlayers[FAR]->GetKey());
    EXPECT_EQ(received[VIEWER][1].wVehicle, m_pStraight->GetId());
    // With no player responsible, the key field is filled with all ones.
    EXPECT_EQ(received[VIEWER][1].dwResponsible, 0xFFFFFFFFu);

    // The offset turned by the vehicle's rotation: a quarter turn about z takes (3, 0, 1) to (0, 3, 1).
    ASSERT_EQ(received[NEAR].size(), 2u);
    // World point (100, 200, 10) + (0, 3, 1) = (100, 203, 11). The tolerance absorbs the rounding
    // of the turn; the unturned vehicle's (103, 200, 11) is compared exactly. A vehicle id of 0
    // marks a world position.
    EXPECT_NEAR(received[NEAR][0].fX, 100.0f, 1e-3f);
    EXPECT_NEAR(received[NEAR][0].fY, 203.0f, 1e-3f);
    EXPECT_NEAR(received[NEAR][0].fZ, 11.0f, 1e-3f);
    EXPECT_EQ(received[NEAR][0].wVehicle, 0);
    EXPECT_EQ(received[NEAR][1].fX, 103.0f);
    EXPECT_EQ(received[NEAR][1].fY, 200.0f);
    EXPECT_EQ(received[NEAR][1].fZ, 11.0f);
    EXPECT_EQ(received[NEAR][1].wVehicle, 0);
    EXPECT_EQ(received[NEAR][1].byType, 2);

    EXPECT_TRUE(received[OTHER_WORLD].empty());
    EXPECT_TRUE(received[FAR].empty());
}

TEST_F(VehicleLoopback, TheReachIsTakenAroundTheWorldPointNotTheVehicle)
{
    // 560 units along the vehicle's x axis lands within reach of the far player only.
    g_pCore->CreateExplosionOnVehicle(m_pStraight, 1, 560.0f, 0.0f, 0.0f, nullptr);
    const std::vector<std::vector<Explosion>> received = Collect();
    EXPECT_TRUE(received[VIEWER].empty());
    EXPECT_TRUE(received[NEAR].empty());
    ASSERT_EQ(received[FAR].size(), 1u);
    EXPECT_EQ(received[FAR][0].fX, 660.0f);
    EXPECT_EQ(received[FAR][0].wVehicle, 0);
}

TEST_F(VehicleLoopback, TheHostLooksTheVehicleUpByItsId)
{
    IWorldHost* pHost = g_pCore->GetWorld().GetHost();
    ASSERT_NE(pHost, nullptr);
    EXPECT_EQ(pHost->GetVehicleModel(m_pStraight->GetId()), 130);
    // The two vehicles hold ids 1 and 2, so 3 is a valid id with no vehicle, while the others lie
    // outside 1 to 1000.
    for (i32 nId : {0, -1, 3, 1001})
        EXPECT_EQ(pHost->GetVehicleModel(nId), -1) << nId;

    pHost->CreateExplosionOnVehicle(3, 1, 0.0f, 0.0f, 0.0f, nullptr); // no such vehicle: nothing
    pHost->CreateExplosionOnVehicle(m_pStraight->GetId(), 4, 0.0f, 0.0f, 0.0f, m_pPlayers[NEAR]);
    const std::vector<std::vector<Explosion>> received = Collect();
    ASSERT_EQ(received[VIEWER].size(), 1u);
    EXPECT_EQ(received[VIEWER][0].byType, 4);
    EXPECT_EQ(received[VIEWER][0].wVehicle, m_pStraight->GetId());
    ASSERT_EQ(received[NEAR].size(), 1u);
    EXPECT_EQ(received[NEAR][0].dwResponsible, m_pPlayers[NEAR]->GetKey());
}

TEST_F(VehicleLoopback, AWreckGoesToItsViewersAndTheRespawnStreamsItOutAndInWithTheCount)
{
    const u8 byId = (u8)m_pStraight->GetId();
    ASSERT_TRUE(m_pStraight->Explode(-1, true));
    // Streamed in while wrecked: the option byte carries the wreck.
    g_pCore->GetStreamer()->StreamInVehicle(m_pPlayers[FAR], m_pStraight);
    std::vector<std::vector<NetMessage>> received = CollectAll();
    ASSERT_EQ(received[VIEWER].size(), 1u);
    EXPECT_EQ(received[VIEWER][0].nId, WRECK);
    // The payload is the vehicle id in two bytes, high byte first; the id is small enough for byId
    // to hold it whole.
    EXPECT_EQ(received[VIEWER][0].payload, (std::vector<u8>{0, byId}));
    EXPECT_TRUE(received[NEAR].empty());
    // The far player joined after the explosion and gets no wreck message; the top bit of byte 44
    // in its stream-in tells it instead.
    ASSERT_FALSE(received[FAR].empty());
    EXPECT_EQ(received[FAR][0].nId, STREAM_IN);
    ASSERT_EQ(received[FAR][0].payload.size(), 46u);
    EXPECT_EQ(received[FAR][0].payload[44], 0x80);

    m_pStraight->Respawn();
    received = CollectAll();
    // Out for everybody that had it, in again with the raised count for everybody near the spawn.
    for (int nPlayer : {VIEWER, FAR, NEAR})
    {
        std::vector<i32> ids;
        for (const NetMessage& message : received[nPlayer])
            if (message.nId == STREAM_IN || message.nId == STREAM_OUT)
                ids.push_back(message.nId);
        // The viewer loses the vehicle and regains it, the far player is 600 units from the spawn
        // and only loses it, and the near player never had it and only gains it.
        const std::vector<i32> expected =
            nPlayer == VIEWER ? std::vector<i32>{STREAM_OUT, STREAM_IN}
                              : nPlayer == FAR ? std::vector<i32>{STREAM_OUT} : std::vector<i32>{STREAM_IN};
        EXPECT_EQ(ids, expected) << nPlayer;
    }
    for (const NetMessage& message : received[VIEWER])
    {
        if (message.nId != STREAM_IN)
            continue;
        ASSERT_EQ(message.payload.size(), 46u);
        // The vehicle id and then the respawn count, two bytes each, high byte first: the count is
        // now 1.
        EXPECT_EQ((std::vector<u8>(message.payload.begin(), message.payload.begin() + 4)),
                  (std::vector<u8>{0, byId, 0, 1}));
        EXPECT_EQ(message.payload[44], 0x00) << "no wreck bit after the respawn";
    }
    EXPECT_TRUE(received[OTHER_WORLD].empty());
}
