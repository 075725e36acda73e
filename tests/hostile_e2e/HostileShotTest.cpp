// What a client fires (173 bullets, 174 projectiles, 175 explosion reports) cut short, grown long,
// random, or full of NaNs and infinities, before and after its join: the server stays up, relays
// and explodes nothing another client could choke on, and a fresh client still joins.
#include "HostileE2e.h"

#include "math/WireBlock.h"
#include "math/WorldBox.h"
#include "messages/SyncRecords.h"
#include "netclient/JoinClient.h"
#include "netclient/LoopbackPump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace
{
typedef std::vector<u8> ByteVec;

constexpr long SHOT_GROWTH_KIB = 40 * 1024;
constexpr i32 ID_BULLET = 173;
constexpr i32 ID_PROJECTILE = 174;
constexpr i32 ID_EXPLODED = 175;
// Each message's full payload length.
const std::pair<i32, size_t> SHOT_SHAPES[] = {{ID_BULLET, 1 + 12 + 12}, {ID_PROJECTILE, 1 + 12 + 12 + 16},
                                              {ID_EXPLODED, 2 + 12 + 2}};
// Every client spawns here holding a grenade, with a rifle in its rifle slot.
const CVector SPAWN_AT(100.0f, 200.0f, 10.0f);

const f32 AWKWARD_FLOATS[] = {std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity(),
                              -std::numeric_limits<f32>::infinity(), std::numeric_limits<f32>::max(),
                              -std::numeric_limits<f32>::max(), 1e30f};

ServerOptions ShotOptions()
{
    ServerOptions opts;
    opts.strServerCfg = "plugins spawn\n";
    opts.copies.emplace_back("plugins/spawn.so", DRUX_SPAWN_PLUGIN);
    opts.files.emplace_back("spawn.cfg", "class 0 FFAA5500 0 100 200 10 0 16 10 28 10 0 0\n");
    return opts;
}

void Append(ByteVec& bytes, const CVector& vec)
{
    size_t nAt = bytes.size();
    bytes.resize(nAt + WIRE_VECTOR_SIZE);
    WriteVectorBlock(bytes.data() + nAt, vec);
}

void Append(ByteVec& bytes, const CQuaternion& quat)
{
    size_t nAt = bytes.size();
    bytes.resize(nAt + WIRE_QUATERNION_SIZE);
    WriteQuaternionBlock(bytes.data() + nAt, quat);
}

ByteVec Bullet(u8 byWeapon, const CVector& vecFirst, const CVector& vecSecond)
{
    ByteVec bytes = {byWeapon};
    Append(bytes, vecFirst);
    Append(bytes, vecSecond);
    return bytes;
}

ByteVec Projectile(u8 byWeapon, const CVector& vecPosition, const CVector& vecVector, const CQuaternion& quat)
{
    ByteVec bytes = {byWeapon};
    Append(bytes, vecPosition);
    Append(bytes, vecVector);
    Append(bytes, quat);
    return bytes;
}

ByteVec Exploded(u16 wKey, const CVector& vecPosition, u16 wVehicleId)
{
    ByteVec bytes = {(u8)(wKey >> 8), (u8)wKey};
    Append(bytes, vecPosition);
    bytes.push_back((u8)(wVehicleId >> 8));
    bytes.push_back((u8)wVehicleId);
    return bytes;
}

bool IsFinite(const u8* pBytes, u32 nFloats)
{
    for (u32 i = 0; i < nFloats; ++i)
        if (!std::isfinite(ReadBigEndianF32(pBytes + 4 * i)))
            return false;
    return true;
}

bool InWorldBox(const u8* pBlock)
{
    CVector vec = ReadVectorBlock(pBlock);
    CVector vecBoxed = vec;
    ClampToWorldBox(vecBoxed);
    return memcmp(&vec, &vecBoxed, sizeof(vec)) == 0;
}

/// A relayed bullet or projectile, or an explosion, has its full length, no NaN or infinity, and its
/// start point in the world box. Other messages are sound by this test.
bool IsSoundShot(const NetMessage& message)
{
    const u8* p = message.payload.data();
    switch (message.nId)
    {
    case 199: // key, weapon, first, second
        return message.payload.size() == 29 && IsFinite(p + 5, 6) && InWorldBox(p + 5);
    case 200: // key, weapon, projectile key, position, vector, rotation
        return message.payload.size() == 47 && IsFinite(p + 7, 10) && InWorldBox(p + 7);
    case 201: // type, x, y, z, key, flag, vehicle
        return message.payload.size() == 20 && IsFinite(p + 1, 3);
    default:
        return true;
    }
}

TEST(HostileShots, BeforeTheJoinEachShotOnlyEndsTheConnection)
{
    CServerProcess server;
    ASSERT_TRUE(StartHostileServer(server));
    long nStartKib = server.ResidentKib();
    std::vector<std::vector<HostileSend>> cases;
    for (const auto& shape : SHOT_SHAPES)
        cases.push_back({{shape.first, ByteVec(shape.second, 0x7F)}, {shape.first, ByteVec(1, 0)}});
    ExpectOneGuardKickPerClient(server, cases);
    EXPECT_EQ(CheckServerHealth(server, nStartKib, SHOT_GROWTH_KIB), "");
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}

TEST(HostileShots, AfterTheJoinNothingUnsoundIsRelayedOrExploded)
{
    CServerProcess server;
    ASSERT_TRUE(StartHostileServer(server, ShotOptions()));
    long nStartKib = server.ResidentKib();
    CTestClient attacker;
    CTestClient watcher;
    ASSERT_TRUE(Join(watcher, server.Port(), "Watcher"));
    ASSERT_TRUE(Join(attacker, server.Port(), "Attacker"));
    for (CTestClient* pClient : {&watcher, &attacker})
    {
        pClient->SendMessage(164, {0});
        pClient->SendMessage(165);
        ASSERT_TRUE(pClient->WaitFor(182, 5000));
        pClient->SendMessage(166);
    }
    ASSERT_TRUE(watcher.WaitFor(156, 5000)); // the watcher streams the attacker
    // The attacker's client reports the grenade in its hand, every server set applied.
    OnFootSyncData onFoot{};
    onFoot.vecPosition = SPAWN_AT;
    onFoot.byHealth = 100;
    onFoot.byWeapon = 16;
    onFoot.wAmmo = 10;
    ByteVec sync = {0xFF, 0xFF, 0xFF, 0xFF};
    sync.resize(4 + sizeof(onFoot));
    WriteReversedRecord(sync.data() + 4, onFoot);
    attacker.SendMessage(147, sync);
    PumpAll({&attacker, &watcher}, 300);
    watcher.ClearMessages();

    // Well formed, with an awkward value in every float field a client may choose: one projectile
    // thrown and exploded, and one bullet, per value (bullets are heard at most every 500 ms).
    const CVector vecStart(104.0f, 200.0f, 10.0f);
    u16 wKey = 1;
    for (f32 f : AWKWARD_FLOATS)
    {
        const CVector vecOdd(f, f, f);
        attacker.SendMessage(ID_PROJECTILE, Projectile(16, vecOdd, vecOdd, CQuaternion(f, f, f, f)));
        attacker.SendMessage(ID_PROJECTILE, Projectile(16, vecStart, vecOdd, CQuaternion(f, f, f, f)));
        attacker.SendMessage(ID_EXPLODED, Exploded(wKey++, CVector(f, 200.0f, f), 0));
        attacker.SendMessage(ID_BULLET, Bullet(28, vecOdd, vecOdd));
        PumpAll({&attacker, &watcher}, 550);
    }
    // Cut short and grown long, then random bytes of about each length.
    for (const auto& shape : SHOT_SHAPES)
    {
        for (size_t nLength : {(size_t)0, (size_t)1, shape.second / 2, shape.second - 1})
            attacker.SendMessage(shape.first, ByteVec(nLength, 0x7F));
        attacker.SendMessage(shape.first, ByteVec(shape.second + 2000, 0xFF));
    }
    std::mt19937 random(1173);
    for (int i = 0; i < 60; ++i)
    {
        for (const auto& shape : SHOT_SHAPES)
        {
            ByteVec payload(random() % (shape.second + 8));
            for (u8& b : payload)
                b = (u8)random();
            attacker.SendMessage(shape.first, payload);
        }
        if (i % 8 == 0)
            PumpAll({&attacker, &watcher}, 20);
    }
    // Reports naming keys and vehicles nobody has.
    for (u16 wVehicle : {(u16)1, (u16)1000, (u16)1001, (u16)65535})
        for (u16 wAnyKey : {(u16)0, (u16)2, (u16)65535})
            attacker.SendMessage(ID_EXPLODED, Exploded(wAnyKey, SPAWN_AT, wVehicle));
    PumpAll({&attacker, &watcher}, 500);

    EXPECT_TRUE(attacker.IsConnected()); // nothing it fired broke a rule
    int anCounts[3] = {0, 0, 0};
    for (const NetMessage& message : watcher.Messages())
    {
        EXPECT_TRUE(IsSoundShot(message)) << "message " << message.nId;
        if (message.nId >= 199 && message.nId <= 201)
            ++anCounts[message.nId - 199];
    }
    printf("bullets, projectiles and explosions seen by the watcher: %d %d %d\n", anCounts[0], anCounts[1],
           anCounts[2]);
    for (int nCount : anCounts)
        EXPECT_GT(nCount, 0); // the attacker's shots did reach the watcher
    EXPECT_EQ(CheckServerHealth(server, nStartKib, SHOT_GROWTH_KIB), "");
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}
} // namespace
