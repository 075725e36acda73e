// Crafted datagrams fed straight into the library's reliability layer: split messages whose counts,
// ids or sizes lie, split ids by the hundred and ACK/NAK ranges of millions, next to real split
// messages made by a second layer.
#include "rawudp/RawUdp.h"

#include "BitStream.h"
#include "GetTime.h"
#include "MessageIdentifiers.h"
#include "RakMemoryOverride.h"
#include "RakNetSocket2.h"
#include "RakNetStatistics.h"
#include "Rand.h"
#include "ReliabilityLayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;

constexpr int MTU_LARGEST = MAXIMUM_MTU_SIZE; // 1492
constexpr int MTU_SMALLEST = 576;             // the smallest the peer negotiates
constexpr unsigned int SERVER_BOUND = 64 * 1024;
constexpr unsigned int FILE_PART_BYTES = 1024 * 1024;
constexpr int SPLIT_MESSAGES_IN_PROGRESS = 32; // the library's cap per connection
constexpr int MAX_PUMP_ROUNDS = 20000;
constexpr RakNet::TimeUS ROUND_US = 10000;

// Keeps what a layer sends instead of sending it.
class CCaptureSocket : public RakNet::RakNetSocket2
{
public:
    RakNet::RNS2SendResult Send(RakNet::RNS2_SendParameters* pParams, const char*, unsigned int) override
    {
        m_Sent.emplace_back(pParams->data, pParams->data + pParams->length);
        return pParams->length;
    }

    std::vector<Bytes> m_Sent;
};

// One end of an in-process connection: a layer, its socket and what it delivered.
class CLayerEnd
{
public:
    explicit CLayerEnd(int nMtu) : m_pLayer(new RakNet::ReliabilityLayer), m_nMtu(nMtu)
    {
        m_pLayer->Reset(true, nMtu, false);
        m_Address.FromStringExplicitPort("127.0.0.1", 7777);
    }

    // False when the layer calls the datagram hostile (it would close the connection).
    bool Feed(const Bytes& datagram, RakNet::TimeUS tNow)
    {
        return m_pLayer->HandleSocketReceiveFromConnectedPlayer((const char*)datagram.data(),
                                                                (unsigned int)datagram.size(), m_Address, m_Plugins,
                                                                m_nMtu, &m_Socket, &m_Random, tNow, m_Scratch);
    }

    void Update(RakNet::TimeUS tNow)
    {
        m_pLayer->Update(&m_Socket, m_Address, m_nMtu, tNow, 0, m_Plugins, &m_Random, m_Scratch);
    }

    // Everything the layer has for the application, in order.
    std::vector<Bytes> Drain()
    {
        std::vector<Bytes> messages;
        unsigned char* pData = nullptr;
        while (RakNet::BitSize_t nBits = m_pLayer->Receive(&pData))
        {
            messages.emplace_back(pData, pData + BITS_TO_BYTES(nBits));
            rakFree_Ex(pData, __FILE__, __LINE__);
        }
        return messages;
    }

    unsigned int MessagesAwaitingAck()
    {
        RakNet::RakNetStatistics stats;
        return m_pLayer->GetStatistics(&stats)->messagesInResendBuffer;
    }

    RakNet::ReliabilityLayer& Layer() { return *m_pLayer; }
    CCaptureSocket& Socket() { return m_Socket; }

private:
    std::unique_ptr<RakNet::ReliabilityLayer> m_pLayer; // large: kept off the stack
    int m_nMtu;
    CCaptureSocket m_Socket;
    RakNet::SystemAddress m_Address;
    DataStructures::List<RakNet::PluginInterface2*> m_Plugins;
    RakNet::RakNetRandom m_Random;
    RakNet::BitStream m_Scratch;
};

// A data datagram holding one unreliable split part, its payload marked with its index.
Bytes SplitPart(uint32_t dwDatagram, uint32_t dwCount, uint16_t wId, uint32_t dwIndex, size_t nPayload)
{
    return SplitPartDatagram(dwDatagram, dwCount, wId, dwIndex, Bytes(nPayload, (unsigned char)(0xA0 + dwIndex % 16)));
}

