// A server-mode layer and test clients in one process, over loopback.
#include "netclient/LoopbackPump.h"
#include "Recorder.h"
#include "netclient/TestClient.h"

#include "MessageIdentifiers.h"
#include "RakPeerInterface.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <functional>
#include <memory>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

// Holds one server per test and the port it was given. A test calls StartServer first, since
// ConnectClient dials m_wPort, and then moves everything along by pumping: the recorded handlers
// run inside Process on the test's own thread, so the call list can be read between pumps without
// a lock.
class LoopbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordedCalls().clear();
        RegisterRecorders(m_Server);
    }

    bool StartServer(const char* szPassword = "", i32 nMaxPlayers = 10)
    {
        // The library picks a free port when given 0.
        if (!m_Server.StartServer(nMaxPlayers, 0, szPassword, "127.0.0.1"))
            return false;
        // With port 0 asked for, the real port is known only from the bound address after the
        // start.
        m_wPort = m_Server.GetPeer()->GetMyBoundAddress().GetPort();
        return m_wPort != 0;
    }

    // Pumps the server and the clients until the condition holds.
    bool PumpUntil(const std::function<bool()>& condition, std::initializer_list<CTestClient*> clients = {},
                   int nTimeoutMs = 5000)
    {
        return PumpNetworkUntil(m_Server, condition, clients, nTimeoutMs);
    }

    void PumpFor(int nMs, std::initializer_list<CTestClient*> clients = {})
    {
        // The condition never holds, so this pumps for the full time; the false result is expected
        // and dropped.
        PumpUntil([] { return false; }, clients, nMs);
    }

    int CountCalls(i32 nHandlerId, i32 nMessageId = -1) const
    {
        int nCount = 0;
        // A negative nMessageId matches every message id, so CountCalls(145) counts notified and
        // lost disconnects alike.
        for (const HandlerCall& call : RecordedCalls())
            nCount += call.nHandlerId == nHandlerId && (nMessageId < 0 || call.nMessageId == nMessageId) ? 1 : 0;
        return nCount;
    }

    const HandlerCall* FindCall(i32 nHandlerId) const
    {
        // Gives the oldest match as a pointer into the call list, so it must not be used once the
        // list is cleared.
        for (const HandlerCall& call : RecordedCalls())
            if (call.nHandlerId == nHandlerId)
                return &call;
        return nullptr;
    }

    // Connects a client and waits until the server saw the connection; its slot, or -1.
    i32 ConnectClient(CTestClient& client, const std::string& strPassword = "")
    {
        // Counting from the earlier total keeps a previous client's connection from satisfying the
        // wait. Both ends must agree: the server has run handler 146 and the client reports itself
        // connected.
        int nBefore = CountCalls(146);
        client.StartConnect(m_wPort, strPassword);
        if (!PumpUntil([&] { return CountCalls(146) > nBefore && client.IsConnected(); }, {&client}))
            return -1;
        // Searched from the back, because the newest 146 belongs to this client and older ones to
        // clients before it.
        for (auto it = RecordedCalls().rbegin(); it != RecordedCalls().rend(); ++it)
            if (it->nHandlerId == 146)
                return it->nSlot;
        return -1;
    }

    CNetwork m_Server;
    u16 m_wPort = 0;
};
} // namespace

