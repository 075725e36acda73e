// A world fixture whose messages real clients receive over loopback: three players, the viewer
// (slot 0) and slot 1 close together, slot 2 far away; client i has slot i. A barrier message after
// each act tells when everything sent before it has arrived, so "nothing sent" is checked without
// waiting out a time.
#pragma once

#include "math/Vector.h"
#include "messages/PlayerLifeMessages.h"
#include "netclient/LoopbackServer.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

/// What one client received between two barriers, without the barriers.
using ReceivedList = std::vector<NetMessage>;

template <class TBase>
class LoopbackWorldFixture : public TBase
{
protected:
    static constexpr int VIEWER = 0;
    static constexpr int FAR = 2;
    static constexpr int PLAYERS = 3;
    static constexpr i32 BARRIER_ID = 178;
    static constexpr int PUMP_TIMEOUT_MS = 5000;

    /// Where player i stands: slots 0 and 1 two units apart, slot 2 out of their stream range.
    static CVector PlayerPosition(int i)
    {
        const CVector positions[PLAYERS] = {CVector(10.0f, 10.0f, 3.0f), CVector(12.0f, 10.0f, 3.0f),
                                            CVector(1500.0f, 1900.0f, 3.0f)};
        return positions[i];
    }

    /// Starts the server with room for one more than the players and connects a client for each;
    /// called from SetUp before the players are made.
    void StartClients()
    {
        ASSERT_TRUE(m_Loopback.Start(PLAYERS + 1));
        // Slots are taken lowest first: client i has slot i.
        for (int i = 0; i < PLAYERS; ++i)
            ASSERT_NE(m_Loopback.AddClient(PUMP_TIMEOUT_MS), nullptr);
    }
    void TearDown() override
    {
        TBase::TearDown();
        this->m_World.DestroyAll();
        m_Loopback.Stop();
    }

    CPlayer* Player(int i) const { return m_pPlayers[i]; }

    /// Sends the barrier to everybody, waits for it and returns what each client received before it;
    /// the clients' records are cleared.
    std::vector<ReceivedList> Collect()
    {
        SendEmptyMessage(ServerMsg::ID_REQUEST_DONE, MessageRecipient::All());
        std::vector<ReceivedList> received;
        EXPECT_TRUE(m_Loopback.TakeBeforeBarrier(BARRIER_ID, &received, PUMP_TIMEOUT_MS))
            << "the barrier did not arrive";
        return received;
    }

    CLoopbackServer m_Loopback;
    CPlayer* m_pPlayers[PLAYERS] = {};
};

/// Bytes from a list of values, for expected payloads.
inline std::vector<u8> Bytes(std::initializer_list<int> values)
{
    std::vector<u8> bytes;
    for (int nValue : values)
        bytes.push_back((u8)nValue);
    return bytes;
}

/// The ids of a list, for messages in failures.
inline std::vector<i32> Ids(const ReceivedList& list)
{
    std::vector<i32> ids;
    for (const NetMessage& message : list)
        ids.push_back(message.nId);
    return ids;
}