// An ACK or NAK datagram with one range.
Bytes RangeDatagram(bool bAck, uint32_t dwMin, uint32_t dwMax)
{
    RakNet::BitStream bs;
    bs.Write(true);  // valid
    bs.Write(bAck);  // ACK
    bs.Write(!bAck); // NAK when not an ACK; no B and AS on an ACK
    bs.AlignWriteToByteBoundary();
    bs.Write((unsigned short)1);
    bs.Write((unsigned char)0); // min and max differ
    bs.Write(RakNet::uint24_t(dwMin));
    bs.Write(RakNet::uint24_t(dwMax));
    return Bytes(bs.GetData(), bs.GetData() + bs.GetNumberOfBytesUsed());
}

Bytes Hex(std::initializer_list<unsigned char> bytes)
{
    return Bytes(bytes);
}

int CountProgress(const std::vector<Bytes>& messages)
{
    int nCount = 0;
    for (const Bytes& message : messages)
        nCount += !message.empty() && message[0] == ID_DOWNLOAD_PROGRESS ? 1 : 0;
    return nCount;
}

class ReliabilityHardeningTest : public ::testing::Test
{
protected:
    void SetUp() override { m_nSavedBound = RakNet::ReliabilityLayer::GetMaximumSplitMessageBytes(); }
    void TearDown() override { RakNet::ReliabilityLayer::SetMaximumSplitMessageBytes(m_nSavedBound); }

    // A receiving end that reports every split part it takes (one progress message per first part).
    static std::unique_ptr<CLayerEnd> MakeReceiver(int nMtu = MTU_LARGEST)
    {
        std::unique_ptr<CLayerEnd> pEnd(new CLayerEnd(nMtu));
        pEnd->Layer().SetSplitMessageProgressInterval(1);
        return pEnd;
    }

    // Sends one message from a second layer and pumps both ways until nothing is left in flight.
    // Tells, when asked, whether the receiver ended the connection.
    static std::vector<Bytes> Transfer(const Bytes& message, int nMtu, PacketReliability reliability = RELIABLE_ORDERED,
                                       bool* pbReceiverDead = nullptr)
    {
        CLayerEnd sender(nMtu);
        CLayerEnd receiver(nMtu);
        RakNet::TimeUS tNow = RakNet::GetTimeUS();
        Bytes copy = message;
        sender.Layer().Send((char*)copy.data(), BYTES_TO_BITS(copy.size()), HIGH_PRIORITY, reliability, 0, true, nMtu,
                            tNow, 0);
        std::vector<Bytes> delivered;
        for (int nRound = 0; nRound < MAX_PUMP_ROUNDS; ++nRound)
        {
            sender.Update(tNow);
            for (const Bytes& datagram : sender.Socket().m_Sent)
                receiver.Feed(datagram, tNow);
            sender.Socket().m_Sent.clear();
            receiver.Update(tNow);
            for (const Bytes& datagram : receiver.Socket().m_Sent)
                sender.Feed(datagram, tNow);
            receiver.Socket().m_Sent.clear();
            for (Bytes& got : receiver.Drain())
                delivered.push_back(std::move(got));
            if (!sender.Layer().IsOutgoingDataWaiting() && sender.MessagesAwaitingAck() == 0)
                break;
            tNow += ROUND_US;
        }
        if (pbReceiverDead)
            *pbReceiverDead = receiver.Layer().IsDeadConnection();
        return delivered;
    }

    unsigned int m_nSavedBound = 0;
};
} // namespace

