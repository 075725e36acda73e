// A connected client floods the server with a burst of tiny messages and then keeps quiet: what the
// burst took comes back to the operating system, the server stays up and a fresh client joins.
#include "HostileE2e.h"

#include "netclient/JoinClient.h"
#include "rawudp/RawConnection.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
constexpr int BURST_DATAGRAMS = 2000;
constexpr int MESSAGES_PER_DATAGRAM = 300;
constexpr int WARM_UP_DATAGRAMS = 100;
constexpr int CONNECT_TIMEOUT_MS = 5000;
/// Below the handlers' ids and none of the library's own: the server takes it and drops it.
constexpr u8 UNHANDLED_ID = 140;
/// The free memory goes back in the first quiet interval after the burst's, at most two intervals
/// of the release watch after it; the wait leaves room for a slow machine.
constexpr int RELEASE_WAIT_MS = 20000;
/// Kept for good, the library's statistics of the burst alone took 5 MiB more.
constexpr long KEPT_BOUND_KIB = 2048;

/// Datagrams of unreliable one-byte messages, in runs the socket buffers take.
void SendBurst(CRawConnection& connection, int nDatagrams)
{
    const std::vector<u8> message = connection.Encapsulate({UNHANDLED_ID}, RAW_UNRELIABLE);
    std::vector<u8> datagram{0x84, 0, 0, 0};
    for (int i = 0; i < MESSAGES_PER_DATAGRAM; ++i)
        datagram.insert(datagram.end(), message.begin(), message.end());
    for (int i = 0; i < nDatagrams; ++i)
    {
        connection.SendDatagram(datagram);
        if (i % 100 == 99)
            connection.Pump(5);
    }
}
} // namespace

TEST(HostileBurst, WhatAFloodTookComesBack)
{
    if (HOSTILE_SANITIZED_BUILD)
        GTEST_SKIP() << "the sanitizer's allocator keeps freed memory by its own rules";
    CServerProcess server;
    ASSERT_TRUE(StartHostileServer(server));
    CRawConnection connection;
    ASSERT_TRUE(connection.Open("127.0.0.2", server.Port()));
    ASSERT_TRUE(connection.Connect("", CONNECT_TIMEOUT_MS));
    // Joined, so the server keeps the connection and what the library holds for it.
    std::vector<u8> request{(u8)ClientMsg::ID_JOIN_REQUEST};
    JoinFields join;
    join.strName = "Flooder"; // the fresh client of the health check joins as the default name
    const std::vector<u8> fields = BuildJoinRequest(join);
    request.insert(request.end(), fields.begin(), fields.end());
    ASSERT_TRUE(connection.SendMessage(request));
    ASSERT_TRUE(connection.WaitForMessage((u8)ServerMsg::ID_JOIN_ACCEPTED, CONNECT_TIMEOUT_MS));
    SendBurst(connection, WARM_UP_DATAGRAMS); // the library's pools and the allocator settle
    connection.Pump(2000);
    const long nBefore = server.ResidentKib();
    ASSERT_GT(nBefore, 0);

    SendBurst(connection, BURST_DATAGRAMS);
    connection.Pump(1000);
    const long nPeak = server.ResidentKib();
    long nAfter = nPeak;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(RELEASE_WAIT_MS);
    while (nAfter - nBefore >= KEPT_BOUND_KIB && std::chrono::steady_clock::now() < deadline)
    {
        connection.Pump(250); // answers the server's pings, so the connection stays
        nAfter = server.ResidentKib();
    }
    EXPECT_LT(nAfter - nBefore, KEPT_BOUND_KIB) << "before " << nBefore << " kB, a second after the burst " << nPeak
                                                << " kB, at the end " << nAfter << " kB";
    // What a connection holds goes with it: the flooder must still be there.
    EXPECT_EQ(server.CountLines("Player 'Flooder' ID 0 disconnected"), 0);
    EXPECT_EQ(CheckServerHealth(server, nBefore, KEPT_BOUND_KIB), "");
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}
