// The object and pickup passes of a frame over full pools (3000 objects, 2000 pickups, 2000
// checkpoints lying where the players gather), idle and with some of them busy: objects moving,
// pickups waiting to respawn. The heap allocations made inside the passes are counted by this
// binary's own operator new and reported as the counter "allocs" (all the run's passes together),
// which must stay 0.
#include "NullWorldHost.h"

#include "world/CheckpointPool.h"
#include "world/ObjectPool.h"
#include "world/PickupPool.h"
#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/Streamer.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
// Counted only while a pass runs; the benchmark runs on one thread.
bool g_bCountAllocations = false;
u64 g_qwAllocations = 0;

void* CountedAlloc(std::size_t nSize)
{
    if (g_bCountAllocations)
        ++g_qwAllocations;
    void* p = std::malloc(nSize ? nSize : 1);
    if (!p)
        std::abort();
    return p;
}

void* CountedAlignedAlloc(std::size_t nSize, std::align_val_t align)
{
    if (g_bCountAllocations)
        ++g_qwAllocations;
    const std::size_t nAlign = (std::size_t)align;
    void* p = std::aligned_alloc(nAlign, (nSize + nAlign - 1) / nAlign * nAlign);
    if (!p)
        std::abort();
    return p;
}
} // namespace

void* operator new(std::size_t nSize)
{
    return CountedAlloc(nSize);
}
void* operator new[](std::size_t nSize)
{
    return CountedAlloc(nSize);
}
void* operator new(std::size_t nSize, const std::nothrow_t&) noexcept
{
    return CountedAlloc(nSize);
}
void* operator new[](std::size_t nSize, const std::nothrow_t&) noexcept
{
    return CountedAlloc(nSize);
}
void* operator new(std::size_t nSize, std::align_val_t align)
{
    return CountedAlignedAlloc(nSize, align);
}
void* operator new[](std::size_t nSize, std::align_val_t align)
{
    return CountedAlignedAlloc(nSize, align);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

namespace
{
// Where the relay benchmark's bots move.
constexpr f32 CENTRE_X = -657.786f;
constexpr f32 CENTRE_Y = 762.576f;
constexpr f32 CENTRE_Z = 11.601f;
constexpr f32 SPREAD_RADIUS = 50.0f;
constexpr i32 FULL_CHECKPOINTS = 2000;
constexpr u32 FRAME_MS = 5;
// Long enough that no move ends and no respawn comes due during a run.
constexpr i32 MOVE_MS = 1000000000;
constexpr u32 RESPAWN_MS = 1000000000;

class CTickHost : public CNullWorldHost
{
public:
    u32 GetTickCount() const override { return m_dwTick; }
    u32 m_dwTick = 100000;
};

/// The i-th of n points spread evenly over the bots' circle.
void PlaceOnDisc(i32 i, i32 n, f32 fTurn, f32& x, f32& y)
{
    const f32 fDistance = SPREAD_RADIUS * std::sqrt(((f32)i + 0.5f) / (f32)n);
    const f32 fAngle = 2.3999632f * (f32)i + fTurn;
    x = CENTRE_X + fDistance * std::cos(fAngle);
    y = CENTRE_Y + fDistance * std::sin(fAngle);
}

/// The world with the given entities over the bots' circle; of them the first nMoving objects are
/// moving (their moves started a millisecond apart, so their updates do not all fall in one frame) and
/// the first nPending pickups were picked and wait for their respawn.
class CEntityScene
{
public:
    CEntityScene(i32 nObjects, i32 nMoving, i32 nPickups, i32 nPending) : m_World(&m_Host)
    {
        m_World.CreatePlayerPool();
        m_World.CreatePickupPool();
        m_World.CreateObjectPool();
        m_World.CreateCheckpointPool();
        m_World.CreateStreamer(1000, 1000);
        CreateObjects(nObjects, nMoving);
        CreatePickups(nPickups, nPending);
        for (i32 i = 0; i < FULL_CHECKPOINTS; ++i)
        {
            f32 x, y;
            PlaceOnDisc(i, FULL_CHECKPOINTS, 4.0f, x, y);
            m_World.GetCheckpointPool()->Create(nullptr, 1, 1, x, y, CENTRE_Z, 255, 0, 0, 255, 2.0f);
        }
    }

    /// Fills the player slots up to nPlayers with spawned players over the circle and gives each its
    /// first update, which streams in everything near it.
    void SpawnPlayers(u32 nPlayers)
    {
        CPlayerPool* pPlayers = m_World.GetPlayerPool();
        for (u32 nSlot = 0; nSlot < nPlayers; ++nSlot)
        {
            char szName[16];
            snprintf(szName, sizeof(szName), "Bot%u", nSlot);
            if (!pPlayers->Get(nSlot))
                pPlayers->Create(nSlot, szName, "uid", "uid2");
            f32 x, y;
            PlaceOnDisc((i32)nSlot, (i32)nPlayers, 1.0f, x, y);
            CPlayer* pPlayer = pPlayers->Get(nSlot);
            pPlayer->UpdatePosition(x, y, CENTRE_Z);
            pPlayer->SetSpawned();
        }
        for (u32 nSlot = 0; nSlot < nPlayers; ++nSlot)
            UpdatePlayer(nSlot);
    }

    /// The streamer's update of the player in the slot (the frame's cycle step), with allocations counted.
    void UpdatePlayer(u32 nSlot)
    {
        m_Host.m_dwTick += FRAME_MS;
        g_bCountAllocations = true;
        m_World.GetStreamer()->UpdatePlayer(m_World.GetPlayerPool()->Get(nSlot));
        g_bCountAllocations = false;
    }

    /// What the player in the slot has streamed in: objects, pickups and checkpoints together.
    u32 CountStreamed(u32 nSlot)
    {
        CStreamer* pStreamer = m_World.GetStreamer();
        CPlayer* pPlayer = m_World.GetPlayerPool()->Get(nSlot);
        u32 nCount = 0;
        for (u32 nKind : {STREAMER_GRID_OBJECTS, STREAMER_GRID_PICKUPS, STREAMER_GRID_CHECKPOINTS})
            nCount += pStreamer->CountListNodes(nKind, pPlayer);
        return nCount;
    }

    /// One frame's two passes, in the frame's order, with the allocations counted.
    void RunPasses()
    {
        m_Host.m_dwTick += FRAME_MS;
        g_bCountAllocations = true;
        m_World.GetPickupPool()->Process();
        m_World.GetObjectPool()->Process();
        g_bCountAllocations = false;
    }

private:
    void CreateObjects(i32 nObjects, i32 nMoving)
    {
        CObjectPool* pObjects = m_World.GetObjectPool();
        for (i32 i = 0; i < nObjects; ++i)
        {
            f32 x, y;
            PlaceOnDisc(i, nObjects, 0.0f, x, y);
            const i32 nId = pObjects->Create(380, 1, x, y, CENTRE_Z, 255);
            if (nId < 0 || i >= nMoving)
                continue;
            pObjects->Get(nId)->MoveTo(x + 10.0f, y, CENTRE_Z, MOVE_MS);
            ++m_Host.m_dwTick;
        }
    }

    void CreatePickups(i32 nPickups, i32 nPending)
    {
        char szName[] = "Picker";
        CPlayerPool* pPlayers = m_World.GetPlayerPool();
        pPlayers->Create(0, szName, "uid", "uid2");
        CPlayer* pPicker = pPlayers->Get(0);
        CPickupPool* pPickups = m_World.GetPickupPool();
        for (i32 i = 0; i < nPickups; ++i)
        {
            f32 x, y;
            PlaceOnDisc(i, nPickups, 2.0f, x, y);
            const i32 nSlot = pPickups->Create(366, 1, 1, x, y, CENTRE_Z, 255, 0);
            if (nSlot < 0 || i >= nPending || !pPicker)
                continue;
            CPickup* pPickup = pPickups->Get(nSlot);
            pPickup->SetAutoTimer(RESPAWN_MS);
            pPicker->SetPosition(x, y, CENTRE_Z, false);
            pPickup->PickUp(pPicker);
        }
    }

    CTickHost m_Host;
    CWorld m_World;
};

/// Arguments: objects, moving objects, pickups, pickups waiting to respawn.
void BM_EntityPasses(benchmark::State& state)
{
    CEntityScene scene((i32)state.range(0), (i32)state.range(1), (i32)state.range(2), (i32)state.range(3));
    g_qwAllocations = 0;
    for (auto _ : state)
        scene.RunPasses();
    state.counters["allocs"] = benchmark::Counter((double)g_qwAllocations);
    state.SetItemsProcessed(state.iterations() * (state.range(0) + state.range(2)));
}
BENCHMARK(BM_EntityPasses)
    ->ArgNames({"objects", "moving", "pickups", "pending"})
    ->Args({0, 0, 0, 0})
    ->Args({3000, 0, 2000, 0})
    ->Args({3000, 300, 2000, 200})
    ->Args({3000, 3000, 2000, 2000});

/// Reads a buffer larger than the caches, so the next update finds the entities where a server frame
/// finds them: in memory, after a frame of sends and syncs.
void EvictCaches()
{
    static std::vector<u8> s_Buffer(64u << 20, 1);
    u32 nSum = 0;
    for (size_t i = 0; i < s_Buffer.size(); i += 64)
        nSum += s_Buffer[i];
    benchmark::DoNotOptimize(nSum);
}

/// One player's streamer update with 100 players over the circle and the pools full around them, so
/// each player has all 3000 objects (300 moving), 2000 pickups and 2000 checkpoints streamed in: the
/// frame's cycle step at its dearest, with nothing to stream in or out. The players take turns.
/// Argument: 1 to start each update with cold caches.
void BM_UpdatePlayerFullPools(benchmark::State& state)
{
    CEntityScene scene(3000, 300, 2000, 0);
    scene.SpawnPlayers(100);
    g_qwAllocations = 0;
    u32 nSlot = 0;
    for (auto _ : state)
    {
        if (state.range(0))
        {
            state.PauseTiming();
            EvictCaches();
            state.ResumeTiming();
        }
        scene.UpdatePlayer(nSlot);
        nSlot = (nSlot + 1) % 100;
    }
    state.counters["allocs"] = benchmark::Counter((double)g_qwAllocations);
    state.counters["streamed"] = benchmark::Counter((double)scene.CountStreamed(0));
}
BENCHMARK(BM_UpdatePlayerFullPools)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
