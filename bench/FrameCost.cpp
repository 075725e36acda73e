// Frame cost: the real server beside a bare library server with the same 5 ms loop, measured
// over the same window, first idle and then with 100 joined players that send nothing.
// Prints each process's CPU time and the ratio server / bare, for the whole process and for its
// main thread, and what the main thread spends each time it runs. The machine's other load moves
// single windows a lot, so each case is measured in several windows and the median ratio closes it.
// Usage: drux_bench_frame_cost [window seconds, default 10] [windows per case, default 3]
#include "BareServerProcess.h"
#include "ProcStat.h"

#include "harness/ServerProcess.h"
#include "netclient/JoinClient.h"

#include <atomic>
#include <chrono>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int BOT_COUNT = 100;
constexpr int LOCAL_HOSTS = 8; // bots spread over 127.0.0.1 to 127.0.0.8
constexpr int PUMP_INTERVAL_MS = 10;
constexpr int SETTLE_MS = 3000;

std::string LocalHost(int nBot)
{
    return "127.0.0." + std::to_string(1 + nBot % LOCAL_HOSTS);
}

// Bots that keep their connections drained from one thread once they are all in (the client
// layer is pumped from one thread at a time).
class CBotSwarm
{
public:
    ~CBotSwarm() { StopPumping(); }

    /// Connects and joins the game server: the join request, then its acceptance.
    bool JoinAll(u16 wPort)
    {
        for (int i = 0; i < BOT_COUNT; ++i)
        {
            m_bots.emplace_back(new CTestClient());
            JoinFields fields;
            fields.strName = "Bot" + std::to_string(100 + i);
            if (!ConnectAndRequest(*m_bots.back(), wPort, fields, LocalHost(i).c_str()) ||
                !m_bots.back()->WaitFor(175, 5000))
                return false;
        }
        return true;
    }
    /// Only connects: the bare server knows no join.
    bool ConnectAll(u16 wPort)
    {
        for (int i = 0; i < BOT_COUNT; ++i)
        {
            m_bots.emplace_back(new CTestClient());
            if (!m_bots.back()->StartConnect(wPort, "", "127.0.0.1", LocalHost(i).c_str()) ||
                m_bots.back()->WaitForConnectResult(5000) != 16)
                return false;
        }
        return true;
    }
    void StartPumping()
    {
        m_bPumping.store(true);
        m_pump = std::thread([this] {
            while (m_bPumping.load())
            {
                for (auto& pBot : m_bots)
                {
                    pBot->Pump();
                    pBot->ClearMessages();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(PUMP_INTERVAL_MS));
            }
        });
    }
    void StopPumping()
    {
        m_bPumping.store(false);
        if (m_pump.joinable())
            m_pump.join();
    }
    /// How many of the bots from nFirst on (in the order they came in) still hold their connection.
    int Connected(size_t nFirst, size_t nCount) const
    {
        int nConnected = 0;
        for (size_t i = nFirst; i < nFirst + nCount && i < m_bots.size(); ++i)
            nConnected += m_bots[i]->IsConnected() ? 1 : 0;
        return nConnected;
    }

private:
    std::vector<std::unique_ptr<CTestClient>> m_bots;
    std::thread m_pump;
    std::atomic<bool> m_bPumping{false};
};

