// Driving a test plugin of the real server by the commands clients send, and reading the console
// lines it answers with.
#pragma once

#include "harness/ServerProcess.h"
#include "netclient/LoopbackPump.h"
#include "netclient/WireBytes.h"

#include <string>
#include <vector>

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