TEST_F(LoopbackTest, EmptyPasswordIsTheSingleZeroByte)
{
    ASSERT_TRUE(StartServer(""));
    CTestClient client;
    i32 nSlot = ConnectClient(client);
    ASSERT_EQ(nSlot, 0);
    EXPECT_EQ(client.LastConnectionEvent(), ID_CONNECTION_REQUEST_ACCEPTED);
    const HandlerCall* pConnected = FindCall(146);
    ASSERT_NE(pConnected, nullptr);
    EXPECT_EQ(pConnected->nMessageId, ID_NEW_INCOMING_CONNECTION);

    // A peer that sends the empty password without its terminator is refused by the library.
    RakNet::RakPeerInterface* pRaw = RakNet::RakPeerInterface::GetInstance();
    RakNet::SocketDescriptor descriptor;
    ASSERT_EQ(pRaw->Startup(1, &descriptor, 1), RakNet::RAKNET_STARTED);
    // A password length of 0 sends no password bytes at all, which differs from the single zero
    // byte the server expects.
    ASSERT_EQ(pRaw->Connect("127.0.0.1", m_wPort, "", 0), RakNet::CONNECTION_ATTEMPT_STARTED);
    u8 byResult = 0;
    auto deadline = Clock::now() + std::chrono::seconds(5);
    // PumpNetworkUntil drives only CTestClient objects, so this bare peer needs its own loop. A
    // byResult of 0 means no packet yet, and the deadline ends the loop if none comes.
    while (byResult == 0 && Clock::now() < deadline)
    {
        m_Server.Process();
        for (RakNet::Packet* p = pRaw->Receive(); p; p = pRaw->Receive())
        {
            // The id is copied out first, since the packet's data must not be read once it is
            // given back to the library.
            byResult = p->data[0];
            pRaw->DeallocatePacket(p);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(byResult, ID_INVALID_PASSWORD);
    RakNet::RakPeerInterface::DestroyInstance(pRaw);
}

TEST_F(LoopbackTest, ConfiguredPassword)
{
    ASSERT_TRUE(StartServer("abc"));
    CTestClient wrong;
    ASSERT_TRUE(wrong.StartConnect(m_wPort, "abd"));
    ASSERT_TRUE(PumpUntil([&] { return wrong.LastConnectionEvent() != 0; }, {&wrong}));
    EXPECT_EQ(wrong.LastConnectionEvent(), ID_INVALID_PASSWORD);
    NetMessage refused;
    // A client sees the refusal as id 145, with the library's reason kept in nLibraryId.
    ASSERT_TRUE(wrong.WaitFor(145, 0, &refused));
    EXPECT_EQ(refused.nLibraryId, ID_INVALID_PASSWORD);
    EXPECT_EQ(CountCalls(146), 0); // a refused attempt never reaches the server's handlers

    CTestClient right;
    EXPECT_GE(ConnectClient(right, "abc"), 0);
}

TEST_F(LoopbackTest, MessagesReachHandlersAndFakesAreDropped)
{
    ASSERT_TRUE(StartServer());
    CTestClient client;
    i32 nSlot = ConnectClient(client);
    ASSERT_GE(nSlot, 0);
    RecordedCalls().clear();

    client.SendRaw({145});
    client.SendRaw({146});
    client.SendRaw({134, 0});                   // a fake 256
    client.SendRaw({27, 0, 0, 0, 0, 19});       // a stamped "new connection"
    client.SendRaw({27, 0, 0, 0, 0, 22});       // a stamped "connection lost"
    client.SendRaw({134});                      // a page byte alone
    client.SendRaw({27, 0, 0, 0, 0, 161, 'x'}); // a stamped game message counts
    client.SendMessage(300, {7});
    client.SendRaw({161, 'h', 'i'});
    // Nine messages go out and three count. The second 161 is the last one sent, so its arrival
    // means the ones before it were handled too; the extra 100 ms would show a call that comes
    // late.
    ASSERT_TRUE(PumpUntil([&] { return CountCalls(161) == 2; }, {&client}));
    PumpFor(100, {&client});

    ASSERT_EQ(RecordedCalls().size(), 3u);
    EXPECT_EQ(RecordedCalls()[0], (HandlerCall{161, nSlot, 161, {'x'}}));
    EXPECT_EQ(RecordedCalls()[1], (HandlerCall{300, nSlot, 300, {7}}));
    EXPECT_EQ(RecordedCalls()[2], (HandlerCall{161, nSlot, 161, {'h', 'i'}}));
}

TEST_F(LoopbackTest, HowConnectionsEnd)
{
    ASSERT_TRUE(StartServer());
    CTestClient leaving;
    CTestClient kicked;
    i32 nLeaving = ConnectClient(leaving);
    i32 nKicked = ConnectClient(kicked);
    ASSERT_GE(nLeaving, 0);
    ASSERT_GE(nKicked, 0);
    RecordedCalls().clear();

    // Handler 145 runs for both endings below; only the message id tells a client that said
    // goodbye from a connection that was lost.
    leaving.Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return CountCalls(145) == 1; }));
    EXPECT_EQ(RecordedCalls().back(), (HandlerCall{145, nLeaving, ID_DISCONNECTION_NOTIFICATION, {}}));

    // The server's own silent close comes back as a lost connection of that slot.
    m_Server.CloseConnection(nKicked, true);
    ASSERT_TRUE(PumpUntil([&] { return CountCalls(145) == 2; }));
    EXPECT_EQ(RecordedCalls().back(), (HandlerCall{145, nKicked, ID_CONNECTION_LOST, {}}));
}

