// Checkpoints in a world whose messages real clients receive over loopback: the viewer (slot 0) and
// the near player (slot 1) stand two units apart in world 1, the far player (slot 2) out of their
// range. The host records the pool notices and may act inside them, as a plugin would.
#pragma once

#include "../sync/LoopbackSpawnFixture.h"

#include "netclient/WireBytes.h"
#include "world/CheckpointPool.h"

#include <functional>
#include <string>
#include <vector>

class CCheckpointHost : public CSyncRecordingHost
{
public:
    void NotifyEntityPoolChange(i32 nPoolType, i32 nId, u8 bDeleted) override
    {
        m_Calls.push_back("pool " + std::to_string(nPoolType) + " " + std::to_string(nId) + " " +
                          std::to_string(bDeleted));
        if (m_fnOnPool)
            m_fnOnPool(nId, bDeleted != 0);
    }
    /// Run inside every pool notice.
    std::function<void(i32 nId, bool bDeleted)> m_fnOnPool;
};

class CheckpointFixture : public LoopbackSpawnFixture<CCheckpointHost>
{
protected:
    static constexpr i32 CREATE = 228;
    static constexpr i32 DESTROY = 229;
    static constexpr i32 UPDATE = 230;
    static constexpr i32 COLOUR = 231;

    void SetUp() override
    {
        WorldFixture::SetUp();
        m_Host.m_pPool = m_World.GetPlayerPool();
        m_World.CreateCheckpointPool();
        ASSERT_NO_FATAL_FAILURE(StartSpawnedPlayers());
        Collect(); // the joins
        m_Host.m_Calls.clear();
    }

    void TearDown() override
    {
        m_Host.m_fnOnPool = nullptr; // a test's hook must not outlive its locals
        LoopbackWorldFixture::TearDown();
    }

    CCheckpointPool& Checkpoints() { return *m_World.GetCheckpointPool(); }
    /// A red sphere of radius 5 in world 1 at the point; its id.
    i32 Create(CPlayer* pOwner, f32 x, f32 y, f32 z)
    {
        return Checkpoints().Create(pOwner, 1, 1, x, y, z, 255, 0, 0, 255, 5.0f);
    }
    /// Create next to the viewer and the near player, who both stream it in.
    CCheckpoint* CreateNear(CPlayer* pOwner = nullptr)
    {
        return Checkpoints().Get(Create(pOwner, 11.0f, 10.0f, 3.0f));
    }
    /// What each client received of checkpoints since the last collection.
    std::vector<ReceivedList> CollectCheckpoints()
    {
        std::vector<ReceivedList> received = Collect();
        for (ReceivedList& list : received)
        {
            ReceivedList kept;
            for (const NetMessage& message : list)
                if (message.nId >= CREATE && message.nId <= COLOUR)
                    kept.push_back(message);
            list = kept;
        }
        return received;
    }
    bool IsStreamed(int nPlayer, i32 nId) { return Streamer().IsCheckpointStreamedIn(Player(nPlayer), nId); }
    std::vector<std::string> PoolNotices() const { return m_Host.Calls("pool "); }

    /// The payload of 228 for the red sphere of radius 5.
    static std::vector<u8> CreateBytes(u16 wId, f32 x, f32 y, f32 z)
    {
        return U16Bytes(wId) + std::vector<u8>{1} + VectorBytes(x, y, z) + std::vector<u8>{255, 0, 0, 255} +
               FloatBytes(5.0f);
    }
};
