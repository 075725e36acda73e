// Console control events and console output.
#pragma once

#include "Types.h"

/// Console control types, as the control handler receives them.
enum ConsoleCtrlType : u32
{
    CONSOLE_CTRL_C = 0,
    CONSOLE_CTRL_BREAK = 1,
    CONSOLE_CTRL_CLOSE = 2,
    CONSOLE_CTRL_LOGOFF = 5,
    CONSOLE_CTRL_SHUTDOWN = 6,
};

typedef bool (*ConsoleCtrlHandlerFn)(u32 dwCtrlType);

/// Routes SIGINT (Ctrl+C), SIGHUP (console closed) and SIGTERM (shutdown) to the handler
/// and ignores SIGPIPE, so a console reader that went away cannot kill the process.
/// The handler runs inside a signal handler: it may only store to lock-free atomics.
void PlatformInstallConsoleCtrlHandler(ConsoleCtrlHandlerFn pfnHandler);

/// Makes standard output line-buffered, so a pipe sees every line at once.
void PlatformSetLineBufferedOutput();
