// Frame cost: the real server beside a bare library server with the same 5 ms loop, measured
// over the same window, first idle and then with 100 joined players that send nothing.
// Prints each process's CPU time and the ratio server / bare, for the whole process and for its
// main thread. Usage: drux_bench_frame_cost [window seconds, default 15]
#include "harness/ServerProcess.h"
#include "netclient/JoinClient.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int BOT_COUNT = 100;
constexpr int LOCAL_HOSTS = 8; // bots spread over 127.0.0.1 to 127.0.0.8
constexpr int PUMP_INTERVAL_MS = 10;
constexpr int SETTLE_MS = 3000;

/// CPU time used so far: utime + stime in clock ticks, and the scheduler's run time in ns.
struct SCpu
{
    long long nTicks = 0;
    long long nRunNs = 0;
};

// utime and stime are fields 14 and 15; the name in field 2 may hold blanks, so count after ')'.
long long StatTicks(const std::string& strStatPath)
{
    std::ifstream file(strStatPath);
    std::string strLine;
    if (!std::getline(file, strLine))
        return -1;
    size_t nClose = strLine.rfind(')');
    if (nClose == std::string::npos)
        return -1;
    std::istringstream fields(strLine.substr(nClose + 2));
    std::string strField;
    long long nUser = 0, nSystem = 0;
    for (int nField = 3; nField <= 15 && fields >> strField; ++nField)
    {
        if (nField == 14)
            nUser = atoll(strField.c_str());
        if (nField == 15)
            nSystem = atoll(strField.c_str());
    }
    return nUser + nSystem;
}

long long SchedRunNs(const std::string& strTaskDir)
{
    std::ifstream file(strTaskDir + "/schedstat");
    long long nRunNs = -1;
    file >> nRunNs;
    return nRunNs;
}

SCpu ProcessCpu(int nPid)
{
    SCpu cpu;
    const std::string strProc = "/proc/" + std::to_string(nPid);
    cpu.nTicks = StatTicks(strProc + "/stat");
    // The process's run time is the sum over its threads.
    if (DIR* pDir = opendir((strProc + "/task").c_str()))
    {
        while (dirent* pEntry = readdir(pDir))
        {
            if (pEntry->d_name[0] != '.')
                cpu.nRunNs += SchedRunNs(strProc + "/task/" + pEntry->d_name);
        }
        closedir(pDir);
    }
    return cpu;
}

SCpu MainThreadCpu(int nPid)
{
    const std::string strTask = "/proc/" + std::to_string(nPid) + "/task/" + std::to_string(nPid);
    return SCpu{StatTicks(strTask + "/stat"), SchedRunNs(strTask)};
}

// The bare server as a child process.
class CBareServer
{
public:
    ~CBareServer() { Stop(); }

    bool Start(u16 wPort)
    {
        m_nPid = fork();
        if (m_nPid == 0)
        {
            const std::string strPort = std::to_string(wPort);
            execl(DRUX_BARE_SERVER_BINARY, DRUX_BARE_SERVER_BINARY, strPort.c_str(), (char*)nullptr);
            _exit(127);
        }
        return m_nPid > 0;
    }
    void Stop()
    {
        if (m_nPid <= 0)
            return;
        kill(m_nPid, SIGTERM);
        waitpid(m_nPid, nullptr, 0);
        m_nPid = -1;
    }
    int Pid() const { return m_nPid; }

private:
    int m_nPid = -1;
};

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

// Both processes over the same window.
void MeasureCase(const char* szCase, int nServerPid, int nBarePid, int nWindowSeconds)
{
    const SCpu serverStart = ProcessCpu(nServerPid), bareStart = ProcessCpu(nBarePid);
    const SCpu serverMainStart = MainThreadCpu(nServerPid), bareMainStart = MainThreadCpu(nBarePid);
    std::this_thread::sleep_for(std::chrono::seconds(nWindowSeconds));
    const SCpu serverEnd = ProcessCpu(nServerPid), bareEnd = ProcessCpu(nBarePid);
    const SCpu serverMainEnd = MainThreadCpu(nServerPid), bareMainEnd = MainThreadCpu(nBarePid);

    const double dMsPerTick = 1000.0 / (double)sysconf(_SC_CLK_TCK);
    auto report = [&](const char* szWhat, const SCpu& s0, const SCpu& s1, const SCpu& b0, const SCpu& b1) {
        const long long nServerTicks = s1.nTicks - s0.nTicks, nBareTicks = b1.nTicks - b0.nTicks;
        const long long nServerNs = s1.nRunNs - s0.nRunNs, nBareNs = b1.nRunNs - b0.nRunNs;
        printf("%-22s %-8s stat: server %7.0f ms  bare %7.0f ms  ratio %5.2f | run time: server %8.1f ms  bare "
               "%8.1f ms  ratio %5.2f\n",
               szCase, szWhat, nServerTicks * dMsPerTick, nBareTicks * dMsPerTick, Ratio(nServerTicks, nBareTicks),
               nServerNs / 1e6, nBareNs / 1e6, Ratio(nServerNs, nBareNs));
    };
    report("process", serverStart, serverEnd, bareStart, bareEnd);
    report("main", serverMainStart, serverMainEnd, bareMainStart, bareMainEnd);
    fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    const int nWindowSeconds = argc > 1 ? atoi(argv[1]) : 15;
    if (nWindowSeconds < 1)
    {
        fprintf(stderr, "usage: %s [window seconds]\n", argv[0]);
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
    printf("server pid %d port %u, bare server pid %d port %u, window %d s\n", server.Pid(), server.Port(),
           bare.Pid(), wBarePort, nWindowSeconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(SETTLE_MS));
    MeasureCase("idle", server.Pid(), bare.Pid(), nWindowSeconds);

    CBotSwarm bots; // the server's first, then the bare server's
    if (!bots.JoinAll(server.Port()) || !bots.ConnectAll(wBarePort))
    {
        fprintf(stderr, "the bots did not all get in\n");
        return 1;
    }
    bots.StartPumping();
    std::this_thread::sleep_for(std::chrono::milliseconds(SETTLE_MS));
    MeasureCase("100 silent players", server.Pid(), bare.Pid(), nWindowSeconds);
    bots.StopPumping();
    printf("bots still connected: server %d, bare %d\n", bots.Connected(0, BOT_COUNT),
           bots.Connected(BOT_COUNT, BOT_COUNT));
    return 0;
}
