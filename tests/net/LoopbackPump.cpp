/*
 * Runs the server and the test clients in turns on the calling thread until a condition holds or
 * time runs out.
 */
#include "LoopbackPump.h"

#include <chrono>
#include <thread>

bool PumpNetworkUntil(CNetwork& server, const std::function<bool()>& condition,
                      std::initializer_list<CTestClient*> clients, int nTimeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline)
    {
        server.Process();
        for (CTestClient* pClient : clients)
            pClient->Pump();
        // Asked only after a pump, so a zero time-out returns false unasked.
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}
