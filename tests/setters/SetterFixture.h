// Three players in a world whose messages real clients receive over loopback: the subject (slot 1),
// a viewer that streams it (slot 0) and a far player that does not (slot 2).
#pragma once

#include "../spawn/SpawnHost.h" // SameVector
#include "../sync/LoopbackWorldFixture.h"
#include "../sync/SyncFixture.h"

#include <vector>

class SetterFixture : public LoopbackWorldFixture<SyncFixture>
{
protected:
    static constexpr int SUBJECT = 1;

    void SetUp() override
    {
        SyncFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartClients());
        const char* names[PLAYERS] = {"Viewer", "Subject", "Far"};
        for (int i = 0; i < PLAYERS; ++i)
        {
            m_pPlayers[i] = MakeSpawned((u32)i, names[i]);
            ASSERT_NE(m_pPlayers[i], nullptr);
            const CVector position = PlayerPosition(i);
            OnFootSyncData data = OnFoot(position.x, position.y, position.z);
            m_pPlayers[i]->OnFootSync(&data, false);
        }
        for (CPlayer* pPlayer : m_pPlayers)
            Streamer().RefreshPlayer(pPlayer);
        ASSERT_TRUE(Streamer().IsPlayerStreamedIn(Player(VIEWER), Subject()));
        ASSERT_FALSE(Streamer().IsPlayerStreamedIn(Player(FAR), Subject()));
        Collect(); // the joins and stream-ins
        m_Host.m_Calls.clear();
    }

    bool Pump(const std::function<bool()>& condition, int nTimeoutMs = PUMP_TIMEOUT_MS)
    {
        return m_Loopback.PumpUntil(condition, nTimeoutMs);
    }
    CPlayer* Subject() const { return m_pPlayers[SUBJECT]; }
    CTestClient& Client(int i) { return m_Loopback.Client(i); }
};
