// The join road end to end: acceptance, what the others learn, and every refusal.
#include "JoinE2e.h"
#include "rawudp/QueryBrowser.h"

#include <gtest/gtest.h>

#include "MessageIdentifiers.h"

namespace
{
TEST(JoinE2E, RequestPacksAsTheClientPacksIt)
{
    std::vector<u8> expected = {0x44, 0x52, 0x55, 0x58, 0x00, 0x01, 0x05, 0xB8, 0x06, 0x54, 0x65, 0x73, 0x74,
                                0x65, 0x72, 0x00, 0x81, 0xB0, 0xB1, 0x31, 0xC0, 0xD9, 0x19, 0x59, 0x80};
    EXPECT_EQ(BuildJoinRequest(JoinFields{}), expected);
}

TEST(JoinE2E, TesterJoinsAndTheOthersLearnOfIt)
{
    CServerProcess server;
    ASSERT_TRUE(StartServer(server));
    CTestClient tester;
    NetMessage accepted;
    ASSERT_TRUE(Join(tester, server.Port(), "Tester", &accepted));

    // Key 256, bounds 1550/-2350/1950/-1950, the server name, the player name, no content.
    std::vector<u8> expected = {0x00, 0x00, 0x01, 0x00, 0x44, 0xC1, 0xC0, 0x00, 0xC5, 0x12, 0xE0, 0x00, 0x44, 0xF3,
                                0xC0, 0x00, 0xC4, 0xF3, 0xC0, 0x00, 0x0B};
    for (char c : std::string("DRUX Server"))
        expected.push_back((u8)c);
    expected.push_back(0x06);
    for (char c : std::string("Tester"))
        expected.push_back((u8)c);
    expected.push_back(0x00);
    EXPECT_EQ(accepted.payload, expected);
    for (const NetMessage& message : tester.Messages())
    {
        if (IsServerMessage(message.nId) &&
            GetSendMode((ServerMsg)message.nId).eReliability == RELIABLE_ORDERED)
        {
            EXPECT_EQ(message.nId, 175) << "the first reliable ordered message";
            break;
        }
    }
    EXPECT_TRUE(server.WaitForLine("Player 'Tester' ID 0 connected.", 2000));

    CTestClient second;
    ASSERT_TRUE(Join(second, server.Port(), "Second"));
    NetMessage joined;
    ASSERT_TRUE(second.WaitFor(152, 2000, &joined));
    // Key, colour never set, all option bits, the name.
    EXPECT_EQ(joined.payload, Bytes(std::string("\x00\x00\x01\x00\xFF\xFF\xFF\xFF\x10\x63\x06Tester", 17)));
    NetMessage aboutSecond;
    ASSERT_TRUE(tester.WaitFor(152, 2000, &aboutSecond));
    EXPECT_EQ(ReadU32At(aboutSecond.payload, 0), 257u);
    EXPECT_TRUE(WaitForNotice(tester, "*> Second connected. <*", 2000));
}

struct RefusalCase
{
    const char* szWhat;
    JoinFields fields;
    u8 byReason;
    const char* szLine; // after "Kicking connecting player at ID n, "
};

JoinFields With(void (*fnEdit)(JoinFields&))
{
    JoinFields fields;
    fnEdit(fields);
    return fields;
}

TEST(JoinE2E, RefusalsAnswerWithTheReasonThenTheNotice)
{
    const RefusalCase cases[] = {
        {"newer", With([](JoinFields& f) { f.dwVersion = 67010; }), 3,
         "version is 67010 (current 67000), using newer version."},
        {"older with a wrong code", With([](JoinFields& f) { f.dwVersion = 66999; f.dwCode = 1; }), 2,
         "version is 66999 (current 67000), using older version."},
        {"wrong code", With([](JoinFields& f) { f.dwCode = 0x12345678; }), 1, "wrong magic code."},
        {"24 bytes", With([](JoinFields& f) { f.strName = std::string(24, 'A'); }), 4, "nickname too long."},
        {"1 character", With([](JoinFields& f) { f.strName = "A"; }), 4, "invalid nickname."},
        {"no unique ids", With([](JoinFields& f) { f.bHasUniqueId = false; }), 8, "no unique id (v1)."},
        {"empty first id", With([](JoinFields& f) { f.strUniqueId.clear(); f.strName = "Empty1"; }), 8,
         "no unique id (v1)."},
        {"first id only", With([](JoinFields& f) { f.bHasUniqueId2 = false; }), 8, "no unique id (v2)."},
    };
    CServerProcess server;
    ASSERT_TRUE(StartServer(server));
    for (const RefusalCase& refusal : cases)
    {
        SCOPED_TRACE(refusal.szWhat);
        size_t nLinesBefore = server.Lines().size();
        CTestClient client;
        ASSERT_TRUE(ConnectAndRequest(client, server.Port(), refusal.fields));
        NetMessage rejected;
        ASSERT_TRUE(client.WaitFor(176, 3000, &rejected));
        EXPECT_EQ(rejected.payload, std::vector<u8>{refusal.byReason});
        NetMessage closed;
        ASSERT_TRUE(client.WaitFor(145, 3000, &closed));
        EXPECT_EQ(closed.nLibraryId, ID_DISCONNECTION_NOTIFICATION);
        ASSERT_TRUE(server.WaitForLine(refusal.szLine, 2000));
        std::vector<std::string> lines = server.Lines();
        bool bFound = false;
        for (size_t i = nLinesBefore; i < lines.size(); ++i)
            bFound |= lines[i].rfind("Kicking connecting player at ID ", 0) == 0 &&
                      lines[i].find(std::string(", ") + refusal.szLine) != std::string::npos;
        EXPECT_TRUE(bFound);
    }

    CTestClient last;
    JoinFields fields;
    fields.dwVersion = 67009;
    fields.strName = std::string(23, 'Z');
    ASSERT_TRUE(ConnectAndRequest(last, server.Port(), fields));
    EXPECT_TRUE(last.WaitFor(175, 3000));
}

TEST(JoinE2E, BlankBecomesUnderscoreAndNamesClashIgnoringCase)
{
    CServerProcess server;
    ASSERT_TRUE(StartServer(server));
    CTestClient joe;
    NetMessage accepted;
    ASSERT_TRUE(Join(joe, server.Port(), "Big Joe", &accepted));
    ASSERT_GE(accepted.payload.size(), 41u);
    EXPECT_EQ(std::vector<u8>(accepted.payload.begin() + 32, accepted.payload.begin() + 40),
              Bytes(std::string("\x07" "Big_Joe")));
    EXPECT_TRUE(server.WaitForLine("Player 'Big_Joe' ID 0 connected.", 2000));

    CTestClient other;
    JoinFields fields;
    fields.strName = "big_joe";
    ASSERT_TRUE(ConnectAndRequest(other, server.Port(), fields));
    NetMessage rejected;
    ASSERT_TRUE(other.WaitFor(176, 3000, &rejected));
    EXPECT_EQ(rejected.payload, std::vector<u8>{5});
    EXPECT_TRUE(server.WaitForLine(", name already in use.", 2000));
}

TEST(JoinE2E, PluginVetoRefusesWithSeven)
{
    CServerProcess server;
    ServerOptions opts;
    AddJoinerPlugin(opts, "veto 1\n");
    ASSERT_TRUE(StartServer(server, opts));
    CTestClient client;
    JoinFields fields;
    fields.strPassword = "pw";
    ASSERT_TRUE(ConnectAndRequest(client, server.Port(), fields));
    NetMessage rejected;
    ASSERT_TRUE(client.WaitFor(176, 3000, &rejected));
    EXPECT_EQ(rejected.payload, std::vector<u8>{7});
    EXPECT_TRUE(client.WaitFor(145, 3000));
    EXPECT_TRUE(server.WaitForLine("[joiner] incoming name=Tester password=pw address=127.0.0.1 size=24", 2000));
    EXPECT_TRUE(server.WaitForLine("Kicking connecting player at ID 0, user 'Tester' login failed.", 2000));
}

TEST(JoinE2E, PluginRenameAndKickInConnect)
{
    CServerProcess server;
    ServerOptions opts;
    AddJoinerPlugin(opts, "rename Renamed\nkick_on_connect 1\n");
    ASSERT_TRUE(StartServer(server, opts));
    CTestClient client;
    NetMessage accepted;
    ASSERT_TRUE(Join(client, server.Port(), "Tester", &accepted));
    EXPECT_EQ(std::vector<u8>(accepted.payload.begin() + 32, accepted.payload.begin() + 40),
              Bytes(std::string("\x07" "Renamed")));
    EXPECT_TRUE(server.WaitForLine(
        "[joiner] connect id=0 name=Renamed ip=127.0.0.1 uid=abc uid2=def key=256 connected=1 byname=0", 2000));
    // The plugin's kick lands at the unlock after the callback; the join then fails as unknown.
    EXPECT_TRUE(server.WaitForLine("Player 'Renamed' ID 0 disconnected (kicked).", 2000));
    EXPECT_TRUE(server.WaitForLine("[joiner] disconnect id=0 reason=2", 2000));
    EXPECT_TRUE(client.WaitFor(179, 2000));
    EXPECT_TRUE(client.WaitFor(145, 3000));
}

TEST(JoinE2E, QueryListsTheJoinedPlayers)
{
    CServerProcess server;
    ASSERT_TRUE(StartServer(server));
    CTestClient tester;
    ASSERT_TRUE(Join(tester, server.Port(), "Tester"));
    tester.ExpectSilence(50); // a frame publishes the snapshot
    EXPECT_EQ(AskQuery(server.Port(), 'c'),
              Bytes(std::string("UX04\x7F\0\0\x01\x1F\x90" "c\x01\x00\x06Tester", 20)));
}
} // namespace
