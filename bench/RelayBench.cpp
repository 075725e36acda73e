// Relay cost: the same bots against a bare library relay (one broadcast send per sync, then one
// send per receiver) and against the game server, one after the other. For each: CPU time per
// relayed on-foot sync (the process's run time over the window / the relayed syncs the bots got),
// relayed messages per second, relay latency (send to arrival, with the bots' own pumping delay of
// up to a millisecond), the main thread's work per frame without the sleep, and resident memory.
// The machine's other load moves single windows a lot, so the servers are measured in turn for a few
// rounds and the median of each figure closes the report.
// Usage: drux_bench_relay [bots, default 100] [cluster radius, default 50] [window seconds, default 10]
//                         [rounds, default 3]
// With DRUX_RELAY_PERF set to a folder, perf records each server over its window into that folder.
#include "BareServerProcess.h"
#include "ProcStat.h"
#include "RelayBots.h"

#include "harness/ServerProcess.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int ENTER_TIMEOUT_MS = 30000;
constexpr int SETTLE_MS = 2000;
constexpr int BARE_START_MS = 300;
constexpr long FRAME_SLEEP_US = 5000;
constexpr int MAX_WINDOW_SECONDS = 120;
constexpr int MAX_ROUNDS = 10;

struct SCaseResult
{
    std::string strName;
    bool bEntered = false;
    int nSyncing = 0;
    double dSeconds = 0.0;
    SSwarmTally tally;       // over the window
    long long nCpuNs = 0;    // the whole process
    long long nMainNs = 0;   // its main thread
    long long nBotsNs = 0;   // this process: the bots
    long long nFrameP50 = 0, nFrameP99 = 0, nFrameMax = 0; // ns
    size_t nFrames = 0;
    long long nMerged = 0;
    double dLatencyP50 = -1.0, dLatencyP99 = -1.0; // us
    u64 qwUnmatched = 0;
    double dSendersHeard = 0.0;
    long nRssKib = -1;
    double dLoad = -1.0; // the machine's one-minute load average at the window's end

    double RelayedPerSecond() const { return dSeconds > 0 ? (double)tally.qwSyncsReceived / dSeconds : 0.0; }
    double CpuPerRelayedUs() const
    {
        return tally.qwSyncsReceived > 0 ? (double)nCpuNs / 1e3 / (double)tally.qwSyncsReceived : 0.0;
    }
};

// perf attached to a server for one window, when DRUX_RELAY_PERF names a folder for its data.
class CPerfRecord
{
public:
    CPerfRecord(int nPid, const std::string& strCase)
    {
        const char* szFolder = getenv("DRUX_RELAY_PERF");
        if (!szFolder || !*szFolder)
            return;
        const std::string strOut = std::string(szFolder) + "/" + strCase + ".data";
        const std::string strPid = std::to_string(nPid);
        m_nPid = fork();
        if (m_nPid == 0)
        {
            execlp("perf", "perf", "record", "-q", "-F", "499", "--call-graph", "dwarf", "-p", strPid.c_str(), "-o",
                   strOut.c_str(), (char*)nullptr);
            _exit(127);
        }
    }
    ~CPerfRecord()
    {
        if (m_nPid <= 0)
            return;
        kill(m_nPid, SIGINT);
        waitpid(m_nPid, nullptr, 0);
    }
    CPerfRecord(const CPerfRecord&) = delete;
    CPerfRecord& operator=(const CPerfRecord&) = delete;

private:
    int m_nPid = -1;
};

SSwarmTally Minus(const SSwarmTally& a, const SSwarmTally& b)
{
    return SSwarmTally{a.qwSyncsSent - b.qwSyncsSent, a.qwSyncsReceived - b.qwSyncsReceived,
                       a.qwMessages - b.qwMessages, a.qwBytes - b.qwBytes};
}

