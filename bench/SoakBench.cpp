// Soak run: the real server with 100 slots and a world of vehicles (some standing where the bots
// are, some driven by them), pickups that come back after each pick, objects (some moving) and
// checkpoints, against bots that keep coming and going for a long time: every 10 s a few leave and
// join again (a full join and spawn each time), each dies now and then and spawns again, a share
// drives, those on foot claim the pickups near them, all send chat lines and commands and on-foot
// sync all the time. Every 10 s it samples the server's and its own resident memory and prints a
// row; at the end it says whether the server stayed up, how often a bot was disconnected or kicked
// without leaving (and why), what the bots did, and whether the server's memory stayed flat after
// the warm-up (the growth over the last half).
// Usage: drux_bench_soak [seconds, default 600] [bots, default 100] [vehicles, default 200]
//                        [drivers, default 20] [objects, default 500] [pickups, default 400]
//                        [checkpoints, default 200] [moving objects, default 50]
#include "BenchWorld.h"
#include "ProcStat.h"
#include "RelayBots.h"

#include "harness/ServerProcess.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int START_TIMEOUT_MS = 30000;
constexpr int SAMPLE_SECONDS = 10;
constexpr int MAX_SECONDS = 3600;
static_assert(MAX_SECONDS + START_TIMEOUT_MS / 1000 < RELAY_BOTS_MAX_SECONDS, "the bots outlast the longest soak");
constexpr int STANDING_NEAR = 20; // vehicles nobody drives, in the ring with the driven ones
constexpr double FLAT_MIB = 2.0;  // the last half's growth that still counts as flat, or
constexpr double FLAT_SHARE = 0.03; // this share of the memory at the half, whichever is larger
const char* const TALLY_LINE = "[soakworld] tally ";

/// What the run puts into the world and how the bots behave.
struct SSoakSetup
{
    int nSeconds = 600;
    int nBots = 100;
    SWorldSetup world = {200, 20, 500, 400, 200, 50};
};

/// One row of the table.
struct SSample
{
    double dSeconds = 0.0;
    double dServerMib = -1.0;
    double dBotsMib = -1.0;
    double dServerCpu = 0.0; // share of a core since the last row
    int nSyncing = 0;
    int nDriving = 0;
    SSwarmTally tally;
    std::string strServerTally; // the plugin's last tally line, after its prefix
};

SSwarmConfig MakeSwarm(const SSoakSetup& setup)
{
    SSwarmConfig config;
    config.nBots = setup.nBots;
    config.nDrivers = setup.world.nDrivers;
    config.nChatPeriodMs = 10000;
    config.nLeavePeriodMs = 10000;
    config.nLeavesPerPeriod = 3;
    config.nRejoinDelayMs = 3000;
    config.bRejoinAfterLoss = true;
    config.nDeathPeriodMs = 120000;
    config.nRespawnDelayMs = 2000;
    config.nClaimPeriodMs = 1000;
    return config;
}

ServerOptions MakeServer(const SSoakSetup& setup, const SSwarmConfig& config)
{
    ServerOptions opts;
    opts.strServerCfg = "maxplayers 100\nbindhost 127.0.0.1\nplugins benchvehicles soakworld\n";
    opts.copies.emplace_back("plugins/benchvehicles.so", DRUX_BENCH_VEHICLES_PLUGIN);
    opts.copies.emplace_back("plugins/soakworld.so", DRUX_SOAK_WORLD_PLUGIN);
    const int nNear = std::min(setup.world.nVehicles, setup.world.nDrivers + STANDING_NEAR);
    opts.files.emplace_back("benchvehicles.cfg", BenchVehiclesCfg(setup.world, nNear, config));
    opts.files.emplace_back("soakworld.cfg", BenchDiscCfg(setup.world, config));
    return opts;
}

std::string LastTally(const CServerProcess& server)
{
    const std::vector<std::string> tallies = LinesWith(server.Lines(), TALLY_LINE);
    if (tallies.empty())
        return "";
    const std::string& strLast = tallies.back();
    return strLast.substr(strLast.find(TALLY_LINE) + strlen(TALLY_LINE));
}

double Mib(long nKib)
{
    return nKib < 0 ? -1.0 : (double)nKib / 1024.0;
}


void PrintHeader()
{
    printf("%6s %9s %8s %6s %5s %5s %6s %6s %6s %6s %7s %7s %6s %5s %7s\n", "time", "server", "bots", "cpu", "sync",
           "drive", "joins", "leaves", "deaths", "chats", "claims", "refresh", "enter", "lost", "refused");
    printf("%6s %9s %8s %6s\n", "s", "MiB", "MiB", "%");
}