double Ratio(long long nServer, long long nBare)
{
    return nBare > 0 ? (double)nServer / (double)nBare : 0.0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

struct SWindow
{
    SCpu server, bare, serverMain, bareMain;
};

SWindow Sample(int nServerPid, int nBarePid)
{
    return SWindow{ProcessCpu(nServerPid), ProcessCpu(nBarePid), MainThreadCpu(nServerPid), MainThreadCpu(nBarePid)};
}

// One line: both processes' CPU over the window by both clocks, and the ratio server / bare.
double Report(const char* szCase, const char* szWhat, const SCpu& s0, const SCpu& s1, const SCpu& b0, const SCpu& b1)
{
    const double dMsPerTick = 1000.0 / (double)sysconf(_SC_CLK_TCK);
    const long long nServerTicks = s1.nTicks - s0.nTicks, nBareTicks = b1.nTicks - b0.nTicks;
    const long long nServerNs = s1.nRunNs - s0.nRunNs, nBareNs = b1.nRunNs - b0.nRunNs;
    const long long nServerRuns = std::max(1LL, s1.nRuns - s0.nRuns), nBareRuns = std::max(1LL, b1.nRuns - b0.nRuns);
    printf("%-18s %-7s stat: server %6.0f ms bare %6.0f ms ratio %5.2f | run time: server %7.1f ms bare %7.1f ms "
           "ratio %5.2f | per run: server %5.1f us bare %5.1f us\n",
           szCase, szWhat, nServerTicks * dMsPerTick, nBareTicks * dMsPerTick, Ratio(nServerTicks, nBareTicks),
           nServerNs / 1e6, nBareNs / 1e6, Ratio(nServerNs, nBareNs), nServerNs / 1e3 / (double)nServerRuns,
           nBareNs / 1e3 / (double)nBareRuns);
    return Ratio(nServerNs, nBareNs);
}

// Both processes over the same windows.
void MeasureCase(const char* szCase, int nServerPid, int nBarePid, int nWindowSeconds, int nWindows)
{
    std::vector<double> processRatios, mainRatios;
    for (int i = 0; i < nWindows; ++i)
    {
        const SWindow start = Sample(nServerPid, nBarePid);
        std::this_thread::sleep_for(std::chrono::seconds(nWindowSeconds));
        const SWindow end = Sample(nServerPid, nBarePid);
        processRatios.push_back(Report(szCase, "process", start.server, end.server, start.bare, end.bare));
        mainRatios.push_back(Report(szCase, "main", start.serverMain, end.serverMain, start.bareMain, end.bareMain));
    }
    printf("%-18s median ratio of run time: process %.2f, main thread %.2f\n", szCase, Median(processRatios),
           Median(mainRatios));
    fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    const int nWindowSeconds = argc > 1 ? atoi(argv[1]) : 10;
    const int nWindows = argc > 2 ? atoi(argv[2]) : 3;
    if (nWindowSeconds < 1 || nWindows < 1)
    {
        fprintf(stderr, "usage: %s [window seconds] [windows per case]\n", argv[0]);
        return 2;
    }

    CServerProcess server;
    ServerOptions opts;
    opts.strServerCfg = "maxplayers 100\nbindhost 127.0.0.1\n";
    if (!server.StartAndWait(opts))
    {
        fprintf(stderr, "the server did not start:\n%s\n", server.Output().c_str());
        return 1;
    }
    CBareServer bare;
    const u16 wBarePort = FindFreeUdpPort();
    if (!bare.Start(wBarePort))
    {
        fprintf(stderr, "the bare server did not start\n");
        return 1;
    }
    printf("server pid %d port %u, bare server pid %d port %u, %d windows of %d s\n", server.Pid(), server.Port(),
           bare.Pid(), wBarePort, nWindows, nWindowSeconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(SETTLE_MS));
    MeasureCase("idle", server.Pid(), bare.Pid(), nWindowSeconds, nWindows);

    CBotSwarm bots; // the server's first, then the bare server's
    if (!bots.JoinAll(server.Port()) || !bots.ConnectAll(wBarePort))
    {
        fprintf(stderr, "the bots did not all get in\n");
        return 1;
    }
    bots.StartPumping();
    std::this_thread::sleep_for(std::chrono::milliseconds(SETTLE_MS));
    MeasureCase("100 silent players", server.Pid(), bare.Pid(), nWindowSeconds, nWindows);
    bots.StopPumping();
    printf("bots still connected: server %d, bare %d\n", bots.Connected(0, BOT_COUNT),
           bots.Connected(BOT_COUNT, BOT_COUNT));
    return 0;
}
