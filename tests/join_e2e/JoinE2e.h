// Shared pieces of the join tests: the server start, the join request builder and a joining client.
#pragma once

#include "harness/ServerProcess.h"
#include "netclient/TestClient.h"
#include "network/MessageCatalogue.h"

#include <string>
#include <vector>

struct JoinFields
{
    u32 dwCode = JOIN_IDENTIFYING_CODE;
    u32 dwVersion = PROTOCOL_VERSION;
    std::string strName = "Tester";
    std::string strPassword;
    bool bHasUniqueId = true;
    std::string strUniqueId = "abc";
    bool bHasUniqueId2 = true;
    std::string strUniqueId2 = "def";
};

/// The join request's payload behind the id, packed as the client packs it.
std::vector<u8> BuildJoinRequest(const JoinFields& fields);

/// Starts the server and waits until it has started.
bool StartServer(CServerProcess& server, const ServerOptions& opts = ServerOptions{});
/// Adds the joiner test plugin, configured with the given lines.
void AddJoinerPlugin(ServerOptions& opts, const std::string& strConfig);

/// Connects and sends the join request; true when the connection was accepted.
bool ConnectAndRequest(CTestClient& client, u16 wPort, const JoinFields& fields = JoinFields{},
                       const char* szLocalHost = nullptr);
/// ConnectAndRequest, then waits for 175; its payload goes to pAccepted.
bool Join(CTestClient& client, u16 wPort, const std::string& strName, NetMessage* pAccepted = nullptr);

std::vector<u8> Bytes(const std::string& strBytes);
/// Big-endian u32 at the offset of a payload.
u32 ReadU32At(const std::vector<u8>& payload, size_t nOffset);
/// The text of a 203 payload (colour, length, text).
std::string ClientMessageText(const NetMessage& message);
/// True once a 203 with exactly this text has arrived, waiting up to the time-out.
bool WaitForNotice(CTestClient& client, const std::string& strText, int nTimeoutMs);
