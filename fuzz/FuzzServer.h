// Shared by the server targets: a defaults-only server object with its player pool and streamer as
// g_pCore, made for one input and gone after it, so no state passes from one input to the next.
// Nothing is started: no network, no plugins, no files.
#pragma once

#include "core/Core.h"
#include "core/Globals.h"
#include "core/functions/PluginFuncTable.h"
#include "plugin/PluginManager.h"
#include "world/PlayerPool.h"

#include <cstdio>
#include <cstring>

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

    /// A player in the slot whose connection has joined, as an accepted join request leaves it; null
    /// when the pool refuses it.
    CPlayer* Join(i32 nSlot, const char* szName)
    {
        char szCopy[24];
        snprintf(szCopy, sizeof(szCopy), "%s", szName);
        if (!Pool().Create((u32)nSlot, szCopy, "uid", "uid2"))
            return nullptr;
        Core().SetConnectionState(nSlot, CONNECTION_JOINED);
        return Pool().Get((u32)nSlot);
    }

    /// True when the slot's connection state and its player agree: a player exactly when it has joined.
    bool StateAgrees(i32 nSlot)
    {
        u8 byState = Core().GetConnectionState(nSlot);
        bool bHasPlayer = Pool().Get((u32)nSlot) != nullptr;
        if (byState == CONNECTION_JOINED)
            return bHasPlayer;
        return !bHasPlayer && (byState == CONNECTION_NONE || byState == CONNECTION_CONNECTING);
    }

    /// The lowest free slot, or -1 when every slot is taken.
    i32 FindFreeSlot()
    {
        for (i32 i = 0; i < PLAYER_POOL_SLOTS; ++i)
            if (!Pool().Get((u32)i))
                return i;
        return -1;
    }
};

/// The server's log lines go to the console; printing one per input would cost most of the run.
/// Called from LLVMFuzzerInitialize; the fuzzer's own output is on stderr.
inline void SilenceServerConsole()
{
    if (!freopen("/dev/null", "w", stdout))
        fclose(stdout);
}

/// A plugin manager without plugins, made as main makes it, first and for good: without one,
/// handlers whose work is a plugin notice stop before it. Called from LLVMFuzzerInitialize.
inline void CreateFuzzPluginManager()
{
    g_pPluginManager = new CPluginManager(FillPluginFuncs);
}
