// Relay cost: the same bots against a bare library relay (one broadcast send per sync, then one
// send per receiver) and against the game server, one after the other. For each: CPU time per
// relayed on-foot sync (the process's run time over the window / the relayed syncs the bots got),
// relayed messages per second, relay latency (send to arrival, with the bots' own pumping delay of
// up to a millisecond), the main thread's work per frame without the sleep, and resident memory.
// The machine's other load moves single windows a lot, so the servers are measured in turn for a few
// rounds and the median of each figure closes the report.
// With drivers or vehicles asked for, the game server is measured twice instead: as it is, and with
// the vehicles standing in the world (the first of them in the cluster) and the first bots driving
// them. Objects, pickups and checkpoints asked for do the same: the second run has them lying over the
// bots' circle, some of the objects moving all the time. Both runs also read the server's performance
// reports (one each 30 s) for the passes and the streamer's steps; a report counts once its whole span
// lies inside the window, so give such runs a window of more than 60 s.
// Usage: drux_bench_relay [bots, default 100] [cluster radius, default 50] [window seconds, default 10]
//                         [rounds, default 3] [drivers, default 0] [vehicles, default 0]
//                         [objects, default 0] [pickups, default 0] [checkpoints, default 0]
//                         [moving objects, default 0]
//        drux_bench_relay full [window seconds, default 65] [rounds, default 1]
// The full-pool mode measures the bare relay, the game server with empty pools, and the game server
// with every pool full (1000 vehicles over the world, 3000 objects, 2000 pickups and 2000 checkpoints
// over the bots' circle) with 10, 25, 50 and 100 bots, then with 100 bots and the objects, pickups and
// checkpoints spread over most of the map, and prints the figures side by side with the performance
// report's slots and the streamer's cost by the players in the world.
// With DRUX_RELAY_PERF set to a folder, perf records each server over its window into that folder.
#include "BareServerProcess.h"
#include "BenchWorld.h"
#include "ProcStat.h"
#include "RelayBots.h"

#include "harness/ServerProcess.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
const char* const PERF_LINE = "[benchvehicles] perf";
// The performance report's slots this benchmark prints, by their place in the report.
constexpr int PERF_SLOTS = 8;
const char* const PERF_SLOT_NAMES[PERF_SLOTS] = {"streaming",         "vehicle proximity", "players",
                                                 "vehicles",          "pickups",           "objects",
                                                 "packets",           "plugin frame"};
constexpr int PERF_SLOT_STREAMING = 0;
constexpr int PERF_SLOT_PROXIMITY = 1;
constexpr int PERF_SLOT_VEHICLES = 3;
constexpr int PERF_SLOT_PICKUPS = 4;
constexpr int PERF_SLOT_OBJECTS = 5;
constexpr double PERF_REPORT_SECONDS = 30.0;

struct SCaseResult
{
    std::string strName;
    bool bEntered = false;
    int nSyncing = 0;
    int nDriving = 0;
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
    // The performance reports whose span lay inside the window (else the first one that came in it),
    // each slot's microseconds over the report's 30 s.
    std::vector<std::vector<double>> perfReports;
    bool bPerfWhole = false;

    double RelayedPerSecond() const { return dSeconds > 0 ? (double)tally.qwSyncsReceived / dSeconds : 0.0; }
    double CpuPerRelayedUs() const
    {
        return tally.qwSyncsReceived > 0 ? (double)nCpuNs / 1e3 / (double)tally.qwSyncsReceived : 0.0;
    }
    /// Frames per second, about: those seen whole, and at least two in each span of several.
    double FramesPerSecond() const { return dSeconds > 0 ? (double)(nFrames + 2 * nMerged) / dSeconds : 0.0; }
    /// A slot's mean over the kept reports, in microseconds per second; -1 without a report.
    double PerfUsPerSecond(int nSlot) const
    {
        if (perfReports.empty())
            return -1.0;
        double dSum = 0.0;
        for (const std::vector<double>& report : perfReports)
            dSum += nSlot < (int)report.size() ? report[nSlot] : 0.0;
        return dSum / (double)perfReports.size() / PERF_REPORT_SECONDS;
    }
    /// The same per frame; -1 without a report.
    double PerfUsPerFrame(int nSlot) const
    {
        const double dPerSecond = PerfUsPerSecond(nSlot);
        return dPerSecond < 0 || FramesPerSecond() <= 0 ? -1.0 : dPerSecond / FramesPerSecond();
    }
};

