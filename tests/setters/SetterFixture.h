// Three players in a world whose messages real clients receive over loopback: the subject (slot 1),
// a viewer that streams it (slot 0) and a far player that does not (slot 2). A barrier message
// after each act tells when everything sent before it has arrived, so "nothing sent" is checked
// without waiting out a time.
#pragma once

#include "../spawn/SpawnHost.h" // SameVector
#include "../sync/SyncFixture.h"

#include "messages/PlayerLifeMessages.h"
#include "netclient/LoopbackPump.h"
#include "network/Network.h"

#include "RakPeerInterface.h"

#include <memory>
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

    void SetUp() override
    {
        SyncFixture::SetUp();
        s_nConnections = 0;
        m_pServer = std::make_unique<CNetwork>();
        m_pServer->RegisterHandler(ID_NET_CONNECTED, &CountConnection);
        ASSERT_TRUE(m_pServer->StartServer(PLAYERS + 1, 0, "", "127.0.0.1"));
        g_pNetwork = m_pServer.get();
        u16 wPort = m_pServer->GetPeer()->GetMyBoundAddress().GetPort();
        // Slots are taken lowest first: client i has slot i.
        for (int i = 0; i < PLAYERS; ++i)
        {
            m_Clients.push_back(std::make_unique<CTestClient>());
            ASSERT_TRUE(m_Clients.back()->StartConnect(wPort));
            ASSERT_TRUE(Pump([&] { return m_Clients.back()->IsConnected() && s_nConnections > i; }));
        }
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
        m_Clients.clear();
        g_pNetwork = nullptr;
        m_pServer.reset();
    }

    bool Pump(const std::function<bool()>& condition, int nTimeoutMs = 5000)
    {
        return PumpNetworkUntil(*m_pServer, condition, m_Clients, nTimeoutMs);
    }
    CPlayer* Player(int i) const { return m_pPlayers[i]; }
    CPlayer* Subject() const { return m_pPlayers[SUBJECT]; }
    CTestClient& Client(int i) { return *m_Clients[i]; }

    /// Sends the barrier to everybody, waits for it and returns what each client received before it;
    /// the clients' records are cleared. Reliable messages on loopback arrive in the order sent.
    std::vector<ReceivedList> Collect()
    {
        SendEmptyMessage(ServerMsg::ID_REQUEST_DONE, MessageRecipient::All());
        bool bArrived = Pump([&] {
            for (auto& pClient : m_Clients)
                if (pClient->Count(BARRIER_ID) == 0)
                    return false;
            return true;
        });
        EXPECT_TRUE(bArrived) << "the barrier did not arrive";
        std::vector<ReceivedList> received(m_Clients.size());
        for (size_t i = 0; i < m_Clients.size(); ++i)
        {
            for (const NetMessage& message : m_Clients[i]->Messages())
            {
                if (message.nId == BARRIER_ID)
                    break;
                received[i].push_back(message);
            }
            m_Clients[i]->ClearMessages();
        }
        return received;
    }

    std::unique_ptr<CNetwork> m_pServer;
    std::vector<std::unique_ptr<CTestClient>> m_Clients;
    CPlayer* m_pPlayers[PLAYERS] = {};

private:
    static void CountConnection(i32, i32, const u8*, u32) { ++s_nConnections; }
    static inline int s_nConnections = 0;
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
