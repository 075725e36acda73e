// Process entry: start-up, the frame loop and shutdown.
#include "core/ConsoleCtrl.h"
#include "core/Core.h"
#include "core/functions/PluginFuncTable.h"
#include "core/Globals.h"
#include "core/ProcessExit.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/Heap.h"
#include "plugin/PluginManager.h"
#include "util/Log.h"

#include <cstdio>

// Opens the log for appending, so earlier runs stay in it. On failure g_hLogFile stays null and
// the server starts anyway.
static void OpenLogFile()
{
    g_hLogFile = fopen("server_log.txt", "a");
    if (!g_hLogFile)
    {
        LogPrintf("Failed to open server_log.txt in append mode.");
        return;
    }
    setvbuf(g_hLogFile, nullptr, _IOLBF, 0);
}

static void PrintBanner()
{
    LogPrintf("\n Corvanna Multiplayer Server");
    LogPrintf(" -------------------------------");
    LogPrintf(" v0.4");
    LogPrintf("%s", "");
}

int main(int argc, char** argv)
{
    PlatformSetLineBufferedOutput();
    PlatformTuneHeap();

    // First of all: the function table exists before anything can log through it.
    g_pPluginManager = new CPluginManager(FillPluginFuncs);
    g_PluginFuncs = g_pPluginManager->GetFuncs();

    OpenLogFile();
    PrintBanner();
    PlatformInstallConsoleCtrlHandler(ConsoleCtrlHandler);

    g_pCore = new CCore(argc, argv);

    // Comes after g_pCore is set, so the core exists when plugins handle this notice.
    if (!g_pPluginManager->NotifyServerInitialise())
    {
        LogPrintf("One or more plugins failed to initialise, quitting.\n");
        ExitClosingFiles(1);
    }

    // The flag is tested once per pass, so a quit request lets the running Process call finish
    // before shutdown starts.
    while (!g_bQuitRequested.load())
    {
        g_pCore->Process();
        PlatformSleep(5);
    }

    // Plugins are told while the core still exists; only then is it deleted.
    g_pPluginManager->NotifyServerShutdown();
    delete g_pCore;
    g_pCore = nullptr;
    // Null if opening failed. Closed last, so the file is still open while the plugins and the
    // core shut down.
    if (g_hLogFile)
    {
        fclose(g_hLogFile);
        g_hLogFile = nullptr;
    }
    return 0;
}
