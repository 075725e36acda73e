// The scoreboard (157 -> 197), the client events relayed to the players that stream the sender
// (168, 169, 172 -> 168, 169, 164) and the dropped weapon (176), against the real server.
#include "SyncE2e.h"

using namespace sync_e2e;

namespace
{
const std::string ADMIN_PASSWORD = "boardpass";
// 127.0.0.1 as the address word (first octet lowest), big-endian on the wire.
const ByteVec LOOPBACK_WORD = {0x01, 0x00, 0x00, 0x7F};

ByteVec LoginPayload(const std::string& strPassword)
{
    ByteVec payload = Counter((u32)strPassword.size());
    for (char ch : strPassword)
        payload.push_back((u8)ch);
    return payload;
}

/// One client's join: its slot and the key the server gave it.
struct EventClient
{
    SyncClient who;
    ByteVec key;
};

bool JoinWithKey(EventClient& client, u16 wPort, const std::string& strName)
{
    NetMessage accepted;
    client.who.strName = strName;
    if (!Join(client.who.client, wPort, strName, &accepted) || accepted.payload.size() < 4)
        return false;
    client.key.assign(accepted.payload.begin(), accepted.payload.begin() + 4);
    client.who.bySlot = accepted.payload[3];
    return true;
}

ByteVec Concat(std::initializer_list<ByteVec> parts)
{
    ByteVec out;
    for (const ByteVec& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

class EventsE2E : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Server.StartAndWait(Options())); }

    virtual ServerOptions Options() const
    {
        ServerOptions opts = SyncOptions();
        opts.strServerCfg += "adminpass " + ADMIN_PASSWORD + "\n";
        return opts;
    }

    void JoinAll()
    {
        ASSERT_TRUE(JoinWithKey(m_A, m_Server.Port(), "Alpha"));
        ASSERT_TRUE(JoinWithKey(m_B, m_Server.Port(), "Bravo"));
        ASSERT_TRUE(JoinWithKey(m_C, m_Server.Port(), "Charlie"));
    }

    /// A and B spawned at one place, so each streams the other; C joined but never spawned.
    void SpawnPair()
    {
        JoinAll();
        ASSERT_TRUE(Spawn(m_A.who));
        ASSERT_TRUE(Spawn(m_B.who));
        ASSERT_TRUE(m_A.who.client.WaitFor(156, STREAM_WAIT_MS));
        ASSERT_TRUE(m_B.who.client.WaitFor(156, STREAM_WAIT_MS));
        PumpAll(All(), 300);
        for (CTestClient* pClient : All())
            pClient->ClearMessages();
    }

    std::vector<CTestClient*> All() { return {&m_A.who.client, &m_B.who.client, &m_C.who.client}; }

    /// The scoreboard the client receives for its request.
    ByteVec RequestScoreboard(EventClient& client)
    {
        client.who.client.ClearMessages();
        client.who.client.SendMessage(157);
        NetMessage board;
        EXPECT_TRUE(client.who.client.WaitFor(197, MESSAGE_WAIT_MS, &board));
        return board.payload;
    }

    CServerProcess m_Server;
    EventClient m_A;
    EventClient m_B;
    EventClient m_C;
};

/// The scoreboard with every ping word zeroed (pings vary), after checking each is a plausible ping.
ByteVec WithoutPings(ByteVec board, bool bAdmin)
{
    size_t nEntry = bAdmin ? 13 : 9;
    for (size_t nAt = 2; nAt + nEntry <= board.size(); nAt += nEntry)
    {
        u32 dwPing = ((u32)board[nAt + 5] << 24) | ((u32)board[nAt + 6] << 16) | ((u32)board[nAt + 7] << 8) |
                     board[nAt + 8];
        EXPECT_LT(dwPing, 60000u) << "ping of slot " << (int)board[nAt];
        std::fill(board.begin() + (long)nAt + 5, board.begin() + (long)nAt + 9, 0);
    }
    return board;
}

ByteVec Entry(u8 bySlot, const ByteVec* pAddress)
{
    ByteVec entry = {bySlot, 0, 0, 0, 0, 0, 0, 0, 0}; // slot, score 0, ping (zeroed)
    if (pAddress)
        entry.insert(entry.end(), pAddress->begin(), pAddress->end());
    return entry;
}
} // namespace

// A plain player gets every present slot in order without addresses; an administrator gets the
// administrator byte and each slot's address word.
TEST_F(EventsE2E, ScoreboardListsEverySlotAndAddressesOnlyForAdministrators)
{
    JoinAll();
    const ByteVec* pNoAddress = nullptr;
    ByteVec plain = RequestScoreboard(m_B);
    EXPECT_EQ(WithoutPings(plain, false),
              Concat({{3, 0}, Entry(m_A.who.bySlot, pNoAddress), Entry(m_B.who.bySlot, pNoAddress),
                      Entry(m_C.who.bySlot, pNoAddress)}));

    m_A.who.client.SendMessage(158, LoginPayload(ADMIN_PASSWORD));
    ByteVec admin = RequestScoreboard(m_A);
    EXPECT_EQ(WithoutPings(admin, true),
              Concat({{3, 1}, Entry(m_A.who.bySlot, &LOOPBACK_WORD), Entry(m_B.who.bySlot, &LOOPBACK_WORD),
                      Entry(m_C.who.bySlot, &LOOPBACK_WORD)}));

    // A player that left is no longer listed.
    m_C.who.client.Disconnect();
    PumpAll({&m_A.who.client, &m_B.who.client}, 500);
    EXPECT_EQ(WithoutPings(RequestScoreboard(m_B), false),
              Concat({{2, 0}, Entry(m_A.who.bySlot, pNoAddress), Entry(m_B.who.bySlot, pNoAddress)}));
}

