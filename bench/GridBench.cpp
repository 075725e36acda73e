// Radius queries and moves on a streamer-sized grid holding a full server of players.
#include "math/SpatialGrid.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr int PLAYER_COUNT = 100;
constexpr f32 STREAM_RADIUS = 320.0f;

struct SPlayer
{
    f32 fX = 0.0f;
    f32 fY = 0.0f;
    f32 fZ = 10.0f;
    CListLink link;
};

struct SScene
{
    CSpatialGrid grid;
    std::vector<SPlayer> players{PLAYER_COUNT};

    // Spread uniformly over the world box, or crowded into one 160-unit square.
    explicit SScene(bool bClustered)
    {
        grid.Init(GRID_DEFAULT_MIN_X, GRID_DEFAULT_MIN_Y, GRID_DEFAULT_MAX_X, GRID_DEFAULT_MAX_Y,
                  STREAMER_GRID_CELLS_PER_SIDE, STREAMER_GRID_CELLS_PER_SIDE);
        std::mt19937 rng(12345);
        std::uniform_real_distribution<f32> x(bClustered ? -80.0f : -2350.0f, bClustered ? 80.0f : 1550.0f);
        std::uniform_real_distribution<f32> y(bClustered ? -80.0f : -1950.0f, bClustered ? 80.0f : 1950.0f);
        for (SPlayer& p : players)
        {
            p.fX = x(rng);
            p.fY = y(rng);
            grid.Insert(&p, &p.link, p.fX, p.fY);
        }
    }
};

struct SNearCount
{
    const SPlayer* pFrom;
    int nNear;
};

// What a streamer caller does with each candidate: the exact squared 3D distance test.
bool CountNear(void* pOwner, void* pContext)
{
    SNearCount* pCount = static_cast<SNearCount*>(pContext);
    const SPlayer* p = static_cast<const SPlayer*>(pOwner);
    const f32 fDx = p->fX - pCount->pFrom->fX;
    const f32 fDy = p->fY - pCount->pFrom->fY;
    const f32 fDz = p->fZ - pCount->pFrom->fZ;
    if (fDx * fDx + fDy * fDy + fDz * fDz <= STREAM_RADIUS * STREAM_RADIUS)
        ++pCount->nNear;
    return true;
}

// One query per player, as a full streamer cycle over every slot would make.
void QueryEveryPlayer(benchmark::State& state, bool bClustered)
{
    SScene scene(bClustered);
    for (auto _ : state)
    {
        int nTotal = 0;
        for (const SPlayer& p : scene.players)
        {
            SNearCount count{&p, 0};
            scene.grid.Query(p.fX, p.fY, STREAM_RADIUS, CountNear, &count);
            nTotal += count.nNear;
        }
        benchmark::DoNotOptimize(nTotal);
    }
    state.SetItemsProcessed(state.iterations() * PLAYER_COUNT);
}

void BM_QueryRadius320Uniform(benchmark::State& state) { QueryEveryPlayer(state, false); }
void BM_QueryRadius320Clustered(benchmark::State& state) { QueryEveryPlayer(state, true); }

// Every player's position stored once, as 100 on-foot syncs in a frame would.
void BM_MoveEveryPlayer(benchmark::State& state)
{
    SScene scene(false);
    f32 fStep = 1.0f;
    for (auto _ : state)
    {
        for (SPlayer& p : scene.players)
        {
            p.fX += fStep;
            scene.grid.Move(&p, &p.link, p.fX, p.fY);
        }
        fStep = -fStep;
    }
    state.SetItemsProcessed(state.iterations() * PLAYER_COUNT);
}
} // namespace

BENCHMARK(BM_QueryRadius320Uniform);
BENCHMARK(BM_QueryRadius320Clustered);
BENCHMARK(BM_MoveEveryPlayer);
BENCHMARK_MAIN();