// Counts that no real message has, or more parts or larger parts than the bound allows, are refused
// before any table is made; counts within the bound are taken.
TEST_F(ReliabilityHardeningTest, SplitCountsBeyondTheBoundAreRefused)
{
    RakNet::ReliabilityLayer::SetMaximumSplitMessageBytes(SERVER_BOUND);
    const uint32_t dwMostParts = SERVER_BOUND / 256 + 1;
    struct Case
    {
        uint32_t dwCount;
        size_t nPayload;
        bool bTaken;
    };
    const Case cases[] = {
        {0x80000000u, 1, false},      // negative as a signed size
        {0xFFFFFFFFu, 1, false},      //
        {1u << 20, 1, false},         // 8 MB of table per datagram
        {dwMostParts + 1, 1, false},  // more parts than the largest message needs
        {dwMostParts, 1, true},       //
        {dwMostParts, 300, false},    // parts too large for their count
        {45, 1464, true},             // a 64 KiB message at the largest MTU
        {2, 1, true},                 //
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CLayerEnd> pReceiver = MakeReceiver();
        EXPECT_TRUE(pReceiver->Feed(SplitPart(0, c.dwCount, 1, 0, c.nPayload), RakNet::GetTimeUS()));
        EXPECT_EQ(CountProgress(pReceiver->Drain()), c.bTaken ? 1 : 0) << "count " << c.dwCount;
        EXPECT_EQ(pReceiver->Layer().IsDeadConnection(), !c.bTaken) << "count " << c.dwCount;
    }

    // The reproduction's own bytes: count 0x80000000.
    std::unique_ptr<CLayerEnd> pReceiver = MakeReceiver();
    pReceiver->Feed(Hex({0x84, 0, 0, 0, 0x10, 0, 8, 0x80, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0xA1}), RakNet::GetTimeUS());
    EXPECT_TRUE(pReceiver->Drain().empty());
    EXPECT_TRUE(pReceiver->Layer().IsDeadConnection());
}

// The absolute limit holds whatever bound a process sets.
TEST_F(ReliabilityHardeningTest, CountsNoMessageCanHaveAreRefusedUnderAnyBound)
{
    RakNet::ReliabilityLayer::SetMaximumSplitMessageBytes(0xFFFFFFFFu);
    for (uint32_t dwCount : {0x80000000u, 0xFFFFFFFFu, 0x01000000u})
    {
        std::unique_ptr<CLayerEnd> pReceiver = MakeReceiver();
        pReceiver->Feed(SplitPart(0, dwCount, 1, 0, 1), RakNet::GetTimeUS());
        EXPECT_TRUE(pReceiver->Drain().empty()) << dwCount;
    }
}

// A split id reused with a larger count names a table it does not have: that part is dropped (and
// ends the connection), and the table of the first count is left whole: its message still completes.
TEST_F(ReliabilityHardeningTest, SplitIdReusedWithAnotherCountIsDropped)
{
    std::unique_ptr<CLayerEnd> pReceiver = MakeReceiver();
    RakNet::TimeUS tNow = RakNet::GetTimeUS();
    pReceiver->Feed(Hex({0x84, 0, 0, 0, 0x10, 0, 8, 0, 0, 0, 2, 0, 5, 0, 0, 0, 0, 0xA1}), tNow);       // count 2, id 5
    pReceiver->Feed(Hex({0x84, 1, 0, 0, 0x10, 0, 8, 0, 0, 3, 0xE8, 0, 5, 0, 0, 3, 0xE7, 0xA2}), tNow); // count 1000, index 999
    pReceiver->Feed(SplitPart(2, 1, 5, 0, 4), tNow);                                               // count 1
    EXPECT_EQ(CountProgress(pReceiver->Drain()), 1);
    EXPECT_TRUE(pReceiver->Layer().IsDeadConnection());

    pReceiver->Feed(Hex({0x84, 3, 0, 0, 0x10, 0, 8, 0, 0, 0, 2, 0, 5, 0, 0, 0, 1, 0xA2}), tNow); // count 2, index 1
    std::vector<Bytes> messages = pReceiver->Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Hex({0xA1, 0xA2}));
}

