// Driving a server-mode layer and its test clients in one thread, for the in-process loopback tests;
// and the clients alone, for the tests against the real server.
#pragma once

#include "network/Network.h"
#include "netclient/TestClient.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

/// Pumps the server and the clients every 2 ms until the condition holds; false when the time ran
/// out first.
bool PumpNetworkUntil(CNetwork& server, const std::function<bool()>& condition,
                      std::initializer_list<CTestClient*> clients, int nTimeoutMs);
/// The same over a fixture's own clients.
bool PumpNetworkUntil(CNetwork& server, const std::function<bool()>& condition,
                      const std::vector<std::unique_ptr<CTestClient>>& clients, int nTimeoutMs);

/// Pumps the clients, then checks the condition, every 5 ms until it holds; false when the time ran
/// out first.
bool PollUntil(int nTimeoutMs, const std::function<bool()>& fnDone, const std::vector<CTestClient*>& clients = {});
/// The same pumping one client, or none when it is null.
bool PollUntil(int nTimeoutMs, const std::function<bool()>& fnDone, CTestClient* pClient);
/// Pumps the clients every 5 ms for the time, at least once.
void PumpAll(const std::vector<CTestClient*>& clients, int nMs);
