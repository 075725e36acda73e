// Sync messages (147 to 150) cut short, grown long, random, or full of NaNs and infinities, and the
// class, spawn and death messages (164 to 167) of any length, from a client before and after its
// join: the server stays up, never relays a refused value, and a fresh client still joins.
#include "HostileE2e.h"

#include "../sync_e2e/RelayedSync.h"
#include "netclient/JoinClient.h"
#include "netclient/LoopbackPump.h"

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
// Class request, spawn request, spawned, died.
const SyncShape SPAWN_SHAPES[] = {{164, 1}, {165, 0}, {166, 0}, {167, 3}};

const f32 AWKWARD_FLOATS[] = {std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity(),
                              -std::numeric_limits<f32>::infinity(), std::numeric_limits<f32>::max(),
                              -std::numeric_limits<f32>::max(), 1e30f};

template <typename T>
void AppendRecord(ByteVec& bytes, const T& record)
{
    size_t nAt = bytes.size();
    bytes.resize(nAt + sizeof(T));
    WriteReversedRecord(bytes.data() + nAt, record);
}

/// A well-formed sync message of the id (full health, fists, nothing a check refuses) whose every
/// float field holds the value.
ByteVec WithFloats(i32 nId, f32 f)
{
    const CVector vec(f, f, f);
    ByteVec payload = {0xFF, 0xFF, 0xFF, 0xFF}; // every server set applied
    OnFootSyncData onFoot{};
    onFoot.vecPosition = vec;
    onFoot.fHeading = f;
    onFoot.vecSpeed = vec;
    onFoot.byHealth = 100;
    alignas(4) VehicleSyncData vehicle{};
    vehicle.vecPosition = vec;
    vehicle.vecSpeed = vec;
    vehicle.quatRotation = CQuaternion(f, f, f, f);
    vehicle.fHealth = f;
    vehicle.fSyncAngleHorizontal = f;
    vehicle.fSyncAngleVertical = f;
    switch (nId)
    {
    case 147:
        AppendRecord(payload, onFoot);
        break;
    case 148:
        AppendRecord(payload, onFoot);
        AppendRecord(payload, AimSyncData{vec, vec});
        break;
    case 149:
        AppendRecord(payload, DriverSyncData{0, 0, 0, 100, 0, 0});
        AppendRecord(payload, vehicle);
        break;
    default:
        AppendRecord(payload, PassengerSyncData{0, 100, 0, 1});
        break;
    }
    return payload;
}

/// Hostile payloads a joined, spawned client sends without breaking a rule the server kicks for:
/// records cut short, well-formed ones grown long, and awkward floats in every float field.
std::vector<std::pair<i32, ByteVec>> HostilePayloads()
{
    std::vector<std::pair<i32, ByteVec>> out;
    for (const SyncShape& shape : SYNC_SHAPES)
    {
        for (size_t nLength : {(size_t)0, (size_t)3, (size_t)4, shape.nLength / 2, shape.nLength - 1})
            out.emplace_back(shape.nId, ByteVec(nLength, 0x7F)); // cut short
        ByteVec longOne = WithFloats(shape.nId, 1.0f);
        longOne.resize(longOne.size() + 2000, 0xFF); // grown long
        out.emplace_back(shape.nId, longOne);
        for (f32 fValue : AWKWARD_FLOATS)
            out.emplace_back(shape.nId, WithFloats(shape.nId, fValue));
    }
    return out;
}

/// Random payloads of each id, some of them about as long as the records; they may well break a rule.
template <size_t nShapes>
std::vector<std::pair<i32, ByteVec>> RandomPayloads(const SyncShape (&shapes)[nShapes], u32 dwSeed)
{
    std::vector<std::pair<i32, ByteVec>> out;
    std::mt19937 random(dwSeed);
    for (int i = 0; i < 40; ++i)
        for (const SyncShape& shape : shapes)
        {
            ByteVec payload(random() % (shape.nLength + 20));
            for (u8& b : payload)
                b = (u8)random();
            out.emplace_back(shape.nId, payload);
        }
    return out;
}

TEST(HostileSync, BeforeTheJoinEverySyncOnlyEndsTheConnection)
{
    CServerProcess server;
    ASSERT_TRUE(StartHostileServer(server));
    long nStartKib = server.ResidentKib();
    std::vector<std::vector<HostileSend>> cases;
    for (const SyncShape& shape : SYNC_SHAPES)
        cases.push_back({{shape.nId, ByteVec(shape.nLength + 1, 0xFF)}, {shape.nId, ByteVec(3, 0)}});
    for (const SyncShape& shape : SPAWN_SHAPES)
        cases.push_back({{shape.nId, ByteVec(shape.nLength + 1, 0xFF)}, {shape.nId, ByteVec(3, 0)}});
    ExpectOneGuardKickPerClient(server, cases);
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
    PumpAll({&attacker, &watcher}, 300);

    auto sendAll = [&](const std::vector<std::pair<i32, ByteVec>>& payloads) {
        size_t nSent = 0;
        for (const auto& entry : payloads)
        {
            attacker.SendMessage(entry.first, entry.second);
            if (++nSent % 8 == 0)
                PumpAll({&attacker, &watcher}, 20); // a few frames between bursts
        }
        PumpAll({&attacker, &watcher}, 500);
    };
    sendAll(HostilePayloads());
    EXPECT_TRUE(attacker.IsConnected()); // nothing it sent broke a rule
    // Class browsing, spawning and dying in any order and any length break no rule either.
    sendAll(RandomPayloads(SPAWN_SHAPES, 1164));
    for (const SyncShape& shape : SPAWN_SHAPES)
        attacker.SendMessage(shape.nId, ByteVec(shape.nLength + 3000, 0x80));
    PumpAll({&attacker, &watcher}, 300);
    EXPECT_TRUE(attacker.IsConnected());
    for (CTestClient* pClient : {&watcher, &attacker}) // back in play for the random sync
    {
        pClient->SendMessage(165);
        pClient->SendMessage(166);
    }
    sendAll(RandomPayloads(SYNC_SHAPES, 1147));
    int nSync = 0;
    for (const NetMessage& message : watcher.Messages())
    {
        EXPECT_TRUE(IsSoundRelayedSync(message)) << "message " << message.nId;
        nSync += message.nId >= 147 && message.nId <= 150;
    }
    printf("relayed sync messages seen by the watcher: %d\n", nSync);
    EXPECT_GT(nSync, 0); // the attacker's sync did reach the watcher
    EXPECT_EQ(CheckServerHealth(server, nStartKib, SYNC_GROWTH_KIB), "");
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}
} // namespace
