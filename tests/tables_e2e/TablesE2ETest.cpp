// The tables every client holds, from the real server process: a joining client receives each table
// in its message and place in the join, byte for byte; a joined client receives each later change
// and removal; the plugin functions give their codes; key-bind reports reach the plugin.
#include "harness/ServerProcess.h"
#include "netclient/JoinClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
typedef std::vector<u8> ByteVec;

ByteVec Bytes(std::initializer_list<int> values)
{
    ByteVec bytes;
    for (int nValue : values)
        bytes.push_back((u8)nValue);
    return bytes;
}

ByteVec Text(const std::string& str)
{
    return ByteVec(str.begin(), str.end());
}

ByteVec operator+(ByteVec a, const ByteVec& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// 221 with the keys first to first + count - 1 (each key is its first number alone).
ByteVec HiddenBatch(u8 byAction, u64 qwFirst, u8 byCount)
{
    ByteVec bytes = {byAction, byCount};
    for (u64 qwKey = qwFirst; qwKey < qwFirst + byCount; ++qwKey)
        for (int nShift = 56; nShift >= 0; nShift -= 8)
            bytes.push_back((u8)(qwKey >> nShift));
    return bytes;
}

/// 225 for a marker at (0, 0, 0).
ByteVec MarkerAtOrigin(u8 byIndex, u8 byScale, u32 dwColour, u8 bySprite)
{
    return Bytes({byIndex, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, byScale, (int)(dwColour >> 24), (int)(dwColour >> 16) & 0xFF,
                  (int)(dwColour >> 8) & 0xFF, (int)dwColour & 0xFF, bySprite});
}

ServerOptions TablesOptions(const std::string& strConfig)
{
    ServerOptions opts;
    opts.strServerCfg = "plugins tables\n";
    opts.copies.emplace_back("plugins/tables.so", DRUX_TABLES_PLUGIN);
    opts.files.emplace_back("tables.cfg", strConfig);
    return opts;
}

/// The table messages and the other players' join information a client received, in order, up to
/// (not including) its first connect notice 203.
std::vector<NetMessage> JoinTables(const CTestClient& client)
{
    static const std::set<i32> s_ids = {152, 221, 223, 224, 225, 226, 227};
    std::vector<NetMessage> out;
    for (const NetMessage& message : client.Messages())
    {
        if (message.nId == 203)
            break;
        if (s_ids.count(message.nId))
            out.push_back(message);
    }
    return out;
}

/// The table messages received from the index on, in order.
std::vector<NetMessage> TablesSince(const CTestClient& client, size_t nFrom)
{
    static const std::set<i32> s_ids = {221, 223, 225, 226, 227};
    std::vector<NetMessage> out;
    for (size_t i = nFrom; i < client.Messages().size(); ++i)
        if (s_ids.count(client.Messages()[i].nId))
            out.push_back(client.Messages()[i]);
    return out;
}

struct Expected
{
    i32 nId;
    ByteVec payload; // empty: any payload
};

void ExpectMessages(const std::vector<NetMessage>& got, const std::vector<Expected>& expected, const char* szWho)
{
    ASSERT_EQ(got.size(), expected.size()) << szWho;
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_EQ(got[i].nId, expected[i].nId) << szWho << " message " << i;
        if (!expected[i].payload.empty())
        {
            EXPECT_EQ(got[i].payload, expected[i].payload) << szWho << " message " << i << " id " << got[i].nId;
        }
    }
}

const char* const kJoinTables = "init hiderange 25\n"
                                "init marker 0 0 1 2 3 300 11223344 260\n"
                                "init marker 3 7 0 0 0 1 0 1\n"
                                "init marker 5 1 0 0 0 2 a0b0c0d0 9\n"
                                "init marker 6 10000 0 0 0 3 0 3\n"
                                "init marker 9 10001 0 0 0 4 0 4\n"
                                "init bind 3 1 141 42 0\n"
                                "init weapon 17 2 35.5\n"
                                "init weapon 0 3 100\n"
                                "init radio 15 1 Fifteen http://f\n"
                                "init radio 12 0 abcdefghijklmnopqrstuvwxyz0123 *300\n";
} // namespace