TEST_F(LoopbackTest, SilentCloseDoesNotCutOffANotice)
{
    ASSERT_TRUE(StartServer());
    CTestClient client;
    i32 nSlot = ConnectClient(client);
    ASSERT_GE(nSlot, 0);

    RakNet::BitStream refusal;
    CNetwork::WriteMessageIdAlways(&refusal, 176);
    refusal.Write((u8)5);
    SendMode mode = GetSendMode(ServerMsg::ID_JOIN_REJECTED);
    m_Server.Send(nSlot, &refusal, mode.ePriority, mode.eReliability, mode.byChannel);
    // False asks for a close with a notice. The refusal queued just before must still go out, so
    // the client has to receive both.
    m_Server.CloseConnection(nSlot, false);
    m_Server.CloseConnection(nSlot, true); // e.g. a guard in the same frame: must not reset the connection

    NetMessage notice;
    // Nothing calls the server's Process during these waits; the library's own thread sends the
    // refusal and the notice.
    ASSERT_TRUE(client.WaitFor(176, 3000));
    ASSERT_TRUE(client.WaitFor(145, 3000, &notice));
    EXPECT_EQ(notice.nLibraryId, ID_DISCONNECTION_NOTIFICATION);
    // The server records the end of the connection only when it is pumped again.
    ASSERT_TRUE(PumpUntil([&] { return CountCalls(145) == 1; }));
    EXPECT_EQ(FindCall(145)->nMessageId, ID_DISCONNECTION_NOTIFICATION);
}

TEST_F(LoopbackTest, SendsToOneAllAndAllButOne)
{
    ASSERT_TRUE(StartServer());
    CTestClient first;
    CTestClient second;
    i32 nFirst = ConnectClient(first);
    i32 nSecond = ConnectClient(second);
    ASSERT_GE(nFirst, 0);
    ASSERT_GE(nSecond, 0);
    ASSERT_NE(nFirst, nSecond);

    // Each stream carries its id and then the same number as a one-byte payload, so a mixed-up
    // body shows as well as a mixed-up id. The caller owns the stream; the unique_ptrs below free
    // it.
    auto make = [](i32 nId) {
        RakNet::BitStream* pStream = new RakNet::BitStream();
        CNetwork::WriteMessageIdAlways(pStream, nId);
        pStream->Write((u8)nId);
        return pStream;
    };
    std::unique_ptr<RakNet::BitStream> one(make(203)), all(make(204)), allRaw(make(205)), except(make(206)),
        broadcast(make(207));
    m_Server.Send(nFirst, one.get(), HIGH_PRIORITY, RELIABLE_ORDERED, 0);
    m_Server.SendToAll(all.get(), HIGH_PRIORITY, RELIABLE_ORDERED, 0);
    m_Server.SendRawToAll(allRaw->GetData(), allRaw->GetNumberOfBytesUsed(), HIGH_PRIORITY, RELIABLE_ORDERED, 0);
    m_Server.SendToAllExcept(nFirst, except.get(), HIGH_PRIORITY, RELIABLE_ORDERED, 0);
    // Slot -1 means every connection, so 207 goes to both clients.
    m_Server.Send(-1, broadcast.get(), HIGH_PRIORITY, RELIABLE_ORDERED, 0);
    // This reuses the 203 stream: had it reached either client, an extra 203 would break the lists
    // compared below.
    m_Server.Send(55, one.get(), HIGH_PRIORITY, RELIABLE_ORDERED, 0); // no connection there: nothing

    // Every send uses RELIABLE_ORDERED on channel 0 and 207 is the last to both clients, so once
    // it is in, the earlier ids have arrived too.
    ASSERT_TRUE(first.WaitFor(207, 3000));
    ASSERT_TRUE(second.WaitFor(207, 3000));
    PumpFor(100, {&first, &second});
    auto gameIds = [](const CTestClient& client) {
        std::vector<i32> ids;
        // Ids 145 and 146 are connection events and not messages the server sent, so the lists
        // start at 147.
        for (const NetMessage& message : client.Messages())
            if (message.nId >= 147)
            {
                ids.push_back(message.nId);
                EXPECT_EQ(message.payload, std::vector<u8>{(u8)message.nId});
            }
        return ids;
    };
    EXPECT_EQ(gameIds(first), (std::vector<i32>{203, 204, 205, 207}));
    EXPECT_EQ(gameIds(second), (std::vector<i32>{204, 205, 206, 207}));
}

