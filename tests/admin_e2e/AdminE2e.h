// Shared pieces of the administrator and quit tests: joined players, the messages they send and the
// server notices they receive.
#pragma once

#include "harness/ServerProcess.h"
#include "netclient/JoinClient.h"

#include <string>
#include <vector>

/// Generous for an AddressSanitizer build on a loaded machine.
constexpr int kWaitMs = 8000;
/// How long a message that must not come is waited for.
constexpr int kQuietMs = 1000;

/// A server notice or client message (203) as received.
struct ReceivedText
{
    u32 dwColour = 0;
    std::string strText;
};

/// Joins under the name, from the local address when one is given; the slot the join-accepted key
/// names, or -1 when no 175 came.
int JoinAs(CTestClient& client, u16 wPort, const std::string& strName, const char* szLocalHost = nullptr);
/// The login message's payload: a u32 length (as announced) and the bytes.
std::vector<u8> LoginPayload(const std::string& strPassword, u32 dwAnnouncedLength);
std::vector<u8> LoginPayload(const std::string& strPassword);
/// Every 203 received so far, in order.
std::vector<ReceivedText> ReceivedTexts(const CTestClient& client);
/// Receives until nCount 203s with exactly this text have arrived; false at the time-out.
bool WaitForTextCount(CTestClient& client, const std::string& strText, size_t nCount, int nTimeoutMs = kWaitMs);
