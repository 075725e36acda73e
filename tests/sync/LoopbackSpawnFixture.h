// A loopback world fixture whose three players ("Viewer", "Near", "Far") are spawned where
// PlayerPosition puts them, and the check of what one client received.
#pragma once

#include "LoopbackWorldFixture.h"
#include "SyncFixture.h"

#include "netclient/ExpectedMessage.h"

#include <string>
#include <vector>

template <class THost>
class LoopbackSpawnFixture : public LoopbackWorldFixture<WorldFixture<THost>>
{
protected:
    typedef LoopbackWorldFixture<WorldFixture<THost>> Base;
    static constexpr int NEAR = 1;

    /// Called from SetUp once the pools are made: connects the clients and spawns the three players.
    void StartSpawnedPlayers()
    {
        ASSERT_NO_FATAL_FAILURE(this->StartClients());
        const char* names[Base::PLAYERS] = {"Viewer", "Near", "Far"};
        for (int i = 0; i < Base::PLAYERS; ++i)
        {
            this->m_pPlayers[i] = Spawn((u32)i, names[i], Base::PlayerPosition(i));
            ASSERT_NE(this->m_pPlayers[i], nullptr);
        }
    }

    /// A spawned player of full health standing at the point; null when the slot was refused.
    CPlayer* Spawn(u32 nSlot, const char* szName, const CVector& vecAt)
    {
        CPlayer* pPlayer = this->Make(nSlot, szName);
        if (!pPlayer)
            return nullptr;
        pPlayer->SetSpawned();
        OnFootSyncData data{};
        data.vecPosition = vecAt;
        data.byHealth = 100;
        pPlayer->OnFootSync(&data, false);
        return pPlayer;
    }
};

using ExpectedList = std::vector<ExpectedMessage>;

/// The ids and payloads received equal the expected ones, in order.
inline void ExpectReceived(const ReceivedList& got, const ExpectedList& expected, const char* szWho)
{
    SCOPED_TRACE(szWho);
    std::vector<i32> wantedIds;
    for (const ExpectedMessage& e : expected)
        wantedIds.push_back(e.nId);
    ASSERT_EQ(Ids(got), wantedIds);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(got[i].payload, expected[i].payload) << "message " << expected[i].nId;
}
