// A slot names the connection that arrived in it until the server has handled its end, even when
// the library has already given the slot to a newcomer.
#include "netclient/LoopbackPump.h"
#include "Recorder.h"
#include "netclient/TestClient.h"

#include "MessageIdentifiers.h"
#include "RakPeerInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace
{
constexpr u32 LEAVER_ADDRESS = 0x0100007F;   // 127.0.0.1, first octet lowest
constexpr u32 NEWCOMER_ADDRESS = 0x0200007F; // 127.0.0.2

std::unique_ptr<RakNet::BitStream> MakeMessage(i32 nId)
{
    auto pStream = std::make_unique<RakNet::BitStream>();
    CNetwork::WriteMessageIdAlways(pStream.get(), nId);
    pStream->Write((u8)nId);
    return pStream;
}

class ConnectionIdentityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordedCalls().clear();
        RegisterRecorders(m_Server);
        ASSERT_TRUE(m_Server.StartServer(10, 0, "", "127.0.0.1"));
        m_wPort = m_Server.GetPeer()->GetMyBoundAddress().GetPort();
    }

    int CountCalls(i32 nHandlerId) const
    {
        int nCount = 0;
        for (const HandlerCall& call : RecordedCalls())
            nCount += call.nHandlerId == nHandlerId ? 1 : 0;
        return nCount;
    }

    /// The leaver joins slot 0 and quits; the newcomer, from another address, takes slot 0 in the
    /// library while the server has read nothing of either.
    void RetakeSlot()
    {
        m_Leaver.StartConnect(m_wPort);
        ASSERT_TRUE(PumpNetworkUntil(m_Server, [&] { return CountCalls(146) == 1 && m_Leaver.IsConnected(); },
                                     {&m_Leaver}, 5000));
        ASSERT_EQ(RecordedCalls().back().nSlot, 0);
        m_LeaverAddress = m_Server.GetPeer()->GetSystemAddressFromIndex(0);
        RecordedCalls().clear();

        m_Leaver.Disconnect();
        ASSERT_TRUE(WaitForLibrary([&] { return IsGone(m_LeaverAddress); }));
        ASSERT_TRUE(m_Newcomer.StartConnect(m_wPort, "", "127.0.0.1", "127.0.0.2"));
        ASSERT_EQ(m_Newcomer.WaitForConnectResult(5000), ID_CONNECTION_REQUEST_ACCEPTED);
        ASSERT_TRUE(WaitForLibrary([&] {
            return m_Server.GetPeer()->GetSystemAddressFromIndex(0).address.addr4.sin_addr.s_addr == NEWCOMER_ADDRESS;
        })) << "the library gave the newcomer another slot";
        ASSERT_TRUE(RecordedCalls().empty());
    }

    /// The library has freed the connection's slot.
    bool IsGone(const RakNet::SystemAddress& address)
    {
        RakNet::ConnectionState eState = m_Server.GetPeer()->GetConnectionState(address);
        return eState == RakNet::IS_DISCONNECTED || eState == RakNet::IS_NOT_CONNECTED;
    }

    /// Polls the library's own state without letting the server read its packets.
    static bool WaitForLibrary(const std::function<bool()>& condition)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    /// True when the newcomer is still connected and got exactly the marker since the last call:
    /// a broadcast on the same ordered channel arrives after anything sent to it before.
    bool NewcomerGotOnlyTheMarker()
    {
        m_Newcomer.ClearMessages();
        std::unique_ptr<RakNet::BitStream> marker = MakeMessage(205);
        m_Server.Send(-1, marker.get(), HIGH_PRIORITY, RELIABLE_ORDERED, 0);
        if (!m_Newcomer.WaitFor(205, 5000))
            return false;
        return m_Newcomer.IsConnected() && m_Newcomer.Messages().size() == 1;
    }

    CNetwork m_Server;
    u16 m_wPort = 0;
    CTestClient m_Leaver;
    CTestClient m_Newcomer;
    RakNet::SystemAddress m_LeaverAddress;
};