// The bots in, a settling pause, then one window over the server process nPid.
SCaseResult Measure(const char* szName, const std::string& strFile, int nPid, u16 wPort, bool bJoin, const SSwarmConfig& config,
                    int nSeconds)
{
    using Clock = std::chrono::steady_clock;
    SCaseResult result;
    result.strName = szName;
    CRelayBots bots(config);
    result.bEntered = bots.Enter(wPort, bJoin, ENTER_TIMEOUT_MS);
    result.nSyncing = bots.Syncing();
    if (!result.bEntered)
        return result;
    std::this_thread::sleep_for(std::chrono::milliseconds(SETTLE_MS));

    CFrameSampler frames(nPid, FRAME_SLEEP_US);
    std::unique_ptr<CPerfRecord> pPerf(new CPerfRecord(nPid, strFile));
    const SSwarmTally tally0 = bots.Tally();
    const SCpu cpu0 = ProcessCpu(nPid), main0 = MainThreadCpu(nPid), bots0 = ProcessCpu(getpid());
    const Clock::time_point start = Clock::now();
    frames.Start();
    bots.StartLatency();
    std::this_thread::sleep_for(std::chrono::seconds(nSeconds));
    const SSwarmTally tally1 = bots.Tally();
    const SCpu cpu1 = ProcessCpu(nPid), main1 = MainThreadCpu(nPid), bots1 = ProcessCpu(getpid());
    const Clock::time_point end = Clock::now();
    bots.StopLatency();
    frames.Stop();
    pPerf.reset();

    result.nSyncing = bots.Syncing();
    result.dSeconds = std::chrono::duration<double>(end - start).count();
    result.tally = Minus(tally1, tally0);
    result.nCpuNs = cpu1.nRunNs - cpu0.nRunNs;
    result.nMainNs = main1.nRunNs - main0.nRunNs;
    result.nBotsNs = bots1.nRunNs - bots0.nRunNs;
    result.nFrames = frames.FrameNs().size();
    result.nMerged = frames.Merged();
    result.nFrameP50 = Percentile(frames.FrameNs(), 0.50);
    result.nFrameP99 = Percentile(frames.FrameNs(), 0.99);
    result.nFrameMax = Percentile(frames.FrameNs(), 1.0);
    result.dLatencyP50 = bots.LatencyUs(0.50);
    result.dLatencyP99 = bots.LatencyUs(0.99);
    result.qwUnmatched = bots.Unmatched();
    result.dSendersHeard = bots.SendersHeard();
    result.nRssKib = ResidentKib(nPid);
    result.dLoad = LoadAverage();
    return result;
}

SCaseResult MeasureBare(const char* szName, const char* szMode, const std::string& strRound, const SSwarmConfig& config,
                        int nSeconds)
{
    CBareServer bare;
    const u16 wPort = FindFreeUdpPort();
    if (wPort == 0 || !bare.Start(wPort, szMode))
    {
        SCaseResult failed;
        failed.strName = szName;
        return failed;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(BARE_START_MS));
    return Measure(szName, szMode + strRound, bare.Pid(), wPort, false, config, nSeconds);
}

SCaseResult MeasureServer(const std::string& strRound, const SSwarmConfig& config, int nSeconds)
{
    CServerProcess server;
    ServerOptions opts;
    opts.strServerCfg = "maxplayers 100\nbindhost 127.0.0.1\n";
    if (!server.StartAndWait(opts))
    {
        fprintf(stderr, "the server did not start:\n%s\n", server.Output().c_str());
        SCaseResult failed;
        failed.strName = "game server";
        return failed;
    }
    SCaseResult result = Measure("game server", "server" + strRound, server.Pid(), server.Port(), true, config, nSeconds);
    server.Stop();
    return result;
}

