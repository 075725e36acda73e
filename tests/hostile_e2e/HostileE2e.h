// Shared pieces of the hostile-datagram tests: the server's resident memory, a fresh client's
// join with a time bound, and the health check every case ends with.
#pragma once

#include "harness/ServerProcess.h"

#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
constexpr bool HOSTILE_SANITIZED_BUILD = true;
#else
constexpr bool HOSTILE_SANITIZED_BUILD = false;
#endif

/// A fresh client should join within about a second; the bound leaves room for a loaded machine
/// and for the sanitizer build, which is several times slower.
constexpr int HOSTILE_JOIN_BOUND_MS = HOSTILE_SANITIZED_BUILD ? 6000 : 2500;

/// Starts the server for a hostile case. In a sanitizer build the server's freed memory is
/// quarantined only briefly, so its resident memory follows what it really holds, and all of its
/// fresh memory is filled, so reads of unset fields are caught. The options add plugins and files.
bool StartHostileServer(CServerProcess& server, const ServerOptions& opts = ServerOptions{});

/// A fresh client connects from 127.0.0.1 and joins; the milliseconds it took, -1 when it did not
/// join within the time.
int JoinMs(u16 wPort, int nTimeoutMs);

/// After a case: the server still runs, its memory grew by less than the bound since the start,
/// and a fresh client joins within the bound. Empty when all hold, else what failed.
std::string CheckServerHealth(CServerProcess& server, long nStartKib, long nGrowthBoundKib);

/// One message a hostile client sends: its id and payload.
struct HostileSend
{
    int nId;
    std::vector<u8> payload;
};
/// For each case a fresh client that has not joined sends the case's messages in turn: the guard
/// kicks each client once, at its first message, with its line. A failure names the case's first id.
void ExpectOneGuardKickPerClient(CServerProcess& server, const std::vector<std::vector<HostileSend>>& cases);

