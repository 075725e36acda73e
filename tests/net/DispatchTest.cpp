/*
 * Checks how CNetwork turns a message id or a raw packet into a handler call, without any
 * connection being made. The fixture holds one object that is never started and so acts as a
 * client, and one started server; recorders on both write to one shared call list, which the tests
 * then read. The first tests use RegisterHandler, CallHandler and DispatchPacket directly, the
 * later ones feed hand-built packets to HandlePacket. Because the list is shared, it has to be
 * cleared between cases that expect exact counts.
 */
#include "Recorder.h"

#include "MessageIdentifiers.h"

#include <gtest/gtest.h>

namespace
{
// The packet only borrows the vector's storage, so the vector must outlive it and keep its size;
// deleteData is false to match. The sender's address stays unassigned and only its systemIndex
// carries the slot, with 0xFFFF for none recorded.
RakNet::Packet MakePacket(std::vector<u8>& bytes, u16 wRecordedSlot = 0xFFFF)
{
    RakNet::Packet packet;
    packet.data = bytes.data();
    packet.length = (u32)bytes.size();
    packet.bitSize = packet.length * 8;
    packet.systemAddress = RakNet::UNASSIGNED_SYSTEM_ADDRESS;
    packet.systemAddress.systemIndex = wRecordedSlot;
    packet.deleteData = false;
    packet.wasGeneratedLocally = false;
    return packet;
}

class DispatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordedCalls().clear();
        RegisterRecorders(m_Client);
        RegisterRecorders(m_Server);
        // Port 0: any free port; the server mode is what matters here.
        ASSERT_TRUE(m_Server.StartServer(10, 0, "", ""));
    }

    CNetwork m_Client; // never started: client mode
    CNetwork m_Server;
};
} // namespace

TEST_F(DispatchTest, RegisterHandlerTakesOnlyTheTableRange)
{
    CNetwork network;
    auto pfn = [](i32, i32, const u8*, u32) {};
    // The table takes ids 145 to 344, so the two refused ids sit one step outside either end.
    EXPECT_FALSE(network.RegisterHandler(144, pfn));
    EXPECT_FALSE(network.RegisterHandler(345, pfn));
    EXPECT_TRUE(network.RegisterHandler(145, pfn));
    EXPECT_TRUE(network.RegisterHandler(344, pfn));
    network.CallHandler(144, 0, 144, nullptr, 0); // outside the table: nothing, no crash
    network.CallHandler(345, 0, 345, nullptr, 0);
}

TEST_F(DispatchTest, ServerModeTable)
{
    const u8 payload[] = {1, 2, 3};
    struct Case
    {
        i32 nId;
        i32 nHandler; // 0: no handler runs
    };
    const Case cases[] = {
        {ID_NEW_INCOMING_CONNECTION, 146},
        {ID_DISCONNECTION_NOTIFICATION, 145},
        {ID_CONNECTION_LOST, 145},
        {145, 0},
        {146, 0},
        {256, 0},
        {ID_CONNECTION_REQUEST_ACCEPTED, 0}, // the library's other ids have no handler
        {161, 161},
        {187, 187}, // a registered handler runs; the server registers none for it
        {257, 257},
        {344, 344},
        {345, 0},
    };
    for (const Case& c : cases)
    {
        RecordedCalls().clear();
        // In server mode the dispatch reports true for every row, also where no handler runs, so
        // the call list is what tells the rows apart.
        EXPECT_TRUE(m_Server.DispatchPacket(7, c.nId, payload, sizeof(payload)));
        if (c.nHandler == 0)
        {
            EXPECT_TRUE(RecordedCalls().empty()) << c.nId;
            continue;
        }
        // An ASSERT, since the next line reads element 0 and must not run on an empty list.
        ASSERT_EQ(RecordedCalls().size(), 1u) << c.nId;
        EXPECT_EQ(RecordedCalls()[0], (HandlerCall{c.nHandler, 7, c.nId, {1, 2, 3}})) << c.nId;
    }
}

TEST_F(DispatchTest, ClientModeTable)
{
    struct Case
    {
        i32 nId;
        i32 nHandler;
    };
    const Case cases[] = {
        {ID_CONNECTION_REQUEST_ACCEPTED, 146}, {ID_CONNECTION_ATTEMPT_FAILED, 145},
        {ID_NEW_INCOMING_CONNECTION, 145},     {ID_NO_FREE_INCOMING_CONNECTIONS, 145},
        {ID_DISCONNECTION_NOTIFICATION, 145},  {ID_CONNECTION_LOST, 145},
        {ID_CONNECTION_BANNED, 145},           {ID_INVALID_PASSWORD, 145},
        {ID_INCOMPATIBLE_PROTOCOL_VERSION, 145}, {ID_IP_RECENTLY_CONNECTED, 145},
        {ID_ALREADY_CONNECTED, 0},             {145, 0},
        {146, 0},                              {257, 0},
        {258, 0},                              {259, 0},
        {256, 256},                            {175, 175},
    };
    for (const Case& c : cases)
    {
        RecordedCalls().clear();
        // A client has no slot to name, so -1 goes through to the handler unchanged, and a null
        // payload of length 0 is recorded as an empty one.
        m_Client.DispatchPacket(-1, c.nId, nullptr, 0);
        if (c.nHandler == 0)
        {
            EXPECT_TRUE(RecordedCalls().empty()) << c.nId;
            continue;
        }
        ASSERT_EQ(RecordedCalls().size(), 1u) << c.nId;
        EXPECT_EQ(RecordedCalls()[0], (HandlerCall{c.nHandler, -1, c.nId, {}})) << c.nId;
    }
}

