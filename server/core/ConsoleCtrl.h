// The console control handler: every console event it handles only requests the quit.
#pragma once

#include "platform/Types.h"

/// Sets the quit flag for Ctrl+C, Ctrl+Break, console closed, logoff and shutdown (types 0, 1, 2,
/// 5 and 6) and gives true; any other type gives false. Runs inside a signal handler.
bool ConsoleCtrlHandler(u32 dwCtrlType);
