// The harness itself: a start whose port another process holds moves to another port on every
// start path that waits, and leaves no trace of the failed start in the log file.
#include "harness/ServerProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace
{
// Holds a UDP port the way another test's socket would, for as long as it lives.
class CPortHolder
{
public:
    explicit CPortHolder(u16 wPort)
    {
        m_nFd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_ANY);
        addr.sin_port = htons(wPort);
        m_bHeld = m_nFd >= 0 && bind(m_nFd, (sockaddr*)&addr, sizeof(addr)) == 0;
    }
    ~CPortHolder()
    {
        if (m_nFd >= 0)
            close(m_nFd);
    }
    bool Held() const { return m_bHeld; }

private:
    int m_nFd = -1;
    bool m_bHeld = false;
};

const char* const kTakenLine = "Port in use?";

struct StartPath
{
    const char* szWhat;
    std::function<bool(CServerProcess&, const ServerOptions&)> fnStart;
};

TEST(Harness, EveryWaitingStartMovesOffATakenPort)
{
    const StartPath paths[] = {
        {"StartAndWait", [](CServerProcess& s, const ServerOptions& o) { return s.StartAndWait(o); }},
        {"LaunchAndWait", [](CServerProcess& s, const ServerOptions& o) { return s.Prepare(o) && s.LaunchAndWait(); }},
    };
    for (const StartPath& path : paths)
    {
        SCOPED_TRACE(path.szWhat);
        const u16 wTaken = FindFreeUdpPort();
        CPortHolder holder(wTaken);
        ASSERT_TRUE(holder.Held());
        CServerProcess server;
        ServerOptions opts;
        opts.wFirstPort = wTaken;
        ASSERT_TRUE(path.fnStart(server, opts));
        EXPECT_NE(server.Port(), wTaken);
        EXPECT_TRUE(server.WaitForLine(" Port: " + std::to_string(server.Port()), 2000)) << server.Output();
        EXPECT_EQ(server.CountLines(kTakenLine), 0);
        ASSERT_TRUE(server.Stop());
        EXPECT_EQ(server.ExitStatus(), 0);
        EXPECT_EQ(server.ReadFile("server_log.txt").find(kTakenLine), std::string::npos);
    }
}

TEST(Harness, RelaunchMovesOffAPortTakenSinceTheLastRun)
{
    CServerProcess server;
    ASSERT_TRUE(server.Prepare(ServerOptions{}));
    ASSERT_TRUE(server.LaunchAndWait());
    ASSERT_TRUE(server.Stop());
    const std::string strFirstLog = server.ReadFile("server_log.txt");
    const u16 wFirst = server.Port();
    CPortHolder holder(wFirst);
    ASSERT_TRUE(holder.Held());
    ASSERT_TRUE(server.RelaunchAndWait());
    EXPECT_NE(server.Port(), wFirst);
    ASSERT_TRUE(server.Stop());
    // The log holds both runs and nothing of the start that found its port taken.
    const std::string strLog = server.ReadFile("server_log.txt");
    EXPECT_EQ(strLog.compare(0, strFirstLog.size(), strFirstLog), 0);
    EXPECT_EQ(strLog.find(kTakenLine), std::string::npos) << strLog;
}

// An exit is waited for as the start-up chose it: a taken port is retried, a bind failure on a
// free port is the exit the test sees.
TEST(Harness, ExitWaitRetriesATakenPortButNotAFailureOfItsOwn)
{
    const u16 wTaken = FindFreeUdpPort();
    CPortHolder holder(wTaken);
    ASSERT_TRUE(holder.Held());
    CServerProcess server;
    ServerOptions opts;
    opts.wFirstPort = wTaken;
    opts.strServerCfg = "bindhost 999.1.1.1\n";
    ASSERT_TRUE(server.StartAndWaitForExit(opts));
    EXPECT_EQ(server.ExitStatus(), 1);
    EXPECT_NE(server.Port(), wTaken);
    EXPECT_EQ(server.CountLines("Unable to start server on host: 999.1.1.1 port: " + std::to_string(server.Port())),
              1)
        << server.Output();
}
} // namespace
