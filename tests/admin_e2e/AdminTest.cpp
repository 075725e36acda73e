// The administrator's login, and the kicks and bans an administrator, and only an administrator,
// can make from the game client.
#include "AdminE2e.h"

#include <gtest/gtest.h>

#include "MessageIdentifiers.h"

namespace
{
const std::string kLoggedIn = "*> Logged in as an admin. <*";
const std::string kLoginFailed = "*> Failed to log in as an admin. <*";
constexpr u32 kLoggedInColour = 0xFFFFFFFF;
constexpr u32 kFailedColour = 0xFFFFFF00;

bool StartAdminServer(CServerProcess& server, const std::string& strAdminPass)
{
    ServerOptions opts;
    if (!strAdminPass.empty())
        opts.strServerCfg = "adminpass " + strAdminPass + "\n";
    return server.StartAndWait(opts);
}

/// Every login answer so far must be the failure, in its colour; the count of them.
size_t ExpectOnlyFailures(const CTestClient& client)
{
    size_t nFailures = 0;
    for (const ReceivedText& text : ReceivedTexts(client))
    {
        EXPECT_NE(text.strText, kLoggedIn);
        if (text.strText == kLoginFailed)
        {
            EXPECT_EQ(text.dwColour, kFailedColour);
            ++nFailures;
        }
    }
    return nFailures;
}

/// The target's connection and the ban list are untouched, and no kick was logged.
void ExpectTargetUntouched(CServerProcess& server, CTestClient& target)
{
    EXPECT_TRUE(target.ExpectSilence(kQuietMs, 179));
    EXPECT_TRUE(target.IsConnected());
    EXPECT_EQ(server.CountLines("kicked player"), 0);
    EXPECT_EQ(server.CountLines("disconnected (kicked)"), 0);
    EXPECT_EQ(server.ReadFile("drux-svr.banlist"), "");
}

// Every wrong text fails and leaves a plain player, whose kick and ban are then ignored; only the
// exact password, as the whole text, logs in.
TEST(AdminE2E, OnlyTheExactPasswordLogsIn)
{
    CServerProcess server;
    ASSERT_TRUE(StartAdminServer(server, "Secret"));
    CTestClient boss;
    ASSERT_EQ(JoinAs(boss, server.Port(), "Boss"), 0);
    CTestClient victim;
    ASSERT_EQ(JoinAs(victim, server.Port(), "Victim"), 1);

    const std::vector<std::vector<u8>> wrongLogins = {
        LoginPayload("secret"),                         // case counts
        LoginPayload("Secre"),                          // a prefix
        LoginPayload("Secrets"),                        // longer
        LoginPayload(std::string("Secret\0", 7)),       // the whole text, a zero byte included
        LoginPayload(""),
        LoginPayload("Secret", 1000),                   // the announced bytes are not all there
        LoginPayload(std::string(200, 'S')),            // only 127 bytes are read
        {},                                             // no length at all
    };
    for (const std::vector<u8>& payload : wrongLogins)
        boss.SendMessage(158, payload);
    ASSERT_TRUE(WaitForTextCount(boss, kLoginFailed, wrongLogins.size()));
    EXPECT_EQ(ExpectOnlyFailures(boss), wrongLogins.size());

    boss.SendMessage(159, {1});
    boss.SendMessage(160, {1});
    ExpectTargetUntouched(server, victim);

    boss.SendMessage(158, LoginPayload("Secret"));
    ASSERT_TRUE(WaitForTextCount(boss, kLoggedIn, 1));
    EXPECT_EQ(ReceivedTexts(boss).back().dwColour, kLoggedInColour);
    EXPECT_EQ(server.CountLines("Secret"), 0) << "the password is never logged";
}

TEST(AdminE2E, WithoutAnAdministratorPasswordEveryLoginFails)
{
    CServerProcess server;
    ASSERT_TRUE(StartAdminServer(server, ""));
    CTestClient boss;
    ASSERT_EQ(JoinAs(boss, server.Port(), "Boss"), 0);
    CTestClient victim;
    ASSERT_EQ(JoinAs(victim, server.Port(), "Victim"), 1);
    for (const char* szTry : {"", "admin", "changeme"})
        boss.SendMessage(158, LoginPayload(szTry));
    ASSERT_TRUE(WaitForTextCount(boss, kLoginFailed, 3));
    EXPECT_EQ(ExpectOnlyFailures(boss), 3u);
    boss.SendMessage(159, {1});
    ExpectTargetUntouched(server, victim);
}

TEST(AdminE2E, AdministratorKicksAnotherPlayer)
{
    CServerProcess server;
    ASSERT_TRUE(StartAdminServer(server, "Secret"));
    CTestClient boss;
    ASSERT_EQ(JoinAs(boss, server.Port(), "Boss"), 0);
    CTestClient victim;
    ASSERT_EQ(JoinAs(victim, server.Port(), "Victim"), 1);
    boss.SendMessage(158, LoginPayload("Secret"));
    ASSERT_TRUE(WaitForTextCount(boss, kLoggedIn, 1));

    boss.SendMessage(159, {1});
    EXPECT_TRUE(server.WaitForLine("Admin 'Boss' (0) kicked player 'Victim' (1).", kWaitMs));
    NetMessage notice;
    ASSERT_TRUE(victim.WaitFor(179, kWaitMs, &notice));
    EXPECT_EQ(notice.payload, std::vector<u8>{0});
    EXPECT_TRUE(victim.WaitFor(145, kWaitMs));
    EXPECT_TRUE(server.WaitForLine("Player 'Victim' ID 1 disconnected (kicked).", kWaitMs));
    EXPECT_TRUE(WaitForTextCount(boss, "*> Victim disconnected (kicked). <*", 1));
    EXPECT_EQ(server.ReadFile("drux-svr.banlist"), "");
    EXPECT_TRUE(boss.IsConnected());
}

TEST(AdminE2E, AdministratorBansAnotherPlayersAddress)
{
    CServerProcess server;
    ASSERT_TRUE(StartAdminServer(server, "Secret"));
    CTestClient boss;
    ASSERT_EQ(JoinAs(boss, server.Port(), "Boss"), 0);
    CTestClient victim;
    ASSERT_EQ(JoinAs(victim, server.Port(), "Victim", "127.0.0.3"), 1);
    boss.SendMessage(158, LoginPayload("Secret"));
    ASSERT_TRUE(WaitForTextCount(boss, kLoggedIn, 1));

    boss.SendMessage(160, {1});
    NetMessage notice;
    ASSERT_TRUE(victim.WaitFor(179, kWaitMs, &notice));
    EXPECT_EQ(notice.payload, std::vector<u8>{1});
    EXPECT_TRUE(victim.WaitFor(145, kWaitMs));
    EXPECT_TRUE(server.WaitForLine("Player 'Victim' ID 1 disconnected (kicked).", kWaitMs));
    EXPECT_EQ(server.ReadFile("drux-svr.banlist"), "127.0.0.3\n");
    EXPECT_EQ(server.CountLines("kicked player"), 0) << "a ban logs no kick line of its own";

    CTestClient again;
    ASSERT_TRUE(again.StartConnect(server.Port(), "", "127.0.0.1", "127.0.0.3"));
    EXPECT_EQ(again.WaitForConnectResult(kWaitMs), ID_CONNECTION_BANNED);
}

// A kick of a slot without a player closes whatever connection it has, and logs no kick line.
TEST(AdminE2E, KickOfAConnectionThatHasNotJoinedClosesIt)
{
    CServerProcess server;
    ASSERT_TRUE(StartAdminServer(server, "Secret"));
    CTestClient boss;
    ASSERT_EQ(JoinAs(boss, server.Port(), "Boss"), 0);
    boss.SendMessage(158, LoginPayload("Secret"));
    ASSERT_TRUE(WaitForTextCount(boss, kLoggedIn, 1));
    CTestClient lurker;
    ASSERT_TRUE(lurker.Connect(server.Port()));

    // The client counts as connected before the server has taken in the connection, so the kick
    // is repeated until it finds the connection (the sweep would close it silently much later).
    bool bClosed = false;
    for (int i = 0; i < 5 && !bClosed; ++i)
    {
        boss.SendMessage(159, {1});
        bClosed = lurker.WaitFor(145, 300);
    }
    EXPECT_TRUE(bClosed);
    EXPECT_EQ(lurker.LastConnectionEvent(), ID_DISCONNECTION_NOTIFICATION);
    EXPECT_EQ(server.CountLines("kicked player"), 0);
    EXPECT_EQ(server.CountLines("hasn't told us who he is"), 0) << "closed by the kick, not by the sweep";
}
} // namespace
