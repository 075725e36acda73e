// Three players in a world whose messages real clients receive over loopback: the subject (slot 1),
// a viewer that streams it (slot 0) and a far player that does not (slot 2). A barrier message
// after each act tells when everything sent before it has arrived, so "nothing sent" is checked
// without waiting out a time.
#pragma once

#include "../spawn/SpawnHost.h" // SameVector
#include "../sync/SyncFixture.h"

#include "messages/PlayerLifeMessages.h"
#include "netclient/LoopbackServer.h"

#include <vector>

/// What one client received between two barriers, without the barriers.
using ReceivedList = std::vector<NetMessage>;

class SetterFixture : public SyncFixture
{
protected:
    static constexpr int VIEWER = 0;
    static constexpr int SUBJECT = 1;
    static constexpr int FAR = 2;
    static constexpr int PLAYERS = 3;
    static constexpr i32 BARRIER_ID = 178;
    static constexpr int PUMP_TIMEOUT_MS = 5000;

    void SetUp() override
    {
        SyncFixture::SetUp();
        ASSERT_TRUE(m_Loopback.Start(PLAYERS + 1));
        // Slots are taken lowest first: client i has slot i.
        for (int i = 0; i < PLAYERS; ++i)
            ASSERT_NE(m_Loopback.AddClient(PUMP_TIMEOUT_MS), nullptr);
        const CVector positions[PLAYERS] = {CVector(10.0f, 10.0f, 3.0f), CVector(12.0f, 10.0f, 3.0f),
                                            CVector(1500.0f, 1900.0f, 3.0f)};
        const char* names[PLAYERS] = {"Viewer", "Subject", "Far"};
        for (int i = 0; i < PLAYERS; ++i)
        {
            m_pPlayers[i] = MakeSpawned((u32)i, names[i]);
            ASSERT_NE(m_pPlayers[i], nullptr);
            OnFootSyncData data = OnFoot(positions[i].x, positions[i].y, positions[i].z);
            m_pPlayers[i]->OnFootSync(&data, false);
        }
        for (CPlayer* pPlayer : m_pPlayers)
            Streamer().RefreshPlayer(pPlayer);
        ASSERT_TRUE(Streamer().IsPlayerStreamedIn(Player(VIEWER), Subject()));
        ASSERT_FALSE(Streamer().IsPlayerStreamedIn(Player(FAR), Subject()));
        Collect(); // the joins and stream-ins
        m_Host.m_Calls.clear();
    }
    void TearDown() override
    {
        m_World.DestroyAll();
        m_Loopback.Stop();
    }

    bool Pump(const std::function<bool()>& condition, int nTimeoutMs = PUMP_TIMEOUT_MS)
    {
        return m_Loopback.PumpUntil(condition, nTimeoutMs);
    }
    CPlayer* Player(int i) const { return m_pPlayers[i]; }
    CPlayer* Subject() const { return m_pPlayers[SUBJECT]; }
    CTestClient& Client(int i) { return m_Loopback.Client(i); }

    /// Sends the barrier to everybody, waits for it and returns what each client received before it;
    /// the clients' records are cleared. Reliable messages on loopback arrive in the order sent.
    std::vector<ReceivedList> Collect()
    {
        SendEmptyMessage(ServerMsg::ID_REQUEST_DONE, MessageRecipient::All());
        const std::vector<std::unique_ptr<CTestClient>>& clients = m_Loopback.Clients();
        bool bArrived = Pump([&] {
            for (auto& pClient : clients)
                if (pClient->Count(BARRIER_ID) == 0)
                    return false;
            return true;
        });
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

/// The ids of a list, for messages in failures.
inline std::vector<i32> Ids(const ReceivedList& list)
{
    std::vector<i32> ids;
    for (const NetMessage& message : list)
        ids.push_back(message.nId);
    return ids;
}

/// Bytes from a list of values, for expected payloads.
inline std::vector<u8> Bytes(std::initializer_list<int> values)
{
    std::vector<u8> bytes;
    for (int nValue : values)
        bytes.push_back((u8)nValue);
    return bytes;
}
