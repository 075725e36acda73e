// The library's handshake and receive path against hostile senders: a server-mode layer in
// process, plain UDP sockets on other loopback addresses, and test clients.
#include "netclient/LoopbackPump.h"
#include "Recorder.h"
#include "netclient/TestClient.h"
#include "rawudp/RawUdp.h"

#include "BitStream.h"
#include "MessageIdentifiers.h"
#include "RakMemoryOverride.h"
#include "RakPeerInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
constexpr u16 OPEN_REQUEST_MTU = 1400;
constexpr int HANDSHAKES_PER_ADDRESS = 4; // the most one address may have in progress

// The first byte of the next datagram within the time-out; -1 when none came.
int ReceiveId(CRawUdpSocket& socket, int nTimeoutMs)
{
    std::vector<u8> datagram;
    return socket.Receive(datagram, nTimeoutMs) && !datagram.empty() ? datagram[0] : -1;
}

std::vector<u8> ToBytes(const RakNet::BitStream& stream)
{
    return std::vector<u8>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// The first handshake step: the library answers it with 06 and creates nothing.
std::vector<u8> OpenRequest1()
{
    RakNet::BitStream stream;
    stream.Write((RakNet::MessageID)ID_OPEN_CONNECTION_REQUEST_1);
    stream.WriteAlignedBytes(RAW_OFFLINE_MAGIC, sizeof(RAW_OFFLINE_MAGIC));
    stream.Write(RAW_LIBRARY_PROTOCOL);
    stream.PadWithZeroToByteLength(64);
    return ToBytes(stream);
}

// The second handshake step with every field, as a client sends it; 34 bytes.
std::vector<u8> OpenRequest2(u16 wServerPort, u64 qwGuid)
{
    RakNet::BitStream stream;
    stream.Write((RakNet::MessageID)ID_OPEN_CONNECTION_REQUEST_2);
    stream.WriteAlignedBytes(RAW_OFFLINE_MAGIC, sizeof(RAW_OFFLINE_MAGIC));
    stream.Write(RakNet::SystemAddress("127.0.0.1", wServerPort));
    stream.Write(OPEN_REQUEST_MTU);
    stream.Write(RakNet::RakNetGUID(qwGuid));
    return ToBytes(stream);
}

class HandshakeHardeningTest : public ::testing::Test
{
protected:
    // A fresh server each time; the one before it closes first.
    bool StartServer(i32 nMaxPlayers)
    {
        m_pServer.reset();
        RecordedCalls().clear();
        m_pServer.reset(new CNetwork());
        RegisterRecorders(*m_pServer);
        if (!m_pServer->StartServer(nMaxPlayers, 0, "", "127.0.0.1"))
            return false;
        m_wPort = m_pServer->GetPeer()->GetMyBoundAddress().GetPort();
        return m_wPort != 0;
    }

    bool PumpUntil(const std::function<bool()>& condition, std::initializer_list<CTestClient*> clients,
                   int nTimeoutMs)
    {
        return PumpNetworkUntil(*m_pServer, condition, clients, nTimeoutMs);
    }

    int CountCalls(i32 nHandlerId) const
    {
        int nCount = 0;
        for (const HandlerCall& call : RecordedCalls())
            nCount += call.nHandlerId == nHandlerId ? 1 : 0;
        return nCount;
    }

    /// Connects a client from the local address; the library id that ended the attempt.
    i32 ConnectFrom(CTestClient& client, const char* szLocalHost)
    {
        if (!client.StartConnect(m_wPort, "", "127.0.0.1", szLocalHost))
            return 0;
        PumpUntil([&] { return client.LastConnectionEvent() != 0; }, {&client}, 15000);
        return client.LastConnectionEvent();
    }

    RakNet::ConnectionState StateOf(const char* szHost, u16 wPort) const
    {
        return m_pServer->GetPeer()->GetConnectionState(RakNet::SystemAddress(szHost, wPort));
    }

    std::unique_ptr<CNetwork> m_pServer;
    u16 m_wPort = 0;
};

struct ShortStepCase
{
    const char* szName;
    size_t nLength; // bytes of the complete 34-byte request that are sent
    bool bHoldsSlot;
};

// Only a complete open-connection request makes the library hold a slot for its sender.
TEST_F(HandshakeHardeningTest, OpenRequestNeedsEveryField)
{
    ASSERT_TRUE(StartServer(10));
    const ShortStepCase cases[] = {
        {"id alone", 1, false},
        {"id and one byte", 2, false},
        {"magic and binding address", 24, false},
        {"no mtu", 26, false},
        {"guid short by a byte", 33, false},
        {"complete", 34, true},
    };
    for (const ShortStepCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        CRawUdpSocket sender;
        ASSERT_TRUE(sender.Open("127.0.0.2"));
        std::vector<u8> request = OpenRequest2(m_wPort, 0x1000 + sender.LocalPort());
        request.resize(c.nLength);
        sender.SendTo(m_wPort, request);
        // Datagrams from one sender are handled in order: once the 06 is back, so is the request.
        sender.SendTo(m_wPort, OpenRequest1());
        int nId = -1;
        for (int i = 0; i < 4 && nId != ID_OPEN_CONNECTION_REPLY_1; ++i)
            nId = ReceiveId(sender, 2000);
        ASSERT_EQ(nId, ID_OPEN_CONNECTION_REPLY_1);
        EXPECT_EQ(StateOf("127.0.0.2", sender.LocalPort()) == RakNet::IS_CONNECTING, c.bHoldsSlot);
    }
}

struct FloodCase
{
    const char* szName;
    int nHosts; // loopback addresses 127.0.0.2 on
    int nPortsPerHost;
    bool bComplete; // complete requests, or the one-byte 07
};

// A flood of open-connection requests that never go on leaves room for a real client.
TEST_F(HandshakeHardeningTest, HalfOpenRequestsDoNotLockClientsOut)
{
    const FloodCase cases[] = {
        {"110 one-byte requests from one host", 1, 110, false},
        {"110 complete requests from one host", 1, 110, true},
        {"110 complete requests from 22 hosts", 22, 5, true},
    };
    for (const FloodCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        ASSERT_TRUE(StartServer(10));
        std::vector<std::unique_ptr<CRawUdpSocket>> senders;
        for (int nHost = 0; nHost < c.nHosts; ++nHost)
        {
            std::string strHost = "127.0.0." + std::to_string(2 + nHost);
            for (int nPort = 0; nPort < c.nPortsPerHost; ++nPort)
            {
                senders.emplace_back(new CRawUdpSocket());
                ASSERT_TRUE(senders.back()->Open(strHost.c_str()));
                std::vector<u8> request = OpenRequest2(m_wPort, 0x5000 + senders.size());
                if (!c.bComplete)
                    request.resize(1);
                senders.back()->SendTo(m_wPort, request);
            }
        }
        // Once the last sender has its 06 back, the library has seen the whole flood.
        senders.back()->SendTo(m_wPort, OpenRequest1());
        int nId = -1;
        for (int i = 0; i < 4 && nId != ID_OPEN_CONNECTION_REPLY_1; ++i)
            nId = ReceiveId(*senders.back(), 2000);
        ASSERT_EQ(nId, ID_OPEN_CONNECTION_REPLY_1);
        for (int nHost = 0; nHost < c.nHosts; ++nHost)
        {
            std::string strHost = "127.0.0." + std::to_string(2 + nHost);
            int nHeld = 0;
            for (int nPort = 0; nPort < c.nPortsPerHost; ++nPort)
            {
                u16 wPort = senders[nHost * c.nPortsPerHost + nPort]->LocalPort();
                nHeld += StateOf(strHost.c_str(), wPort) == RakNet::IS_CONNECTING ? 1 : 0;
            }
            EXPECT_LE(nHeld, HANDSHAKES_PER_ADDRESS) << strHost;
        }

        CTestClient client;
        EXPECT_EQ(ConnectFrom(client, "127.0.0.1"), ID_CONNECTION_REQUEST_ACCEPTED);
    }
}

// Net bytes the library holds through its allocator; the hooks count every block it owns.
std::mutex g_AllocMutex;
std::unordered_map<void*, size_t> g_AllocSizes;
std::atomic<long long> g_nAllocBytes{0};

void Track(void* p, size_t nSize)
{
    std::lock_guard<std::mutex> lock(g_AllocMutex);
    g_AllocSizes[p] = nSize;
    g_nAllocBytes += (long long)nSize;
}

// The block's size, or 0 for one from before the hooks.
size_t Untrack(void* p)
{
    std::lock_guard<std::mutex> lock(g_AllocMutex);
    auto it = g_AllocSizes.find(p);
    if (it == g_AllocSizes.end())
        return 0;
    size_t nSize = it->second;
    g_nAllocBytes -= (long long)nSize;
    g_AllocSizes.erase(it);
    return nSize;
}

void* CountingMalloc(size_t nSize, const char*, unsigned int)
{
    void* p = malloc(nSize);
    if (p)
        Track(p, nSize);
    return p;
}

void* CountingRealloc(void* p, size_t nSize, const char*, unsigned int)
{
    size_t nOld = Untrack(p);
    void* pNew = realloc(p, nSize);
    if (pNew)
        Track(pNew, nSize);
    else if (nSize != 0 && nOld != 0)
        Track(p, nOld); // the old block stays
    return pNew;
}

void CountingFree(void* p, const char*, unsigned int)
{
    if (!p)
        return;
    Untrack(p);
    free(p);
}

class CAllocatorHooks
{
public:
    CAllocatorHooks() : m_pfnMalloc(rakMalloc_Ex), m_pfnRealloc(rakRealloc_Ex), m_pfnFree(rakFree_Ex)
    {
        SetMalloc_Ex(CountingMalloc);
        SetRealloc_Ex(CountingRealloc);
        SetFree_Ex(CountingFree);
    }
    // Blocks still tracked were made by malloc and go back through the library's plain free.
    ~CAllocatorHooks()
    {
        SetMalloc_Ex(m_pfnMalloc);
        SetRealloc_Ex(m_pfnRealloc);
        SetFree_Ex(m_pfnFree);
    }

private:
    void* (*m_pfnMalloc)(size_t, const char*, unsigned int);
    void* (*m_pfnRealloc)(void*, size_t, const char*, unsigned int);
    void (*m_pfnFree)(void*, const char*, unsigned int);
};

// Messages a connected client starts with the library's own ids are dropped, and given back.
TEST_F(HandshakeHardeningTest, LibraryIdsFromAClientAreFreed)
{
    CAllocatorHooks hooks;
    long long nBaseline = g_nAllocBytes;
    ASSERT_TRUE(StartServer(10));
    constexpr int MESSAGES_PER_ID = 300;
    constexpr size_t MESSAGE_SIZE = 1000;
    {
        CTestClient client;
        ASSERT_EQ(ConnectFrom(client, "127.0.0.1"), ID_CONNECTION_REQUEST_ACCEPTED);
        ASSERT_TRUE(PumpUntil([&] { return CountCalls(146) == 1; }, {&client}, 5000));
        const u8 libraryIds[] = {ID_CONNECTED_PING, ID_CONNECTED_PONG, ID_DETECT_LOST_CONNECTIONS,
                                 ID_CONNECTION_REQUEST, ID_CONNECTION_REQUEST_ACCEPTED,
                                 ID_CONNECTION_ATTEMPT_FAILED, ID_NEW_INCOMING_CONNECTION,
                                 ID_INVALID_PASSWORD};
        for (u8 byId : libraryIds)
        {
            std::vector<u8> message(MESSAGE_SIZE, 0x41);
            message[0] = byId;
            for (int i = 0; i < MESSAGES_PER_ID; ++i)
                client.SendRaw(message);
        }
        // Sent in order on one channel: when this arrives, every message before it was handled.
        client.SendMessage(200, {1, 2, 3});
        ASSERT_TRUE(PumpUntil([&] { return CountCalls(200) == 1; }, {&client}, 20000));
        client.Disconnect();
    }
    ASSERT_TRUE(PumpUntil([&] { return CountCalls(145) >= 1; }, {}, 15000));
    // A leak keeps every dropped message: 300 of 1000 bytes for each id that leaks.
    m_pServer.reset();
    EXPECT_LT(g_nAllocBytes - nBaseline, (long long)(MESSAGES_PER_ID * MESSAGE_SIZE / 4))
        << "bytes the library still holds after both ends closed";
}
} // namespace
