/*
 * Hosts a server and its clients in one process and one thread. Start brings up the server,
 * AddClient connects clients one at a time, and PumpUntil moves traffic for both sides. The count
 * of accepted connections is shared by all instances, so only one server should be in use at a
 * time.
 */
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
    // Port 0 lets the system pick a free port, which is read back from the peer below for the
    // clients to use.
    if (!m_pServer->StartServer(nMaxPlayers, 0, "", "127.0.0.1"))
        return false;
    m_wPort = m_pServer->GetPeer()->GetMyBoundAddress().GetPort();
    g_pNetwork = m_pServer.get();
    return true;
}

void CLoopbackServer::Stop()
{
    // The clients go first, while the server still exists, and the global pointer is cleared
    // before the layer it points to is destroyed.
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
    // Taken before connecting: after two connections the count is 2, so the wait needs 3. Both
    // ends must report the connection, since the client can learn of it in a different round than
    // the server.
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

bool CLoopbackServer::TakeBeforeBarrier(i32 nBarrierId, std::vector<std::vector<NetMessage>>* pReceived, int nTimeoutMs)
{
    bool bArrived = PumpUntil(
        [&] {
            for (auto& pClient : m_Clients)
                if (pClient->Count(nBarrierId) == 0)
                    return false;
            return true;
        },
        nTimeoutMs);
    // Filled even on a time-out, with whatever each client has so far. If a client holds 213, 212,
    // the barrier and 213, its list gets the first two, and the last 213 is dropped by the
    // clearing.
    pReceived->assign(m_Clients.size(), {});
    for (size_t i = 0; i < m_Clients.size(); ++i)
    {
        for (const NetMessage& message : m_Clients[i]->Messages())
        {
            if (message.nId == nBarrierId)
                break;
            (*pReceived)[i].push_back(message);
        }
        m_Clients[i]->ClearMessages();
    }
    return bArrived;
}
