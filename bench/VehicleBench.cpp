// The vehicles' per-frame pass over a full pool with nobody in it: the cost every frame pays for
// vehicles that only stand in the world.
#include "NullWorldHost.h"

#include "world/Streamer.h"
#include "world/VehiclePool.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
class CTickHost : public CNullWorldHost
{
public:
    u32 GetTickCount() const override { return m_dwTick; }
    u32 m_dwTick = 100000;
};

/// The world with the given number of vehicles spread over the map.
class CParkedVehicles
{
public:
    explicit CParkedVehicles(i32 nVehicles) : m_World(&m_Host)
    {
        m_World.CreatePlayerPool();
        m_World.CreateVehiclePool();
        m_World.CreateStreamer(1000, 1000);
        std::mt19937 random(5);
        std::uniform_real_distribution<f32> place(-1900.0f, 1500.0f);
        for (i32 i = 0; i < nVehicles; ++i)
            m_World.GetVehiclePool()->Create(130 + i % 30, 1, place(random), place(random), 10.0f, 0.0f, 1, 2);
    }
    CTickHost m_Host;
    CWorld m_World;
};

void BM_VehiclePass(benchmark::State& state)
{
    CParkedVehicles scene((i32)state.range(0));
    for (auto _ : state)
    {
        scene.m_Host.m_dwTick += 5; // a frame: the bounds test comes round every 100 frames
        scene.m_World.GetVehiclePool()->Process();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VehiclePass)->Arg(100)->Arg(1000);
} // namespace

BENCHMARK_MAIN();
