/*
 * Forks and execs one child at a time, tracked only by its pid.
 */
#include "BareServerProcess.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

bool CBareServer::Start(unsigned short wPort, const std::string& strMode)
{
    Stop();
    const std::string strPort = std::to_string(wPort);
    m_nPid = fork();
    if (m_nPid == 0)
    {
        if (strMode.empty())
            execl(DRUX_BARE_SERVER_BINARY, DRUX_BARE_SERVER_BINARY, strPort.c_str(), (char*)nullptr);
        else
            execl(DRUX_BARE_SERVER_BINARY, DRUX_BARE_SERVER_BINARY, strPort.c_str(), strMode.c_str(), (char*)nullptr);
        _exit(127);
    }
    // True even if execl then fails in the child.
    return m_nPid > 0;
}

void CBareServer::Stop()
{
    // Without this, kill on -1 would signal every process it may reach.
    if (m_nPid <= 0)
        return;
    kill(m_nPid, SIGTERM);
    waitpid(m_nPid, nullptr, 0);
    m_nPid = -1;
}
