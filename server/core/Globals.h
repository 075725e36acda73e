// Process-wide objects; each exists once, for the whole process.
#pragma once

#include "platform/Types.h"

#include <atomic>
#include <cstdio>

class CCore;
class CNetwork;
class CPluginManager;
class CServerFileList;
struct PluginFuncs;

extern CPluginManager* g_pPluginManager; // defined with the manager (plugin/PluginManager.h)
extern PluginFuncs* g_PluginFuncs;       // defined with the table log (plugin/TableLog.h)
extern FILE* g_hLogFile;                 // defined with the log sink (util/Log.h)
extern CCore* g_pCore;                   // the server object
extern CServerFileList* g_pServerFileList;
extern CNetwork* g_pNetwork;             // points at the network CCore owns; never deleted through it

/// Non-zero ends the main loop. Set from a signal handler, so it must be lock-free.
extern std::atomic<u8> g_bQuitRequested;
static_assert(std::atomic<u8>::is_always_lock_free, "the quit flag is written from a signal handler");
