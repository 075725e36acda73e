#include "LoopbackFixture.h"

#include "netclient/LoopbackPump.h"

#include "RakPeerInterface.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace
{
int s_nConnections = 0;
void CountConnection(i32, i32, const u8*, u32) { ++s_nConnections; }
} // namespace

void LoopbackFixture::SetUp()
{
    s_nConnections = 0;
    m_pServer = std::make_unique<CNetwork>();
    m_pServer->RegisterHandler(ID_NET_CONNECTED, &CountConnection);
    ASSERT_TRUE(m_pServer->StartServer(10, 0, "", "127.0.0.1"));
    m_wPort = m_pServer->GetPeer()->GetMyBoundAddress().GetPort();
    g_pNetwork = m_pServer.get();
}

void LoopbackFixture::TearDown()
{
    m_Clients.clear();
    g_pNetwork = nullptr;
    m_pServer.reset();
}

CTestClient* LoopbackFixture::AddClient()
{
    m_Clients.push_back(std::make_unique<CTestClient>());
    CTestClient* pClient = m_Clients.back().get();
    int nWanted = s_nConnections + 1;
    if (!pClient->StartConnect(m_wPort))
        return nullptr;
    if (!PumpUntil([&] { return pClient->IsConnected() && s_nConnections >= nWanted; }))
        return nullptr;
    return pClient;
}

bool LoopbackFixture::PumpUntil(const std::function<bool()>& condition, int nTimeoutMs)
{
    return PumpNetworkUntil(*m_pServer, condition, m_Clients, nTimeoutMs);
}

std::vector<u8> LoopbackFixture::Receive(CTestClient* pClient, i32 nId, int nTimeoutMs)
{
    NetMessage message;
    bool bGot = false;
    PumpUntil([&] { return bGot = pClient->WaitFor(nId, 0, &message); }, nTimeoutMs);
    return bGot ? message.payload : std::vector<u8>();
}

std::vector<u8> Bytes(std::initializer_list<int> values)
{
    std::vector<u8> bytes;
    for (int nValue : values)
        bytes.push_back((u8)nValue);
    return bytes;
}

std::vector<u8> TextBytes(const char* szText)
{
    return std::vector<u8>(szText, szText + strlen(szText));
}
