// The cost of loading a long ban list into the library at start-up, and of the ban test every
// datagram from an unconnected address goes through.
#include "core/BanList.h"
#include "network/Network.h"

#include "RakPeerInterface.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib> // mkstemp
#include <string>

namespace
{
// A scratch list file of n exact entries and one wildcard; removed with the object.
class CListFile
{
public:
    explicit CListFile(int nEntries)
    {
        char szPath[] = "/tmp/drux-banbench-XXXXXX";
        int nFd = mkstemp(szPath);
        if (nFd < 0)
            return;
        m_strPath = szPath;
        FILE* pFile = fdopen(nFd, "w");
        if (!pFile)
            return;
        for (int i = 0; i < nEntries; ++i)
            fprintf(pFile, "10.%d.%d.%d\n", i >> 16, (i >> 8) & 0xFF, i & 0xFF);
        fputs("192.168.*\n", pFile);
        fclose(pFile);
    }
    ~CListFile()
    {
        if (!m_strPath.empty())
            remove(m_strPath.c_str());
    }
    const char* Path() const { return m_strPath.c_str(); }

private:
    std::string m_strPath;
};

void BanInLibrary(const char* szEntry, void* pContext)
{
    static_cast<CNetwork*>(pContext)->BanIP(szEntry);
}

// A list file of n entries and a server-mode layer to load it into.
struct CBanBench
{
    explicit CBanBench(int nEntries) : file(nEntries), list(file.Path()) {}
    bool Start(benchmark::State& state)
    {
        if (network.StartServer(10, 0, "", "127.0.0.1"))
            return true;
        state.SkipWithError("no server socket");
        return false;
    }
    CListFile file;
    CBanList list;
    CNetwork network;
};

// Reading the file and adding every entry to the library, as the server does at start-up.
void BM_LoadBanList(benchmark::State& state)
{
    CBanBench bench((int)state.range(0));
    if (!bench.Start(state))
        return;
    for (auto _ : state)
    {
        // An empty library list each time; emptying it is not timed.
        state.PauseTiming();
        bench.network.GetPeer()->ClearBanList();
        state.ResumeTiming();
        bench.list.Load(BanInLibrary, &bench.network);
    }
}
BENCHMARK(BM_LoadBanList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One test of an address that is not banned: the worst case, every rule consulted.
void BM_IsBanned(benchmark::State& state)
{
    CBanBench bench((int)state.range(0));
    if (!bench.Start(state))
        return;
    bench.list.Load(BanInLibrary, &bench.network);
    if (!bench.network.IsIPBanned("10.0.0.1") || !bench.network.IsIPBanned("192.168.4.5"))
    {
        state.SkipWithError("the list did not load");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.network.IsIPBanned("127.0.0.2"));
}
BENCHMARK(BM_IsBanned)->Arg(1000)->Arg(10000)->Arg(100000);
} // namespace

BENCHMARK_MAIN();
