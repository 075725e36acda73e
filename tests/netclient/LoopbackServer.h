// A started server-mode layer as g_pNetwork and test clients connected to it in one process, for the
// in-process loopback tests. A plain class, so any fixture can hold one.
#pragma once

#include "network/Network.h"
#include "netclient/TestClient.h"

#include <functional>
#include <memory>
#include <vector>

class CLoopbackServer
{
public:
    CLoopbackServer() = default;
    CLoopbackServer(const CLoopbackServer&) = delete;
    CLoopbackServer& operator=(const CLoopbackServer&) = delete;
    ~CLoopbackServer() { Stop(); }

    /// Starts the server on a free loopback port and makes it g_pNetwork; false if it did not start.
    bool Start(i32 nMaxPlayers);
    /// Drops the clients, clears g_pNetwork and stops the server; called from a fixture's TearDown
    /// (and again, harmlessly, by the destructor).
    void Stop();
    /// Connects another client and waits until the server has seen it; null when it did not connect.
    /// Slots are taken lowest first: the i-th client added has slot i. The holder owns the client.
    CTestClient* AddClient(int nTimeoutMs = 3000);
    /// Pumps the server and every client until the condition holds; false when the time ran out.
    bool PumpUntil(const std::function<bool()>& condition, int nTimeoutMs = 3000);
    /// Pumps until every client has received the barrier message the caller sent to all, and fills
    /// the list with what each client received before it, in order; the clients' records are cleared.
    /// False when the barrier did not reach every client in time. Reliable messages on loopback arrive
    /// in the order sent.
    bool TakeBeforeBarrier(i32 nBarrierId, std::vector<std::vector<NetMessage>>* pReceived, int nTimeoutMs = 3000);

    /// The running server; null before Start and after Stop.
    CNetwork* GetServer() const { return m_pServer.get(); }
    /// The i-th client added.
    CTestClient& Client(int i) { return *m_Clients[i]; }
    /// Every client added, in order.
    const std::vector<std::unique_ptr<CTestClient>>& Clients() const { return m_Clients; }

private:
    std::unique_ptr<CNetwork> m_pServer;
    std::vector<std::unique_ptr<CTestClient>> m_Clients;
    u16 m_wPort = 0;
};
