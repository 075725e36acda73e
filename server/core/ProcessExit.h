// Ending the process from a start-up failure.
#pragma once

/// Flushes the console, closes the log file and ends the process at once. Nothing else is torn
/// down: the network library's threads may still be running.
[[noreturn]] void ExitClosingFiles(int nStatus);
