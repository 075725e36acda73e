#include "LoopbackServer.h"

#include "netclient/LoopbackPump.h"

#include "RakPeerInterface.h"

namespace
{
// The handler is a plain function: the count is shared, and reset by each Start.
int s_nConnections = 0;
void CountConnection(i32, i32, const u8*, u32)
{
    ++s_nConnections;
}
} // namespace

bool CLoopbackServer::Start(i32 nMaxPlayers)
{
    s_nConnections = 0;
    m_pServer = std::make_unique<CNetwork>();
    m_pServer->RegisterHandler(ID_NET_CONNECTED, &CountConnection);
    if (!m_pServer->StartServer(nMaxPlayers, 0, "", "127.0.0.1"))
        return false;
    m_wPort = m_pServer->GetPeer()->GetMyBoundAddress().GetPort();
    g_pNetwork = m_pServer.get();
    return true;
}

void CLoopbackServer::Stop()
{
    m_Clients.clear();
    if (!m_pServer)
        return;
    g_pNetwork = nullptr;
    m_pServer.reset();
}

CTestClient* CLoopbackServer::AddClient(int nTimeoutMs)
{
    m_Clients.push_back(std::make_unique<CTestClient>());
    CTestClient* pClient = m_Clients.back().get();
    int nWanted = s_nConnections + 1;
    if (!m_pServer || !pClient->StartConnect(m_wPort))
        return nullptr;
    if (!PumpUntil([&] { return pClient->IsConnected() && s_nConnections >= nWanted; }, nTimeoutMs))
        return nullptr;
    return pClient;
}

bool CLoopbackServer::PumpUntil(const std::function<bool()>& condition, int nTimeoutMs)
{
    return m_pServer && PumpNetworkUntil(*m_pServer, condition, m_Clients, nTimeoutMs);
}
