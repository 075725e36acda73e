#include "HostileE2e.h"

#include "netclient/JoinClient.h"
#include "netclient/LoopbackPump.h"

#include <gtest/gtest.h>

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

// The connection is gone after the kick, so what the client sends after its first message reaches
// nothing.
void ExpectOneGuardKickPerClient(CServerProcess& server, const std::vector<std::vector<HostileSend>>& cases)
{
    const char* szGuardLine = "tried to send a non-join packet when not yet joined.";
    int nKicks = server.CountLines(szGuardLine);
    for (const std::vector<HostileSend>& sends : cases)
    {
        CTestClient client;
        ASSERT_TRUE(client.Connect(server.Port()));
        for (const HostileSend& send : sends)
            client.SendMessage(send.nId, send.payload);
        ++nKicks;
        EXPECT_TRUE(PollUntil(2000, [&] { return server.CountLines(szGuardLine) >= nKicks; }, &client));
        EXPECT_EQ(server.CountLines(szGuardLine), nKicks) << (sends.empty() ? -1 : sends.front().nId);
    }
}

