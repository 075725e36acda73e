// The yardstick of the server benchmarks: a bare library server with the game server's loop
// (take every packet, then sleep 5 ms) and nothing else. In a relay mode it also forwards each
// on-foot sync to every other connection at once, as the game server's relay lays it out (the
// sender's slot, then the record): "relay" with one broadcast send, "relay-each" with one send
// per receiver as the game server sends. Its heap is tuned as the game server's is.
// Usage: drux_bench_bare_server PORT [relay|relay-each]
#include "MessageIdentifiers.h"
#include "RakPeerInterface.h"
#include "platform/Heap.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace
{
constexpr unsigned short SLOT_COUNT = 100;
constexpr long FRAME_SLEEP_NS = 5 * 1000 * 1000;
constexpr unsigned char ID_ONFOOT_SYNC = 147;
constexpr unsigned int SYNC_COUNTER_BYTES = 4;
constexpr unsigned int ONFOOT_RECORD_BYTES = 40;

enum class ERelay
{
    NONE,
    BROADCAST,
    EACH,
};

std::atomic<bool> s_bQuit{false};

void OnSignal(int)
{
    s_bQuit.store(true);
}

class CRelay
{
public:
    CRelay(RakNet::RakPeerInterface* pPeer, ERelay eMode) : m_pPeer(pPeer), m_eMode(eMode) {}

    void Handle(const RakNet::Packet* pPacket)
    {
        if (m_eMode == ERelay::NONE)
            return;
        const unsigned char byId = pPacket->length > 0 ? pPacket->data[0] : 0;
        if (byId == ID_NEW_INCOMING_CONNECTION)
            m_Connections.push_back(pPacket->systemAddress);
        else if (byId == ID_DISCONNECTION_NOTIFICATION || byId == ID_CONNECTION_LOST)
            m_Connections.erase(std::remove(m_Connections.begin(), m_Connections.end(), pPacket->systemAddress),
                                m_Connections.end());
        else if (byId == ID_ONFOOT_SYNC)
            Forward(pPacket);
    }

private:
    // In: id, u32 acknowledged counter, record. Out: id, slot, record.
    void Forward(const RakNet::Packet* pPacket)
    {
        if (pPacket->length < 1 + SYNC_COUNTER_BYTES + ONFOOT_RECORD_BYTES)
            return;
        unsigned char message[2 + ONFOOT_RECORD_BYTES];
        message[0] = ID_ONFOOT_SYNC;
        message[1] = (unsigned char)pPacket->systemAddress.systemIndex;
        memcpy(message + 2, pPacket->data + 1 + SYNC_COUNTER_BYTES, ONFOOT_RECORD_BYTES);
        if (m_eMode == ERelay::BROADCAST)
        {
            m_pPeer->Send((const char*)message, sizeof(message), HIGH_PRIORITY, UNRELIABLE, 0, pPacket->systemAddress,
                          true);
            return;
        }
        for (const RakNet::SystemAddress& receiver : m_Connections)
        {
            if (receiver != pPacket->systemAddress)
                m_pPeer->Send((const char*)message, sizeof(message), HIGH_PRIORITY, UNRELIABLE, 0, receiver, false);
        }
    }

    RakNet::RakPeerInterface* m_pPeer;
    ERelay m_eMode;
    std::vector<RakNet::SystemAddress> m_Connections;
};

bool ParseMode(const char* szMode, ERelay& eMode)
{
    if (!szMode)
        eMode = ERelay::NONE;
    else if (strcmp(szMode, "relay") == 0)
        eMode = ERelay::BROADCAST;
    else if (strcmp(szMode, "relay-each") == 0)
        eMode = ERelay::EACH;
    else
        return false;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const long nPort = argc > 1 ? strtol(argv[1], nullptr, 10) : 0;
    ERelay eMode = ERelay::NONE;
    if (nPort <= 0 || nPort > 65535 || !ParseMode(argc > 2 ? argv[2] : nullptr, eMode))
    {
        fprintf(stderr, "usage: %s PORT [relay|relay-each]\n", argv[0]);
        return 2;
    }
    PlatformTuneHeap();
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

    CRelay relay(pPeer, eMode);
    const timespec frameSleep = {0, FRAME_SLEEP_NS};
    while (!s_bQuit.load())
    {
        for (RakNet::Packet* pPacket = pPeer->Receive(); pPacket; pPacket = pPeer->Receive())
        {
            relay.Handle(pPacket);
            pPeer->DeallocatePacket(pPacket);
        }
        nanosleep(&frameSleep, nullptr);
    }
    pPeer->Shutdown(100);
    RakNet::RakPeerInterface::DestroyInstance(pPeer);
    return 0;
}
