// The library's reliability layer as a connected peer's datagrams reach it: a fresh layer per
// input, with a few reliable messages of its own outstanding (so acks and naks find datagrams),
// fed each datagram of the input, drained, and updated between datagrams.
#include "FuzzDatagrams.h"

#include "BitStream.h"
#include "GetTime.h"
#include "PluginInterface2.h"
#include "RakMemoryOverride.h"
#include "Rand.h"
#include "ReliabilityLayer.h"

#include <memory>

namespace
{
constexpr int MTU = MAXIMUM_MTU_SIZE;
constexpr int OUTSTANDING_MESSAGES = 3;

void Drain(RakNet::ReliabilityLayer& layer)
{
    unsigned char* pMessage = nullptr;
    while (layer.Receive(&pMessage) > 0)
        rakFree_Ex(pMessage, _FILE_AND_LINE_);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    RakNet::SystemAddress remote("127.0.0.2", 40000);
    CFuzzSocket socket(RakNet::SystemAddress("127.0.0.1", 7777));
    DataStructures::List<RakNet::PluginInterface2*> plugins;
    // Left unseeded: it seeds itself with a fixed value on first use, and SeedMT prints its seed.
    RakNet::RakNetRandom random;
    RakNet::BitStream updateStream(MAXIMUM_MTU_SIZE);
    std::unique_ptr<RakNet::ReliabilityLayer> pLayer(new RakNet::ReliabilityLayer());
    pLayer->Reset(true, MTU, false);

    RakNet::TimeUS now = RakNet::GetTimeUS();
    char abyMessage[] = {(char)0x86, 'h', 'e', 'l', 'l', 'o'};
    for (int i = 0; i < OUTSTANDING_MESSAGES; ++i)
        pLayer->Send(abyMessage, sizeof(abyMessage) * 8, HIGH_PRIORITY, RELIABLE_ORDERED, 0, true, MTU, now, 0);
    pLayer->Update(&socket, remote, MTU, now, 0, plugins, &random, updateStream);

    ForEachDatagram(pData, nSize, [&](const uint8_t* pDatagram, size_t nLength) {
        now += 10000;
        pLayer->HandleSocketReceiveFromConnectedPlayer((const char*)pDatagram, (unsigned int)nLength, remote, plugins,
                                                       MTU, &socket, &random, now, updateStream);
        Drain(*pLayer);
        pLayer->Update(&socket, remote, MTU, now, 0, plugins, &random, updateStream);
    });
    Drain(*pLayer);
    return 0;
}
