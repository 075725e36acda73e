// Sync messages (147 to 150) cut short, grown long, random, or full of NaNs and infinities, from a
// client before and after its join: the server stays up, never relays a refused value, and a fresh
// client still joins.
#include "HostileE2e.h"

#include "../sync_e2e/RelayedSync.h"
#include "netclient/JoinClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace
{
typedef std::vector<u8> ByteVec;

constexpr long SYNC_GROWTH_KIB = 40 * 1024;

// Each sync message's full payload: the counter and its records.
struct SyncShape
{
    i32 nId;
    size_t nLength;
};
const SyncShape SYNC_SHAPES[] = {{147, 4 + 40}, {148, 4 + 40 + 24}, {149, 4 + 9 + 59}, {150, 4 + 5}};

const f32 AWKWARD_FLOATS[] = {std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity(),
                              -std::numeric_limits<f32>::infinity(), std::numeric_limits<f32>::max(),
                              -std::numeric_limits<f32>::max(), 1e30f};

/// The float big-endian at every fourth byte from nFirst on.
ByteVec Awkward(size_t nLength, f32 fValue, size_t nFirst)
{
    ByteVec payload(nLength, 0);
    u32 dwBits;
    memcpy(&dwBits, &fValue, sizeof(dwBits));
    for (size_t i = nFirst; i + 4 <= nLength; i += 4)
        for (int b = 0; b < 4; ++b)
            payload[i + b] = (u8)(dwBits >> (24 - 8 * b));
    return payload;
}

/// Every hostile payload of the case for each sync id, in a fixed order.
std::vector<std::pair<i32, ByteVec>> HostilePayloads()
{
    std::vector<std::pair<i32, ByteVec>> out;
    std::mt19937 random(1147);
    for (const SyncShape& shape : SYNC_SHAPES)
    {
        for (size_t nLength : {(size_t)0, (size_t)3, (size_t)4, shape.nLength / 2, shape.nLength - 1})
            out.emplace_back(shape.nId, ByteVec(nLength, 0x7F)); // cut short
        out.emplace_back(shape.nId, ByteVec(shape.nLength + 2000, 0xFF)); // grown long
        for (f32 fValue : AWKWARD_FLOATS)
            for (size_t nFirst = 4; nFirst < 8; ++nFirst)
                out.emplace_back(shape.nId, Awkward(shape.nLength, fValue, nFirst));
        for (int i = 0; i < 40; ++i)
        {
            ByteVec payload(random() % (shape.nLength + 20));
            for (u8& b : payload)
                b = (u8)random();
            out.emplace_back(shape.nId, payload);
        }
    }
    return out;
}

void Pump(std::vector<CTestClient*> clients, int nMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (std::chrono::steady_clock::now() < end)
    {
        for (CTestClient* pClient : clients)
            pClient->Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(HostileSync, BeforeTheJoinEverySyncOnlyEndsTheConnection)
{
    CServerProcess server;
    ASSERT_TRUE(StartHostileServer(server));
    long nStartKib = server.ResidentKib();
    const char* szGuardLine = "tried to send a non-join packet when not yet joined.";
    int nKicks = 0;
    for (const SyncShape& shape : SYNC_SHAPES)
    {
        CTestClient client;
        ASSERT_TRUE(client.Connect(server.Port()));
        client.SendMessage(shape.nId, ByteVec(shape.nLength, 0xFF));
        client.SendMessage(shape.nId, ByteVec(3, 0));
        ++nKicks;
        // Kicked by the guard at the first; the connection is gone, so the second reaches nothing.
        for (int i = 0; i < 100 && server.CountLines(szGuardLine) < nKicks; ++i)
            Pump({&client}, 20);
        EXPECT_EQ(server.CountLines(szGuardLine), nKicks) << shape.nId;
    }
    EXPECT_EQ(CheckServerHealth(server, nStartKib, SYNC_GROWTH_KIB), "");
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}

TEST(HostileSync, AfterTheJoinNoRefusedValueIsRelayed)
{
    CServerProcess server;
    ASSERT_TRUE(StartHostileServer(server));
    long nStartKib = server.ResidentKib();
    CTestClient attacker;
    CTestClient watcher;
    ASSERT_TRUE(Join(watcher, server.Port(), "Watcher"));
    ASSERT_TRUE(Join(attacker, server.Port(), "Attacker"));
    // Both spawn where the server supports it, so the attacker's sync is relayed to the watcher.
    for (CTestClient* pClient : {&watcher, &attacker})
    {
        pClient->SendMessage(164, {0});
        pClient->SendMessage(165);
        pClient->SendMessage(166);
    }
    Pump({&attacker, &watcher}, 300);

    size_t nSent = 0;
    for (const auto& entry : HostilePayloads())
    {
        attacker.SendMessage(entry.first, entry.second);
        if (++nSent % 20 == 0)
            Pump({&attacker, &watcher}, 20); // a few frames between bursts
    }
    Pump({&attacker, &watcher}, 500);
    EXPECT_TRUE(attacker.IsConnected());
    int nSync = 0;
    for (const NetMessage& message : watcher.Messages())
    {
        EXPECT_TRUE(IsSoundRelayedSync(message)) << "message " << message.nId;
        nSync += message.nId >= 147 && message.nId <= 150;
    }
    printf("relayed sync messages seen by the watcher: %d\n", nSync);
    EXPECT_EQ(CheckServerHealth(server, nStartKib, SYNC_GROWTH_KIB), "");
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}
} // namespace