TEST_F(LoopbackTest, AddressesPingsAndBans)
{
    ASSERT_TRUE(StartServer());
    CTestClient client;
    i32 nSlot = ConnectClient(client);
    ASSERT_GE(nSlot, 0);
    EXPECT_EQ(m_Server.GetPlayerIP(nSlot), 0x0100007Fu); // 127.0.0.1, first octet lowest
    EXPECT_GE(m_Server.GetPlayerPing(nSlot), 0);
    // The three -1 results cover a slot in the table without a connection, one below the table and
    // one just past its last slot, 99.
    EXPECT_EQ(m_Server.GetPlayerPing(nSlot + 1), -1);
    EXPECT_EQ(m_Server.GetPlayerPing(-1), -1);
    EXPECT_EQ(m_Server.GetPlayerPing(100), -1);
    EXPECT_EQ(m_Server.GetMaxConnections(), 10);
    m_Server.SetMaxConnections(20);
    EXPECT_EQ(m_Server.GetMaxConnections(), 20);

    m_Server.BanIP("127.0.0.1");
    EXPECT_TRUE(m_Server.IsIPBanned("127.0.0.1"));
    CTestClient banned;
    // This client comes from the address just banned, the same one the connected client uses.
    ASSERT_TRUE(banned.StartConnect(m_wPort));
    ASSERT_TRUE(PumpUntil([&] { return banned.LastConnectionEvent() != 0; }, {&banned}));
    EXPECT_EQ(banned.LastConnectionEvent(), ID_CONNECTION_BANNED);
    m_Server.UnbanIP("127.0.0.1");
    EXPECT_FALSE(m_Server.IsIPBanned("127.0.0.1"));
}

TEST_F(LoopbackTest, ClientBoundToAnotherLocalAddress)
{
    ASSERT_TRUE(StartServer());
    m_Server.BanIP("127.0.0.1");
    CTestClient client;
    int nBefore = CountCalls(146);
    ASSERT_TRUE(client.StartConnect(m_wPort, "", "127.0.0.1", "127.0.0.2"));
    ASSERT_TRUE(PumpUntil([&] { return CountCalls(146) > nBefore && client.IsConnected(); }, {&client}));
    EXPECT_EQ(m_Server.GetPlayerIP(FindCall(146)->nSlot), 0x0200007Fu);
}

TEST_F(LoopbackTest, PlayerLimitCapsIncomingConnections)
{
    ASSERT_TRUE(StartServer("", 1));
    CTestClient first;
    ASSERT_GE(ConnectClient(first), 0);
    CTestClient second;
    ASSERT_TRUE(second.StartConnect(m_wPort));
    // The first client stays pumped, so it keeps holding the only place while the second is turned
    // away.
    ASSERT_TRUE(PumpUntil([&] { return second.LastConnectionEvent() != 0; }, {&first, &second}));
    EXPECT_EQ(second.LastConnectionEvent(), ID_NO_FREE_INCOMING_CONNECTIONS);
}

