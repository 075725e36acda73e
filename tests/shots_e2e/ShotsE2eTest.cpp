// Two clients that stream each other: what one fires reaches the other and itself byte for byte,
// and where its projectile explodes reaches both.
#include "harness/ServerProcess.h"
#include "math/WireBlock.h"
#include "messages/SyncRecords.h"
#include "netclient/JoinClient.h"
#include "netclient/LoopbackPump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
typedef std::vector<u8> ByteVec;

constexpr int WAIT_MS = 5000;
// Every client spawns here with a grenade and a rifle.
const CVector SPAWN_AT(100.0f, 200.0f, 10.0f);
const char* const SPAWN_CONFIG = "class 0 FFAA5500 0 100 200 10 0 16 10 28 10 0 0\n";

struct Shooter
{
    CTestClient client;
    ByteVec key; // the player key as the wire carries it
};

ByteVec Cat(std::initializer_list<ByteVec> parts)
{
    ByteVec out;
    for (const ByteVec& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

ByteVec VectorBytes(const CVector& vec)
{
    ByteVec bytes(WIRE_VECTOR_SIZE);
    WriteVectorBlock(bytes.data(), vec);
    return bytes;
}

ByteVec FloatBytes(f32 fValue)
{
    ByteVec bytes(4);
    WriteBigEndianF32(bytes.data(), fValue);
    return bytes;
}

/// The payloads of the id the client has received so far.
std::vector<ByteVec> Received(const CTestClient& client, i32 nId)
{
    std::vector<ByteVec> out;
    for (const NetMessage& message : client.Messages())
        if (message.nId == nId)
            out.push_back(message.payload);
    return out;
}

/// Waits until the client has received the id nCount times.
bool WaitForCount(CTestClient& client, std::initializer_list<CTestClient*> others, i32 nId, int nCount)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    while (client.Count(nId) < nCount && std::chrono::steady_clock::now() < end)
        PumpAll(others, 5);
    return client.Count(nId) >= nCount;
}

class ShotsE2E : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ServerOptions opts;
        opts.strServerCfg = "plugins spawn\n";
        opts.copies.emplace_back("plugins/spawn.so", DRUX_SPAWN_PLUGIN);
        opts.files.emplace_back("spawn.cfg", SPAWN_CONFIG);
        ASSERT_TRUE(m_Server.StartAndWait(opts));
        ASSERT_TRUE(JoinAndSpawn(m_A, "Alpha"));
        ASSERT_TRUE(JoinAndSpawn(m_B, "Bravo"));
        ASSERT_TRUE(m_A.client.WaitFor(156, WAIT_MS)); // each streams the other
        ASSERT_TRUE(m_B.client.WaitFor(156, WAIT_MS));
        // B's client reports the grenade in its hand; every server set counts as applied.
        OnFootSyncData onFoot{};
        onFoot.vecPosition = SPAWN_AT;
        onFoot.byHealth = 100;
        onFoot.byWeapon = 16;
        onFoot.wAmmo = 10;
        ByteVec payload = {0xFF, 0xFF, 0xFF, 0xFF};
        payload.resize(4 + sizeof(onFoot));
        WriteReversedRecord(payload.data() + 4, onFoot);
        m_B.client.SendMessage(147, payload); // ordered before what B fires next
        PumpAll({&m_A.client, &m_B.client}, 300);
        m_A.client.ClearMessages();
        m_B.client.ClearMessages();
    }

    bool JoinAndSpawn(Shooter& who, const std::string& strName)
    {
        NetMessage accepted;
        if (!Join(who.client, m_Server.Port(), strName, &accepted) || accepted.payload.size() < 4)
            return false;
        who.key.assign(accepted.payload.begin(), accepted.payload.begin() + 4);
        return SpawnWithFirstClass(who.client, WAIT_MS);
    }

    CServerProcess m_Server;
    Shooter m_A;
    Shooter m_B;
};

TEST_F(ShotsE2E, AProjectileAndABulletReachTheViewerAndTheShooter)
{
    const ByteVec projectile = Cat({VectorBytes(CVector(110.0f, 200.0f, 10.0f)), VectorBytes(CVector(1.0f, 2.0f, 3.0f)),
                                    {0x3F, 0x80, 0x00, 0x00, 0x3E, 0x80, 0x00, 0x00, 0, 0, 0, 0, 0xBF, 0x00, 0x00,
                                     0x00}}); // w 1, z 0.25, y 0, x -0.5
    const ByteVec bullet = Cat({VectorBytes(CVector(90.0f, 201.5f, 11.0f)), VectorBytes(CVector(-4.0f, 5.0f, 6.5f))});
    // Cut short by a byte, each is dropped whole: otherwise it would take the first key or the
    // bullet's turn.
    const ByteVec shortProjectile = Cat({{16}, projectile});
    const ByteVec shortBullet = Cat({{28}, bullet});
    m_B.client.SendMessage(174, ByteVec(shortProjectile.begin(), shortProjectile.end() - 1));
    m_B.client.SendMessage(173, ByteVec(shortBullet.begin(), shortBullet.end() - 1));
    m_B.client.SendMessage(174, Cat({{16}, projectile}));
    m_B.client.SendMessage(173, Cat({{28}, bullet}));
    const ByteVec expectedProjectile = Cat({m_B.key, {16, 0x00, 0x01}, projectile});
    const ByteVec expectedBullet = Cat({m_B.key, {28}, bullet});
    for (Shooter* pWho : {&m_A, &m_B})
    {
        ASSERT_TRUE(WaitForCount(pWho->client, {&m_A.client, &m_B.client}, 199, 1));
        ASSERT_TRUE(WaitForCount(pWho->client, {&m_A.client, &m_B.client}, 200, 1));
        EXPECT_EQ(Received(pWho->client, 200), std::vector<ByteVec>{expectedProjectile});
        EXPECT_EQ(Received(pWho->client, 199), std::vector<ByteVec>{expectedBullet});
    }
}

TEST_F(ShotsE2E, AProjectileExplodesOnceWhereItsThrowerSays)
{
    const ByteVec projectile = Cat({VectorBytes(CVector(105.0f, 200.0f, 10.0f)), VectorBytes(CVector()),
                                    {0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
    m_B.client.SendMessage(174, Cat({{16}, projectile}));
    ASSERT_TRUE(WaitForCount(m_B.client, {&m_A.client, &m_B.client}, 200, 1));
    const ByteVec exploded = Cat({{0x00, 0x01}, VectorBytes(CVector(104.5f, 199.0f, 9.0f)), {0x00, 0x00}});
    const ByteVec elsewhere = Cat({{0x00, 0x01}, VectorBytes(CVector(90.0f, 190.0f, 9.0f)), {0x00}});
    m_B.client.SendMessage(175, elsewhere); // cut short: dropped, the projectile stays live
    m_B.client.SendMessage(175, exploded);
    m_B.client.SendMessage(175, exploded); // the slot is free again: nothing more
    const ByteVec expected = Cat({{2}, FloatBytes(104.5f), FloatBytes(199.0f), FloatBytes(9.0f), m_B.key, {0, 0, 0}});
    for (Shooter* pWho : {&m_A, &m_B})
        ASSERT_TRUE(WaitForCount(pWho->client, {&m_A.client, &m_B.client}, 201, 1));
    PumpAll({&m_A.client, &m_B.client}, 1000);
    for (Shooter* pWho : {&m_A, &m_B})
        EXPECT_EQ(Received(pWho->client, 201), std::vector<ByteVec>{expected});
}
} // namespace
