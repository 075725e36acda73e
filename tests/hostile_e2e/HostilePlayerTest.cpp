// The player messages cut short, grown long, random, with lengths past their bytes and over their
// caps, and private messages to slots beyond the pool, from a joined player and from a connection
// that has not joined: a watching player receives exactly what the handlers make of each payload and
// nothing else, the plugins hear exactly that, the server stays up and a fresh client still joins.
#include "HostileE2e.h"
#include "HostilePlayerCases.h"

#include "../chat_e2e/ChatE2E.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <thread>

namespace
{
constexpr long PLAYER_GROWTH_KIB = 40 * 1024;
constexpr int TAIL_MS = 300;
const std::string ADMIN_PASSWORD = "hostile-admin-pass";

/// Messages the server sends on its own while two players stand still (connection events, sync,
/// the world time every 10 s, the server tick every 5 s, far players); nothing a case could cause.
bool IsBackground(i32 nId)
{
    return nId == 145 || nId == 146 || (nId >= 147 && nId <= 151) || nId == 171 || nId == 173 || nId == 198;
}

ServerOptions HostileChatOptions()
{
    ServerOptions opts;
    opts.strServerCfg = "plugins chat\nadminpass " + ADMIN_PASSWORD + "\n";
    opts.copies.emplace_back("plugins/chat.so", DRUX_CHAT_PLUGIN);
    return opts;
}

/// A joined client and its key.
struct HostilePlayer
{
    CTestClient client;
    u32 dwKey = 0;
};

bool JoinPlayer(HostilePlayer& player, u16 wPort, const std::string& strName)
{
    NetMessage accepted;
    if (!Join(player.client, wPort, strName, &accepted) || accepted.payload.size() < 4)
        return false;
    const ByteVec& p = accepted.payload;
    player.dwKey = (u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | p[3];
    // The rest of the join goes unordered and may still be on its way: the cases count from a mark
    // taken after it, so wait for the player's own arrival notice and what trails it.
    const std::string strNotice = "*> " + strName + " connected. <*";
    const bool bNoticed = PollUntil(kWaitMs, [&] {
        for (const NetMessage& message : player.client.Messages())
            if (message.nId == 203 && std::string(message.payload.begin(), message.payload.end()).find(strNotice) != std::string::npos)
                return true;
        return false;
    }, &player.client);
    PumpAll({&player.client}, TAIL_MS);
    return bNoticed;
}

void SendSpawn(CTestClient& client)
{
    client.SendMessage(164, {0});
    client.SendMessage(165);
    client.SendMessage(166);
}

/// What arrived from index nFrom on that a case could have caused, sorted; a scoreboard's pings vary,
/// so its payload is left out.
std::vector<ExpectedMessage> Caused(const CTestClient& client, size_t nFrom)
{
    std::vector<ExpectedMessage> out;
    const std::vector<NetMessage>& messages = client.Messages();
    for (size_t i = nFrom; i < messages.size(); ++i)
    {
        if (IsBackground(messages[i].nId))
            continue;
        out.push_back({messages[i].nId, messages[i].nId == 197 ? ByteVec{} : messages[i].payload});
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool Contains(std::vector<ExpectedMessage> have, std::vector<ExpectedMessage> want)
{
    std::sort(want.begin(), want.end());
    return std::includes(have.begin(), have.end(), want.begin(), want.end());
}

std::string Describe(const std::vector<ExpectedMessage>& messages)
{
    std::string str;
    for (const ExpectedMessage& m : messages)
        str += std::to_string(m.nId) + "(" + std::to_string(m.payload.size()) + " bytes) ";
    return str.empty() ? "nothing" : str;
}

void Append(std::vector<ExpectedMessage>& to, const std::vector<ExpectedMessage>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

class HostilePlayerTest : public ::testing::TestWithParam<i32>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartHostileServer(m_Server, HostileChatOptions()));
        m_nStartKib = m_Server.ResidentKib();
        ASSERT_TRUE(JoinPlayer(m_Watcher, m_Server.Port(), "Watcher"));
        ASSERT_TRUE(JoinPlayer(m_Attacker, m_Server.Port(), "Attacker"));
        m_Pair.dwAttackerKey = m_Attacker.dwKey;
        m_Pair.dwWatcherKey = m_Watcher.dwKey;
        m_Pair.strAttackerName = "Attacker";
        // Both spawn at the one spawn place, so each streams the other and gets its relayed events.
        SendSpawn(m_Watcher.client);
        SendSpawn(m_Attacker.client);
        ASSERT_TRUE(m_Watcher.client.WaitFor(156, kWaitMs));
        ASSERT_TRUE(m_Attacker.client.WaitFor(156, kWaitMs));
        PumpAll({&m_Watcher.client, &m_Attacker.client}, TAIL_MS);
    }

    std::map<std::string, int> FamilyCounts() const
    {
        std::map<std::string, int> counts;
        for (size_t i = 0; i < HOSTILE_LINE_FAMILY_COUNT; ++i)
            counts[HOSTILE_LINE_FAMILIES[i]] = m_Server.CountLines(HOSTILE_LINE_FAMILIES[i]);
        return counts;
    }

    /// Sends the payload, then a chat line as a marker: the sender's messages are handled in order,
    /// so once the marker is through, so is the case. Then compares what each player received and
    /// what the console gained with the model.
    void RunCase(i32 nId, const HostilePayload& hostile)
    {
        SCOPED_TRACE(std::to_string(nId) + ": " + hostile.strName + " (" + std::to_string(hostile.payload.size()) +
                     " bytes)");
        Reaction expected = ExpectedReaction(nId, hostile.payload, m_Pair);
        const ByteVec marker = SizedText("mark-" + std::to_string(++m_nMarks));
        PlayerPair markPair = m_Pair;
        Reaction markReaction = ExpectedReaction(161, marker, markPair);
        Append(expected.toAttacker, markReaction.toAttacker);
        Append(expected.toWatcher, markReaction.toWatcher);
        expected.lines.insert(expected.lines.end(), markReaction.lines.begin(), markReaction.lines.end());

        std::map<std::string, int> linesBefore;
        for (const std::string& strLine : expected.lines)
            linesBefore[strLine] = m_Server.CountLines(strLine);
        const std::map<std::string, int> familiesBefore = FamilyCounts();
        const size_t nAttackerFrom = m_Attacker.client.Messages().size();
        const size_t nWatcherFrom = m_Watcher.client.Messages().size();

        m_Attacker.client.SendMessage(nId, hostile.payload);
        m_Attacker.client.SendMessage(161, marker);
        const std::string& strMarkLine = markReaction.lines.back();
        const bool bThrough = PollUntil(kWaitMs, [&] {
            m_Attacker.client.Pump();
            m_Watcher.client.Pump();
            return m_Server.CountLines(strMarkLine) > linesBefore[strMarkLine] &&
                   Contains(Caused(m_Attacker.client, nAttackerFrom), expected.toAttacker) &&
                   Contains(Caused(m_Watcher.client, nWatcherFrom), expected.toWatcher);
        });
        std::sort(expected.toAttacker.begin(), expected.toAttacker.end());
        std::sort(expected.toWatcher.begin(), expected.toWatcher.end());
        const std::vector<ExpectedMessage> toAttacker = Caused(m_Attacker.client, nAttackerFrom);
        const std::vector<ExpectedMessage> toWatcher = Caused(m_Watcher.client, nWatcherFrom);
        EXPECT_TRUE(bThrough) << "attacker got " << Describe(toAttacker) << "; watcher got " << Describe(toWatcher);
        EXPECT_EQ(toAttacker, expected.toAttacker) << Describe(toAttacker) << "instead of " << Describe(expected.toAttacker);
        EXPECT_EQ(toWatcher, expected.toWatcher) << Describe(toWatcher) << "instead of " << Describe(expected.toWatcher);
        CheckLines(expected.lines, linesBefore, familiesBefore);
    }

    /// Every expected line came once more (as often as it is part of the expected ones), and every
    /// family grew by exactly the expected lines it holds.
    void CheckLines(const std::vector<std::string>& expected, const std::map<std::string, int>& linesBefore,
                    const std::map<std::string, int>& familiesBefore) const
    {
        auto partOf = [&](const std::string& strPart) {
            return (int)std::count_if(expected.begin(), expected.end(),
                                      [&](const std::string& strLine) { return strLine.find(strPart) != std::string::npos; });
        };
        for (const auto& entry : linesBefore)
            EXPECT_EQ(m_Server.CountLines(entry.first) - entry.second, partOf(entry.first)) << entry.first;
        for (const auto& entry : familiesBefore)
            EXPECT_EQ(m_Server.CountLines(entry.first) - entry.second, partOf(entry.first)) << "lines with " << entry.first;
    }

    void ExpectHealthy()
    {
        const size_t nAttackerFrom = m_Attacker.client.Messages().size();
        const size_t nWatcherFrom = m_Watcher.client.Messages().size();
        PumpAll({&m_Watcher.client, &m_Attacker.client}, TAIL_MS);
        EXPECT_EQ(Describe(Caused(m_Attacker.client, nAttackerFrom)), "nothing") << "late to the attacker";
        EXPECT_EQ(Describe(Caused(m_Watcher.client, nWatcherFrom)), "nothing") << "late to the watcher";
        EXPECT_TRUE(m_Attacker.client.IsConnected()); // nothing it sent breaks a rule
        EXPECT_TRUE(m_Watcher.client.IsConnected());
        EXPECT_EQ(CheckServerHealth(m_Server, m_nStartKib, PLAYER_GROWTH_KIB), "");
        ASSERT_TRUE(m_Server.Stop());
        EXPECT_EQ(m_Server.ExitStatus(), 0);
    }

    CServerProcess m_Server;
    long m_nStartKib = 0;
    HostilePlayer m_Watcher;
    HostilePlayer m_Attacker;
    PlayerPair m_Pair;
    int m_nMarks = 0;
};

TEST_P(HostilePlayerTest, JoinedSenderGetsExactlyWhatTheHandlerMakesOfIt)
{
    const i32 nId = GetParam();
    for (const HostilePayload& hostile : HostilePayloads(nId, m_Pair))
    {
        RunCase(nId, hostile);
        if (HasFatalFailure())
            return;
    }
    ExpectHealthy();
}

INSTANTIATE_TEST_SUITE_P(Messages, HostilePlayerTest,
                         ::testing::ValuesIn(HOSTILE_PLAYER_IDS, HOSTILE_PLAYER_IDS + HOSTILE_PLAYER_ID_COUNT),
                         [](const ::testing::TestParamInfo<i32>& info) { return "Id" + std::to_string(info.param); });
} // namespace

namespace
{
/// What the watcher saw about the slot's chat: the 205s that carry the key.
int ChatFrom(const CTestClient& client, u32 dwKey)
{
    int nCount = 0;
    const ByteVec key = U32Bytes(dwKey);
    for (const NetMessage& message : client.Messages())
        nCount += message.nId == 205 && message.payload.size() >= 4 && std::equal(key.begin(), key.end(), message.payload.begin());
    return nCount;
}

const char* const GUARD_LINE = "Kicking player";
// Every payload of an id goes out before the kick is awaited, the largest 60000 bytes: on a loaded
// machine they take a while to arrive.
constexpr int GUARD_WAIT_MS = 20000;

// A connection that has not joined gets every payload of every message; the guard kicks it at the
// first, the rest come after the kick. Only the value report has no guard, and without a player it
// is dropped.
TEST(HostilePlayerGuard, BeforeTheJoinNothingIsHeardOrRelayed)
{
    CServerProcess server;
    ASSERT_TRUE(StartHostileServer(server, HostileChatOptions()));
    const long nStartKib = server.ResidentKib();
    HostilePlayer watcher;
    ASSERT_TRUE(JoinPlayer(watcher, server.Port(), "Watcher"));
    PlayerPair pair;
    pair.dwWatcherKey = watcher.dwKey;
    pair.dwAttackerKey = 1;
    // The value report first: the guard's lines about the others' messages after their kicks keep
    // coming for a while.
    std::vector<i32> ids = {185};
    for (size_t i = 0; i < HOSTILE_PLAYER_ID_COUNT; ++i)
        if (HOSTILE_PLAYER_IDS[i] != 185)
            ids.push_back(HOSTILE_PLAYER_IDS[i]);
    ids.push_back(HOSTILE_QUIT_ID);
    std::map<std::string, int> familiesBefore;
    for (size_t i = 0; i < HOSTILE_LINE_FAMILY_COUNT; ++i)
        familiesBefore[HOSTILE_LINE_FAMILIES[i]] = server.CountLines(HOSTILE_LINE_FAMILIES[i]);
    const size_t nWatcherFrom = watcher.client.Messages().size();
    for (i32 nId : ids)
    {
        SCOPED_TRACE(nId);
        CTestClient intruder;
        ASSERT_TRUE(intruder.Connect(server.Port()));
        std::vector<HostilePayload> payloads = HostilePayloads(nId, pair);
        if (nId == HOSTILE_QUIT_ID)
            payloads = {{"reason", {1}}, {"grown long", ByteVec(3000, 3)}};
        // Counted before anything is sent: the kick may be logged before the sends return.
        const int nKicksBefore = server.CountLines(GUARD_LINE);
        for (const HostilePayload& hostile : payloads)
            intruder.SendMessage(nId, hostile.payload);
        if (nId == 185)
        {
            PumpAll({&intruder, &watcher.client}, TAIL_MS);
            EXPECT_EQ(server.CountLines(GUARD_LINE), 0);
            EXPECT_TRUE(intruder.IsConnected());
            intruder.Disconnect();
            continue;
        }
        EXPECT_TRUE(PollUntil(GUARD_WAIT_MS, [&] {
            intruder.Pump();
            watcher.client.Pump();
            return server.CountLines(GUARD_LINE) > nKicksBefore;
        }));
    }
    PumpAll({&watcher.client}, TAIL_MS);
    EXPECT_EQ(Describe(Caused(watcher.client, nWatcherFrom)), "nothing");
    for (const auto& entry : familiesBefore)
    {
        if (entry.first != GUARD_LINE)
        {
            EXPECT_EQ(server.CountLines(entry.first), entry.second) << "lines with " << entry.first;
        }
    }
    EXPECT_TRUE(watcher.client.IsConnected());
    EXPECT_EQ(CheckServerHealth(server, nStartKib, PLAYER_GROWTH_KIB), "");
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}

// Each quitter sends its quit and a chat line behind it: any byte ends its own connection, with the
// byte as the reason, and the chat line after it reaches nobody; an empty quit is dropped.
TEST(HostilePlayerQuit, AnyReasonByteEndsOnlyTheSendersConnection)
{
    std::vector<HostilePayload> quits = {
        {"empty", {}}, {"reason 1", {1}}, {"reason 3, grown long", ByteVec(3000, 3)}, {"reason 255", {255}}};
    std::mt19937 random(20261219u);
    for (int i = 0; i < 4; ++i)
    {
        ByteVec payload(1 + random() % 200);
        for (u8& by : payload)
            by = (u8)random();
        quits.push_back({"random " + std::to_string(i), payload});
    }
    CServerProcess server;
    ASSERT_TRUE(StartHostileServer(server, HostileChatOptions()));
    const long nStartKib = server.ResidentKib();
    HostilePlayer watcher;
    ASSERT_TRUE(JoinPlayer(watcher, server.Port(), "Watcher"));
    int nQuitter = 0;
    for (const HostilePayload& quit : quits)
    {
        SCOPED_TRACE(quit.strName);
        HostilePlayer quitter;
        const std::string strName = "Quitter" + std::to_string(++nQuitter);
        ASSERT_TRUE(JoinPlayer(quitter, server.Port(), strName));
        const int nSlot = (int)(quitter.dwKey & 0xFF);
        const std::string strHeard = "[chat] OnPlayerMessage " + std::to_string(nSlot) + " 14 after the quit";
        const int nHeard = server.CountLines(strHeard);
        quitter.client.SendMessage(HOSTILE_QUIT_ID, quit.payload);
        quitter.client.SendMessage(161, SizedText("after the quit"));
        if (quit.payload.empty())
        {
            EXPECT_TRUE(PollUntil(kWaitMs, [&] {
                quitter.client.Pump();
                watcher.client.Pump();
                return ChatFrom(watcher.client, quitter.dwKey) == 1;
            }));
            EXPECT_TRUE(quitter.client.IsConnected());
            EXPECT_EQ(server.CountLines("'" + strName + "' at ID"), 0);
            quitter.client.Disconnect();
            continue;
        }
        EXPECT_TRUE(server.WaitForLine("Disconnecting player '" + strName + "' at ID " + std::to_string(nSlot) +
                                           ", sent quit packet with reason " + std::to_string(quit.payload[0]) + ".",
                                       kWaitMs));
        EXPECT_TRUE(quitter.client.WaitFor(145, kWaitMs));
        PumpAll({&watcher.client}, TAIL_MS);
        EXPECT_EQ(ChatFrom(watcher.client, quitter.dwKey), 0);
        EXPECT_EQ(server.CountLines(strHeard), nHeard);
    }
    EXPECT_TRUE(watcher.client.IsConnected());
    EXPECT_EQ(CheckServerHealth(server, nStartKib, PLAYER_GROWTH_KIB), "");
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}

// An administrator's kicks and bans of empty slots, of slots beyond the pool, cut short or grown
// long: nobody is kicked or banned, and a fresh client from the same address still joins.
TEST(HostilePlayerAdmin, KicksAndBansOfNoPlayerTouchNobody)
{
    CServerProcess server;
    ASSERT_TRUE(StartHostileServer(server, HostileChatOptions()));
    const long nStartKib = server.ResidentKib();
    HostilePlayer watcher;
    HostilePlayer admin;
    ASSERT_TRUE(JoinPlayer(watcher, server.Port(), "Watcher"));
    ASSERT_TRUE(JoinPlayer(admin, server.Port(), "Admin"));
    const u8 byWatcher = (u8)(watcher.dwKey & 0xFF);
    const u8 byAdmin = (u8)(admin.dwKey & 0xFF);
    admin.client.SendMessage(158, U32Bytes((u32)ADMIN_PASSWORD.size()) + TextBytes(ADMIN_PASSWORD));
    ASSERT_TRUE(PollUntil(kWaitMs, [&] {
        for (const NetMessage& message : admin.client.Messages())
            if (message.nId == 203 && message.payload.size() > 8 &&
                std::string(message.payload.begin() + 8, message.payload.end()) == "*> Logged in as an admin. <*")
                return true;
        return false;
    }, &admin.client));

    std::vector<ByteVec> targets = {{}, {50}, {99}, {100}, {101}, {127}, {128}, {200}, {254}, {255}};
    targets.push_back(ByteVec(3000, 0xFF));
    std::mt19937 random(20261219u);
    while (targets.size() < 24)
    {
        ByteVec payload(1 + random() % 8);
        for (u8& by : payload)
            by = (u8)random();
        if (payload[0] != byWatcher && payload[0] != byAdmin)
            targets.push_back(payload);
    }
    PumpAll({&watcher.client, &admin.client}, TAIL_MS); // the watcher hears of the administrator's join
    const size_t nWatcherFrom = watcher.client.Messages().size();
    for (i32 nId : {159, 160})
        for (const ByteVec& target : targets)
        {
            SCOPED_TRACE(std::to_string(nId) + " with " + std::to_string(target.size()) + " bytes");
            const int nBoards = admin.client.Count(197);
            admin.client.SendMessage(nId, target);
            admin.client.SendMessage(157); // handled after the request
            ASSERT_TRUE(PollUntil(kWaitMs, [&] {
                admin.client.Pump();
                watcher.client.Pump();
                return admin.client.Count(197) > nBoards;
            }));
        }
    PumpAll({&watcher.client, &admin.client}, TAIL_MS);
    EXPECT_EQ(Describe(Caused(watcher.client, nWatcherFrom)), "nothing");
    EXPECT_EQ(admin.client.Count(179), 0);
    EXPECT_TRUE(watcher.client.IsConnected());
    EXPECT_TRUE(admin.client.IsConnected());
    EXPECT_EQ(server.CountLines("Admin '"), 0);
    // A ban of the loopback address would keep the fresh client out.
    EXPECT_EQ(CheckServerHealth(server, nStartKib, PLAYER_GROWTH_KIB), "");
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}

// A message over the largest the server takes (64 KiB) is refused by the library. Its datagram is
// acknowledged already, so it is never sent again and nothing after it on its ordered channel could
// ever be handled: the refusal ends the connection, as a lost one, and the server holds nothing of
// what the client sends after it (40 MB here). The other player goes on as before.
TEST(HostilePlayerOversized, AMessageOverTheBoundEndsItsConnection)
{
    constexpr int FOLLOWING = 40000;
    constexpr long HELD_BOUND_KIB = 16 * 1024;
    CServerProcess server;
    ASSERT_TRUE(StartHostileServer(server, HostileChatOptions()));
    const long nStartKib = server.ResidentKib();
    HostilePlayer watcher;
    ASSERT_TRUE(JoinPlayer(watcher, server.Port(), "Watcher"));
    HostilePlayer attacker;
    ASSERT_TRUE(JoinPlayer(attacker, server.Port(), "Attacker"));
    const std::string strAttackerSlot = std::to_string(attacker.dwKey & 0xFF);
    PumpAll({&watcher.client, &attacker.client}, TAIL_MS);
    const int nLeftBefore = watcher.client.Count(153);

    attacker.client.SendMessage(169, ByteVec(70000, 0xAA));
    for (int i = 0; i < FOLLOWING && attacker.client.IsConnected(); ++i)
    {
        attacker.client.SendMessage(161, SizedText(PatternText(1000)));
        if (i % 50 == 49)
        {
            attacker.client.Pump(); // paced so the server's socket buffer keeps up
            watcher.client.Pump();
        }
    }
    EXPECT_TRUE(server.WaitForLine("Player 'Attacker' ID " + strAttackerSlot + " disconnected (timeout).", kWaitMs));
    PumpAll({&watcher.client, &attacker.client}, 2000);
    EXPECT_LT(server.ResidentKib() - nStartKib, HELD_BOUND_KIB);
    EXPECT_EQ(server.CountLines("[chat] OnPlayerMessage " + strAttackerSlot + " "), 0);

    EXPECT_TRUE(watcher.client.IsConnected());
    EXPECT_EQ(watcher.client.Count(153), nLeftBefore + 1);
    const std::string strWatcherSlot = std::to_string(watcher.dwKey & 0xFF);
    watcher.client.SendMessage(161, SizedText("still here"));
    EXPECT_TRUE(server.WaitForLine("[chat] OnPlayerMessage " + strWatcherSlot + " 10 still here", kWaitMs));
    EXPECT_EQ(CheckServerHealth(server, nStartKib, PLAYER_GROWTH_KIB), "");
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}
} // namespace
