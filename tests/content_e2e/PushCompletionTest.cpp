// The end of a transfer is known by the recipient's address alone. A push finished for a leaver
// must not end the download of whoever connects from the same address and port next.
#include "files/ScratchFolder.h"
#include "network/Network.h"
#include "network/TransferList.h"

#include "MessageIdentifiers.h"
#include "RakPeerInterface.h"
#include "ReliabilityLayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace
{
int s_nCompletions = 0;
// The library's own bound, as a client process keeps it; read before any server here lowers it.
const unsigned int s_nClientBound = RakNet::ReliabilityLayer::GetMaximumSplitMessageBytes();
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
    /// Reads for the time given and counts the packets whose first byte is the id.
    int CountArrivals(u8 byId, int nMs)
    {
        int nCount = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
        while (std::chrono::steady_clock::now() < deadline)
        {
            for (RakNet::Packet* p = m_pPeer->Receive(); p; m_pPeer->DeallocatePacket(p), p = m_pPeer->Receive())
                nCount += p->length > 0 && p->data[0] == byId ? 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return nCount;
    }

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

// A list goes out only when the connection's last one has completed: each list has its first part
// read and queued at once, so requests repeated while a client holds back its acknowledgements would
// pile up megabytes of parts. A peer without the transfer plug-in never acknowledges a part.
TEST(PushCompletionTest, AConnectionGetsOneFileListAtATime)
{
    s_nCompletions = 0;
    CScratchFolder folder("drux-push");
    ASSERT_TRUE(folder.IsMade());
    const std::string strPath = folder.Write("big.bin", std::string(CONTENT_PART_BYTES + CONTENT_PART_BYTES / 2, 'x'));
    CNetwork server;
    server.RegisterHandler(ID_NET_FILE_PUSHES_COMPLETE, CountCompletion);
    ASSERT_TRUE(server.StartServer(10, 0, "", "127.0.0.1"));
    // The bound on split messages is process-wide: the bare peers here must take a whole file part,
    // as a client process does, or they would end their connection at the first one.
    RakNet::ReliabilityLayer::SetMaximumSplitMessageBytes(s_nClientBound);
    u16 wPort = server.GetPeer()->GetMyBoundAddress().GetPort();
    RakNet::RakPeerInterface* pLibrary = server.GetPeer();
    auto sendBig = [&](i32 nSlot) {
        CNetTransferList list;
        list.AddFileReference(strPath.c_str(), "big.bin", CONTENT_PART_BYTES + CONTENT_PART_BYTES / 2);
        return server.SendFileList(7, nSlot, &list);
    };
    auto connect = [&](CFixedPortPeer& peer) {
        if (!peer.Connect(wPort))
            return -1;
        RakNet::SystemAddress address("127.0.0.1", peer.LocalPort());
        WaitFor([&] { return pLibrary->GetConnectionState(address) == RakNet::IS_CONNECTED; });
        const i32 nSlot = (i32)pLibrary->GetIndexFromSystemAddress(address);
        // The arrival is recorded when the server reads it, which a loaded machine may delay.
        WaitFor([&] {
            server.Process();
            return nSlot >= 0 && server.GetConnectionId(nSlot).IsSet();
        });
        return nSlot;
    };

    CFixedPortPeer holder(0);
    i32 nSlot = connect(holder);
    ASSERT_GE(nSlot, 0);
    EXPECT_TRUE(sendBig(nSlot));
    CNetTransferList empty;
    EXPECT_FALSE(sendBig(nSlot));
    EXPECT_FALSE(server.SendFileList(8, nSlot, &empty));
    server.Process();
    EXPECT_EQ(holder.CountArrivals(ID_FILE_LIST_TRANSFER_HEADER, 1000), 1);
    EXPECT_EQ(s_nCompletions, 0);

    // Another connection is not held back by it, and an empty list completes in the next frame,
    // after which the next list may go.
    CFixedPortPeer other(0);
    i32 nOther = connect(other);
    ASSERT_GE(nOther, 0);
    EXPECT_TRUE(server.SendFileList(9, nOther, &empty));
    EXPECT_FALSE(server.SendFileList(9, nOther, &empty));
    server.Process();
    EXPECT_EQ(s_nCompletions, 1);
    EXPECT_TRUE(server.SendFileList(10, nOther, &empty));
}
} // namespace
