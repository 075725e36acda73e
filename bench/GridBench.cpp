// Radius queries and moves on a streamer-sized grid, beside the plain scan a grid has to beat.
// The count argument is the number of entities filed; each timed round makes 100 queries.
#include "math/SpatialGrid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
constexpr int QUERY_COUNT = 100;
constexpr f32 STREAM_RADIUS = 320.0f;

struct SEntity
{
    f32 fX = 0.0f;
    f32 fY = 0.0f;
    f32 fZ = 10.0f;
    CListLink link;
};

struct SScene
{
    CSpatialGrid grid;
    std::vector<SEntity> entities;

    // Spread uniformly over the world box, or crowded into one 160-unit square.
    SScene(int nCount, bool bClustered) : entities(static_cast<size_t>(nCount))
    {
        grid.Init(GRID_DEFAULT_MIN_X, GRID_DEFAULT_MIN_Y, GRID_DEFAULT_MAX_X, GRID_DEFAULT_MAX_Y,
                  STREAMER_GRID_CELLS_PER_SIDE, STREAMER_GRID_CELLS_PER_SIDE);
        std::mt19937 rng(12345);
        std::uniform_real_distribution<f32> x(bClustered ? -80.0f : -2350.0f, bClustered ? 80.0f : 1550.0f);
        std::uniform_real_distribution<f32> y(bClustered ? -80.0f : -1950.0f, bClustered ? 80.0f : 1950.0f);
        for (SEntity& e : entities)
        {
            e.fX = x(rng);
            e.fY = y(rng);
            grid.Insert(&e, &e.link, e.fX, e.fY);
        }
    }
};

struct SNearCount
{
    const SEntity* pFrom;
    int nNear;
};

// What a streamer caller does with each candidate: the exact squared 3D distance test.
inline void CountIfNear(SNearCount& count, const SEntity& e)
{
    const f32 fDx = e.fX - count.pFrom->fX;
    const f32 fDy = e.fY - count.pFrom->fY;
    const f32 fDz = e.fZ - count.pFrom->fZ;
    if (fDx * fDx + fDy * fDy + fDz * fDz <= STREAM_RADIUS * STREAM_RADIUS)
        ++count.nNear;
}

bool CountNear(void* pOwner, void* pContext)
{
    CountIfNear(*static_cast<SNearCount*>(pContext), *static_cast<const SEntity*>(pOwner));
    return true;
}

// The first 100 entities ask, as a streamer cycle over every player slot would.
template <class Ask>
void QueryFromFirst100(benchmark::State& state, bool bClustered, Ask&& fnAsk)
{
    SScene scene(static_cast<int>(state.range(0)), bClustered);
    const int nAsking = std::min<int>(QUERY_COUNT, static_cast<int>(scene.entities.size()));
    for (auto _ : state)
    {
        int nTotal = 0;
        for (int i = 0; i < nAsking; ++i)
        {
            SNearCount count{&scene.entities[static_cast<size_t>(i)], 0};
            fnAsk(scene, count);
            nTotal += count.nNear;
        }
        benchmark::DoNotOptimize(nTotal);
    }
    state.SetItemsProcessed(state.iterations() * nAsking);
}

void GridQuery(SScene& scene, SNearCount& count)
{
    scene.grid.Query(count.pFrom->fX, count.pFrom->fY, STREAM_RADIUS, CountNear, &count);
}

void PlainScan(SScene& scene, SNearCount& count)
{
    for (const SEntity& e : scene.entities)
        CountIfNear(count, e);
}

void BM_QueryRadius320Uniform(benchmark::State& state) { QueryFromFirst100(state, false, GridQuery); }
void BM_PlainScanUniform(benchmark::State& state) { QueryFromFirst100(state, false, PlainScan); }
void BM_QueryRadius320Clustered(benchmark::State& state) { QueryFromFirst100(state, true, GridQuery); }
void BM_PlainScanClustered(benchmark::State& state) { QueryFromFirst100(state, true, PlainScan); }

// Every entity's position stored once, as one on-foot sync each in a frame would.
void BM_MoveEveryEntity(benchmark::State& state)
{
    SScene scene(static_cast<int>(state.range(0)), false);
    f32 fStep = 1.0f;
    for (auto _ : state)
    {
        for (SEntity& e : scene.entities)
        {
            e.fX += fStep;
            scene.grid.Move(&e, &e.link, e.fX, e.fY);
        }
        fStep = -fStep;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.entities.size()));
}
} // namespace

BENCHMARK(BM_QueryRadius320Uniform)->Arg(100)->Arg(3000);
BENCHMARK(BM_PlainScanUniform)->Arg(100)->Arg(3000);
BENCHMARK(BM_QueryRadius320Clustered)->Arg(100)->Arg(3000);
BENCHMARK(BM_PlainScanClustered)->Arg(100)->Arg(3000);
BENCHMARK(BM_MoveEveryEntity)->Arg(100)->Arg(3000);
BENCHMARK_MAIN();
