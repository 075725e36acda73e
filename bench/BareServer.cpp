// The yardstick of the frame-cost benchmark: a bare library server with the game server's loop
// (take every packet, then sleep 5 ms) and nothing else. Usage: drux_bench_bare_server PORT
#include "MessageIdentifiers.h"
#include "RakPeerInterface.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace
{
constexpr unsigned short SLOT_COUNT = 100;
constexpr long FRAME_SLEEP_NS = 5 * 1000 * 1000;

std::atomic<bool> s_bQuit{false};

void OnSignal(int)
{
    s_bQuit.store(true);
}
} // namespace

int main(int argc, char** argv)
{
    const long nPort = argc > 1 ? strtol(argv[1], nullptr, 10) : 0;
    if (nPort <= 0 || nPort > 65535)
    {
        fprintf(stderr, "usage: %s PORT\n", argv[0]);
        return 2;
    }
    signal(SIGINT, OnSignal);
    signal(SIGTERM, OnSignal);

    RakNet::RakPeerInterface* pPeer = RakNet::RakPeerInterface::GetInstance();
    RakNet::SocketDescriptor descriptor((unsigned short)nPort, "127.0.0.1");
    if (pPeer->Startup(SLOT_COUNT, &descriptor, 1) != RakNet::RAKNET_STARTED)
    {
        fprintf(stderr, "cannot start on port %ld\n", nPort);
        return 1;
    }
    pPeer->SetMaximumIncomingConnections(SLOT_COUNT);
    // The game clients send an empty password as one zero byte.
    pPeer->SetIncomingPassword("", 1);
    printf("bare server on port %ld\n", nPort);
    fflush(stdout);

    const timespec frameSleep = {0, FRAME_SLEEP_NS};
    while (!s_bQuit.load())
    {
        for (RakNet::Packet* pPacket = pPeer->Receive(); pPacket; pPacket = pPeer->Receive())
            pPeer->DeallocatePacket(pPacket);
        nanosleep(&frameSleep, nullptr);
    }
    pPeer->Shutdown(100);
    RakNet::RakPeerInterface::DestroyInstance(pPeer);
    return 0;
}
