// One vehicle (id 1) in a world whose messages real clients receive over loopback: two players that
// stream it (slots 0 and 1) and a far player that does not (slot 2). The host records the vehicle
// notices and may act inside them. A barrier after each act tells when everything sent before it has
// arrived, so "nothing sent" is checked without waiting out a time.
#pragma once

#include "../spawn/SpawnHost.h" // SameVector
#include "../sync/SyncFixture.h"

#include "messages/PlayerLifeMessages.h"
#include "netclient/LoopbackServer.h"
#include "world/VehiclePool.h"

#include <functional>
#include <string>
#include <vector>

class CVehicleSetterHost : public CSyncRecordingHost
{
public:
    void NotifyVehicleUpdate(CVehicle* pVehicle, i32 nType) override
    {
        m_Calls.push_back("vehicle " + std::to_string(pVehicle->GetId()) + " " + std::to_string(nType));
        if (m_fnOnVehicleUpdate)
            m_fnOnVehicleUpdate(pVehicle);
    }
    void NotifyPlayerExitVehicle(CPlayer* pPlayer, CVehicle* pVehicle) override
    {
        m_Calls.push_back("exit " + std::to_string(pPlayer->GetSlot()) + " " + std::to_string(pVehicle->GetId()));
        if (m_fnOnExit)
            m_fnOnExit(pVehicle);
    }
    /// Run inside every vehicle update notice and every exit notice (a plugin that acts there).
    std::function<void(CVehicle*)> m_fnOnVehicleUpdate;
    std::function<void(CVehicle*)> m_fnOnExit;
};

using ReceivedList = std::vector<NetMessage>;

class VehicleSetterFixture : public WorldFixture<CVehicleSetterHost>
{
protected:
    static constexpr int VIEWER = 0;
    static constexpr int NEAR = 1;
    static constexpr int FAR = 2;
    static constexpr int PLAYERS = 3;
    static constexpr i32 BARRIER_ID = 178;
    static constexpr int PUMP_TIMEOUT_MS = 5000;
    static constexpr i32 MODEL = 130;

    void SetUp() override
    {
        WorldFixture::SetUp();
        m_Host.m_pPool = m_World.GetPlayerPool();
        m_World.CreateVehiclePool();
        ASSERT_TRUE(m_Loopback.Start(PLAYERS + 1));
        // Slots are taken lowest first: client i has slot i.
        for (int i = 0; i < PLAYERS; ++i)
            ASSERT_NE(m_Loopback.AddClient(PUMP_TIMEOUT_MS), nullptr);
        const CVector positions[PLAYERS] = {CVector(10.0f, 10.0f, 3.0f), CVector(12.0f, 10.0f, 3.0f),
                                            CVector(1500.0f, 1900.0f, 3.0f)};
        const char* names[PLAYERS] = {"Viewer", "Near", "Far"};
        for (int i = 0; i < PLAYERS; ++i)
        {
            m_pPlayers[i] = Make((u32)i, names[i]);
            ASSERT_NE(m_pPlayers[i], nullptr);
            m_pPlayers[i]->SetSpawned();
            OnFootSyncData data{};
            data.vecPosition = positions[i];
            data.byHealth = 100;
            m_pPlayers[i]->OnFootSync(&data, false);
        }
        ASSERT_EQ(Vehicles().Create(MODEL, 1, 11.0f, 11.0f, 3.0f, 0.0f, 4, 5), 1);
        ASSERT_TRUE(Streamer().IsVehicleStreamedIn(Player(VIEWER), 1));
        ASSERT_TRUE(Streamer().IsVehicleStreamedIn(Player(NEAR), 1));
        ASSERT_FALSE(Streamer().IsVehicleStreamedIn(Player(FAR), 1));
        Collect(); // the joins and the stream-in
        m_Host.m_Calls.clear();
    }
    void TearDown() override
    {
        m_World.DestroyAll();
        m_Loopback.Stop();
    }

    CVehiclePool& Vehicles() { return *m_World.GetVehiclePool(); }
    CVehicle* Vehicle() { return Vehicles().Get(1); }
    CPlayer* Player(int i) const { return m_pPlayers[i]; }
    /// The player in the vehicle as its driver (seat 0) or a passenger (seat 1 to 8), seated.
    bool Seat(CPlayer* pPlayer, CVehicle* pVehicle, i32 nSeat)
    {
        if (pPlayer->PutInVehicle(pVehicle, nSeat, 0, 1) != 1)
            return false;
        return nSeat == 0 ? pPlayer->CompleteDriverEntry(pVehicle)
                          : pPlayer->CompletePassengerEntry(pVehicle, (u32)(nSeat - 1));
    }
    /// The vehicle notices the host heard since the last clear, as "vehicle ID TYPE".
    std::vector<std::string> VehicleNotices() const { return m_Host.Calls("vehicle "); }

    /// Sends the barrier to everybody, waits for it and returns what each client received before it;
    /// the clients' records are cleared. Reliable messages on loopback arrive in the order sent.
    std::vector<ReceivedList> Collect()
    {
        SendEmptyMessage(ServerMsg::ID_REQUEST_DONE, MessageRecipient::All());
        const std::vector<std::unique_ptr<CTestClient>>& clients = m_Loopback.Clients();
        bool bArrived = m_Loopback.PumpUntil(
            [&] {
                for (auto& pClient : clients)
                    if (pClient->Count(BARRIER_ID) == 0)
                        return false;
                return true;
            },
            PUMP_TIMEOUT_MS);
        EXPECT_TRUE(bArrived) << "the barrier did not arrive";
        std::vector<ReceivedList> received(clients.size());
        for (size_t i = 0; i < clients.size(); ++i)
        {
            for (const NetMessage& message : clients[i]->Messages())
            {
                if (message.nId == BARRIER_ID)
                    break;
                received[i].push_back(message);
            }
            clients[i]->ClearMessages();
        }
        return received;
    }

    CLoopbackServer m_Loopback;
    CPlayer* m_pPlayers[PLAYERS] = {};
};

/// One message a client should receive: its id and payload.
struct ExpectedMessage
{
    i32 nId;
    std::vector<u8> payload;
};
using ExpectedList = std::vector<ExpectedMessage>;

/// Bytes from a list of values, for expected payloads.
inline std::vector<u8> Bytes(std::initializer_list<int> values)
{
    std::vector<u8> bytes;
    for (int nValue : values)
        bytes.push_back((u8)nValue);
    return bytes;
}

/// The ids and payloads received equal the expected ones, in order.
inline void ExpectReceived(const ReceivedList& got, const ExpectedList& expected, const char* szWho)
{
    SCOPED_TRACE(szWho);
    std::vector<i32> gotIds;
    std::vector<i32> wantedIds;
    for (const NetMessage& message : got)
        gotIds.push_back(message.nId);
    for (const ExpectedMessage& e : expected)
        wantedIds.push_back(e.nId);
    ASSERT_EQ(gotIds, wantedIds);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(got[i].payload, expected[i].payload) << "message " << expected[i].nId;
}
