// Driving a server-mode layer and its test clients in one thread, for the in-process loopback tests.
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
