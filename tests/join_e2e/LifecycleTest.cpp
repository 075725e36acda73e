// The edges of a player's life: requests whose lengths run past their bytes, the player functions
// called on a leaver from inside its disconnect event, a reconnect into the slot just freed, and a
// shutdown with players still connected.
#include "JoinE2e.h"

#include "BitStream.h"
#include "MessageIdentifiers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace
{
int LineIndex(const std::vector<std::string>& lines, const std::string& strText)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(strText) != std::string::npos)
            return (int)i;
    return -1;
}

// The key the joiner plugin logged for the player of that slot and name, 0 when not logged.
u32 LoggedKey(const CServerProcess& server, int nSlot, const std::string& strName)
{
    const std::string strConnect = "[joiner] connect id=" + std::to_string(nSlot) + " name=" + strName + " ";
    for (const std::string& strLine : server.Lines())
    {
        size_t nKey = strLine.find(" key=");
        if (strLine.find(strConnect) != std::string::npos && nKey != std::string::npos)
            return (u32)strtoul(strLine.c_str() + nKey + 5, nullptr, 10);
    }
    return 0;
}

void WriteBytes(RakNet::BitStream& stream, const char* szBytes)
{
    stream.Write(szBytes, (unsigned)strlen(szBytes));
}

// The fields behind the version, written by hand so a length can announce more than follows.
struct LengthCase
{
    const char* szWhat;
    std::function<void(RakNet::BitStream&)> fnFields;
    u8 byReason;
    const char* szLine; // after "Kicking connecting player at ID n, "
};

void NameAndNoPassword(RakNet::BitStream& stream)
{
    stream.Write((u8)6);
    WriteBytes(stream, "Tester");
    stream.Write((u8)0);
}

// A text whose length runs past the request's end is taken as empty, and so is every field after it.
TEST(LifecycleE2E, LengthsRunningPastTheRequestReadAsEmpty)
{
    const LengthCase cases[] = {
        {"name past the end", [](RakNet::BitStream& s) { s.Write((u8)10); WriteBytes(s, "Abc"); }, 4,
         "invalid nickname."},
        {"name length and nothing else", [](RakNet::BitStream& s) { s.Write((u8)23); }, 4, "invalid nickname."},
        {"password past the end",
         [](RakNet::BitStream& s) {
             s.Write((u8)6);
             WriteBytes(s, "Tester");
             s.Write((u8)50);
             WriteBytes(s, "pw");
         },
         8, "no unique id (v1)."},
        {"unique id past the end",
         [](RakNet::BitStream& s) {
             NameAndNoPassword(s);
             s.Write(true);
             s.Write((u8)30);
             WriteBytes(s, "abc");
         },
         8, "no unique id (v1)."},
        {"unique id past its cap and the end",
         [](RakNet::BitStream& s) {
             NameAndNoPassword(s);
             s.Write(true);
             s.Write((u8)200);
             WriteBytes(s, "0123456789");
         },
         8, "no unique id (v1)."},
        {"second unique id past the end",
         [](RakNet::BitStream& s) {
             NameAndNoPassword(s);
             s.Write(true);
             s.Write((u8)3);
             WriteBytes(s, "abc");
             s.Write(true);
             s.Write((u8)41);
             WriteBytes(s, "de");
         },
         8, "no unique id (v2)."},
    };
    CServerProcess server;
    ASSERT_TRUE(StartServer(server));
    for (const LengthCase& item : cases)
    {
        SCOPED_TRACE(item.szWhat);
        RakNet::BitStream stream;
        stream.Write(JOIN_IDENTIFYING_CODE);
        stream.Write(PROTOCOL_VERSION);
        item.fnFields(stream);
        CTestClient client;
        ASSERT_TRUE(client.Connect(server.Port()));
        client.SendMessage(152, std::vector<u8>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed()));
        NetMessage rejected;
        ASSERT_TRUE(client.WaitFor(176, 3000, &rejected));
        EXPECT_EQ(rejected.payload, std::vector<u8>{item.byReason});
        NetMessage closed;
        ASSERT_TRUE(client.WaitFor(145, 3000, &closed));
        EXPECT_EQ(closed.nLibraryId, ID_DISCONNECTION_NOTIFICATION);
        EXPECT_TRUE(server.WaitForLine(std::string(", ") + item.szLine, 2000));
    }
    EXPECT_EQ(server.CountLines(" connected."), 0) << server.Output();
    // Still serving: a whole request joins.
    CTestClient last;
    EXPECT_TRUE(Join(last, server.Port(), "Last"));
}

