/*
 * Runs network layers from the test's own thread by pumping, checking a condition and sleeping
 * briefly, over and over. PumpNetworkUntil drives an in-process server and then its clients in
 * each round; PollUntil and PumpAll drive clients only. Conditions run on the calling thread
 * between pumps, so they can read client state without locks.
 */
#include "LoopbackPump.h"

#include <chrono>
#include <thread>

namespace
{
// A template, so that raw pointers and unique_ptrs share one loop; the clients are taken by
// reference because a unique_ptr cannot be copied.
template <typename Clients>
bool PumpClientsUntil(CNetwork& server, const std::function<bool()>& condition, const Clients& clients,
                      int nTimeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    // The deadline is tested before the round, so with a time of 0 neither the pumps nor the
    // condition run.
    while (std::chrono::steady_clock::now() < deadline)
    {
        server.Process();
        for (const auto& pClient : clients)
            pClient->Pump();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}
} // namespace

bool PumpNetworkUntil(CNetwork& server, const std::function<bool()>& condition,
                      std::initializer_list<CTestClient*> clients, int nTimeoutMs)
{
    return PumpClientsUntil(server, condition, clients, nTimeoutMs);
}

bool PumpNetworkUntil(CNetwork& server, const std::function<bool()>& condition,
                      const std::vector<std::unique_ptr<CTestClient>>& clients, int nTimeoutMs)
{
    return PumpClientsUntil(server, condition, clients, nTimeoutMs);
}

bool PollUntil(int nTimeoutMs, const std::function<bool()>& fnDone, const std::vector<CTestClient*>& clients)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    for (;;)
    {
        for (CTestClient* pClient : clients)
            pClient->Pump();
        if (fnDone())
            return true;
        // Tested after the condition, so even a time of 0 gives one pump and one check.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool PollUntil(int nTimeoutMs, const std::function<bool()>& fnDone, CTestClient* pClient)
{
    return PollUntil(nTimeoutMs, fnDone, pClient ? std::vector<CTestClient*>{pClient} : std::vector<CTestClient*>{});
}

void PumpAll(const std::vector<CTestClient*>& clients, int nMs)
{
    // The condition never holds, so only the deadline ends the loop.
    PollUntil(nMs, [] { return false; }, clients);
}
