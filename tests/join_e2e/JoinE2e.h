// Shared pieces of the join tests: the server start, the join request builder and a joining client.
#pragma once

#include "harness/ServerProcess.h"
#include "netclient/JoinClient.h"
#include "network/MessageCatalogue.h"

#include <string>
#include <vector>

/// Starts the server and waits until it has started.
bool StartServer(CServerProcess& server, const ServerOptions& opts = ServerOptions{});
/// Adds the joiner test plugin, configured with the given lines.
void AddJoinerPlugin(ServerOptions& opts, const std::string& strConfig);

std::vector<u8> Bytes(const std::string& strBytes);
/// Big-endian u32 at the offset of a payload.
u32 ReadU32At(const std::vector<u8>& payload, size_t nOffset);
/// The text of a 203 payload (colour, length, text).
std::string ClientMessageText(const NetMessage& message);
/// True once a 203 with exactly this text has arrived, waiting up to the time-out.
bool WaitForNotice(CTestClient& client, const std::string& strText, int nTimeoutMs);