/// The slot times of the report lines from the nFirst-th on; the first of them began before the window
/// when more follow, so it is dropped then.
void KeepPerfReports(const CServerProcess& server, int nFirst, SCaseResult& result)
{
    std::vector<std::vector<double>> reports;
    int nSeen = 0;
    for (const std::string& strLine : server.Lines())
    {
        const size_t nAt = strLine.find(PERF_LINE);
        if (nAt == std::string::npos || nSeen++ < nFirst)
            continue;
        std::vector<double> slots;
        const char* szNext = strLine.c_str() + nAt + strlen(PERF_LINE);
        char* szEnd = nullptr;
        for (double dValue = strtod(szNext, &szEnd); szEnd != szNext; dValue = strtod(szNext, &szEnd))
        {
            slots.push_back(dValue);
            szNext = szEnd;
        }
        reports.push_back(slots);
    }
    result.bPerfWhole = reports.size() >= 2;
    if (result.bPerfWhole)
        reports.erase(reports.begin());
    result.perfReports = reports;
}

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
    SSwarmTally out;
    out.qwSyncsSent = a.qwSyncsSent - b.qwSyncsSent;
    out.qwSyncsReceived = a.qwSyncsReceived - b.qwSyncsReceived;
    out.qwDriverSyncsReceived = a.qwDriverSyncsReceived - b.qwDriverSyncsReceived;
    out.qwMessages = a.qwMessages - b.qwMessages;
    out.qwBytes = a.qwBytes - b.qwBytes;
    return out;
}