// Split ids in progress are capped per connection, so hundreds of first parts (or sixteen naming a
// million parts each) hold little; a finished message frees its place.
TEST_F(ReliabilityHardeningTest, SplitMessagesInProgressAreCapped)
{
    RakNet::ReliabilityLayer::SetMaximumSplitMessageBytes(SERVER_BOUND);
    std::unique_ptr<CLayerEnd> pReceiver = MakeReceiver();
    RakNet::TimeUS tNow = RakNet::GetTimeUS();
    uint32_t dwDatagram = 0;
    for (uint16_t wId = 0; wId < 16; ++wId)
        pReceiver->Feed(SplitPart(dwDatagram++, 1u << 20, wId, 0, 1), tNow);
    EXPECT_EQ(CountProgress(pReceiver->Drain()), 0);

    for (uint16_t wId = 100; wId < 300; ++wId)
        pReceiver->Feed(SplitPart(dwDatagram++, 2, wId, 0, 1), tNow);
    EXPECT_EQ(CountProgress(pReceiver->Drain()), SPLIT_MESSAGES_IN_PROGRESS);

    pReceiver->Feed(SplitPart(dwDatagram++, 2, 100, 1, 1), tNow); // completes id 100
    EXPECT_EQ(pReceiver->Drain().size(), 1u);
    pReceiver->Feed(SplitPart(dwDatagram++, 2, 1000, 0, 1), tNow);
    EXPECT_EQ(CountProgress(pReceiver->Drain()), 1);
    pReceiver->Feed(SplitPart(dwDatagram++, 2, 1001, 0, 1), tNow);
    EXPECT_EQ(CountProgress(pReceiver->Drain()), 0);
}

// Real split messages under the bound arrive whole: the largest client message under the server's
// bound, and a 1 MiB file part with headers under the default one, at both MTU ends.
TEST_F(ReliabilityHardeningTest, RealSplitMessagesUnderTheBoundArriveWhole)
{
    struct Case
    {
        unsigned int nBound; // 0: the default
        int nMtu;
        size_t nBytes;
    };
    const Case cases[] = {
        {SERVER_BOUND, MTU_LARGEST, 15000},
        {SERVER_BOUND, MTU_SMALLEST, 15000},
        {SERVER_BOUND, MTU_SMALLEST, 60000},
        {0, MTU_LARGEST, FILE_PART_BYTES + 1024},
        {0, MTU_SMALLEST, FILE_PART_BYTES + 1024},
    };
    for (const Case& c : cases)
    {
        RakNet::ReliabilityLayer::SetMaximumSplitMessageBytes(c.nBound ? c.nBound : m_nSavedBound);
        Bytes message(c.nBytes);
        for (size_t i = 0; i < message.size(); ++i)
            message[i] = (unsigned char)(i * 7 + i / 251);
        std::vector<Bytes> delivered = Transfer(message, c.nMtu);
        ASSERT_EQ(delivered.size(), 1u) << c.nBytes << " bytes at MTU " << c.nMtu;
        EXPECT_TRUE(delivered[0] == message) << c.nBytes << " bytes at MTU " << c.nMtu;
    }
}

// A real message of twice the bound is refused and ends the receiving connection: its parts were
// acknowledged, so they never come again. A message under the bound arrives and ends nothing.
TEST_F(ReliabilityHardeningTest, RealSplitMessageBeyondTheBoundIsRefused)
{
    RakNet::ReliabilityLayer::SetMaximumSplitMessageBytes(SERVER_BOUND);
    bool bDead = false;
    EXPECT_TRUE(Transfer(Bytes(2 * SERVER_BOUND, 0x5A), MTU_LARGEST, RELIABLE, &bDead).empty());
    EXPECT_TRUE(bDead);
    EXPECT_EQ(Transfer(Bytes(3000, 0x5B), MTU_LARGEST, RELIABLE, &bDead).size(), 1u);
    EXPECT_FALSE(bDead);
}