struct RelayCase
{
    i32 nClientId;
    ByteVec fields;
    i32 nRelayedId;
};

// Each event reaches the player streaming the sender with the sender's key in front, and neither
// the sender nor a player that does not stream it.
TEST_F(EventsE2E, EventsReachOnlyThePlayersStreamingTheSender)
{
    SpawnPair();
    const RelayCase cases[] = {
        {168, {0x12, 0xFE}, 168},
        {169, {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x80}, 169},
        {172, {0x07, 0x00, 0xFF}, 164},
    };
    for (const RelayCase& relay : cases)
    {
        SCOPED_TRACE(relay.nClientId);
        m_B.who.client.SendMessage(relay.nClientId, relay.fields);
        NetMessage received;
        ASSERT_TRUE(m_A.who.client.WaitFor(relay.nRelayedId, MESSAGE_WAIT_MS, &received));
        EXPECT_EQ(received.payload, Concat({m_B.key, relay.fields}));
    }
    PumpAll(All(), 500);
    for (CTestClient* pClient : {&m_B.who.client, &m_C.who.client})
        for (const NetMessage& message : pClient->Messages())
            EXPECT_TRUE(message.nId != 164 && message.nId != 168 && message.nId != 169) << message.nId;
}

// An event one byte short is dropped whole.
TEST_F(EventsE2E, ShortEventsAreDropped)
{
    SpawnPair();
    const RelayCase cases[] = {
        {168, {0x12}, 168},
        {169, {0xDE, 0xAD, 0xBE, 0xEF, 0x01}, 169},
        {172, {0x07, 0x00}, 164},
        {168, {}, 168},
    };
    for (const RelayCase& relay : cases)
        m_B.who.client.SendMessage(relay.nClientId, relay.fields);
    PumpAll(All(), 1000);
    for (const NetMessage& message : m_A.who.client.Messages())
        EXPECT_TRUE(message.nId != 164 && message.nId != 168 && message.nId != 169) << message.nId;
    // The connection is still served.
    m_B.who.client.SendMessage(168, {1, 2});
    EXPECT_TRUE(m_A.who.client.WaitFor(168, MESSAGE_WAIT_MS));
}

// The client already dropped the weapon, so the server answers nothing, for held and odd weapons.
TEST_F(EventsE2E, DroppedWeaponSendsNoMessage)
{
    SpawnPair();
    for (u8 byWeapon : {0, 24, 46, 99, 255})
        m_B.who.client.SendMessage(176, {byWeapon});
    m_B.who.client.SendMessage(176, {});
    EXPECT_TRUE(m_B.who.client.ExpectSilence(1000, 193));
    EXPECT_TRUE(m_A.who.client.ExpectSilence(200, 193));
    EXPECT_FALSE(RequestScoreboard(m_B).empty());
}

namespace
{
constexpr u8 HELD_WEAPON = 24;

/// Every player spawns where the sync helpers expect, holding one weapon with rounds.
class ArmedEventsE2E : public EventsE2E
{
protected:
    ServerOptions Options() const override
    {
        ServerOptions opts = SyncOptions();
        opts.strServerCfg = "plugins sync spawn\n";
        opts.copies.emplace_back("plugins/spawn.so", DRUX_SPAWN_PLUGIN);
        opts.files.emplace_back("spawn.cfg", "class 0 FFFFFFFF 0 -657.786 762.576 11.601 90 24 100 0 0 0 0\n");
        return opts;
    }

    void SyncHolding(u8 byWeapon)
    {
        OnFootSyncData onFoot = AtRest();
        onFoot.byWeapon = byWeapon;
        onFoot.wAmmo = 100;
        SendOnFoot(m_B.who.client, onFoot);
    }
};
} // namespace

// Once dropped, the weapon is gone on the server: reporting it again counts as acquiring it.
TEST_F(ArmedEventsE2E, DroppedWeaponIsTakenAway)
{
    SpawnPair();
    const std::string kAcquired = "acquired weapon " + std::to_string(HELD_WEAPON);
    SyncHolding(HELD_WEAPON);
    PumpAll(All(), 1000);
    ASSERT_EQ(m_Server.CountLines(kAcquired), 0);

    m_B.who.client.SendMessage(176, {HELD_WEAPON});
    SyncHolding(HELD_WEAPON);
    EXPECT_TRUE(m_B.who.client.ExpectSilence(500, 193));
    EXPECT_TRUE(m_Server.WaitForLine(kAcquired, MESSAGE_WAIT_MS));
}
