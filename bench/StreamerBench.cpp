// The streamer's hot paths: one player's update in a dense scene (the per-frame cycle's work) and the
// walk over a player's 99 viewers (every relay and setter goes through it).
#include "FakeStreamed.h"
#include "NullWorldHost.h"

#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/Streamer.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
/// 100 players and the given numbers of vehicles, objects and pickups spread over a square of the side.
class CDenseScene
{
public:
    // The sources are set and every player and entity is placed before the first streamer update.
    // The fixed random seed repeats the same scene on each run; a side of 600 puts points between
    // -300 and 300 on both axes.
    CDenseScene(f32 fSide, i32 nVehicles, i32 nObjects, i32 nPickups) : m_World(&m_Host)
    {
        m_World.CreatePlayerPool();
        m_World.CreateStreamer(1000, 1000);
        CStreamer* pStreamer = m_World.GetStreamer();
        pStreamer->SetVehicleSource(&m_Vehicles);
        pStreamer->SetObjectSource(&m_Objects);
        pStreamer->SetPickupSource(&m_Pickups);
        std::mt19937 random(11);
        std::uniform_real_distribution<f32> place(-fSide / 2.0f, fSide / 2.0f);
        auto fnPoint = [&] { return CVector(place(random), place(random), 10.0f); };
        for (u32 nSlot = 0; nSlot < 100; ++nSlot)
        {
            std::string strName = "bench" + std::to_string(nSlot);
            // The string's range leaves out its terminator, so the writable copy gets one of its
            // own.
            std::vector<char> name(strName.begin(), strName.end());
            name.push_back('\0');
            m_World.GetPlayerPool()->Create(nSlot, name.data(), "", "");
            CPlayer* pPlayer = m_World.GetPlayerPool()->Get(nSlot);
            CVector vecPoint = fnPoint();
            pPlayer->UpdatePosition(vecPoint.x, vecPoint.y, vecPoint.z);
            pPlayer->SetSpawned();
        }
        // Vehicle ids run from 1 to nVehicles, while objects and pickups start at 0.
        for (i32 nId = 1; nId <= nVehicles; ++nId)
            Add(m_OwnedVehicles, m_Vehicles, new CFakeVehicle(nId, fnPoint()), pStreamer->GetVehicleGrid());
        for (i32 nId = 0; nId < nObjects; ++nId)
            Add(m_OwnedObjects, m_Objects, new CFakeObject(nId, fnPoint()), pStreamer->GetObjectGrid());
        for (i32 nId = 0; nId < nPickups; ++nId)
            Add(m_OwnedPickups, m_Pickups, new CFakePickup(nId, fnPoint()), pStreamer->GetPickupGrid());
        // Each player's first update, which meets the whole scene as new, happens here and so
        // stays out of the timed loops.
        for (u32 nSlot = 0; nSlot < 100; ++nSlot)
            pStreamer->UpdatePlayer(Player(nSlot));
    }
    // The fakes were filed in the streamer's grids, so they are freed before DestroyAll() takes
    // the world down.
    ~CDenseScene()
    {
        m_World.GetPlayerPool()->DeleteAll();
        m_OwnedVehicles.clear();
        m_OwnedObjects.clear();
        m_OwnedPickups.clear();
        m_World.DestroyAll();
    }

    CStreamer& Streamer() { return *m_World.GetStreamer(); }
    CPlayer* Player(u32 nSlot) { return m_World.GetPlayerPool()->Get(nSlot); }

private:
    // Takes ownership of pFake first; the source and the grid then work with the same object,
    // which must outlive their use of it.
    template <class TFake, class TSource>
    static void Add(std::vector<std::unique_ptr<TFake>>& owned, TSource& source, TFake* pFake, CSpatialGrid* pGrid)
    {
        owned.emplace_back(pFake);
        source.Add(pFake);
        pFake->File(pGrid);
    }

    // Declared before m_World, which is constructed with its address and is destroyed before it.
    CNullWorldHost m_Host;
    CWorld m_World;
    CFakeSource<IStreamedVehicle> m_Vehicles;
    CFakeSource<IStreamedObject> m_Objects;
    CFakeSource<IStreamedEntity> m_Pickups;
    std::vector<std::unique_ptr<CFakeVehicle>> m_OwnedVehicles;
    std::vector<std::unique_ptr<CFakeObject>> m_OwnedObjects;
    std::vector<std::unique_ptr<CFakePickup>> m_OwnedPickups;
};

// Updates the players in turn, 0 to 99 and round again. Nobody moves between updates, so this
// times a settled scene.
void BM_UpdatePlayerDense(benchmark::State& state)
{
    CDenseScene scene(600.0f, 1000, 3000, 2000);
    u32 nSlot = 0;
    for (auto _ : state)
    {
        scene.Streamer().UpdatePlayer(scene.Player(nSlot));
        nSlot = (nSlot + 1) % 100;
    }
}
BENCHMARK(BM_UpdatePlayerDense)->Unit(benchmark::kMicrosecond);

void BM_UpdatePlayerSparse(benchmark::State& state)
{
    // Five times the side spreads the same entities over 25 times the area of the dense case.
    CDenseScene scene(3000.0f, 1000, 3000, 2000);
    u32 nSlot = 0;
    for (auto _ : state)
    {
        scene.Streamer().UpdatePlayer(scene.Player(nSlot));
        nSlot = (nSlot + 1) % 100;
    }
}
BENCHMARK(BM_UpdatePlayerSparse)->Unit(benchmark::kMicrosecond);

void BM_WalkNinetyNineViewers(benchmark::State& state)
{
    // In a square of side 10 no two players are more than about 14.2 units apart.
    CDenseScene scene(10.0f, 0, 0, 0); // everybody streams everybody
    u64 qwVisits = 0;
    // The callback captures nothing, so the counter reaches it through the context pointer.
    for (auto _ : state)
        scene.Streamer().ForEachPlayerStreamingPlayer(
            scene.Player(0), [](CPlayer*, CPlayer*, void* pContext) { ++*static_cast<u64*>(pContext); }, &qwVisits);
    benchmark::DoNotOptimize(qwVisits);
    // Average visits per walk: 99000 visits in 1000 iterations give 99. Another figure means the
    // scene was not fully streamed.
    state.counters["viewers"] = (f64)qwVisits / (f64)state.iterations();
}
BENCHMARK(BM_WalkNinetyNineViewers);
} // namespace

BENCHMARK_MAIN();