void Print(const SCaseResult& r, const SSwarmConfig& config)
{
    printf("\n== %s\n", r.strName.c_str());
    if (!r.bEntered)
    {
        printf("   the bots did not all get in: %d of %d sync\n", r.nSyncing, config.nBots);
        return;
    }
    const double dSent = (double)r.tally.qwSyncsSent / r.dSeconds;
    const double dExpected = dSent * (double)(config.nBots - 1);
    printf("   bots syncing %d of %d, window %.1f s, syncs sent %.0f/s, machine load %.1f\n", r.nSyncing, config.nBots,
           r.dSeconds, dSent, r.dLoad);
    printf("   relayed syncs received %.0f/s (%.1f%% of sent x other bots), all messages %.0f/s, %.2f MB/s\n",
           r.RelayedPerSecond(), dExpected > 0 ? 100.0 * r.RelayedPerSecond() / dExpected : 0.0,
           (double)r.tally.qwMessages / r.dSeconds, (double)r.tally.qwBytes / r.dSeconds / 1e6);
    printf("   each bot heard %.1f of the %d others\n", r.dSendersHeard, config.nBots - 1);
    printf("   CPU: process %.0f ms (%.1f%% of a core), main thread %.0f ms; per relayed sync %.3f us\n",
           r.nCpuNs / 1e6, 100.0 * (double)r.nCpuNs / 1e9 / r.dSeconds, r.nMainNs / 1e6, r.CpuPerRelayedUs());
    printf("   frame work (main thread run time per frame, %zu frames, %lld spans of several left out): "
           "p50 %.0f us, p99 %.0f us, max %.0f us\n",
           r.nFrames, r.nMerged, r.nFrameP50 / 1e3, r.nFrameP99 / 1e3, r.nFrameMax / 1e3);
    printf("   relay latency: p50 %.2f ms, p99 %.2f ms (%llu relayed syncs without a stamp of this run)\n",
           r.dLatencyP50 / 1e3, r.dLatencyP99 / 1e3, (unsigned long long)r.qwUnmatched);
    printf("   resident memory %.1f MiB; the bots' own process used %.1f%% of a core\n", r.nRssKib / 1024.0,
           100.0 * (double)r.nBotsNs / 1e9 / r.dSeconds);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

/// One server's rounds summed up: the median of each figure over the rounds that got in.
struct SCaseSummary
{
    std::string strName;
    int nRounds = 0;
    double dCpuPerRelayedUs = 0, dRelayedPerSecond = 0, dLatencyP50 = 0, dLatencyP99 = 0;
    double dFrameP50 = 0, dFrameP99 = 0, dFrameMax = 0, dRssMib = 0;
    double dSendersHeard = 0;
};

SCaseSummary Summarise(const std::vector<SCaseResult>& rounds)
{
    SCaseSummary summary;
    std::vector<double> cpu, relayed, p50, p99, f50, f99, fmax, rss, heard;
    for (const SCaseResult& r : rounds)
    {
        summary.strName = r.strName;
        if (!r.bEntered || r.tally.qwSyncsReceived == 0)
            continue;
        ++summary.nRounds;
        cpu.push_back(r.CpuPerRelayedUs());
        relayed.push_back(r.RelayedPerSecond());
        p50.push_back(r.dLatencyP50 / 1e3);
        p99.push_back(r.dLatencyP99 / 1e3);
        f50.push_back(r.nFrameP50 / 1e6);
        f99.push_back(r.nFrameP99 / 1e6);
        fmax.push_back(r.nFrameMax / 1e6);
        rss.push_back(r.nRssKib / 1024.0);
        heard.push_back(r.dSendersHeard);
    }
    summary.dCpuPerRelayedUs = Median(cpu);
    summary.dRelayedPerSecond = Median(relayed);
    summary.dLatencyP50 = Median(p50);
    summary.dLatencyP99 = Median(p99);
    summary.dFrameP50 = Median(f50);
    summary.dFrameP99 = Median(f99);
    summary.dFrameMax = Median(fmax);
    summary.dRssMib = Median(rss);
    summary.dSendersHeard = Median(heard);
    return summary;
}

void PrintSummary(const std::vector<SCaseSummary>& cases, int nRounds)
{
    printf("\n== summary: the median of each figure over %d round(s)\n", nRounds);
    printf("   %-36s %6s %12s %11s %17s %23s %8s\n", "", "rounds", "CPU/relayed", "relayed/s",
           "latency p50/p99", "frame work p50/p99/max", "RSS");
    for (const SCaseSummary& c : cases)
        printf("   %-36s %6d %9.3f us %11.0f %7.2f/%6.2f ms %6.2f/%5.2f/%5.2f ms %4.1f MiB\n", c.strName.c_str(), c.nRounds,
               c.dCpuPerRelayedUs, c.dRelayedPerSecond, c.dLatencyP50, c.dLatencyP99, c.dFrameP50, c.dFrameP99,
               c.dFrameMax, c.dRssMib);
}

// The last summary is the game server's; the ones before it the bare relays'.
void PrintGoals(const std::vector<SCaseSummary>& cases, int nBots)
{
    printf("\n== against the goals\n");
    const SCaseSummary& server = cases.back();
    if (server.nRounds == 0)
    {
        printf("   no figures of the game server\n");
        return;
    }
    for (size_t i = 0; i + 1 < cases.size(); ++i)
    {
        if (cases[i].nRounds > 0 && cases[i].dCpuPerRelayedUs > 0)
            printf("   CPU per relayed sync: game server / %s = %.2f (goal at most 1.30)\n", cases[i].strName.c_str(),
                   server.dCpuPerRelayedUs / cases[i].dCpuPerRelayedUs);
    }
    printf("   frame work p99: %.2f ms (goal under 2 ms)\n", server.dFrameP99);
    // The bare relays forward to everyone; only a cluster in which everyone streams everyone compares.
    if (server.dSendersHeard < (double)(nBots - 1) - 0.5)
        printf("   note: each bot heard %.1f of %d others from the game server, the bare relays forward to all: "
               "the CPU ratios compare like with like only when every bot hears every other\n",
               server.dSendersHeard, nBots - 1);
}
} // namespace