TEST_F(LoopbackTest, PushCompletionsArriveOnTheMainThreadInOrder)
{
    ASSERT_TRUE(StartServer());
    CTestClient first;
    CTestClient second;
    i32 nFirst = ConnectClient(first);
    i32 nSecond = ConnectClient(second);
    ASSERT_GE(nFirst, 0);
    ASSERT_GE(nSecond, 0);
    RakNet::SystemAddress firstAddress = m_Server.GetPeer()->GetSystemAddressFromIndex((unsigned)nFirst);
    RakNet::SystemAddress secondAddress = m_Server.GetPeer()->GetSystemAddressFromIndex((unsigned)nSecond);
    // Same host with the port one higher: the lookup has to compare the port too, or this would
    // pass for the first client.
    RakNet::SystemAddress stranger = firstAddress;
    stranger.SetPortHostOrder((u16)(firstAddress.GetPort() + 1));
    RecordedCalls().clear();
    std::thread worker([&] {
        // Queued in the reverse of the connection order, so the calls below show the queue's order
        // and not a walk over the slots.
        m_Server.QueuePushCompletion(secondAddress);
        m_Server.QueuePushCompletion(firstAddress);
        m_Server.QueuePushCompletion(stranger); // no slot's connection: ignored
        m_Server.QueuePushCompletion(RakNet::UNASSIGNED_SYSTEM_ADDRESS);
    });
    worker.join();
    EXPECT_TRUE(RecordedCalls().empty()); // nothing runs on the recording thread
    m_Server.Process();
    // Id 256 arriving from the network is dropped in server mode, but a queued completion runs
    // handler 256 with the slot of its address and no payload.
    ASSERT_EQ(RecordedCalls().size(), 2u);
    EXPECT_EQ(RecordedCalls()[0], (HandlerCall{256, nSecond, 256, {}}));
    EXPECT_EQ(RecordedCalls()[1], (HandlerCall{256, nFirst, 256, {}}));
    // A second Process adds nothing, as a completion is delivered once.
    m_Server.Process();
    EXPECT_EQ(RecordedCalls().size(), 2u);
}

TEST_F(LoopbackTest, StartFailures)
{
    ASSERT_TRUE(StartServer());
    CNetwork second;
    EXPECT_FALSE(second.StartServer(10, m_wPort, "", "127.0.0.1")); // port in use
    // Only a plain dotted quad counts as a host. In turn: an octet above 255, a name, three parts,
    // a trailing dot, a trailing space and a leading zero.
    for (const char* szHost : {"999.1.1.1", "localhost", "127.0.0", "127.0.0.1.", "1.2.3.4 ", "0127.0.0.1"})
    {
        CNetwork badHost;
        EXPECT_FALSE(badHost.StartServer(10, 0, "", szHost)) << szHost;
    }
    CNetwork longHost;
    EXPECT_FALSE(longHost.StartServer(10, 0, "", "127.000000000000000000000000000.1")); // 32 characters
    CNetwork badPort;
    // Cut to 16 bits, 70000 would become the valid port 4464 and -1 would become 65535, so the
    // range has to be checked on the full value.
    EXPECT_FALSE(badPort.StartServer(10, 70000, "", ""));
    EXPECT_FALSE(badPort.StartServer(10, -1, "", ""));
    EXPECT_FALSE(m_Server.StartServer(10, 0, "", "")); // started once
}

TEST_F(LoopbackTest, DatagramFilterSeesDatagramsFirst)
{
    // Static, so the lambda can reach it without a capture, and atomic, because the filter runs on
    // the library's receiving thread while the test reads the count.
    static std::atomic<int> s_nSeen{0};
    CNetwork::SetDatagramFilter([](RakNet::RakNetSocket2* pSocket, u32 dwAddress, u16 wPort, const u8* pData,
                                   u32 nLength) -> int {
        // The length is tested before the first byte is read. Returning 0 leaves the datagram to
        // the library; 1 marks it as dealt with.
        if (nLength != 4 || pData[0] != 'Q')
            return 0;
        ++s_nSeen;
        CNetwork::SendDatagram(pSocket, dwAddress, wPort, (const u8*)"ANSWER", 6);
        return 1;
    });
    ASSERT_TRUE(StartServer());

    int nFd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(nFd, 0);
    // After two seconds recv gives up with -1, so a missing answer fails the test instead of
    // hanging it.
    timeval timeout{2, 0};
    setsockopt(nFd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    server.sin_port = htons(m_wPort);
    ASSERT_EQ(sendto(nFd, "Qabc", 4, 0, (sockaddr*)&server, sizeof(server)), 4);
    char reply[16] = {};
    // Nothing pumps the server while this blocks, so the answer has to come from the filter and
    // not from Process.
    ssize_t nGot = recv(nFd, reply, sizeof(reply), 0);
    close(nFd);
    EXPECT_EQ(nGot, 6);
    EXPECT_EQ(std::string(reply, 6), "ANSWER");
    EXPECT_EQ(s_nSeen.load(), 1);

    // Game connections still work with the filter attached.
    CTestClient client;
    EXPECT_GE(ConnectClient(client), 0);
    // The filter is set on the class and not on one server, so left in place it would see the
    // datagrams of later tests as well.
    CNetwork::SetDatagramFilter(nullptr);
}
