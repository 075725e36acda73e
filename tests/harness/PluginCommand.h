// The real server with one test plugin, two joined and spawned clients, the commands they send the
// plugin and the console lines it answers with.
#pragma once

#include "harness/ServerProcess.h"
#include "netclient/JoinClient.h"
#include "netclient/LoopbackPump.h"
#include "netclient/WireBytes.h"

#include <cstdio>
#include <string>
#include <vector>

/// The options that load the one test plugin NAME, its library copied from szLibrary.
inline ServerOptions PluginOptions(const std::string& strName, const char* szLibrary)
{
    ServerOptions opts;
    opts.strServerCfg = "plugins " + strName + "\n";
    opts.copies.emplace_back("plugins/" + strName + ".so", szLibrary);
    return opts;
}

/// Starts the server with the one test plugin NAME; false when it did not start.
inline bool StartWithPlugin(CServerProcess& server, const std::string& strName, const char* szLibrary)
{
    return server.StartAndWait(PluginOptions(strName, szLibrary));
}

/// Hands the plugin NAME the commands as its file NAME.cmd: written as NAME.tmp and renamed into
/// place, so it is never read half written. False when either step failed.
inline bool DropCommandFile(CServerProcess& server, const std::string& strName, const std::string& strCommands)
{
    if (!server.WriteFile(strName + ".tmp", strCommands))
        return false;
    const std::string strDir = server.WorkDir() + "/";
    return std::rename((strDir + strName + ".tmp").c_str(), (strDir + strName + ".cmd").c_str()) == 0;
}

/// Joins "Alpha" as a and "Bravo" as b, in that order, then spawns a and b with the first class;
/// their keys go to dwKeyA and dwKeyB. False at the first step that failed.
inline bool JoinAndSpawnAlphaBravo(CTestClient& a, u32& dwKeyA, CTestClient& b, u32& dwKeyB, u16 wPort,
                                   int nTimeoutMs)
{
    return JoinForKey(a, wPort, "Alpha", dwKeyA) && JoinForKey(b, wPort, "Bravo", dwKeyB) &&
           SpawnWithFirstClass(a, nTimeoutMs) && SpawnWithFirstClass(b, nTimeoutMs);
}

/// Sends the text as a command (message 163: its length, then its bytes).
inline void SendPluginCommand(CTestClient& from, const std::string& strCommand)
{
    from.SendMessage(163, U16Bytes((u16)strCommand.size()) + TextBytes(strCommand));
}

/// The console line after the first nBefore that contain the text, from the text on; waited for while
/// the clients are pumped. Empty on time-out.
inline std::string NextPluginLine(const CServerProcess& server, const std::string& strText, int nBefore,
                                  const std::vector<CTestClient*>& clients, int nTimeoutMs)
{
    if (!PollUntil(nTimeoutMs, [&] { return server.CountLines(strText) > nBefore; }, clients))
        return "";
    int nSeen = 0;
    for (const std::string& strLine : server.Lines())
    {
        size_t nAt = strLine.find(strText);
        if (nAt != std::string::npos && nSeen++ == nBefore)
            return strLine.substr(nAt);
    }
    return "";
}
