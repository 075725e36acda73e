// Shared by the server targets: a defaults-only server object with its player pool and streamer as
// g_pCore, made for one input and gone after it, so no state passes from one input to the next.
// Nothing is started: no network, no plugins, no files.
#pragma once

#include "core/Core.h"
#include "core/Globals.h"
#include "world/PlayerPool.h"

#include <cstdio>

class CFuzzServer
{
public:
    CFuzzServer()
    {
        g_pCore = new CCore(CCore::DefaultsOnly{});
        g_pCore->CreatePlayerPool();
        g_pCore->CreateStreamer();
    }
    ~CFuzzServer()
    {
        delete g_pCore;
        g_pCore = nullptr;
    }
    CFuzzServer(const CFuzzServer&) = delete;
    CFuzzServer& operator=(const CFuzzServer&) = delete;

    CCore& Core() { return *g_pCore; }
    CPlayerPool& Pool() { return *g_pCore->GetPlayerPool(); }
};

/// The server's log lines go to the console; printing one per input would cost most of the run.
/// Called from LLVMFuzzerInitialize; the fuzzer's own output is on stderr.
inline void SilenceServerConsole()
{
    if (!freopen("/dev/null", "w", stdout))
        fclose(stdout);
}
