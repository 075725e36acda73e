#include "HostileE2e.h"

#include "netclient/JoinClient.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace
{
// What the health check waits for the server to finish with the case's datagrams.
constexpr int SETTLE_MS = 300;

bool ServerAlive(CServerProcess& server)
{
    return !server.WaitForExit(0);
}
} // namespace

bool StartHostileServer(CServerProcess& server, const ServerOptions& opts)
{
    if (HOSTILE_SANITIZED_BUILD)
    {
        const char* szOld = getenv("ASAN_OPTIONS");
        std::string strOptions = szOld ? std::string(szOld) + ":" : std::string();
        // Fresh memory filled whole, so a read of what was never written shows wherever it lies.
        if (strOptions.find("quarantine_size_mb") == std::string::npos)
            setenv("ASAN_OPTIONS", (strOptions + "quarantine_size_mb=4:max_malloc_fill_size=1048576").c_str(), 1);
    }
    return server.StartAndWait(opts);
}

int JoinMs(u16 wPort, int nTimeoutMs)
{
    auto start = std::chrono::steady_clock::now();
    CTestClient client;
    if (!ConnectAndRequest(client, wPort) || !client.WaitFor(175, nTimeoutMs))
        return -1;
    int nMs = (int)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                  .count();
    client.Disconnect();
    return nMs;
}

std::string CheckServerHealth(CServerProcess& server, long nStartKib, long nGrowthBoundKib)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(SETTLE_MS));
    std::ostringstream problems;
    if (!ServerAlive(server))
    {
        problems << "the server exited with status " << server.ExitStatus();
        return problems.str();
    }
    long nKib = server.ResidentKib();
    if (nKib < 0 || nKib - nStartKib >= nGrowthBoundKib)
        problems << "resident memory went from " << nStartKib << " KiB to " << nKib << " KiB (bound +"
                 << nGrowthBoundKib << " KiB); ";
    int nJoinMs = JoinMs(server.Port(), HOSTILE_JOIN_BOUND_MS);
    // The figures of each case, for a reader of the test output (ctest -V).
    printf("after the case: resident %ld KiB (start %ld KiB), fresh join %d ms\n", nKib, nStartKib, nJoinMs);
    if (nJoinMs < 0 || nJoinMs > HOSTILE_JOIN_BOUND_MS)
        problems << "a fresh client did not join within " << HOSTILE_JOIN_BOUND_MS << " ms (" << nJoinMs << "); ";
    if (!ServerAlive(server))
        problems << "the server exited with status " << server.ExitStatus() << " during the join";
    return problems.str();
}
