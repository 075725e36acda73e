/*
 * Translates termination signals into console control codes for one process-wide handler, and sets
 * the buffering of standard output.
 */
#include "Console.h"

#include <csignal>
#include <cstdio>

static ConsoleCtrlHandlerFn s_pfnCtrlHandler = nullptr;

static void OnSignal(int nSignal)
{
    if (!s_pfnCtrlHandler)
        return;
    switch (nSignal)
    {
    case SIGINT: s_pfnCtrlHandler(CONSOLE_CTRL_C); break;
    case SIGHUP: s_pfnCtrlHandler(CONSOLE_CTRL_CLOSE); break;
    case SIGTERM: s_pfnCtrlHandler(CONSOLE_CTRL_SHUTDOWN); break;
    default: break;
    }
}

void PlatformInstallConsoleCtrlHandler(ConsoleCtrlHandlerFn pfnHandler)
{
    // Stored before the sigaction calls, so a signal caught by OnSignal already finds the new
    // handler.
    s_pfnCtrlHandler = pfnHandler;
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    // Lets an interrupted blocking call such as read resume instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

void PlatformSetLineBufferedOutput()
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
}
