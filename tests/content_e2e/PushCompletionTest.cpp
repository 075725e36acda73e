// The end of a transfer is known by the recipient's address alone. A push finished for a leaver
// must not end the download of whoever connects from the same address and port next.
#include "network/Network.h"

#include "MessageIdentifiers.h"
#include "RakPeerInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace
{
int s_nCompletions = 0;
void CountCompletion(i32, i32, const u8*, u32) { ++s_nCompletions; }

bool WaitFor(const std::function<bool()>& condition)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

/// A bare library peer bound to a given local port, so a second one can take the first's address.
class CFixedPortPeer
{
public:
    explicit CFixedPortPeer(u16 wLocalPort) : m_pPeer(RakNet::RakPeerInterface::GetInstance())
    {
        RakNet::SocketDescriptor descriptor(wLocalPort, "127.0.0.1");
        m_bStarted = m_pPeer->Startup(1, &descriptor, 1) == RakNet::RAKNET_STARTED;
    }
    ~CFixedPortPeer()
    {
        m_pPeer->Shutdown(100);
        RakNet::RakPeerInterface::DestroyInstance(m_pPeer);
    }
    /// Connects with the empty password (its terminating zero byte) and waits for the answer.
    bool Connect(u16 wPort)
    {
        if (!m_bStarted || m_pPeer->Connect("127.0.0.1", wPort, "", 1) != RakNet::CONNECTION_ATTEMPT_STARTED)
            return false;
        bool bAccepted = false;
        WaitFor([&] {
            for (RakNet::Packet* p = m_pPeer->Receive(); p; m_pPeer->DeallocatePacket(p), p = m_pPeer->Receive())
                bAccepted = bAccepted || p->data[0] == ID_CONNECTION_REQUEST_ACCEPTED;
            return bAccepted;
        });
        return bAccepted;
    }
    void Leave(u16 wPort)
    {
        RakNet::SystemAddress server("127.0.0.1", wPort);
        m_pPeer->CloseConnection(server, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the notice goes out
    }
    u16 LocalPort() const { return m_pPeer->GetMyBoundAddress().GetPort(); }

private:
    RakNet::RakPeerInterface* m_pPeer;
    bool m_bStarted = false;
};

TEST(PushCompletionTest, ALeaversFinishedPushIsDroppedWithItEvenForANewcomerOnItsAddress)
{
    s_nCompletions = 0;
    CNetwork server;
    server.RegisterHandler(ID_NET_FILE_PUSHES_COMPLETE, CountCompletion);
    ASSERT_TRUE(server.StartServer(10, 0, "", "127.0.0.1"));
    u16 wPort = server.GetPeer()->GetMyBoundAddress().GetPort();
    RakNet::RakPeerInterface* pLibrary = server.GetPeer();

    u16 wClientPort = 0;
    RakNet::SystemAddress address;
    {
        CFixedPortPeer leaver(0);
        ASSERT_TRUE(leaver.Connect(wPort));
        wClientPort = leaver.LocalPort();
        address = RakNet::SystemAddress("127.0.0.1", wClientPort);
        ASSERT_TRUE(WaitFor([&] { return pLibrary->GetConnectionState(address) == RakNet::IS_CONNECTED; }));
        server.Process(); // the leaver's arrival is handled
        // The transfer worker finishes the leaver's files just before it leaves.
        std::thread worker([&] { server.QueuePushCompletion(address); });
        worker.join();
        leaver.Leave(wPort);
        ASSERT_TRUE(WaitFor([&] { return pLibrary->GetConnectionState(address) != RakNet::IS_CONNECTED; }));
    }
    // The newcomer arrives from the very same address before the server reads either event.
    CFixedPortPeer newcomer(wClientPort);
    ASSERT_TRUE(newcomer.Connect(wPort));
    ASSERT_TRUE(WaitFor([&] { return pLibrary->GetConnectionState(address) == RakNet::IS_CONNECTED; }));
    server.Process();
    server.Process();
    EXPECT_EQ(s_nCompletions, 0);
    EXPECT_TRUE(server.GetConnectionId(pLibrary->GetIndexFromSystemAddress(address)).IsSet()); // the newcomer is known
}
} // namespace