TEST(TablesE2E, JoiningClientsReceiveEveryTableInItsPlace)
{
    CServerProcess server;
    ASSERT_TRUE(server.StartAndWait(TablesOptions(kJoinTables)));
    EXPECT_TRUE(server.WaitForLine("[tables] radio 12 0 abcdefghijklmnopqrstuvwxyz0123 *300 -> 0 (0)", 3000));
    CTestClient first;
    ASSERT_TRUE(Join(first, server.Port(), "First"));
    ASSERT_TRUE(first.WaitFor(203, 3000));

    const ByteVec marker0 = Bytes({0, 0x40, 0x40, 0, 0, 0x40, 0, 0, 0, 0x3F, 0x80, 0, 0, 0x2C, 0x11, 0x22, 0x33, 0x44, 0x04});
    const ByteVec marker5 = MarkerAtOrigin(5, 2, 0xA0B0C0D0, 9);
    const ByteVec binds = Bytes({1, 3, 1, 0x41, 0x42, 0});
    const ByteVec radio12 = Bytes({12, 255}) + ByteVec(255, 'u') + Bytes({23}) + Text("abcdefghijklmnopqrstuvw") + Bytes({0});
    const ByteVec radio15 = Bytes({15, 8}) + Text("http://f") + Bytes({7}) + Text("Fifteen") + Bytes({0x80});
    // Weapon-data rules in (weapon, field) order: an integer field, then a float field's bits.
    const ByteVec weapons = Bytes({2, 0, 3, 0, 0, 0, 100, 17, 2, 0x42, 0x0E, 0, 0});
    // Hidden objects after the world blocks, then the other players, weapon data, markers, key binds,
    // radio streams.
    ExpectMessages(JoinTables(first),
                   {{221, HiddenBatch(0, 1, 10)}, {221, HiddenBatch(0, 11, 10)}, {221, HiddenBatch(0, 21, 5)},
                    {224, weapons}, {225, marker0}, {225, marker5}, {225, MarkerAtOrigin(6, 3, 0, 3)}, {223, binds},
                    {227, radio12}, {227, radio15}},
                   "first");
    // The world blocks, the tick last, come right before the tables.
    const std::vector<i32> ids = first.ReceivedIds();
    const auto itTick = std::find(ids.begin(), ids.end(), 173);
    ASSERT_NE(itTick, ids.end());
    ASSERT_NE(itTick + 1, ids.end());
    EXPECT_EQ(*(itTick + 1), 221);

    CTestClient second;
    ASSERT_TRUE(Join(second, server.Port(), "Second"));
    ASSERT_TRUE(second.WaitFor(203, 3000));
    // Markers of world 7 and of the first player's own world stay hidden; the second one's own shows.
    ExpectMessages(JoinTables(second),
                   {{221, HiddenBatch(0, 1, 10)}, {221, HiddenBatch(0, 11, 10)}, {221, HiddenBatch(0, 21, 5)},
                    {152, {}}, {224, weapons}, {225, marker0}, {225, marker5}, {225, MarkerAtOrigin(9, 4, 0, 4)}, {223, binds},
                    {227, radio12}, {227, radio15}},
                   "second");
    ASSERT_TRUE(first.WaitFor(152, 3000));
}

TEST(TablesE2E, EmptyTablesSendNothingAtTheJoin)
{
    CServerProcess server;
    ASSERT_TRUE(server.StartAndWait(TablesOptions("")));
    CTestClient client;
    ASSERT_TRUE(Join(client, server.Port(), "Tester"));
    ASSERT_TRUE(client.WaitFor(203, 3000));
    EXPECT_TRUE(client.ExpectSilence(300, 221));
    EXPECT_TRUE(JoinTables(client).empty());
    EXPECT_TRUE(TablesSince(client, 0).empty());
}

