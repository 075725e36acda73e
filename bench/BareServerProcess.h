// The bare library server (BareServer.cpp) as a child process of a benchmark.
#pragma once

#include <string>

class CBareServer
{
public:
    ~CBareServer() { Stop(); }

    /// Starts it on the port; strMode is its second argument (empty: the plain loop).
    bool Start(unsigned short wPort, const std::string& strMode = "");
    /// Ends it with SIGTERM and waits for it.
    void Stop();
    int Pid() const { return m_nPid; }

private:
    int m_nPid = -1;
};
