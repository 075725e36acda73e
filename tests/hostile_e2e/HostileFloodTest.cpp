// A joined client floods the server with tiny messages as fast as its socket goes: the server ends
// that connection and no other, its memory stays bounded while the flood goes on and afterwards,
// and a fresh client still joins.
#include "HostileE2e.h"

#include "netclient/JoinClient.h"
#include "netclient/TestClient.h"
#include "rawudp/RawConnection.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int CONNECT_TIMEOUT_MS = 5000;
constexpr int MESSAGES_PER_DATAGRAM = 300;
constexpr int FLOOD_MS = 3000;
constexpr int WARM_UP_DATAGRAMS = 20;
/// The first byte of a two-byte id with nothing behind it: none of the library's own, and the
/// server, which counts it, cannot read an id from it and drops it.
constexpr u8 UNHANDLED_ID = 140;
/// Left alone, the flood grew the server by more than 700 MiB a second; now by about 10 MiB.
constexpr long FLOOD_GROWTH_BOUND_KIB = 64 * 1024;
/// The free memory goes back in the first quiet interval after the flood's, at most two intervals
/// of the release watch after it; the wait leaves room for a slow machine.
constexpr int RELEASE_WAIT_MS = 20000;
/// What stays is bounded: the library keeps the receive records of its full datagram queue for
/// reuse (4096 of them, 6.5 MB). Left alone, the flood's gigabytes stayed.
constexpr long KEPT_BOUND_KIB = 16 * 1024;

bool JoinRaw(CRawConnection& connection, u16 wPort, const std::string& strName)
{
    if (!connection.Open("127.0.0.2", wPort) || !connection.Connect("", CONNECT_TIMEOUT_MS))
        return false;
    JoinFields join;
    join.strName = strName;
    std::vector<u8> request{(u8)ClientMsg::ID_JOIN_REQUEST};
    const std::vector<u8> fields = BuildJoinRequest(join);
    request.insert(request.end(), fields.begin(), fields.end());
    return connection.SendMessage(request) &&
           connection.WaitForMessage((u8)ServerMsg::ID_JOIN_ACCEPTED, CONNECT_TIMEOUT_MS);
}

/// A datagram of unreliable one-byte messages.
std::vector<u8> FloodDatagram(CRawConnection& connection)
{
    const std::vector<u8> message = connection.Encapsulate({UNHANDLED_ID}, RAW_UNRELIABLE);
    std::vector<u8> body;
    for (int i = 0; i < MESSAGES_PER_DATAGRAM; ++i)
        body.insert(body.end(), message.begin(), message.end());
    return CRawConnection::DataDatagram(body);
}

/// Flood datagrams for the time; the largest growth of the server's resident memory over
/// nBeforeKib seen meanwhile.
long Flood(CRawConnection& connection, const CServerProcess& server, long nBeforeKib, int nMs)
{
    const std::vector<u8> datagram = FloodDatagram(connection);
    long nGrowth = 0;
    const auto end = Clock::now() + std::chrono::milliseconds(nMs);
    while (Clock::now() < end)
    {
        for (int i = 0; i < 100; ++i)
            connection.SendDatagram(datagram);
        connection.Pump(1);
        nGrowth = std::max(nGrowth, server.ResidentKib() - nBeforeKib);
    }
    return nGrowth;
}
} // namespace

TEST(HostileFlood, TheFloodersConnectionEndsAndMemoryStaysBounded)
{
    CServerProcess server;
    ASSERT_TRUE(StartHostileServer(server));
    CTestClient bystander;
    ASSERT_TRUE(Join(bystander, server.Port(), "Bystander"));
    CRawConnection flooder;
    ASSERT_TRUE(JoinRaw(flooder, server.Port(), "Flooder"));
    ASSERT_TRUE(server.WaitForLine("Player 'Flooder' ID 1 connected.", CONNECT_TIMEOUT_MS));
    // Fewer messages than a flood: the library's pools and the allocator settle.
    const std::vector<u8> warmUp = FloodDatagram(flooder);
    for (int i = 0; i < WARM_UP_DATAGRAMS; ++i)
        flooder.SendDatagram(warmUp);
    flooder.Pump(2000);
    bystander.Pump();
    const long nBefore = server.ResidentKib();
    ASSERT_GT(nBefore, 0);

    const long nGrowth = Flood(flooder, server, nBefore, FLOOD_MS);
    printf("the flood grew the server by at most %ld KiB\n", nGrowth);
    EXPECT_LT(nGrowth, FLOOD_GROWTH_BOUND_KIB);
    EXPECT_TRUE(server.WaitForLine("Player 'Flooder' ID 1 disconnected", CONNECT_TIMEOUT_MS));

    long nAfter = server.ResidentKib();
    const auto deadline = Clock::now() + std::chrono::milliseconds(RELEASE_WAIT_MS);
    // The sanitizer's allocator keeps freed memory by its own rules.
    while (!HOSTILE_SANITIZED_BUILD && nAfter - nBefore >= KEPT_BOUND_KIB && Clock::now() < deadline)
    {
        bystander.Pump();
        flooder.Pump(250);
        nAfter = server.ResidentKib();
    }
    if (!HOSTILE_SANITIZED_BUILD)
    {
        EXPECT_LT(nAfter - nBefore, KEPT_BOUND_KIB) << "before " << nBefore << " kB, after " << nAfter << " kB";
    }
    bystander.Pump();
    EXPECT_TRUE(bystander.IsConnected());
    EXPECT_EQ(server.CountLines("Player 'Bystander' ID 0 disconnected"), 0);
    EXPECT_EQ(CheckServerHealth(server, nBefore, HOSTILE_SANITIZED_BUILD ? FLOOD_GROWTH_BOUND_KIB : KEPT_BOUND_KIB), "");
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}
