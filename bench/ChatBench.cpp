// Chat load: bots joined and spawned at one place send chat lines (161) and commands (163), and the
// server sends every line to every player (205). For each load case, on a fresh server: the main
// thread's work per frame without the sleep, the process's CPU, the lines sent and delivered, and
// resident memory. The machine's other load moves single windows a lot, so the cases are measured
// in turn for a few rounds and the median of each figure closes the report.
// Usage: drux_bench_chat [bots 2-100, default 100] [window seconds, default 10] [rounds, default 3]
//                        [on-foot sync Hz 0-30 beside the chat, default 0]
#include "ProcStat.h"
#include "RelayBots.h"

#include "harness/ServerProcess.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int ENTER_TIMEOUT_MS = 30000;
constexpr int SETTLE_MS = 2000;
constexpr long FRAME_SLEEP_US = 5000;
constexpr int MAX_WINDOW_SECONDS = 120;
constexpr int MAX_ROUNDS = 10;
constexpr int MAX_SYNC_HZ = 30;

struct SChatCase
{
    const char* szName;
    int nPeriodMs;
    int nLines; // chat lines, and as many commands, each bot sends per period
    bool bInStep;
};

// A player who chats says a line every few seconds at most; one a second from everyone is a busy
// server. Ten a second from everyone, and every bot sending five at one moment, are the bursts. The
// first case sends no chat, so the others compare with what the bots' sync alone costs.
const SChatCase CASES[] = {
    {"no chat: the baseline of the bots' other traffic", 0, 0, false},
    {"1 line + 1 command a second per bot, spread", 1000, 1, false},
    {"10 lines + 10 commands a second per bot, spread", 100, 1, false},
    {"burst: 5 lines + 5 commands per bot at one moment, each second", 1000, 5, true},
};

struct SChatResult
{
    bool bEntered = false;
    int nSyncing = 0;
    double dSeconds = 0.0;
    u64 qwLinesSent = 0, qwLinesReceived = 0, qwMessages = 0;
    long long nCpuNs = 0, nMainNs = 0;
    long long nFrameP50 = 0, nFrameP99 = 0, nFrameMax = 0; // ns
    size_t nFrames = 0;
    long long nMerged = 0;
    long nRssKib = -1;
    double dLoad = -1.0;

    double CorePercent(long long nNs) const { return dSeconds > 0 ? 100.0 * (double)nNs / 1e9 / dSeconds : 0.0; }
    double Delivered(int nBots) const
    {
        return qwLinesSent ? 100.0 * (double)qwLinesReceived / ((double)qwLinesSent * nBots) : 0.0;
    }
};

SChatResult Measure(const SChatCase& chat, int nBots, int nSyncHz, int nSeconds)
{
    using Clock = std::chrono::steady_clock;
    SChatResult result;
    CServerProcess server;
    ServerOptions opts;
    opts.strServerCfg = "maxplayers 100\nbindhost 127.0.0.1\n";
    if (!server.StartAndWait(opts))
    {
        fprintf(stderr, "the server did not start:\n%s\n", server.Output().c_str());
        return result;
    }
    SSwarmConfig config;
    config.nBots = nBots;
    config.nSyncHz = nSyncHz;
    config.nChatPeriodMs = chat.nPeriodMs;
    config.nChatLines = chat.nLines;
    config.bChatInStep = chat.bInStep;
    CRelayBots bots(config);
    result.bEntered = bots.Enter(server.Port(), true, ENTER_TIMEOUT_MS);
    result.nSyncing = bots.Syncing();
    if (!result.bEntered)
        return result;
    std::this_thread::sleep_for(std::chrono::milliseconds(SETTLE_MS));

    const int nPid = server.Pid();
    CFrameSampler frames(nPid, FRAME_SLEEP_US);
    printf("   measuring server pid %d for %d s\n", nPid, nSeconds);
    fflush(stdout);
    const SSwarmTally tally0 = bots.Tally();
    const SCpu cpu0 = ProcessCpu(nPid), main0 = MainThreadCpu(nPid);
    const Clock::time_point start = Clock::now();
    frames.Start();
    std::this_thread::sleep_for(std::chrono::seconds(nSeconds));
    const SSwarmTally tally1 = bots.Tally();
    const SCpu cpu1 = ProcessCpu(nPid), main1 = MainThreadCpu(nPid);
    const Clock::time_point end = Clock::now();
    frames.Stop();

    result.nSyncing = bots.Syncing();
    result.dSeconds = std::chrono::duration<double>(end - start).count();
    result.qwLinesSent = tally1.qwChatsSent - tally0.qwChatsSent;
    result.qwLinesReceived = tally1.qwChatsReceived - tally0.qwChatsReceived;
    result.qwMessages = tally1.qwMessages - tally0.qwMessages;
    result.nCpuNs = cpu1.nRunNs - cpu0.nRunNs;
    result.nMainNs = main1.nRunNs - main0.nRunNs;
    result.nFrames = frames.FrameNs().size();
    result.nMerged = frames.Merged();
    result.nFrameP50 = Percentile(frames.FrameNs(), 0.50);
    result.nFrameP99 = Percentile(frames.FrameNs(), 0.99);
    result.nFrameMax = Percentile(frames.FrameNs(), 1.0);
    result.nRssKib = ResidentKib(nPid);
    result.dLoad = LoadAverage();
    server.Stop();
    return result;
}

