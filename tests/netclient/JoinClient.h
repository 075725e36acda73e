// Joining the server as a game client does: the join request and the wait for its answer, and the
// spawn with the default class after it.
#pragma once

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

/// Connects and sends the join request; true when the connection was accepted.
bool ConnectAndRequest(CTestClient& client, u16 wPort, const JoinFields& fields = JoinFields{},
                       const char* szLocalHost = nullptr);
/// ConnectAndRequest, then waits for 175 (within the time); its payload goes to pAccepted.
bool Join(CTestClient& client, u16 wPort, const std::string& strName, NetMessage* pAccepted = nullptr,
          int nTimeoutMs = 3000);
/// Join, then the key the server handed out (big-endian in 175) goes to dwKey; false when the join
/// failed or the answer is too short to carry a key.
bool JoinForKey(CTestClient& client, u16 wPort, const std::string& strName, u32& dwKey);
/// Join, then waits (the answer and each message within the time) for the player's own connect notice
/// in a client message (203), which the join sends after the tables; false when it did not come. The
/// key of the answer goes to pKey when given.
bool JoinAndSettle(CTestClient& client, u16 wPort, const std::string& strName, int nTimeoutMs,
                   u32* pKey = nullptr);
/// Class selection of the first class, the spawn request, and the spawn once the server allowed it
/// (182 within the time); false when it did not.
bool SpawnWithFirstClass(CTestClient& client, int nTimeoutMs);