TEST(ConnectionId, AddressTextFromTheLowestOctetUp)
{
    struct Case
    {
        u32 dwAddress;
        u32 nSize;
        const char* szText;
        bool bFits;
    };
    const Case cases[] = {
        {0x0200007F, 16, "127.0.0.2", true},
        {0xFFFFFFFF, 16, "255.255.255.255", true},
        {0x04030201, 8, "1.2.3.4", true},
        {0x04030201, 7, "1.2.3.", false}, // cut, terminated
        {0x0200007F, 1, "", false},
    };
    for (const Case& c : cases)
    {
        char szBuffer[16] = "untouched";
        EXPECT_EQ(CConnectionId(7, c.dwAddress, 8192).FormatAddress(szBuffer, c.nSize), c.bFits) << c.szText;
        EXPECT_STREQ(szBuffer, c.szText);
    }
    char szBuffer[16] = "untouched";
    EXPECT_FALSE(CConnectionId().FormatAddress(szBuffer, 0));
    EXPECT_STREQ(szBuffer, "untouched");
    EXPECT_TRUE(CConnectionId().FormatAddress(szBuffer, sizeof(szBuffer)));
    EXPECT_STREQ(szBuffer, "0.0.0.0");
    EXPECT_FALSE(CConnectionId().IsSet());
    EXPECT_FALSE(GetSlotConnectionId(0).IsSet()); // no layer exists here
}

TEST_F(ConnectionIdentityTest, BeforeTheLeaveIsHandledTheSlotStillNamesTheLeaver)
{
    RetakeSlot();
    EXPECT_EQ(m_Server.GetPlayerIP(0), LEAVER_ADDRESS);
    EXPECT_EQ(m_Server.GetConnectionId(0).GetAddress(), LEAVER_ADDRESS);
    EXPECT_EQ(m_Server.GetPlayerPing(0), -1); // the leaver has no ping any more

    std::unique_ptr<RakNet::BitStream> toSlot = MakeMessage(203);
    m_Server.Send(0, toSlot.get(), HIGH_PRIORITY, RELIABLE_ORDERED, 0);
    EXPECT_TRUE(NewcomerGotOnlyTheMarker());
    m_Server.CloseConnection(0, false);
    EXPECT_TRUE(NewcomerGotOnlyTheMarker());
    m_Server.CloseConnection(0, true);
    EXPECT_TRUE(NewcomerGotOnlyTheMarker());

    // Once the server has read both events the slot is the newcomer's.
    ASSERT_TRUE(PumpNetworkUntil(m_Server, [&] { return CountCalls(146) == 1; }, {&m_Newcomer}, 5000));
    ASSERT_EQ(RecordedCalls().size(), 2u);
    EXPECT_EQ(RecordedCalls()[0], (HandlerCall{145, 0, ID_DISCONNECTION_NOTIFICATION, {}}));
    EXPECT_EQ(RecordedCalls()[1].nHandlerId, 146);
    EXPECT_EQ(RecordedCalls()[1].nSlot, 0);
    EXPECT_EQ(m_Server.GetPlayerIP(0), NEWCOMER_ADDRESS);
    m_Newcomer.ClearMessages();
    m_Server.Send(0, toSlot.get(), HIGH_PRIORITY, RELIABLE_ORDERED, 0);
    EXPECT_TRUE(m_Newcomer.WaitFor(203, 5000));
}

// What a disconnect handler (and any plugin it raises) does with the slot concerns the leaver.
CNetwork* s_pLeaveServer = nullptr;
u32 s_dwAddressAtLeave = 0;

void CloseTheLeaver(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength)
{
    s_dwAddressAtLeave = s_pLeaveServer->GetPlayerIP(nSlot);
    s_pLeaveServer->CloseConnection(nSlot, false);
    s_pLeaveServer->CloseConnection(nSlot, true);
    RecordedCalls().push_back(HandlerCall{145, nSlot, nMessageId, {}});
}