void PrintRow(const SSample& s)
{
    printf("%6.0f %9.1f %8.1f %6.1f %5d %5d %6llu %6llu %6llu %6llu %7llu %7llu %6llu %5llu %7llu\n", s.dSeconds,
           s.dServerMib, s.dBotsMib, 100.0 * s.dServerCpu, s.nSyncing, s.nDriving,
           (unsigned long long)s.tally.qwJoins, (unsigned long long)s.tally.qwLeaves,
           (unsigned long long)s.tally.qwDeaths, (unsigned long long)s.tally.qwChatsSent,
           (unsigned long long)s.tally.qwClaims, (unsigned long long)s.tally.qwPickupRefreshes,
           (unsigned long long)s.tally.qwVehicleEntries, (unsigned long long)s.tally.Disconnects(),
           (unsigned long long)s.tally.Refusals());
    fflush(stdout);
}

// The server's memory over the second half of the rows: from the row at the half to the last, and the
// highest in between.
void PrintMemoryVerdict(const std::vector<SSample>& samples)
{
    if (samples.size() < 4)
    {
        printf("   resident memory: too few samples to judge\n");
        return;
    }
    const SSample& half = samples[samples.size() / 2];
    const SSample& last = samples.back();
    double dPeak = 0.0;
    for (size_t i = samples.size() / 2; i < samples.size(); ++i)
        dPeak = std::max(dPeak, samples[i].dServerMib);
    const double dGrowth = last.dServerMib - half.dServerMib;
    const double dShare = half.dServerMib > 0 ? dGrowth / half.dServerMib : 0.0;
    const bool bFlat = dGrowth <= std::max(FLAT_MIB, FLAT_SHARE * half.dServerMib);
    printf("   server resident memory: %.1f MiB at %.0f s, %.1f MiB at the end (%.0f s), highest in the last half "
           "%.1f MiB; last half's growth %+.2f MiB (%+.1f%%): %s\n",
           half.dServerMib, half.dSeconds, last.dServerMib, last.dSeconds, dPeak, dGrowth, 100.0 * dShare,
           bFlat ? "flat" : "GROWING");
    // A dip at the half (the allocator gave memory back) inflates the growth; the last quarter tells
    // whether it still climbs at the end.
    const SSample& quarter = samples[samples.size() * 3 / 4];
    printf("   last quarter's growth (from %.0f s) %+.2f MiB\n", quarter.dSeconds, last.dServerMib - quarter.dServerMib);
    printf("   the bots' own resident memory: %.1f MiB at the half, %.1f MiB at the end\n", half.dBotsMib,
           last.dBotsMib);
}

void PrintTally(const SSwarmTally& t, double dSeconds, double dRejoinDelaySeconds)
{
    printf("   joins %llu, spawns %llu, leaves %llu, deaths %llu, vehicle entries %llu\n",
           (unsigned long long)t.qwJoins, (unsigned long long)t.qwSpawns, (unsigned long long)t.qwLeaves,
           (unsigned long long)t.qwDeaths, (unsigned long long)t.qwVehicleEntries);
    printf("   chat lines %llu (and as many commands), chat lines received %llu\n", (unsigned long long)t.qwChatsSent,
           (unsigned long long)t.qwChatsReceived);
    printf("   pickup claims %llu, pickup stream-ins received %llu, pickup refreshes received %llu\n",
           (unsigned long long)t.qwClaims, (unsigned long long)t.qwPickupsIn, (unsigned long long)t.qwPickupRefreshes);
    printf("   syncs sent %llu (%.0f/s), relayed syncs received %llu (%.0f/s), all messages received %llu\n",
           (unsigned long long)t.qwSyncsSent, (double)t.qwSyncsSent / dSeconds, (unsigned long long)t.qwSyncsReceived,
           (double)t.qwSyncsReceived / dSeconds, (unsigned long long)t.qwMessages);
    printf("   the longest time from a leave to the next accepted join: %.1f s (the bots wait %.1f s)\n",
           (double)t.qwLongestRejoinMs / 1000.0, dRejoinDelaySeconds);
    printf("   unexpected disconnects (a bot disconnected or kicked without leaving): %llu\n",
           (unsigned long long)t.Disconnects());
    printf("   refusals and stuck steps (a connection, join or entry refused; a step that did not end): %llu\n",
           (unsigned long long)t.Refusals());
    for (int i = 0; i < LOSS_KINDS; ++i)
        if (t.qwLosses[i] > 0)
            printf("     %-36s %llu\n", SwarmLossName(i), (unsigned long long)t.qwLosses[i]);
}

bool ParseSetup(int argc, char** argv, SSoakSetup& setup)
{
    SWorldSetup& w = setup.world;
    int* const apFields[] = {&setup.nSeconds, &setup.nBots,  &w.nVehicles,    &w.nDrivers,
                             &w.nObjects,     &w.nPickups,   &w.nCheckpoints, &w.nMoving};
    for (int i = 1; i < argc && i <= (int)(sizeof(apFields) / sizeof(apFields[0])); ++i)
        *apFields[i - 1] = atoi(argv[i]);
    return setup.nSeconds >= 2 * SAMPLE_SECONDS && setup.nSeconds <= MAX_SECONDS && setup.nBots >= 2 &&
           setup.nBots <= 100 && w.IsValid(setup.nBots);
}
} // namespace

