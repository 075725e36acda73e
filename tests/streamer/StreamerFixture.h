// Real players in the player pool of a world with its streamer, a host whose tick the test steers, and
// a source of fake entities for each other kind.
#pragma once

#include "FakeStreamed.h"
#include "NullWorldHost.h"

#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/Streamer.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Builds a world in which streaming can be driven by hand. The host hands the streamer a tick that
// moves when the test sets it, and keeps the profile samples it is fed. The fixture creates the
// player pool and streamer, then connects one fake source per entity kind. Each added entity is
// owned by the fixture, found by id through its source and found by position through the
// streamer's grid, and teardown undoes these ties before the world goes.
class CStreamerTestHost : public CNullWorldHost
{
public:
    u32 GetTickCount() const override { return m_dwTick; }
    // Each reading advances the clock by 7, so two successive readings differ by 7 and never by
    // zero. The counter is mutable because the method is const.
    u64 GetMicroseconds() const override { return m_qwMicroseconds += 7; }
    void AddProfileTime(u32 dwSlot, u64 qwMicroseconds) override { m_Profile.push_back({dwSlot, qwMicroseconds}); }

    u32 m_dwTick = 5000;
    mutable u64 m_qwMicroseconds = 0;
    std::vector<std::pair<u32, u64>> m_Profile;
};

class StreamerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_World.CreatePlayerPool();
        m_World.CreateStreamer(1000, 1000);
        Streamer().SetVehicleSource(&m_Vehicles);
        Streamer().SetPickupSource(&m_Pickups);
        Streamer().SetObjectSource(&m_Objects);
        Streamer().SetCheckpointSource(&m_Checkpoints);
    }
    void TearDown() override
    {
        // Players first (their removal looks the entities up), then the entities while their grids exist.
        Pool().DeleteAll();
        // The sources hold raw pointers, so they are emptied before the owners free the entities.
        // Each fake's destructor unlinks it from its grid, which is why DestroyAll comes last.
        m_Vehicles.Clear();
        m_Pickups.Clear();
        m_Objects.Clear();
        m_Checkpoints.Clear();
        m_OwnedVehicles.clear();
        m_OwnedPickups.clear();
        m_OwnedObjects.clear();
        m_OwnedCheckpoints.clear();
        m_World.DestroyAll();
    }

    CStreamer& Streamer() { return *m_World.GetStreamer(); }
    CPlayerPool& Pool() { return *m_World.GetPlayerPool(); }

    /// A player in the slot at the position, spawned unless told otherwise.
    CPlayer* AddPlayer(u32 nSlot, const CVector& vecPosition, bool bSpawned = true)
    {
        std::string strName = "player" + std::to_string(nSlot);
        std::vector<char> name(strName.begin(), strName.end());
        name.push_back('\0');
        // Null here means the pool refused the slot or name; callers use the result unchecked.
        if (!Pool().Create(nSlot, name.data(), "", ""))
            return nullptr;
        CPlayer* pPlayer = Pool().Get(nSlot);
        pPlayer->UpdatePosition(vecPosition.x, vecPosition.y, vecPosition.z);
        if (bSpawned)
            pPlayer->SetSpawned();
        return pPlayer;
    }
    static void MovePlayer(CPlayer* pPlayer, const CVector& vecPosition)
    {
        pPlayer->UpdatePosition(vecPosition.x, vecPosition.y, vecPosition.z);
    }

    CFakeVehicle* AddVehicle(i32 nId, const CVector& vecPosition, i32 nWorld = 1)
    {
        return Keep(m_OwnedVehicles, m_Vehicles, new CFakeVehicle(nId, vecPosition, nWorld), STREAMER_GRID_VEHICLES);
    }
    CFakePickup* AddPickup(i32 nId, const CVector& vecPosition, i32 nWorld = 1)
    {
        return Keep(m_OwnedPickups, m_Pickups, new CFakePickup(nId, vecPosition, nWorld), STREAMER_GRID_PICKUPS);
    }
    CFakeObject* AddObject(i32 nId, const CVector& vecPosition, i32 nWorld = 1)
    {
        return Keep(m_OwnedObjects, m_Objects, new CFakeObject(nId, vecPosition, nWorld), STREAMER_GRID_OBJECTS);
    }
    CFakeCheckpoint* AddCheckpoint(i32 nId, const CVector& vecPosition, i32 nWorld = 1)
    {
        return Keep(m_OwnedCheckpoints, m_Checkpoints, new CFakeCheckpoint(nId, vecPosition, nWorld),
                    STREAMER_GRID_CHECKPOINTS);
    }

    // Declared before the world, which keeps its address, so the host is destroyed after it.
    CStreamerTestHost m_Host;
    CWorld m_World{&m_Host};
    CFakeSource<IStreamedVehicle> m_Vehicles;
    CFakeSource<IStreamedEntity> m_Pickups;
    CFakeSource<IStreamedObject> m_Objects;
    CFakeSource<IStreamedCheckpoint> m_Checkpoints;
    std::vector<std::unique_ptr<CFakeVehicle>> m_OwnedVehicles;
    std::vector<std::unique_ptr<CFakePickup>> m_OwnedPickups;
    std::vector<std::unique_ptr<CFakeObject>> m_OwnedObjects;
    std::vector<std::unique_ptr<CFakeCheckpoint>> m_OwnedCheckpoints;

private:
    // Takes ownership first, then registers the fake by id and files it in the grid. nKind must
    // name the grid of the fake's own kind. Ids must be 0 to 2999, since Add indexes without a
    // check. Reusing an id replaces the earlier entity in the source but leaves it in the grid,
    // and a walk then visits the newer one twice.
    template <class TFake, class TSource>
    TFake* Keep(std::vector<std::unique_ptr<TFake>>& owned, TSource& source, TFake* pFake, u32 nKind)
    {
        owned.emplace_back(pFake);
        source.Add(pFake);
        pFake->File(Streamer().GetGrid(nKind));
        return pFake;
    }
};
