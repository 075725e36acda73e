// The cost of a server-browser query and of the per-frame publication behind it.
#include "core/Core.h"
#include "core/Globals.h"
#include "core/QueryResponder.h"
#include "world/PlayerPool.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace
{
QuerySnapshot FullSnapshot()
{
    QuerySnapshot snapshot;
    memset(&snapshot, 0, sizeof(snapshot));
    strcpy(snapshot.szVersion, "04rel004");
    snapshot.wMaxPlayers = 100;
    strcpy(snapshot.szServerName, "DRUX Server");
    strcpy(snapshot.szGameMode, "Default");
    strcpy(snapshot.szMapName, "Corvanna");
    for (u32 i = 0; i < QUERY_SLOT_COUNT; ++i)
    {
        snapshot.abPlayerPresent[i] = 1;
        snprintf(snapshot.szPlayerNames[i], QUERY_NAME_SIZE, "Player_%016u", i);
    }
    return snapshot;
}

void Answer(benchmark::State& state, u8 byOpcode)
{
    CQueryResponder responder;
    responder.Publish(FullSnapshot());
    const u8 request[] = {'D', 'R', 'U', 'X', 0x7F, 0, 0, 1, 0x1F, 0x90, byOpcode, 1, 2, 3, 4};
    u32 nLength = byOpcode == 'p' ? sizeof(request) : 11;
    static u8 s_abyOut[QUERY_CLIENTS_MAX];
    for (auto _ : state)
        benchmark::DoNotOptimize(responder.BuildReply(request, nLength, s_abyOut));
}

void BM_QueryInfo(benchmark::State& state) { Answer(state, 'i'); }
void BM_QueryClientsFull(benchmark::State& state) { Answer(state, 'c'); }
void BM_QueryPing(benchmark::State& state) { Answer(state, 'p'); }

// Every frame publishes; an unchanged state must stay cheap.
void BM_PublishUnchanged(benchmark::State& state)
{
    CQueryResponder responder;
    QuerySnapshot snapshot = FullSnapshot();
    responder.Publish(snapshot);
    for (auto _ : state)
        responder.Publish(snapshot);
}

void BM_PublishChanged(benchmark::State& state)
{
    CQueryResponder responder;
    QuerySnapshot snapshot = FullSnapshot();
    u32 n = 0;
    for (auto _ : state)
    {
        snapshot.szPlayerNames[0][0] = (char)('A' + (n++ % 26));
        responder.Publish(snapshot);
    }
}
// The server's own publication at the end of a frame, with 100 players of 23-character names.
// Nothing changed: a compare of the change counts. A setting changed: the whole snapshot is
// gathered, formatted and compared, as every frame did before the counts.
void CoreFrame(benchmark::State& state, bool bChangeEachFrame)
{
    CCore core{CCore::DefaultsOnly{}};
    g_pCore = &core;
    core.SetMaxPlayers(100);
    core.CreatePlayerPool();
    for (u32 i = 0; i < QUERY_SLOT_COUNT; ++i)
    {
        char szName[QUERY_NAME_SIZE];
        snprintf(szName, sizeof(szName), "Player_%016u", i);
        core.GetPlayerPool()->Create(i, szName, "id", "id2");
    }
    core.PublishQuerySnapshot();
    for (auto _ : state)
    {
        if (bChangeEachFrame)
            core.SetMapName("Corvanna");
        core.PublishQuerySnapshot();
    }
    core.GetPlayerPool()->DeleteAll();
    g_pCore = nullptr;
}

void BM_CoreFrameUnchanged100(benchmark::State& state) { CoreFrame(state, false); }
void BM_CoreFrameAfterAChange100(benchmark::State& state) { CoreFrame(state, true); }
} // namespace

BENCHMARK(BM_QueryInfo);
BENCHMARK(BM_QueryClientsFull);
BENCHMARK(BM_QueryPing);
BENCHMARK(BM_PublishUnchanged);
BENCHMARK(BM_PublishChanged);
BENCHMARK(BM_CoreFrameUnchanged100);
BENCHMARK(BM_CoreFrameAfterAChange100);
BENCHMARK_MAIN();