void Print(const SChatCase& chat, const SChatResult& r, int nBots)
{
    printf("\n== %s\n", chat.szName);
    if (!r.bEntered)
    {
        printf("   the bots did not all get in: %d of %d spawned\n", r.nSyncing, nBots);
        return;
    }
    printf("   bots in %d of %d, window %.1f s, machine load %.1f\n", r.nSyncing, nBots, r.dSeconds, r.dLoad);
    printf("   chat lines sent %.0f/s (as many commands), lines received %.0f/s (%.1f%% of sent x bots), "
           "all messages %.0f/s\n",
           (double)r.qwLinesSent / r.dSeconds, (double)r.qwLinesReceived / r.dSeconds, r.Delivered(nBots),
           (double)r.qwMessages / r.dSeconds);
    printf("   CPU: process %.1f%% of a core, main thread %.1f%%\n", r.CorePercent(r.nCpuNs), r.CorePercent(r.nMainNs));
    printf("   frame work (main thread run time per frame, %zu frames, %lld spans of several left out): "
           "p50 %.0f us, p99 %.0f us, max %.0f us\n",
           r.nFrames, r.nMerged, r.nFrameP50 / 1e3, r.nFrameP99 / 1e3, r.nFrameMax / 1e3);
    printf("   resident memory %.1f MiB\n", r.nRssKib / 1024.0);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void PrintSummary(const std::vector<std::vector<SChatResult>>& results, int nBots, int nRounds)
{
    printf("\n== summary: the median of each figure over %d round(s)\n", nRounds);
    printf("   %-64s %6s %9s %9s %10s %10s %23s\n", "", "rounds", "lines/s", "205s/s", "CPU proc", "CPU main",
           "frame work p50/p99/max");
    for (size_t nCase = 0; nCase < results.size(); ++nCase)
    {
        std::vector<double> sent, received, cpu, main, f50, f99, fmax;
        for (const SChatResult& r : results[nCase])
        {
            if (!r.bEntered || r.dSeconds <= 0)
                continue;
            sent.push_back((double)r.qwLinesSent / r.dSeconds);
            received.push_back((double)r.qwLinesReceived / r.dSeconds);
            cpu.push_back(r.CorePercent(r.nCpuNs));
            main.push_back(r.CorePercent(r.nMainNs));
            f50.push_back(r.nFrameP50 / 1e6);
            f99.push_back(r.nFrameP99 / 1e6);
            fmax.push_back(r.nFrameMax / 1e6);
        }
        printf("   %-64s %6zu %9.0f %9.0f %9.1f%% %9.1f%% %6.2f/%5.2f/%6.2f ms\n", CASES[nCase].szName, sent.size(),
               Median(sent), Median(received), Median(cpu), Median(main), Median(f50), Median(f99), Median(fmax));
    }
    printf("   (a line reaches all %d players, so 205s/s is about lines/s x %d; frame work goal: p99 under 2 ms)\n",
           nBots, nBots);
}
} // namespace

int main(int argc, char** argv)
{
    const int nBots = argc > 1 ? atoi(argv[1]) : 100;
    const int nSeconds = argc > 2 ? atoi(argv[2]) : 10;
    const int nRounds = argc > 3 ? atoi(argv[3]) : 3;
    const int nSyncHz = argc > 4 ? atoi(argv[4]) : 0;
    if (nBots < 2 || nBots > 100 || nSeconds < 1 || nSeconds > MAX_WINDOW_SECONDS || nRounds < 1 ||
        nRounds > MAX_ROUNDS || nSyncHz < 0 || nSyncHz > MAX_SYNC_HZ)
    {
        fprintf(stderr, "usage: %s [bots 2-100] [window seconds 1-%d] [rounds 1-%d] [sync Hz 0-%d]\n", argv[0],
                MAX_WINDOW_SECONDS, MAX_ROUNDS, MAX_SYNC_HZ);
        return 2;
    }
    printf("chat benchmark: %d bots joined and spawned at one place, on-foot sync %d Hz, %d s window per case, "
           "%d round(s)\n",
           nBots, nSyncHz, nSeconds, nRounds);
    fflush(stdout);
    const size_t nCases = sizeof(CASES) / sizeof(CASES[0]);
    std::vector<std::vector<SChatResult>> results(nCases);
    bool bAllIn = true;
    for (int nRound = 1; nRound <= nRounds; ++nRound)
    {
        printf("\n######## round %d of %d\n", nRound, nRounds);
        for (size_t nCase = 0; nCase < nCases; ++nCase)
        {
            results[nCase].push_back(Measure(CASES[nCase], nBots, nSyncHz, nSeconds));
            Print(CASES[nCase], results[nCase].back(), nBots);
            bAllIn = bAllIn && results[nCase].back().bEntered;
            fflush(stdout);
        }
    }
    PrintSummary(results, nBots, nRounds);
    return bAllIn ? 0 : 1;
}
