// Hostile datagrams against the real server, from other loopback addresses: each reproduction is
// sent through the unverified slot a bare 07 leaves and, where it reaches that far, over a real
// connection. After each the server still runs, its memory stays bounded and a fresh client joins.
#include "HostileE2e.h"

#include "rawudp/RawConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>

namespace
{
constexpr int CONNECT_TIMEOUT_MS = 5000;
constexpr long KIB_PER_MIB = 1024;
constexpr long GENERAL_GROWTH_KIB = 40 * KIB_PER_MIB;
// A client sending 20 MB of messages the library keeps for itself must leave next to nothing
// behind once it left (the sanitizer build's allocator keeps more for itself; its leak check at
// exit sees the rest).
constexpr long LEAK_GROWTH_KIB = (HOSTILE_SANITIZED_BUILD ? 16 : 8) * KIB_PER_MIB;

enum class ERoute
{
    UNVERIFIED, // a bare 07 first, then the datagrams from the slot it leaves
    CONNECTED,  // the full handshake first
    OWN,        // the case opens its own sockets
};

/// What a case sends from; the connection is ready for the route.
struct CaseContext
{
    CRawConnection* pConnection;
    u16 wServerPort;
};

typedef void (*CaseSender)(CaseContext& context);

struct HostileCase
{
    const char* szName;
    ERoute eRoute;
    CaseSender pfnSend;
    long nGrowthBoundKib;
};

void SendAll(CRawConnection& connection, const std::vector<std::vector<u8>>& datagrams)
{
    for (const std::vector<u8>& datagram : datagrams)
        ASSERT_TRUE(connection.SendDatagram(datagram));
}

/// A split part (datagram number 0: the connection numbers it) of one 0xA1 byte unless given.
std::vector<u8> SplitPart(u32 dwCount, u16 wId, u32 dwIndex, const std::vector<u8>& data = {0xA1})
{
    return SplitPartDatagram(0, dwCount, wId, dwIndex, data);
}

void SplitCountHighBit(CaseContext& context)
{
    SendAll(*context.pConnection, {HexBytes("84 00 00 00 10 00 08 80 00 00 00 00 01 00 00 00 00 A1")});
}

void SplitCountAllOnes(CaseContext& context)
{
    SendAll(*context.pConnection, {HexBytes("84 00 00 00 10 00 08 FF FF FF FF 00 01 00 00 00 00 A1")});
}

void SplitIdReusedWithLargerCount(CaseContext& context)
{
    SendAll(*context.pConnection, {HexBytes("84 00 00 00 10 00 08 00 00 00 02 00 05 00 00 00 00 A1"),
                                   HexBytes("84 01 00 00 10 00 08 00 00 03 E8 00 05 00 00 03 E7 A2")});
}

void HugeSplitCounts(CaseContext& context)
{
    for (u16 wId = 0; wId < 16; ++wId)
        SendAll(*context.pConnection, {SplitPart(1u << 20, wId, 0)});
}

void ReassembledMessage(CaseContext& context)
{
    // Messages of two parts of 1000 bytes: larger than one datagram holds, so the library
    // rebuilds them. Several, so some land in memory the connection never used before.
    std::vector<u8> part(1000, 0xA1);
    for (u16 wId = 7; wId < 11; ++wId)
        SendAll(*context.pConnection, {SplitPart(2, wId, 0, part), SplitPart(2, wId, 1, part)});
}

void WideAckRanges(CaseContext& context)
{
    // Each names about 16.7 million datagrams. Forty already held a join back for seconds on a
    // slower machine; two hundred make the delay plain on any machine, and cost nothing once the
    // ranges are clamped to what is outstanding.
    for (int i = 0; i < 200; ++i)
        SendAll(*context.pConnection, {HexBytes("C0 00 01 00 00 00 00 FE FF FF")});
}

void SendLibraryIds(CRawConnection& connection, u8 byId)
{
    // 20000 messages of 1000 bytes starting with an id the library takes for its own, then the
    // client leaves. Paced so the server's socket buffer keeps up.
    std::vector<u8> message(1000, 0x5A);
    message[0] = byId;
    for (int i = 0; i < 20000; ++i)
    {
        ASSERT_TRUE(connection.SendMessage(message, RAW_RELIABLE));
        if (i % 50 == 49)
            connection.Pump(1);
    }
    connection.Disconnect();
}

// What the library does not free shows as growth, and the sanitizer build's leak check at exit
// sees all of it.
void LibraryId17FromAConnectedClient(CaseContext& context)
{
    SendLibraryIds(*context.pConnection, 17);
}

void LibraryId19FromAConnectedClient(CaseContext& context)
{
    SendLibraryIds(*context.pConnection, 19);
}

void BareRequestsFromManyPorts(CaseContext& context)
{
    std::vector<std::unique_ptr<CRawConnection>> sockets;
    for (int i = 0; i < 110; ++i)
    {
        sockets.emplace_back(new CRawConnection());
        ASSERT_TRUE(sockets.back()->Open("127.0.0.3", context.wServerPort));
        ASSERT_TRUE(sockets.back()->SendBareRequest2());
    }
}

void HalfOpenHandshakes(CaseContext& context)
{
    // Both steps from every port at once, never the connection request that would follow.
    constexpr int REPLY_WAIT_MS = 300;
    std::vector<std::unique_ptr<CRawConnection>> sockets;
    for (int i = 0; i < 110; ++i)
    {
        sockets.emplace_back(new CRawConnection());
        ASSERT_TRUE(sockets.back()->Open("127.0.0.3", context.wServerPort));
        ASSERT_TRUE(sockets.back()->SendOpenRequest1());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(REPLY_WAIT_MS));
    for (auto& pSocket : sockets)
    {
        pSocket->Pump(0);
        pSocket->SendOpenRequest2(); // the server may have refused some at the first step
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(REPLY_WAIT_MS));
    for (auto& pSocket : sockets)
        pSocket->Pump(0);
}

void RandomDatagrams(CaseContext& context)
{
    // A fixed seed: the same 1600 datagrams of 1 to 9000 bytes on every run, from eight
    // addresses, each opening an unverified slot first as an attacker would.
    std::mt19937 random(20261219u);
    std::uniform_int_distribution<int> length(1, 9000);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int nHost = 0; nHost < 8; ++nHost)
    {
        CRawConnection sender;
        std::string strHost = "127.0.0." + std::to_string(20 + nHost);
        ASSERT_TRUE(sender.Open(strHost.c_str(), context.wServerPort));
        ASSERT_TRUE(sender.SendBareRequest2());
        for (int i = 0; i < 200; ++i)
        {
            std::vector<u8> datagram((size_t)length(random));
            for (u8& by : datagram)
                by = (u8)byte(random);
            ASSERT_TRUE(sender.Socket().SendTo(context.wServerPort, datagram));
            if (i % 20 == 19)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

const HostileCase HOSTILE_CASES[] = {
    {"SplitCountHighBitUnverified", ERoute::UNVERIFIED, SplitCountHighBit, GENERAL_GROWTH_KIB},
    {"SplitCountHighBitConnected", ERoute::CONNECTED, SplitCountHighBit, GENERAL_GROWTH_KIB},
    {"SplitCountAllOnesUnverified", ERoute::UNVERIFIED, SplitCountAllOnes, GENERAL_GROWTH_KIB},
    {"SplitCountAllOnesConnected", ERoute::CONNECTED, SplitCountAllOnes, GENERAL_GROWTH_KIB},
    {"SplitIdReusedUnverified", ERoute::UNVERIFIED, SplitIdReusedWithLargerCount, GENERAL_GROWTH_KIB},
    {"SplitIdReusedConnected", ERoute::CONNECTED, SplitIdReusedWithLargerCount, GENERAL_GROWTH_KIB},
    {"HugeSplitCountsUnverified", ERoute::UNVERIFIED, HugeSplitCounts, GENERAL_GROWTH_KIB},
    {"HugeSplitCountsConnected", ERoute::CONNECTED, HugeSplitCounts, GENERAL_GROWTH_KIB},
    {"ReassembledMessageUnverified", ERoute::UNVERIFIED, ReassembledMessage, GENERAL_GROWTH_KIB},
    {"ReassembledMessageConnected", ERoute::CONNECTED, ReassembledMessage, GENERAL_GROWTH_KIB},
    {"LibraryId17Connected", ERoute::CONNECTED, LibraryId17FromAConnectedClient, LEAK_GROWTH_KIB},
    {"LibraryId19Connected", ERoute::CONNECTED, LibraryId19FromAConnectedClient, LEAK_GROWTH_KIB},
    {"BareRequestsFromManyPorts", ERoute::OWN, BareRequestsFromManyPorts, GENERAL_GROWTH_KIB},
    {"HalfOpenHandshakes", ERoute::OWN, HalfOpenHandshakes, GENERAL_GROWTH_KIB},
    {"WideAckRangesUnverified", ERoute::UNVERIFIED, WideAckRanges, GENERAL_GROWTH_KIB},
    {"WideAckRangesConnected", ERoute::CONNECTED, WideAckRanges, GENERAL_GROWTH_KIB},
    {"RandomDatagrams", ERoute::OWN, RandomDatagrams, GENERAL_GROWTH_KIB},
};

void PrintTo(const HostileCase& hostile, std::ostream* pOut)
{
    *pOut << hostile.szName;
}

class HostileDatagramTest : public ::testing::TestWithParam<HostileCase>
{
};

TEST_P(HostileDatagramTest, ServerSurvivesAndStillAdmits)
{
    const HostileCase& hostile = GetParam();
    CServerProcess server;
    ASSERT_TRUE(StartHostileServer(server));
    long nStartKib = server.ResidentKib();
    ASSERT_GT(nStartKib, 0);

    CRawConnection connection;
    ASSERT_TRUE(connection.Open("127.0.0.2", server.Port()));
    if (hostile.eRoute == ERoute::UNVERIFIED)
    {
        ASSERT_TRUE(connection.SendBareRequest2());
    }
    if (hostile.eRoute == ERoute::CONNECTED)
    {
        ASSERT_TRUE(connection.Connect("", CONNECT_TIMEOUT_MS));
    }
    CaseContext context{&connection, server.Port()};
    hostile.pfnSend(context);
    if (HasFatalFailure())
        return;

    std::string strProblems = CheckServerHealth(server, nStartKib, hostile.nGrowthBoundKib);
    EXPECT_EQ(strProblems, "") << hostile.szName;
    // And it still shuts down cleanly: in the sanitizer build nothing leaked or went wrong.
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(Reproductions, HostileDatagramTest, ::testing::ValuesIn(HOSTILE_CASES),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.szName; });

TEST(RawConnectionTest, HandshakeMakesAConnectedSystem)
{
    CServerProcess server;
    ASSERT_TRUE(StartHostileServer(server));
    CRawConnection connection;
    ASSERT_TRUE(connection.Open("127.0.0.2", server.Port()));
    ASSERT_TRUE(connection.Connect("", CONNECT_TIMEOUT_MS));
    // The server answers our 19 with a ping of its own once it counts us connected.
    EXPECT_TRUE(connection.WaitForMessage(0, CONNECT_TIMEOUT_MS));
    // A wrong password is refused (24) before the connection is accepted.
    CRawConnection wrong;
    ASSERT_TRUE(wrong.Open("127.0.0.4", server.Port()));
    EXPECT_FALSE(wrong.Connect("secret", 1500));
    EXPECT_TRUE(wrong.WaitForMessage(24, 1000));
}
} // namespace
