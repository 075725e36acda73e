/*
 * Builds the options for a server with test plugins, starts it and searches its console lines.
 */
#include "PluginE2e.h"

ServerOptions PluginServerOptions(const std::string& strPlugins, const std::vector<std::string>& names,
                                  const std::vector<std::pair<std::string, std::string>>& configs)
{
    ServerOptions opts;
    // The setting is not compared with names, so a test can list a plugin that has no file.
    opts.strServerCfg = "plugins " + strPlugins + "\n";
    for (const std::string& strName : names)
    {
        // All other names get the same recorder binary, so one plugin can be loaded several times.
        const char* szSource = strName == "noexport" ? DRUX_NOEXPORT_PLUGIN : DRUX_RECORDER_PLUGIN;
        opts.copies.emplace_back("plugins/" + strName + ".so", szSource);
    }
    for (const auto& config : configs)
        opts.files.emplace_back(config.first + ".cfg", config.second);
    return opts;
}

bool StartPluginServer(CServerProcess& server, const ServerOptions& opts)
{
    return server.StartAndWait(opts);
}

int LineIndex(const std::vector<std::string>& lines, const std::string& strText)
{
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i].find(strText) != std::string::npos)
            return static_cast<int>(i);
    }
    return -1;
}