int main(int argc, char** argv)
{
    SSoakSetup setup;
    if (!ParseSetup(argc, argv, setup))
    {
        fprintf(stderr,
                "usage: %s [seconds %d-%d] [bots 2-100] [vehicles drivers-%d] [drivers 0-bots] [objects 0-%d] "
                "[pickups 0-%d] [checkpoints 0-%d] [moving objects 0-objects]\n",
                argv[0], 2 * SAMPLE_SECONDS, MAX_SECONDS, BENCH_MAX_VEHICLES, BENCH_MAX_OBJECTS, BENCH_MAX_PICKUPS,
                BENCH_MAX_CHECKPOINTS);
        return 2;
    }
    const SSwarmConfig config = MakeSwarm(setup);
    printf("soak: %d s, %d bots (%d driving), %d vehicles, %d objects (%d moving), %d pickups (respawning), "
           "%d checkpoints; %d leaves per %d s, a death per bot each %d s, claims each %d ms, chat each %d s\n",
           setup.nSeconds, setup.nBots, setup.world.nDrivers, setup.world.nVehicles, setup.world.nObjects,
           setup.world.nMoving, setup.world.nPickups, setup.world.nCheckpoints, config.nLeavesPerPeriod,
           config.nLeavePeriodMs / 1000, config.nDeathPeriodMs / 1000, config.nClaimPeriodMs, config.nChatPeriodMs / 1000);

    CServerProcess server;
    if (!server.StartAndWait(MakeServer(setup, config)) ||
        !WaitForBenchWorld(server, setup.world, "soakworld", START_TIMEOUT_MS))
    {
        fprintf(stderr, "the server or its world did not start:\n%s\n", server.Output().c_str());
        return 1;
    }
    const int nPid = server.Pid();
    printf("server pid %d on port %u, resident memory before the bots %.1f MiB, machine load %.1f\n", nPid,
           (unsigned)server.Port(), Mib(ResidentKib(nPid)), LoadAverage());
    PrintHeader();

    std::vector<SSample> samples;
    bool bUp = true;
    const Clock::time_point start = Clock::now();
    {
        CRelayBots bots(config);
        if (!bots.Start(server.Port(), true))
        {
            fprintf(stderr, "the bots did not start\n");
            return 1;
        }
        SCpu cpuBefore = ProcessCpu(nPid);
        for (int nRow = 1; nRow * SAMPLE_SECONDS <= setup.nSeconds; ++nRow)
        {
            std::this_thread::sleep_until(start + std::chrono::seconds(nRow * SAMPLE_SECONDS));
            if (server.WaitForExit(0))
            {
                bUp = false;
                break;
            }
            SSample sample;
            sample.dSeconds = std::chrono::duration<double>(Clock::now() - start).count();
            sample.dServerMib = Mib(ResidentKib(nPid));
            sample.dBotsMib = Mib(ResidentKib(getpid()));
            const SCpu cpu = ProcessCpu(nPid);
            sample.dServerCpu = (double)(cpu.nRunNs - cpuBefore.nRunNs) / 1e9 / SAMPLE_SECONDS;
            cpuBefore = cpu;
            sample.nSyncing = bots.Syncing();
            sample.nDriving = bots.Driving();
            sample.tally = bots.Tally();
            sample.strServerTally = LastTally(server);
            PrintRow(sample);
            samples.push_back(sample);
        }
    } // the bots close their connections here
    const double dSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    bUp = bUp && !server.WaitForExit(0);
    const bool bStopped = bUp && server.Stop(SIGINT, 20000);

    printf("\n== soak result after %.0f s, machine load %.1f\n", dSeconds, LoadAverage());
    printf("   server stayed up: %s; after SIGINT it %s (exit status %d)\n", bUp ? "yes" : "NO",
           bStopped ? "exited" : "did not exit in time", server.ExitStatus());
    if (!samples.empty())
    {
        PrintTally(samples.back().tally, samples.back().dSeconds, config.nRejoinDelayMs / 1000.0);
        printf("   the server's plugin at the last row: %s\n", samples.back().strServerTally.c_str());
    }
    printf("   server log lines with \"Kicking\": %d\n", server.CountLines("Kicking"));
    PrintMemoryVerdict(samples);
    if (!bUp)
        printf("   the server's last output:\n%s\n", server.Output().c_str());
    return bUp && bStopped && !samples.empty() && samples.back().tally.Disconnects() == 0 ? 0 : 1;
}