TEST_F(DispatchTest, HandlersGetThePayloadBehindTheId)
{
    // Three ways to write an id: 161 stands for itself; 134 adds 256 to the byte behind it, so
    // 134, 4 is 260 and leaves {9}; 27 is followed by four stamp bytes, and the id is read after
    // them, which leaves {'x'}.
    std::vector<u8> plain = {161, 'h', 'i'};
    std::vector<u8> paged = {134, 4, 9}; // 260
    std::vector<u8> stamped = {27, 1, 2, 3, 4, 161, 'x'};
    for (auto* pBytes : {&plain, &paged, &stamped})
    {
        RakNet::Packet packet = MakePacket(*pBytes);
        m_Client.HandlePacket(&packet);
    }
    ASSERT_EQ(RecordedCalls().size(), 3u);
    EXPECT_EQ(RecordedCalls()[0], (HandlerCall{161, -1, 161, {'h', 'i'}}));
    EXPECT_EQ(RecordedCalls()[1], (HandlerCall{260, -1, 260, {9}}));
    EXPECT_EQ(RecordedCalls()[2], (HandlerCall{161, -1, 161, {'x'}}));
}

TEST_F(DispatchTest, ConnectionEventsCountOnlyAsTheLibrarysOwnByte)
{
    // Behind a time stamp a client can place any byte; none of the library's ids counts there.
    for (u8 byId : {ID_NEW_INCOMING_CONNECTION, ID_DISCONNECTION_NOTIFICATION, ID_CONNECTION_LOST,
                    ID_CONNECTION_REQUEST_ACCEPTED, ID_INVALID_PASSWORD})
    {
        std::vector<u8> bytes = {27, 0, 0, 0, 0, byId};
        // Slot 3 lies inside the table, so the server drops the packet for its stamp and not for a
        // missing slot.
        RakNet::Packet packet = MakePacket(bytes, 3);
        m_Server.HandlePacket(&packet);
        m_Client.HandlePacket(&packet);
    }
    EXPECT_TRUE(RecordedCalls().empty());
    // Pseudo ids from the wire are dropped too.
    for (std::vector<u8> bytes : {std::vector<u8>{145}, {146}, {134, 0}, {27, 0, 0, 0, 0, 146}})
    {
        RakNet::Packet packet = MakePacket(bytes, 3);
        // Only the server gets these: 134, 0 spells id 256, for which client mode does run a
        // handler.
        m_Server.HandlePacket(&packet);
    }
    EXPECT_TRUE(RecordedCalls().empty());
}

TEST_F(DispatchTest, DisconnectEventsUseTheSlotTheLibraryRecorded)
{
    std::vector<u8> lost = {ID_CONNECTION_LOST};
    RakNet::Packet packet = MakePacket(lost, 42);
    m_Server.HandlePacket(&packet);
    std::vector<u8> notice = {ID_DISCONNECTION_NOTIFICATION};
    // 99 is the last slot of the table; 100 below is the first one outside it.
    packet = MakePacket(notice, 99);
    m_Server.HandlePacket(&packet);
    ASSERT_EQ(RecordedCalls().size(), 2u);
    EXPECT_EQ(RecordedCalls()[0], (HandlerCall{145, 42, ID_CONNECTION_LOST, {}}));
    EXPECT_EQ(RecordedCalls()[1], (HandlerCall{145, 99, ID_DISCONNECTION_NOTIFICATION, {}}));

    // No slot recorded, or one past the table: nothing runs.
    RecordedCalls().clear();
    packet = MakePacket(lost, 100);
    m_Server.HandlePacket(&packet);
    packet = MakePacket(lost, 0xFFFF);
    m_Server.HandlePacket(&packet);
    // Other messages need a sender the library knows; this address is no connection.
    std::vector<u8> chat = {161, 0};
    packet = MakePacket(chat, 4);
    m_Server.HandlePacket(&packet);
    EXPECT_TRUE(RecordedCalls().empty());
}

TEST_F(DispatchTest, MalformedPacketsAreDropped)
{
    // In turn: no byte at all, a page byte without its second byte, a stamp cut short, and a full
    // stamp before id 140, which lies below the table.
    for (std::vector<u8> bytes : {std::vector<u8>{}, {134}, {27, 0, 0}, {27, 0, 0, 0, 0, 140}})
    {
        RakNet::Packet packet = MakePacket(bytes, 1);
        m_Client.HandlePacket(&packet);
        m_Server.HandlePacket(&packet);
    }
    EXPECT_TRUE(RecordedCalls().empty());
}