int main(int argc, char** argv)
{
    SSwarmConfig config;
    config.nBots = argc > 1 ? atoi(argv[1]) : 100;
    config.fRadius = argc > 2 ? (f32)atof(argv[2]) : 50.0f;
    const int nSeconds = argc > 3 ? atoi(argv[3]) : 10;
    const int nRounds = argc > 4 ? atoi(argv[4]) : 3;
    if (config.nBots < 2 || config.nBots > 100 || !(config.fRadius >= 0.0f && config.fRadius <= 3000.0f) ||
        nSeconds < 1 || nSeconds > MAX_WINDOW_SECONDS || nRounds < 1 || nRounds > MAX_ROUNDS)
    {
        fprintf(stderr, "usage: %s [bots 2-100] [cluster radius 0-3000] [window seconds 1-%d] [rounds 1-%d]\n",
                argv[0], MAX_WINDOW_SECONDS, MAX_ROUNDS);
        return 2;
    }
    printf("relay benchmark: %d bots, %d Hz on-foot sync, cluster radius %.0f around (%.1f, %.1f, %.1f), "
           "%d s window per server, %d round(s)\n",
           config.nBots, config.nSyncHz, config.fRadius, config.fCentreX, config.fCentreY, config.fCentreZ, nSeconds,
           nRounds);
    fflush(stdout);

    std::vector<std::vector<SCaseResult>> rounds(3); // broadcast, one send per receiver, game server
    bool bAllIn = true;
    for (int nRound = 1; nRound <= nRounds; ++nRound)
    {
        printf("\n######## round %d of %d\n", nRound, nRounds);
        fflush(stdout); // the bare servers' start-up lines share this output
        const std::string strRound = "-" + std::to_string(nRound);
        rounds[0].push_back(MeasureBare("bare relay (broadcast)", "relay", strRound, config, nSeconds));
        rounds[1].push_back(MeasureBare("bare relay (one send per receiver)", "relay-each", strRound, config, nSeconds));
        rounds[2].push_back(MeasureServer(strRound, config, nSeconds));
        for (const auto& results : rounds)
        {
            Print(results.back(), config);
            bAllIn = bAllIn && results.back().bEntered;
        }
        fflush(stdout);
    }
    std::vector<SCaseSummary> summaries;
    for (const auto& results : rounds)
        summaries.push_back(Summarise(results));
    PrintSummary(summaries, nRounds);
    PrintGoals(summaries, config.nBots);
    return bAllIn ? 0 : 1;
}