// Whatever check refuses a split part, the part's datagram is acknowledged and never sent again, so
// the layer marks its connection dead and the peer closes it; the parts taken before leave it alive.
TEST_F(ReliabilityHardeningTest, ARefusedSplitPartEndsTheConnection)
{
    RakNet::ReliabilityLayer::SetMaximumSplitMessageBytes(SERVER_BOUND);
    const uint32_t dwMostParts = SERVER_BOUND / 256 + 1;
    struct Case
    {
        const char* szName;
        int nOpenFirst; // split messages of two parts begun first, ids 0 on
        uint32_t dwCount;
        uint16_t wId;
        size_t nPayload;
        bool bDead;
    };
    const Case cases[] = {
        {"more parts than the bound", 0, dwMostParts + 1, 900, 1, true},
        {"parts too large", 0, dwMostParts, 900, 300, true},
        {"another count for an open id", 1, 3, 0, 1, true},
        {"one split message too many", SPLIT_MESSAGES_IN_PROGRESS, 2, 900, 1, true},
        {"the last split message allowed", SPLIT_MESSAGES_IN_PROGRESS - 1, 2, 900, 1, false},
        {"the next part of an open id", 1, 2, 0, 1, false},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CLayerEnd> pReceiver = MakeReceiver();
        RakNet::TimeUS tNow = RakNet::GetTimeUS();
        uint32_t dwDatagram = 0;
        for (int i = 0; i < c.nOpenFirst; ++i)
            pReceiver->Feed(SplitPart(dwDatagram++, 2, (uint16_t)i, 0, 1), tNow);
        EXPECT_FALSE(pReceiver->Layer().IsDeadConnection()) << c.szName;
        pReceiver->Feed(SplitPart(dwDatagram++, c.dwCount, c.wId, c.wId == 0 ? 1 : 0, c.nPayload), tNow);
        EXPECT_EQ(pReceiver->Layer().IsDeadConnection(), c.bDead) << c.szName;
    }
}

// A message the layer cannot read is lost for good once its datagram is acknowledged, so the
// connection ends with it, whatever made it unreadable.
TEST_F(ReliabilityHardeningTest, AnUnreadableMessageEndsTheConnection)
{
    struct Case
    {
        const char* szName;
        uint32_t dwIndex;
        size_t nPayload;
    };
    const Case cases[] = {
        {"a part index past its count", 2, 1},
        {"a part without data", 0, 0},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CLayerEnd> pReceiver = MakeReceiver();
        pReceiver->Feed(SplitPart(0, 2, 900, c.dwIndex, c.nPayload), RakNet::GetTimeUS());
        EXPECT_TRUE(pReceiver->Layer().IsDeadConnection()) << c.szName;
    }
}

// ACK and NAK ranges of millions return at once, touch nothing that is not outstanding, and still
// acknowledge the outstanding datagram they cover. The NAK up to 0xFFFFFF used to loop for good.
TEST_F(ReliabilityHardeningTest, AckAndNakRangesAreClampedToWhatIsOutstanding)
{
    struct Case
    {
        bool bAck;
        uint32_t dwMin;
        uint32_t dwMax;
        unsigned int nAwaitingAfter;
    };
    const Case cases[] = {
        {true, 1, 0xFFFFFE, 1},  // millions, none outstanding
        {false, 0, 0xFFFFFF, 1}, // wraps the 24-bit counter
        {false, 1, 0xFFFFFE, 1}, //
        {true, 0, 0xFFFFFE, 0},  // covers datagram 0
        {true, 0, 1, 0},         // short: walks the range itself
    };
    for (const Case& c : cases)
    {
        CLayerEnd sender(MTU_LARGEST);
        RakNet::TimeUS tNow = RakNet::GetTimeUS();
        char abyMessage[100] = {(char)ID_USER_PACKET_ENUM};
        sender.Layer().Send(abyMessage, BYTES_TO_BITS(sizeof(abyMessage)), HIGH_PRIORITY, RELIABLE, 0, true,
                            MTU_LARGEST, tNow, 0);
        for (int nRound = 0; nRound < 10 && sender.Socket().m_Sent.empty(); ++nRound)
            sender.Update(tNow += ROUND_US);
        ASSERT_EQ(sender.Socket().m_Sent.size(), 1u);
        ASSERT_EQ(sender.MessagesAwaitingAck(), 1u);
        for (int i = 0; i < 40; ++i)
            sender.Feed(RangeDatagram(c.bAck, c.dwMin, c.dwMax), tNow);
        EXPECT_EQ(sender.MessagesAwaitingAck(), c.nAwaitingAfter) << c.dwMin << "-" << c.dwMax;
    }
    // The reproduction's own ACK bytes.
    CLayerEnd sender(MTU_LARGEST);
    EXPECT_TRUE(sender.Feed(Hex({0xC0, 0, 1, 0, 0, 0, 0, 0xFE, 0xFF, 0xFF}), RakNet::GetTimeUS()));
}