TEST_F(ConnectionIdentityTest, TheLeaveHandlerSeesTheLeaverAndClosesNobodyElse)
{
    RetakeSlot();
    s_pLeaveServer = &m_Server;
    s_dwAddressAtLeave = 0;
    m_Server.RegisterHandler(ID_NET_DISCONNECTED, CloseTheLeaver);
    ASSERT_TRUE(PumpNetworkUntil(m_Server, [&] { return CountCalls(146) == 1; }, {}, 5000));
    EXPECT_EQ(s_dwAddressAtLeave, LEAVER_ADDRESS);
    EXPECT_EQ(CountCalls(145), 1);
    EXPECT_TRUE(NewcomerGotOnlyTheMarker());
    EXPECT_EQ(m_Server.GetPlayerIP(0), NEWCOMER_ADDRESS);
}

TEST_F(ConnectionIdentityTest, ALeaversFinishedPushIsNotTheNewcomers)
{
    m_Leaver.StartConnect(m_wPort);
    ASSERT_TRUE(PumpNetworkUntil(m_Server, [&] { return CountCalls(146) == 1; }, {&m_Leaver}, 5000));
    // The transfer worker finishes the leaver's files just before it quits.
    RakNet::SystemAddress leaver = m_Server.GetPeer()->GetSystemAddressFromIndex(0);
    std::thread worker([&] { m_Server.QueuePushCompletion(leaver); });
    worker.join();
    RecordedCalls().clear();
    m_Leaver.Disconnect();
    ASSERT_TRUE(WaitForLibrary([&] { return IsGone(leaver); }));
    ASSERT_TRUE(m_Newcomer.StartConnect(m_wPort, "", "127.0.0.1", "127.0.0.2"));
    ASSERT_EQ(m_Newcomer.WaitForConnectResult(5000), ID_CONNECTION_REQUEST_ACCEPTED);

    ASSERT_TRUE(PumpNetworkUntil(m_Server, [&] { return CountCalls(146) == 1; }, {&m_Newcomer}, 5000));
    m_Server.Process();
    EXPECT_EQ(CountCalls(256), 0);
    EXPECT_EQ(CountCalls(145), 1);
}

TEST_F(ConnectionIdentityTest, AnEndOfAnotherConnectionLeavesTheSlotAlone)
{
    m_Newcomer.StartConnect(m_wPort, "", "127.0.0.1", "127.0.0.2");
    ASSERT_TRUE(PumpNetworkUntil(m_Server, [&] { return CountCalls(146) == 1; }, {&m_Newcomer}, 5000));
    i32 nSlot = RecordedCalls().back().nSlot;
    CConnectionId recorded = m_Server.GetConnectionId(nSlot);
    ASSERT_TRUE(recorded.IsSet());
    RecordedCalls().clear();

    struct Case
    {
        u64 qwGuid;
        bool bHandled;
    };
    const Case cases[] = {
        {recorded.GetGuid() + 1, false}, // another connection's end: not this slot's business
        {recorded.GetGuid(), true},      // its own end is handled, and then the slot is free
    };
    for (const Case& c : cases)
    {
        u8 byLost = ID_CONNECTION_LOST;
        RakNet::Packet packet;
        packet.data = &byLost;
        packet.length = 1;
        packet.bitSize = 8;
        packet.systemAddress = m_Server.GetPeer()->GetSystemAddressFromIndex((unsigned)nSlot);
        packet.systemAddress.systemIndex = (RakNet::SystemIndex)nSlot;
        packet.guid.g = c.qwGuid;
        packet.deleteData = false;
        packet.wasGeneratedLocally = true;
        m_Server.HandlePacket(&packet);
        EXPECT_EQ(CountCalls(145), c.bHandled ? 1 : 0) << c.qwGuid;
        EXPECT_EQ(m_Server.GetConnectionId(nSlot).IsSet(), !c.bHandled) << c.qwGuid;
    }
}
} // namespace
