// Helpers for the plugin end-to-end tests: a server with recorder plugins under chosen names.
#pragma once

#include "harness/ServerProcess.h"

#include <string>
#include <vector>

/// Options for a server whose plugins setting is strPlugins, with plugins/NAME.so a copy of the recorder
/// plugin for each name (and of noexport for "noexport"); configs holds NAME.cfg files for the recorder.
ServerOptions PluginServerOptions(const std::string& strPlugins, const std::vector<std::string>& names,
                                  const std::vector<std::pair<std::string, std::string>>& configs = {});

/// Starts the server and waits for its start line.
bool StartPluginServer(CServerProcess& server, const ServerOptions& opts);

/// Index of the first console line containing the text, or -1.
int LineIndex(const std::vector<std::string>& lines, const std::string& strText);