// Calls on the leaver from inside its own disconnect event neither crash nor reach anyone else:
// the watcher stays, and the address is not banned for the next client.
TEST(LifecycleE2E, PlayerFunctionsOnTheLeaverInsideItsDisconnect)
{
    CServerProcess server;
    ServerOptions opts;
    AddJoinerPlugin(opts, "probe_on_disconnect 1\n");
    ASSERT_TRUE(StartServer(server, opts));
    CTestClient watcher;
    ASSERT_TRUE(Join(watcher, server.Port(), "Watcher"));
    CTestClient leaver;
    ASSERT_TRUE(Join(leaver, server.Port(), "Leaver"));
    leaver.Disconnect();
    ASSERT_TRUE(server.WaitForLine("[joiner] leaver ban -> ", 5000)) << server.Output();
    std::vector<std::string> lines = server.Lines();
    int nProbe = LineIndex(lines, "[joiner] leaver id=1 ");
    ASSERT_GE(nProbe, 0) << server.Output();
    EXPECT_GT(nProbe, LineIndex(lines, "[joiner] disconnect id=1 reason=1"));
    // The leaver still exists while its departure is raised, so the calls find it (code 0); it is
    // marked for deletion, so a kick or a ban of it does nothing more.
    EXPECT_NE(lines[nProbe].find("name=0/0:Leaver connected=1 key=257/0 "), std::string::npos) << lines[nProbe];
    EXPECT_NE(lines[nProbe].find(" message=0"), std::string::npos) << lines[nProbe];
    EXPECT_EQ(server.CountLines("[joiner] leaver kick -> 0"), 1) << server.Output();
    EXPECT_EQ(server.CountLines("[joiner] leaver ban -> 0"), 1) << server.Output();
    EXPECT_EQ(server.ReadFile("drux-svr.banlist"), std::string());

    EXPECT_TRUE(watcher.ExpectSilence(500, 145));
    EXPECT_TRUE(watcher.IsConnected());
    CTestClient next;
    EXPECT_TRUE(Join(next, server.Port(), "Next"));
    EXPECT_EQ(server.CountLines("disconnected"), 1) << server.Output();
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}

// A client that leaves and a new one that takes the slot at once: the old player's departure is
// raised and announced before the new one's arrival, and the new player has a key of its own.
TEST(LifecycleE2E, ReconnectIntoTheSameSlot)
{
    CServerProcess server;
    ServerOptions opts;
    AddJoinerPlugin(opts, "");
    ASSERT_TRUE(StartServer(server, opts));
    CTestClient watcher;
    ASSERT_TRUE(Join(watcher, server.Port(), "Watcher"));
    CTestClient first;
    ASSERT_TRUE(Join(first, server.Port(), "First"));
    ASSERT_TRUE(server.WaitForLine("[joiner] connect id=1 name=First ", 2000));
    NetMessage joined;
    ASSERT_TRUE(watcher.WaitFor(152, 2000, &joined));
    first.Disconnect();
    CTestClient again;
    ASSERT_TRUE(Join(again, server.Port(), "Again"));
    ASSERT_TRUE(server.WaitForLine("[joiner] connect id=1 name=Again ", 2000)) << server.Output();

    std::vector<std::string> lines = server.Lines();
    int nLeft = LineIndex(lines, "[joiner] disconnect id=1 reason=1");
    ASSERT_GE(nLeft, 0) << server.Output();
    EXPECT_LT(LineIndex(lines, "Player 'First' ID 1 disconnected."), LineIndex(lines, "Player 'Again' ID 1 connected."));
    EXPECT_LT(nLeft, LineIndex(lines, "[joiner] connect id=1 name=Again "));
    const u32 dwFirstKey = LoggedKey(server, 1, "First");
    const u32 dwAgainKey = LoggedKey(server, 1, "Again");
    EXPECT_NE(dwFirstKey, 0u);
    EXPECT_NE(dwAgainKey, 0u);
    EXPECT_NE(dwFirstKey, dwAgainKey);

    // The watcher learns of the departure under the old key, then of the arrival under the new one.
    EXPECT_EQ(ReadU32At(joined.payload, 0), dwFirstKey);
    NetMessage left;
    ASSERT_TRUE(watcher.WaitFor(153, 2000, &left));
    EXPECT_EQ(ReadU32At(left.payload, 0), dwFirstKey);
    NetMessage rejoined;
    ASSERT_TRUE(watcher.WaitFor(152, 2000, &rejoined));
    EXPECT_EQ(ReadU32At(rejoined.payload, 0), dwAgainKey);
}

// Shutdown with players connected: the plugins hear of the shutdown first, then of every player's
// departure; the clients see their connection close, and the process exits with status 0.
TEST(LifecycleE2E, ShutdownWithPlayersConnected)
{
    CServerProcess server;
    ServerOptions opts;
    AddJoinerPlugin(opts, "");
    ASSERT_TRUE(StartServer(server, opts));
    CTestClient first;
    ASSERT_TRUE(Join(first, server.Port(), "First"));
    CTestClient second;
    ASSERT_TRUE(Join(second, server.Port(), "Second"));
    ASSERT_TRUE(server.WaitForLine("[joiner] connect id=1 ", 2000));

    ASSERT_TRUE(server.Stop(SIGINT));
    EXPECT_EQ(server.ExitStatus(), 0);
    std::vector<std::string> lines = server.Lines();
    int nShutdown = LineIndex(lines, "[joiner] shutdown");
    ASSERT_GE(nShutdown, 0) << server.Output();
    EXPECT_LT(nShutdown, LineIndex(lines, "** Shutting down server **"));
    for (const char* szLeft : {"[joiner] disconnect id=0 reason=0", "[joiner] disconnect id=1 reason=0"})
    {
        EXPECT_GT(LineIndex(lines, szLeft), nShutdown) << szLeft << "\n" << server.Output();
        EXPECT_EQ(server.CountLines(szLeft), 1) << szLeft;
    }
    EXPECT_TRUE(first.WaitFor(145, 5000));
    EXPECT_TRUE(second.WaitFor(145, 5000));
    EXPECT_FALSE(first.IsConnected());
    EXPECT_FALSE(second.IsConnected());
}
} // namespace