// Bind 40 is the test's command: pressing it makes the plugin change every table at once; bind 41 the
// second command, which shows a dozen hidden entries and removes every bind.
TEST(TablesE2E, JoinedClientReceivesEachChangeAndRemoval)
{
    CServerProcess server;
    ASSERT_TRUE(server.StartAndWait(TablesOptions("init bind 40 0 28 0 0\n"
                                                  "init bind 41 0 29 0 0\n"
                                                  "init marker 5 1 0 0 0 1 0 1\n"
                                                  "on 40 marker 5 0 0 0 0 2 ff 3\n"
                                                  "on 40 marker 7 7 0 0 0 1 0 1\n"
                                                  "on 40 delmarker 5\n"
                                                  "on 40 delmarker 7\n"
                                                  "on 40 radio 12 1 Twelve http://t\n"
                                                  "on 40 unradio 12\n"
                                                  "on 40 hide 1 2 3 4\n"
                                                  "on 40 hide 65537 2 3 4\n"
                                                  "on 40 show 1 2 3 4\n"
                                                  "on 40 bind 3 1 141 42 0\n"
                                                  "on 40 bind 3 1 141 42 0\n"
                                                  "on 40 unbind 3\n"
                                                  "on 41 hiderange 12\n"
                                                  "on 41 showall\n"
                                                  "on 41 unbindall\n")));
    CTestClient client;
    ASSERT_TRUE(Join(client, server.Port(), "Tester"));
    ASSERT_TRUE(client.WaitFor(203, 3000));
    size_t nMark = client.Messages().size();

    client.SendMessage(183, {40, 1});
    ASSERT_TRUE(server.WaitForLine("[tables] unbind 3 -> 0 (0)", 3000));
    ASSERT_TRUE(client.WaitFor(223, 3000)); // the frame's key-bind changes come last
    ExpectMessages(TablesSince(client, nMark),
                   {{226, Bytes({5})}, {225, MarkerAtOrigin(5, 2, 0xFF, 3)}, {226, Bytes({5})},
                    {227, Bytes({12, 8}) + Text("http://t") + Bytes({6}) + Text("Twelve") + Bytes({0x80})},
                    {227, Bytes({12, 0, 0, 0})}, {221, HiddenBatch(0, 0x0004000300020001ull, 1)},
                    {221, HiddenBatch(1, 0x0004000300020001ull, 1)}, {223, Bytes({1, 3, 0, 0, 0, 0})}},
                   "first command");
    // The plugin heard each marker and stream change as it happened: the replaced marker's removal first.
    const std::vector<std::string> notices = {"OnEntityPoolChange 7 5 0", // the initial marker
                                              "OnEntityPoolChange 7 5 1", "OnEntityPoolChange 7 5 0",
                                              "OnEntityPoolChange 7 7 0", "OnEntityPoolChange 7 5 1",
                                              "OnEntityPoolChange 7 7 1", "OnEntityPoolChange 4 12 0",
                                              "OnEntityPoolChange 4 12 1"};
    std::vector<std::string> lines;
    for (const std::string& strLine : server.Lines())
        if (strLine.find("OnEntityPoolChange") != std::string::npos)
            lines.push_back(strLine.substr(strLine.find("OnEntityPoolChange")));
    EXPECT_EQ(lines, notices);

    nMark = client.Messages().size();
    client.SendMessage(183, {41, 1});
    ASSERT_TRUE(client.WaitFor(223, 3000));
    std::vector<Expected> expected;
    for (u64 qwKey = 1; qwKey <= 12; ++qwKey)
        expected.push_back({221, HiddenBatch(0, qwKey, 1)});
    expected.push_back({221, HiddenBatch(1, 1, 10)});
    expected.push_back({221, HiddenBatch(1, 11, 2)});
    expected.push_back({223, Bytes({255})});
    ExpectMessages(TablesSince(client, nMark), expected, "second command");

    // Every bind is gone: pressing the command again raises nothing and sends nothing.
    client.SendMessage(183, {40, 1});
    EXPECT_TRUE(client.ExpectSilence(500, 223));
    EXPECT_EQ(server.CountLines("OnPlayerKeyBindDown 0 40"), 1);
}