// The bots in, a settling pause, then one window over the server process nPid; the game server's
// performance reports in the window are kept when pServer is given.
SCaseResult Measure(const std::string& strName, const std::string& strFile, int nPid, u16 wPort, bool bJoin,
                    const SSwarmConfig& config, int nSeconds, const CServerProcess* pServer = nullptr)
{
    using Clock = std::chrono::steady_clock;
    SCaseResult result;
    result.strName = strName;
    CRelayBots bots(config);
    result.bEntered = bots.Enter(wPort, bJoin, ENTER_TIMEOUT_MS);
    result.nSyncing = bots.Syncing();
    if (!result.bEntered)
        return result;
    std::this_thread::sleep_for(std::chrono::milliseconds(SETTLE_MS));

    CFrameSampler frames(nPid, FRAME_SLEEP_US);
    std::unique_ptr<CPerfRecord> pPerf(new CPerfRecord(nPid, strFile));
    const int nPerfBefore = pServer ? pServer->CountLines(PERF_LINE) : 0;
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
    result.nDriving = bots.Driving();
    if (pServer)
        KeepPerfReports(*pServer, nPerfBefore, result);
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

// The game server with the benchmark's plugins: the vehicles of the setup, the first as many as drive
// in the cluster, and its performance reports logged; with bEntities also the second plugin with the
// setup's objects, pickups and checkpoints over the bots' circle.
SCaseResult MeasureServer(const std::string& strName, const std::string& strFile, const SSwarmConfig& config,
                          int nSeconds, const SWorldSetup& setup, bool bEntities)
{
    CServerProcess server;
    ServerOptions opts;
    opts.strServerCfg = std::string("maxplayers 100\nbindhost 127.0.0.1\nplugins benchvehicles") +
                        (bEntities ? " benchentities\n" : "\n");
    opts.copies.emplace_back("plugins/benchvehicles.so", DRUX_BENCH_VEHICLES_PLUGIN);
    opts.files.emplace_back("benchvehicles.cfg", BenchVehiclesCfg(setup, setup.nDrivers, config));
    if (bEntities)
    {
        opts.copies.emplace_back("plugins/benchentities.so", DRUX_BENCH_ENTITIES_PLUGIN);
        opts.files.emplace_back("benchentities.cfg", BenchDiscCfg(setup, config));
    }
    SCaseResult failed;
    failed.strName = strName;
    if (!server.StartAndWait(opts) ||
        !WaitForBenchWorld(server, setup, bEntities ? "benchentities" : nullptr, ENTER_TIMEOUT_MS))
    {
        fprintf(stderr, "the server or its plugins' world did not start:\n%s\n", server.Output().c_str());
        return failed;
    }
    SSwarmConfig withDrivers = config;
    withDrivers.nDrivers = setup.nDrivers;
    SCaseResult result =
        Measure(strName, strFile, server.Pid(), server.Port(), true, withDrivers, nSeconds, &server);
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
    printf("   bots syncing %d of %d (%d driving), window %.1f s, syncs sent %.0f/s, machine load %.1f\n", r.nSyncing,
           config.nBots, r.nDriving, r.dSeconds, dSent, r.dLoad);
    printf("   relayed syncs received %.0f/s (%.1f%% of sent x other bots), all messages %.0f/s, %.2f MB/s\n",
           r.RelayedPerSecond(), dExpected > 0 ? 100.0 * r.RelayedPerSecond() / dExpected : 0.0,
           (double)r.tally.qwMessages / r.dSeconds, (double)r.tally.qwBytes / r.dSeconds / 1e6);
    printf("   each bot heard %.1f of the %d others; driver syncs among the relayed %.0f/s\n", r.dSendersHeard,
           config.nBots - 1, (double)r.tally.qwDriverSyncsReceived / r.dSeconds);
    printf("   CPU: process %.0f ms (%.1f%% of a core), main thread %.0f ms; per relayed sync %.3f us\n",
           r.nCpuNs / 1e6, 100.0 * (double)r.nCpuNs / 1e9 / r.dSeconds, r.nMainNs / 1e6, r.CpuPerRelayedUs());
    printf("   frame work (main thread run time per frame, %zu frames, %lld spans of several left out): "
           "p50 %.0f us, p99 %.0f us, max %.0f us\n",
           r.nFrames, r.nMerged, r.nFrameP50 / 1e3, r.nFrameP99 / 1e3, r.nFrameMax / 1e3);
    printf("   relay latency: p50 %.2f ms, p99 %.2f ms (%llu relayed syncs without a stamp of this run)\n",
           r.dLatencyP50 / 1e3, r.dLatencyP99 / 1e3, (unsigned long long)r.qwUnmatched);
    printf("   resident memory %.1f MiB; the bots' own process used %.1f%% of a core\n", r.nRssKib / 1024.0,
           100.0 * (double)r.nBotsNs / 1e9 / r.dSeconds);
    if (r.perfReports.empty())
        return;
    printf("   performance report (%zu %s), each slot's microseconds per second and per frame (about %.0f "
           "frames/s):\n  ",
           r.perfReports.size(), r.bPerfWhole ? "whole inside the window" : "partly before the window",
           r.FramesPerSecond());
    for (int i = 0; i < PERF_SLOTS; ++i)
        printf("%s %s %.0f/%.1f", i == 0 ? "" : ",", PERF_SLOT_NAMES[i], r.PerfUsPerSecond(i), r.PerfUsPerFrame(i));
    printf("\n");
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
    double dMessagesPerSecond = 0, dMainUsPerSecond = 0, dFramesPerSecond = 0, dLoad = 0;
    // Each performance slot per second and per frame; -1 without a report.
    double adPerfUs[PERF_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1};
    double adPerfFrameUs[PERF_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

SCaseSummary Summarise(const std::vector<SCaseResult>& rounds)
{
    SCaseSummary summary;
    std::vector<double> cpu, relayed, p50, p99, f50, f99, fmax, rss, heard, messages, main, fps, load;
    std::vector<double> perSecond[PERF_SLOTS], perFrame[PERF_SLOTS];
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
        messages.push_back((double)r.tally.qwMessages / r.dSeconds);
        main.push_back((double)r.nMainNs / 1e3 / r.dSeconds);
        fps.push_back(r.FramesPerSecond());
        load.push_back(r.dLoad);
        for (int i = 0; i < PERF_SLOTS && r.PerfUsPerFrame(i) >= 0; ++i)
        {
            perSecond[i].push_back(r.PerfUsPerSecond(i));
            perFrame[i].push_back(r.PerfUsPerFrame(i));
        }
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
    summary.dMessagesPerSecond = Median(messages);
    summary.dMainUsPerSecond = Median(main);
    summary.dFramesPerSecond = Median(fps);
    summary.dLoad = Median(load);
    for (int i = 0; i < PERF_SLOTS; ++i)
    {
        if (perSecond[i].empty())
            continue;
        summary.adPerfUs[i] = Median(perSecond[i]);
        summary.adPerfFrameUs[i] = Median(perFrame[i]);
    }
    return summary;
}

void PrintSummary(const std::vector<SCaseSummary>& cases, int nRounds)
{
    printf("\n== summary: the median of each figure over %d round(s)\n", nRounds);
    printf("   %-36s %6s %12s %11s %17s %23s %8s %24s\n", "", "rounds", "CPU/relayed", "relayed/s",
           "latency p50/p99", "frame work p50/p99/max", "RSS", "us/s: slot 3/slot 1");
    for (const SCaseSummary& c : cases)
        printf("   %-36s %6d %9.3f us %11.0f %7.2f/%6.2f ms %6.2f/%5.2f/%5.2f ms %4.1f MiB %11.0f/%6.0f\n",
               c.strName.c_str(), c.nRounds, c.dCpuPerRelayedUs, c.dRelayedPerSecond, c.dLatencyP50, c.dLatencyP99,
               c.dFrameP50, c.dFrameP99, c.dFrameMax, c.dRssMib, c.adPerfUs[PERF_SLOT_VEHICLES],
               c.adPerfUs[PERF_SLOT_PROXIMITY]);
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
/// A performance slot of both runs: per second and per frame, with, then without.
void PrintSlotPair(const char* szWhat, int nSlot, const SCaseSummary& with, const SCaseSummary& plain)
{
    printf("%s (slot %d) %.0f us per second (%.1f per frame) beside %.0f (%.1f)", szWhat, nSlot, with.adPerfUs[nSlot],
           with.adPerfFrameUs[nSlot], plain.adPerfUs[nSlot], plain.adPerfFrameUs[nSlot]);
}

// The two game server runs of the vehicle or entity mode side by side: without them first, then with.
void PrintWorldComparison(const std::vector<SCaseSummary>& cases, const SWorldSetup& setup)
{
    const char* szWhat = setup.HasVehicles() ? (setup.HasEntities() ? "vehicles and entities" : "vehicles")
                                             : "the entities";
    printf("\n== with %s beside without\n", szWhat);
    const SCaseSummary& plain = cases[0];
    const SCaseSummary& with = cases[1];
    if (plain.nRounds == 0 || with.nRounds == 0)
    {
        printf("   a run has no figures\n");
        return;
    }
    printf("   frame work p50/p99/max: %.2f/%.2f/%.2f ms beside %.2f/%.2f/%.2f ms\n", with.dFrameP50, with.dFrameP99,
           with.dFrameMax, plain.dFrameP50, plain.dFrameP99, plain.dFrameMax);
    if (setup.HasVehicles())
    {
        PrintSlotPair("   vehicle pass", PERF_SLOT_VEHICLES, with, plain);
        PrintSlotPair("; vehicle proximity", PERF_SLOT_PROXIMITY, with, plain);
        printf("\n");
    }
    if (setup.HasEntities())
    {
        PrintSlotPair("   object pass", PERF_SLOT_OBJECTS, with, plain);
        PrintSlotPair("; pickup pass", PERF_SLOT_PICKUPS, with, plain);
        printf("\n");
        PrintSlotPair("   streaming", PERF_SLOT_STREAMING, with, plain);
        printf("\n");
    }
    printf("   resident memory %.1f MiB beside %.1f MiB\n", with.dRssMib, plain.dRssMib);
}

/// The second run's name: what stands in its world.
std::string WorldName(const SWorldSetup& setup)
{
    std::string strName = "game server";
    if (setup.HasVehicles())
        strName += ", " + std::to_string(setup.nVehicles) + " vehicles, " + std::to_string(setup.nDrivers) + " driving";
    if (setup.HasEntities())
        strName += ", " + std::to_string(setup.nObjects) + " objects (" + std::to_string(setup.nMoving) +
                   " moving), " + std::to_string(setup.nPickups) + " pickups, " + std::to_string(setup.nCheckpoints) +
                   " checkpoints";
    return strName;
}

// The full-pool mode: every pool filled at once, the bare relay beside it, and the streamer's cost
// with fewer players in that world.
constexpr int FULL_BOTS = 100;
constexpr int FULL_MOVING = 300;
const int FULL_PLAYER_COUNTS[] = {10, 25, 50, 100};
constexpr size_t FULL_COUNTS = sizeof(FULL_PLAYER_COUNTS) / sizeof(FULL_PLAYER_COUNTS[0]);
// The last case spreads the objects, pickups and checkpoints over most of the map instead, as a game
// mode lays them out, so each bot has only those near it in range.
constexpr f32 FULL_SPREAD_RADIUS = 2000.0f;

SWorldSetup FullPoolSetup()
{
    SWorldSetup setup;
    setup.nVehicles = BENCH_MAX_VEHICLES;
    setup.nObjects = BENCH_MAX_OBJECTS;
    setup.nPickups = BENCH_MAX_PICKUPS;
    setup.nCheckpoints = BENCH_MAX_CHECKPOINTS;
    setup.nMoving = FULL_MOVING;
    return setup;
}

/// Player updates per second: one per frame, a cycle over the players (plus the frame that ends it)
/// starting at most once a second.
double PlayerUpdatesPerSecond(int nPlayers, double dFramesPerSecond)
{
    if (dFramesPerSecond <= 0)
        return -1.0;
    const double dCycleSeconds = std::max(1.0, (double)(nPlayers + 1) / dFramesPerSecond);
    return (double)nPlayers / dCycleSeconds;
}

void PrintFullPoolCase(const SCaseSummary& c)
{
    printf("   %-44s %6.2f/%5.2f/%5.2f ms %10.0f %7.1f MiB %6.0f %5.1f\n", c.strName.c_str(), c.dFrameP50, c.dFrameP99,
           c.dFrameMax, c.dMessagesPerSecond, c.dRssMib, c.dFramesPerSecond, c.dLoad);
}

/// Each slot per second, per frame and as a share of the eight slots' sum. The slots hold clock time,
/// which on a loaded machine includes the time the main thread waited for a core; its run time is
/// printed beside them.
void PrintSlotShares(const SCaseSummary& c)
{
    double dSum = 0.0;
    for (int i = 0; i < PERF_SLOTS; ++i)
        dSum += c.adPerfUs[i] > 0 ? c.adPerfUs[i] : 0.0;
    if (c.adPerfUs[0] < 0 || dSum <= 0)
    {
        printf("   %s: no whole performance report\n", c.strName.c_str());
        return;
    }
    printf("   %s: slots %.0f us/s, main thread run time %.0f us/s\n", c.strName.c_str(), dSum, c.dMainUsPerSecond);
    for (int i = 0; i < PERF_SLOTS; ++i)
        printf("     %-18s %8.0f us/s %7.1f us/frame %5.1f%%\n", PERF_SLOT_NAMES[i], c.adPerfUs[i], c.adPerfFrameUs[i],
               100.0 * c.adPerfUs[i] / dSum);
}

// cases: the bare relay, the empty pools, the full pools with each of FULL_PLAYER_COUNTS, the full pools
// spread over the map.
void PrintFullPoolSummary(const std::vector<SCaseSummary>& cases, int nRounds)
{
    printf("\n== full pools: the median of each figure over %d round(s)\n", nRounds);
    printf("   %-44s %23s %10s %11s %6s %5s\n", "", "frame work p50/p99/max", "msgs out/s", "RSS", "fps", "load");
    for (const SCaseSummary& c : cases)
        PrintFullPoolCase(c);
    printf("\n== the performance report's slots\n");
    for (size_t i = 1; i < cases.size(); ++i)
        PrintSlotShares(cases[i]);
    printf("\n== the streamer with the pools full, by players in the world\n");
    printf("   %7s %22s %22s %22s %11s\n", "players", "streaming us/frame", "proximity us/frame",
           "streaming us/update", "frame p99");
    for (size_t i = 0; i < FULL_COUNTS; ++i)
    {
        const SCaseSummary& c = cases[2 + i];
        const double dUpdates = PlayerUpdatesPerSecond(FULL_PLAYER_COUNTS[i], c.dFramesPerSecond);
        printf("   %7d %22.1f %22.1f %22.1f %8.2f ms\n", FULL_PLAYER_COUNTS[i], c.adPerfFrameUs[PERF_SLOT_STREAMING],
               c.adPerfFrameUs[PERF_SLOT_PROXIMITY],
               dUpdates > 0 && c.adPerfUs[PERF_SLOT_STREAMING] >= 0 ? c.adPerfUs[PERF_SLOT_STREAMING] / dUpdates : -1.0,
               c.dFrameP99);
    }
    const SCaseSummary* apGoalCases[] = {&cases[2 + FULL_COUNTS - 1], &cases.back()};
    for (const SCaseSummary* pCase : apGoalCases)
    {
        printf("\n== against the goals (%s)\n", pCase->strName.c_str());
        printf("   frame work p99 %.2f ms (goal under 2 ms; bare relay %.2f ms, empty pools %.2f ms)\n",
               pCase->dFrameP99, cases[0].dFrameP99, cases[1].dFrameP99);
        printf("   resident memory %.1f MiB (goal under 64 MiB; empty pools %.1f MiB)\n", pCase->dRssMib,
               cases[1].dRssMib);
    }
}

/// Runs the rounds: fnMeasure(round suffix, rounds) adds one result to each case's list, then each
/// case's result is printed with the swarm fnShown(case) gives. The summary of each case; bAllIn is
/// false when some case's bots did not all get in.
template <class FnMeasure, class FnShown>
std::vector<SCaseSummary> RunRounds(int nRounds, size_t nCases, FnMeasure&& fnMeasure, FnShown&& fnShown,
                                    bool& bAllIn)
{
    std::vector<std::vector<SCaseResult>> rounds(nCases);
    bAllIn = true;
    for (int nRound = 1; nRound <= nRounds; ++nRound)
    {
        printf("\n######## round %d of %d\n", nRound, nRounds);
        fflush(stdout); // the bare servers' start-up lines share this output
        fnMeasure("-" + std::to_string(nRound), rounds);
        for (size_t i = 0; i < rounds.size(); ++i)
        {
            Print(rounds[i].back(), fnShown(i));
            bAllIn = bAllIn && rounds[i].back().bEntered;
        }
        fflush(stdout);
    }
    std::vector<SCaseSummary> summaries;
    for (const auto& results : rounds)
        summaries.push_back(Summarise(results));
    return summaries;
}

/// One case of the full-pool mode: its name and file, the swarm and the world it runs with, and
/// whether it is the bare relay.
struct SFullCase
{
    std::string strName;
    std::string strFile;
    SSwarmConfig swarm;
    SWorldSetup world;
    bool bBare = false;
};

/// The bare relay, the empty pools, the full pools with each of FULL_PLAYER_COUNTS, the full pools
/// spread over the map; the files without the round's suffix.
std::vector<SFullCase> FullPoolCases(const SSwarmConfig& config)
{
    std::vector<SFullCase> cases = {{"bare relay (one send per receiver)", "relay-each", config, SWorldSetup{}, true},
                                    {"game server, empty pools", "server", config, SWorldSetup{}, false}};
    for (int nPlayers : FULL_PLAYER_COUNTS)
    {
        SFullCase full{"game server, full pools, " + std::to_string(nPlayers) + " players",
                       "server-full-" + std::to_string(nPlayers), config, FullPoolSetup(), false};
        full.swarm.nBots = nPlayers;
        cases.push_back(full);
    }
    SFullCase spread{"game server, spread full pools, 100 players", "server-spread", config, FullPoolSetup(), false};
    spread.world.fEntityRadius = FULL_SPREAD_RADIUS;
    cases.push_back(spread);
    return cases;
}

/// The full-pool mode's rounds; the exit status.
int RunFullPool(int nSeconds, int nRounds)
{
    const SWorldSetup setup = FullPoolSetup();
    SSwarmConfig config;
    config.nBots = FULL_BOTS;
    std::string strCounts;
    for (int nPlayers : FULL_PLAYER_COUNTS)
        strCounts += (strCounts.empty() ? "" : ", ") + std::to_string(nPlayers);
    printf("full-pool mode: %d bots at %d Hz in a circle of %.0f; the bare relay (one send per receiver), the game "
           "server with empty pools, then with %d vehicles, %d objects (%d moving), %d pickups and %d checkpoints "
           "with %s bots, and with %d bots and all but the vehicles spread over a disc of %.0f; "
           "%d s windows, %d round(s)\n",
           config.nBots, config.nSyncHz, config.fRadius, setup.nVehicles, setup.nObjects, setup.nMoving,
           setup.nPickups, setup.nCheckpoints, strCounts.c_str(), FULL_BOTS, FULL_SPREAD_RADIUS, nSeconds, nRounds);
    const std::vector<SFullCase> cases = FullPoolCases(config);
    auto fnMeasure = [&](const std::string& strRound, std::vector<std::vector<SCaseResult>>& rounds) {
        for (size_t i = 0; i < cases.size(); ++i)
        {
            const SFullCase& c = cases[i];
            rounds[i].push_back(c.bBare ? MeasureBare(c.strName.c_str(), c.strFile.c_str(), strRound, c.swarm, nSeconds)
                                        : MeasureServer(c.strName, c.strFile + strRound, c.swarm, nSeconds, c.world,
                                                        true));
        }
    };
    auto fnShown = [&](size_t nCase) { return cases[nCase].swarm; };
    bool bAllIn = true;
    const std::vector<SCaseSummary> summaries = RunRounds(nRounds, cases.size(), fnMeasure, fnShown, bAllIn);
    PrintFullPoolSummary(summaries, nRounds);
    return bAllIn ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && strcmp(argv[1], "full") == 0)
    {
        const int nSeconds = argc > 2 ? atoi(argv[2]) : 65;
        const int nRounds = argc > 3 ? atoi(argv[3]) : 1;
        if (nSeconds < 1 || nSeconds > MAX_WINDOW_SECONDS || nRounds < 1 || nRounds > MAX_ROUNDS)
        {
            fprintf(stderr, "usage: %s full [window seconds 1-%d] [rounds 1-%d]\n", argv[0], MAX_WINDOW_SECONDS,
                    MAX_ROUNDS);
            return 2;
        }
        return RunFullPool(nSeconds, nRounds);
    }
    SSwarmConfig config;
    config.nBots = argc > 1 ? atoi(argv[1]) : 100;
    config.fRadius = argc > 2 ? (f32)atof(argv[2]) : 50.0f;
    const int nSeconds = argc > 3 ? atoi(argv[3]) : 10;
    const int nRounds = argc > 4 ? atoi(argv[4]) : 3;
    SWorldSetup setup;
    setup.nDrivers = argc > 5 ? atoi(argv[5]) : 0;
    setup.nVehicles = argc > 6 ? atoi(argv[6]) : setup.nDrivers;
    setup.nObjects = argc > 7 ? atoi(argv[7]) : 0;
    setup.nPickups = argc > 8 ? atoi(argv[8]) : 0;
    setup.nCheckpoints = argc > 9 ? atoi(argv[9]) : 0;
    setup.nMoving = argc > 10 ? atoi(argv[10]) : 0;
    if (config.nBots < 2 || config.nBots > 100 || !(config.fRadius >= 0.0f && config.fRadius <= 3000.0f) ||
        nSeconds < 1 || nSeconds > MAX_WINDOW_SECONDS || nRounds < 1 || nRounds > MAX_ROUNDS ||
        !setup.IsValid(config.nBots))
    {
        fprintf(stderr,
                "usage: %s [bots 2-100] [cluster radius 0-3000] [window seconds 1-%d] [rounds 1-%d] "
                "[drivers 0-bots] [vehicles drivers-%d] [objects 0-%d] [pickups 0-%d] [checkpoints 0-%d] "
                "[moving objects 0-objects]\n",
                argv[0], MAX_WINDOW_SECONDS, MAX_ROUNDS, BENCH_MAX_VEHICLES, BENCH_MAX_OBJECTS, BENCH_MAX_PICKUPS,
                BENCH_MAX_CHECKPOINTS);
        return 2;
    }
    const bool bVehicleMode = setup.HasVehicles();
    const bool bEntityMode = setup.HasEntities();
    const bool bWorldMode = bVehicleMode || bEntityMode;
    printf("relay benchmark: %d bots, %d Hz on-foot sync, cluster radius %.0f around (%.1f, %.1f, %.1f), "
           "%d s window per server, %d round(s)\n",
           config.nBots, config.nSyncHz, config.fRadius, config.fCentreX, config.fCentreY, config.fCentreZ, nSeconds,
           nRounds);
    if (bVehicleMode)
        printf("vehicle mode: the game server without vehicles, then with %d vehicles and %d bots driving\n",
               setup.nVehicles, setup.nDrivers);
    if (bEntityMode)
        printf("entity mode: the game server with empty pools, then with %d objects (%d of them moving), %d pickups "
               "and %d checkpoints over the bots' circle\n",
               setup.nObjects, setup.nMoving, setup.nPickups, setup.nCheckpoints);
    fflush(stdout);

    // Broadcast, one send per receiver, game server; or in the vehicle and entity modes the game server
    // without and with what they put into the world.
    const std::string strWithWorld = WorldName(setup);
    const std::string strWorldFile = bEntityMode ? "server-entities" : "server-vehicles";
    auto fnMeasure = [&](const std::string& strRound, std::vector<std::vector<SCaseResult>>& rounds) {
        if (bWorldMode)
        {
            rounds[0].push_back(
                MeasureServer("game server", "server" + strRound, config, nSeconds, SWorldSetup{}, bEntityMode));
            rounds[1].push_back(
                MeasureServer(strWithWorld, strWorldFile + strRound, config, nSeconds, setup, bEntityMode));
            return;
        }
        rounds[0].push_back(MeasureBare("bare relay (broadcast)", "relay", strRound, config, nSeconds));
        rounds[1].push_back(MeasureBare("bare relay (one send per receiver)", "relay-each", strRound, config, nSeconds));
        rounds[2].push_back(MeasureServer("game server", "server" + strRound, config, nSeconds, SWorldSetup{}, false));
    };
    bool bAllIn = true;
    const std::vector<SCaseSummary> summaries =
        RunRounds(nRounds, bWorldMode ? 2 : 3, fnMeasure, [&](size_t) { return config; }, bAllIn);
    PrintSummary(summaries, nRounds);
    if (bWorldMode)
        PrintWorldComparison(summaries, setup);
    else
        PrintGoals(summaries, config.nBots);
    return bAllIn ? 0 : 1;
}
