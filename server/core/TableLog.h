// The server's own log lines that go through the plugin function table's LogMessage, as every
// kick and join line does; straight to the log sink while no table exists.
#pragma once

/// Formats the line and hands it to the table's LogMessage as data.
void TableLogMessage(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