/// Waits until at least nCount console lines hold the text; false when the time ran out.
bool WaitForLineCount(CServerProcess& server, const std::string& strText, int nCount, int nTimeoutMs)
{
    for (int nWaited = 0; server.CountLines(strText) < nCount; nWaited += 20)
    {
        if (nWaited >= nTimeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The plugin functions' codes as a plugin sees them: full tables, ids outside their range, duplicates.
// A client joining afterwards gets the full key-bind table and none of the markers of world 7.
TEST(TablesE2E, FullTablesBadIdsAndDuplicatesGiveTheirCodes)
{
    CServerProcess server;
    ASSERT_TRUE(server.StartAndWait(TablesOptions("init marker 100 0 0 0 0 1 0 1\n"
                                                  "init marker -2 0 0 0 0 1 0 1\n"
                                                  "init delmarker 3\n"
                                                  "init fillmarkers 7\n"
                                                  "init marker -1 7 0 0 0 1 0 1\n"
                                                  "init bind 50 1 41 0 0\n"
                                                  "init unbind 50\n"
                                                  "init unbind 7\n"
                                                  "init fillbinds\n"
                                                  "init radio 10 0 - -\n"
                                                  "init radio 11 0 - http://x\n"
                                                  "init radio 11 0 n -\n"
                                                  "init radio 31 0 n u\n"
                                                  "init radio 11 1 n u\n"
                                                  "init radio 11 1 n u\n"
                                                  "init unradio 11\n"
                                                  "init unradio 11\n"
                                                  "init hide 1 2 3 4\n"
                                                  "init hide 1 2 3 4\n")));
    const char* const lines[] = {
        "[tables] marker 100 0 0 0 0 1 0 1 -> -1 (6)", "[tables] marker -2 0 0 0 0 1 0 1 -> -1 (6)",
        "[tables] delmarker 3 -> 1 (1)",               "[tables] fillmarkers 7 -> 100 (6)",
        "[tables] marker -1 7 0 0 0 1 0 1 -> -1 (6)",  "[tables] bind 50 1 41 0 0 -> 4 (4)",
        "[tables] unbind 50 -> 1 (1)",                 "[tables] unbind 7 -> 0 (0)",
        "[tables] fillbinds -> 50 (0)",                "[tables] radio 10 0 - - -> 4 (4)",
        "[tables] radio 11 0 - http://x -> 5 (5)",     "[tables] radio 11 0 n - -> 5 (5)",
        "[tables] radio 31 0 n u -> 4 (4)",            "[tables] radio 11 1 n u -> 0 (0)",
        "[tables] unradio 11 -> 0 (0)",                "[tables] unradio 11 -> 1 (1)",
        "[tables] hide 1 2 3 4 -> 0 (0)",
    };
    for (const char* szLine : lines)
        EXPECT_TRUE(server.WaitForLine(szLine, 3000)) << szLine;
    EXPECT_EQ(server.CountLines("[tables] radio 11 1 n u -> 0 (0)"), 2);
    // The second hide is the last line the plugin writes at start; the console may still be on its way.
    EXPECT_TRUE(WaitForLineCount(server, "[tables] hide 1 2 3 4 -> 0 (0)", 2, 3000));
    EXPECT_EQ(server.CountLines("[tables] hide 1 2 3 4 -> 0 (0)"), 2);
    // A redefinition is announced again as a creation, with no removal before it.
    EXPECT_EQ(server.CountLines("OnEntityPoolChange 4 11 0"), 2);
    EXPECT_EQ(server.CountLines("OnEntityPoolChange 4 11 1"), 1);

    CTestClient client;
    ASSERT_TRUE(Join(client, server.Port(), "Tester"));
    ASSERT_TRUE(client.WaitFor(203, 3000));
    ByteVec allBinds = {50};
    for (int i = 0; i < 50; ++i)
        allBinds = allBinds + Bytes({i, 0, 1, 0, 0});
    ExpectMessages(JoinTables(client), {{221, HiddenBatch(0, 0x0004000300020001ull, 1)}, {223, allBinds}}, "joiner");
}

// A report on a registered bind reaches the plugin's key callback with the player and the bind: down
// always, up only for a bind registered with release. A report on any other bind, or one too short,
// raises nothing. After each report the client presses bind 20, the fence: the server reads one
// client's messages in turn, so once the fence is heard the report before it has been handled.
TEST(TablesE2E, KeyBindReportsReachThePlugin)
{
    CServerProcess server;
    ASSERT_TRUE(server.StartAndWait(TablesOptions("init bind 3 0 41 0 0\n"
                                                  "init bind 8 1 42 0 0\n"
                                                  "init bind 20 0 43 0 0\n")));
    CTestClient other;
    ASSERT_TRUE(Join(other, server.Port(), "Other"));
    CTestClient client;
    ASSERT_TRUE(Join(client, server.Port(), "Presser"));
    ASSERT_TRUE(client.WaitFor(203, 3000));

    struct Case
    {
        const char* szWhat;
        ByteVec report;
        const char* szLine; // null: nothing raised
    };
    const Case cases[] = {
        {"down", {3, 1}, "OnPlayerKeyBindDown 1 3"},
        {"up without release", {3, 0}, nullptr},
        {"down of a bind with release", {8, 1}, "OnPlayerKeyBindDown 1 8"},
        {"up with release", {8, 0}, "OnPlayerKeyBindUp 1 8"},
        {"any other state is up", {8, 7}, "OnPlayerKeyBindUp 1 8"},
        {"unregistered bind", {9, 1}, nullptr},
        {"past the table", {60, 1}, nullptr},
        {"too short", {3}, nullptr},
        {"empty", {}, nullptr},
    };
    const std::string strFence = "OnPlayerKeyBindDown 1 20";
    int nFences = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        const int nBefore = server.CountLines("OnPlayerKeyBind");
        const int nLineBefore = c.szLine ? server.CountLines(c.szLine) : 0;
        client.SendMessage(183, c.report);
        client.SendMessage(183, {20, 1});
        ASSERT_TRUE(WaitForLineCount(server, strFence, ++nFences, 5000));
        // The fence's own line, and the report's when it raised one.
        EXPECT_EQ(server.CountLines("OnPlayerKeyBind") - nBefore, c.szLine ? 2 : 1);
        if (c.szLine)
        {
            EXPECT_EQ(server.CountLines(c.szLine), nLineBefore + 1);
        }
    }
    EXPECT_EQ(server.CountLines("OnPlayerKeyBindDown 0 "), 0); // the other player reported nothing
    EXPECT_TRUE(client.IsConnected());
}
