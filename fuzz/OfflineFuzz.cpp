// The library peer's receive path from an address it does not know yet: the offline handshake
// steps and, once a step leaves a slot for the address, that slot's reliability layer and the
// peer's handling of what it delivers. The peer is started once, as the server starts it, but
// driven from this thread (the fuzz tree builds the library with RAKPEER_USER_THREADED=1): each
// datagram goes through ProcessNetworkPacket, then one update cycle runs. After each input the
// sender's slot is closed and the ban list cleared, so every input starts from the same state.
#include "FuzzDatagrams.h"

#include "BitStream.h"
#include "GetTime.h"
#include "RakPeer.h"

namespace RakNet
{
void ProcessNetworkPacket(const SystemAddress systemAddress, const char* data, const int length, RakPeer* rakPeer,
                          RakNetSocket2* rakNetSocket, RakNet::TimeUS timeRead, BitStream& updateBitStream);
}

namespace
{
constexpr unsigned int SLOTS = 100;
const char EMPTY_PASSWORD[] = ""; // the server's: the text and its terminating zero

RakNet::RakPeer* g_pPeer = nullptr;
CFuzzSocket* g_pSocket = nullptr;

void DrainPackets()
{
    while (RakNet::Packet* pPacket = g_pPeer->Receive())
        g_pPeer->DeallocatePacket(pPacket);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_pPeer = new RakNet::RakPeer();
    RakNet::SocketDescriptor descriptor(0, "127.0.0.1");
    if (g_pPeer->Startup(SLOTS, &descriptor, 1) != RakNet::RAKNET_STARTED)
        __builtin_trap();
    g_pPeer->SetMaximumIncomingConnections(SLOTS);
    g_pPeer->SetIncomingPassword(EMPTY_PASSWORD, sizeof(EMPTY_PASSWORD));
    g_pSocket = new CFuzzSocket(g_pPeer->GetMyBoundAddress());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    RakNet::SystemAddress sender("127.0.0.2", 40000);
    RakNet::BitStream updateStream(MAXIMUM_MTU_SIZE);
    ForEachDatagram(pData, nSize, [&](const uint8_t* pDatagram, size_t nLength) {
        RakNet::ProcessNetworkPacket(sender, (const char*)pDatagram, (int)nLength, g_pPeer, g_pSocket,
                                     RakNet::GetTimeUS(), updateStream);
        g_pPeer->RunUpdateCycle(updateStream);
        DrainPackets();
    });
    g_pPeer->CloseConnection(sender, false);
    g_pPeer->RunUpdateCycle(updateStream);
    DrainPackets();
    g_pPeer->ClearBanList();
    return 0;
}
