// What a shot, an explosion, a sound, a kick notice and a redirect put on the wire, received by real
// clients over loopback: who gets each message, and its bytes.
#include "ShotFixture.h"

#include "netclient/LoopbackServer.h"

#include <functional>
#include <limits>
#include <string>

namespace
{
typedef std::vector<u8> ByteVec;

// Coordinates a client could report but that must not reach other clients as they are; the tests
// expect 0 in their place.
constexpr f32 NOT_A_NUMBER = std::numeric_limits<f32>::quiet_NaN();
constexpr f32 INFINITE = std::numeric_limits<f32>::infinity();

// Player keys travel with the high byte first: 0x01020304 becomes 01 02 03 04.
ByteVec KeyBytes(u32 dwKey)
{
    return {(u8)(dwKey >> 24), (u8)(dwKey >> 16), (u8)(dwKey >> 8), (u8)dwKey};
}

// Joins parts in order, so that an expected payload can be written field by field.
ByteVec Cat(std::initializer_list<ByteVec> parts)
{
    ByteVec out;
    for (const ByteVec& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Client i has slot i: slot 0 streams the shooter in slot 1, slot 2 streams nobody.
class ShotLoopback : public ShotFixture
{
protected:
    // Connects the clients before the players are made, then streams the shooter in for the viewer
    // only. Whatever this sends is allowed to arrive and is then cleared, so each test sees just
    // its own messages.
    void SetUp() override
    {
        ShotFixture::SetUp();
        ASSERT_TRUE(m_Loopback.Start(4));
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(m_Loopback.AddClient(), nullptr);
        m_pViewer = MakeHolding(0, "Viewer", 0, CVector(100.0f, 200.0f, 10.0f));
        // Holds weapon 16 from the start, the one the projectile test fires.
        m_pShooter = MakeHolding(1, "Shooter", 16, CVector(100.0f, 200.0f, 10.0f));
        m_pBystander = MakeHolding(2, "Bystander", 0, CVector(1000.0f, 1000.0f, 10.0f));
        // MakeHolding can return null, and the streamer calls below use these pointers.
        ASSERT_TRUE(m_pViewer && m_pShooter && m_pBystander);
        Streamer().StreamInPlayer(m_pViewer, m_pShooter);
        ASSERT_TRUE(Streamer().IsPlayerStreamedIn(m_pViewer, m_pShooter));
        ASSERT_FALSE(Streamer().IsPlayerStreamedIn(m_pBystander, m_pShooter));
        Settle();
        for (auto& pClient : m_Loopback.Clients())
            pClient->ClearMessages();
    }
    void TearDown() override
    {
        // The world goes while the loopback server is still running. The base TearDown calls
        // DestroyAll again, so that call has to cope with an empty world.
        m_World.DestroyAll();
        m_Loopback.Stop();
        ShotFixture::TearDown();
    }
    // Runs the network until the condition holds or the time is up; true means it held. Nothing
    // arrives at the clients unless this is called.
    bool Pump(const std::function<bool()>& condition, int nTimeoutMs = 3000)
    {
        return m_Loopback.PumpUntil(condition, nTimeoutMs);
    }
    /// Lets whatever was sent arrive.
    void Settle() { Pump([] { return false; }, 300); }
    CTestClient& Client(int i) { return m_Loopback.Client(i); }
    /// The payloads of the id the client has received, in order.
    std::vector<ByteVec> Received(int nClient, i32 nId)
    {
        // Copies only the payloads with a matching id, so unrelated messages do not disturb an
        // exact comparison.
        std::vector<ByteVec> out;
        for (const NetMessage& message : Client(nClient).Messages())
            if (message.nId == nId)
                out.push_back(message.payload);
        return out;
    }

    CLoopbackServer m_Loopback;
    CPlayer* m_pViewer = nullptr;
    CPlayer* m_pShooter = nullptr;
    CPlayer* m_pBystander = nullptr;
};

TEST_F(ShotLoopback, AProjectileReachesItsViewersAndTheThrower)
{
    CVector vecStart(110.0f, 200.0f, 10.0f);
    CVector vecVector(1.0f, 2.0f, 3.0f);
    CQuaternion quatRotation;
    m_pShooter->FireProjectile(16, &vecStart, &vecVector, &quatRotation);
    // What the client reports but no other client should be handed becomes 0.
    CVector vecOddStart(NOT_A_NUMBER, 200.0f, 10.0f);
    // Moves the thrower to x = 3, which is 3 units from (0, 200, 10), the point the odd start
    // becomes once its x is replaced by 0. The first shot was likewise 10 units from its thrower.
    Hold(m_pShooter, 16, CVector(3.0f, 200.0f, 10.0f));
    CVector vecOddVector(INFINITE, 2.0f, NOT_A_NUMBER);
    // Given as x, y, z, w: only y = 0.5 and w = 1 are finite, so 1, 0, 0.5, 0 is expected on the
    // wire in the order w, z, y, x.
    CQuaternion quatOdd(NOT_A_NUMBER, 0.5f, -INFINITE, 1.0f);
    m_pShooter->FireProjectile(16, &vecOddStart, &vecOddVector, &quatOdd);
    Settle();

    // Each payload is the thrower's key, the weapon, a two-byte projectile key that counts up from
    // 1, then position, vector and rotation. Floats have the high byte first and components run
    // backwards, so 110, the x of the start, comes last as 42 DC 00 00.
    const ByteVec head = Cat({KeyBytes(m_pShooter->GetKey()), {16}});
    const ByteVec vector = {0x40, 0x40, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00}; // z, y, x
    const std::vector<ByteVec> expected = {
        Cat({head, {0x00, 0x01},
             {0x41, 0x20, 0x00, 0x00, 0x43, 0x48, 0x00, 0x00, 0x42, 0xDC, 0x00, 0x00}, // 10, 200, 110
             vector,
             {0x3F, 0x80, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}), // w, z, y, x
        Cat({head, {0x00, 0x02},
             {0x41, 0x20, 0x00, 0x00, 0x43, 0x48, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // 10, 200, 0
             {0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // 0, 2, 0
             {0x3F, 0x80, 0x00, 0x00, 0, 0, 0, 0, 0x3F, 0x00, 0x00, 0x00, 0, 0, 0, 0}}), // 1, 0, 0.5, 0
    };
    EXPECT_EQ(Received(0, 200), expected);
    // The thrower gets its own projectile back, in the same bytes as the viewer.
    EXPECT_EQ(Received(1, 200), expected);
    EXPECT_TRUE(Received(2, 200).empty());
}

TEST_F(ShotLoopback, SniperBulletsAreRelayedAtMostEvery500Ms)
{
    // Has to come before the shots, so that 110 counts as a rifle in the table; TearDown clears
    // the registration.
    ASSERT_TRUE(RegisterCustomWeapon(110, 8, 29));
    const u32 dwStart = m_Host.m_dwTick;
    struct Shot
    {
        // Milliseconds since the start of the test, not since the previous shot.
        u32 dwAfter;
        u8 byWeapon;
        bool bRelayed;
    };
    // The interval runs from the last relayed shot and has to exceed 500 ms: the shot at 501
    // passes because 400 and 500 were dropped without restarting it. The one at 1200 is 699 ms
    // after that. Weapon 34 comes 600 ms later still, so it is not the interval that stops it.
    const Shot shots[] = {
        {0, 28, true},
        {400, 28, false},  // too soon after the first
        {500, 29, false},  // exactly 500 ms is still too soon
        {501, 29, true},
        {1200, 24, false}, // not a rifle: never relayed, and the time of the last one stays
        {1200, 110, true}, // a custom rifle
        {1800, 34, false},
    };
    std::vector<ByteVec> expected;
    for (const Shot& shot : shots)
    {
        m_Host.m_dwTick = dwStart + shot.dwAfter;
        // The x of 5000 arrives as 1550 (44 C1 C0 00), and the NaN in the second point as 0.
        CVector vecFirst(5000.0f, 0.0f, 1.0f);
        CVector vecSecond(1.0f, NOT_A_NUMBER, 3.0f);
        m_pShooter->FireBullet(shot.byWeapon, &vecFirst, &vecSecond);
        if (shot.bRelayed)
            expected.push_back(Cat({KeyBytes(m_pShooter->GetKey()), {shot.byWeapon},
                                    {0x3F, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x44, 0xC1, 0xC0, 0x00}, // 1, 0, 1550
                                    {0x40, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00}}));
    }
    // Neither a player that is not spawned nor one nobody streams is heard.
    m_pBystander->ClearSpawned();
    CVector vecFirst(1.0f, 1.0f, 1.0f);
    CVector vecSecond(1.0f, 1.0f, 1.0f);
    // Ten seconds on, so the 500 ms limit cannot be the reason for the silence.
    m_Host.m_dwTick += 10000;
    m_pBystander->FireBullet(28, &vecFirst, &vecSecond);
    Settle();
    EXPECT_EQ(Received(0, 199), expected);
    EXPECT_EQ(Received(1, 199), expected);
    // The shooter gets its own bullets back, but the bystander must not even get its own, since it
    // is not spawned.
    EXPECT_TRUE(Received(2, 199).empty());
}

TEST_F(ShotLoopback, RedirectLayoutTakesThePortsLow16BitsAndCutsTextsTo255)
{
    const std::string strLong(300, 'q');
    // Each text is one length byte followed by its characters, so 300 characters are cut to the
    // 255 that byte can express.
    const ByteVec longCut = Cat({{255}, ByteVec(255, 'q')});
    struct Case
    {
        const char* szHost;
        u32 dwPort;
        const char* aszTexts[3];
        ByteVec expected;
    };
    // The port follows the host in two bytes: 70000 is 0x11170 and leaves 11 70, while 7777 is 1E
    // 61. A null text and an empty one look the same, a single 0 for the length. The three texts
    // keep their order even when some are missing.
    const Case cases[] = {
        {"abc", 70000, {nullptr, nullptr, nullptr}, {3, 'a', 'b', 'c', 0x11, 0x70, 0, 0, 0}},
        {"h", 7777, {"x", "", "yz"}, {1, 'h', 0x1E, 0x61, 1, 'x', 0, 2, 'y', 'z'}},
        {"", 0xFFFFFFFFu, {strLong.c_str(), nullptr, "e"}, Cat({{0, 0xFF, 0xFF}, longCut, {0, 1, 'e'}})},
        {strLong.c_str(), 1, {nullptr, nullptr, strLong.c_str()}, Cat({longCut, {0, 1, 0, 0}, longCut})},
    };
    std::vector<ByteVec> expected;
    for (const Case& c : cases)
    {
        EXPECT_TRUE(m_pShooter->RedirectToServer(c.szHost, c.dwPort, c.aszTexts[0], c.aszTexts[1], c.aszTexts[2]));
        expected.push_back(c.expected);
    }
    // A null host is refused although an empty one is accepted above. The exact comparison below
    // also shows that the refused call sends nothing.
    EXPECT_FALSE(m_pShooter->RedirectToServer(nullptr, 80, "a", "b", "c"));
    Settle();
    EXPECT_EQ(Received(1, 251), expected);
    EXPECT_TRUE(Received(0, 251).empty());
}

TEST_F(ShotLoopback, ExplosionsSoundsAndKickNoticesGoToThePlayerUnlessItIsMarked)
{
    // Coordinates go out as x, y, z here, the reverse of the projectile message. The responsible
    // player's key follows, then the 1 in one byte and the 7 in two.
    m_pViewer->SendExplosion(2, 1.0f, -2.0f, 0.5f, m_pShooter, 1, 7);
    // Without a responsible player the key field is FF FF FF FF, so it cannot be mistaken for key
    // 0.
    m_pViewer->SendExplosion(0, 0.0f, 0.0f, 0.0f, nullptr, 0, 0);
    m_pViewer->PlaySound(1130, 1.0f, 2.0f, 3.0f);
    m_pViewer->SendKickNotice(0);
    m_pViewer->SendKickNotice(1);
    // Marked for deletion: no more explosions or sounds.
    m_pBystander->Lock();
    // The lock taken just before keeps the player in memory: Delete only marks it, and the pointer
    // stays usable for the calls below until Unlock.
    Pool().Delete(2, DISCONNECT_KICKED);
    ASSERT_TRUE(m_pBystander->IsMarkedForDelete());
    m_pBystander->SendExplosion(2, 1.0f, 2.0f, 3.0f, nullptr, 0, 0);
    m_pBystander->PlaySound(1, 1.0f, 2.0f, 3.0f);
    Settle();
    // Released only after the last use of the pointer, as the marked player may go away from here
    // on.
    m_pBystander->Unlock();

    const std::vector<ByteVec> explosions = {
        Cat({{2, 0x3F, 0x80, 0, 0, 0xC0, 0x00, 0, 0, 0x3F, 0x00, 0, 0}, KeyBytes(m_pShooter->GetKey()), {1, 0, 7}}),
        Cat({{0}, ByteVec(12, 0), {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}}),
    };
    EXPECT_EQ(Received(0, 201), explosions);
    // The sound id takes two bytes, 1130 being 04 6A, followed by x, y and z.
    const ByteVec sound = {0x04, 0x6A, 0x3F, 0x80, 0, 0, 0x40, 0x00, 0, 0, 0x40, 0x40, 0, 0};
    EXPECT_EQ(Received(0, 202), std::vector<ByteVec>{sound});
    // The payload is the single byte passed in, and both notices arrive in the order sent.
    EXPECT_EQ(Received(0, 179), (std::vector<ByteVec>{{0}, {1}}));
    EXPECT_TRUE(Received(2, 201).empty());
    EXPECT_TRUE(Received(2, 202).empty());
}
} // namespace
