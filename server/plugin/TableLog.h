// The server's own log lines that go through the plugin function table's LogMessage, as every
// kick and join line does; straight to the log sink while no table exists.
#pragma once

struct PluginFuncs;

/// The function table the server's own log lines and notices go through: the manager's, set by main;
/// null while none exists (the lines then go straight to the log).
extern PluginFuncs* g_PluginFuncs;

/// Formats the line and hands it to the table's LogMessage as data.
void TableLogMessage(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
