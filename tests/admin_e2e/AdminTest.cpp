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

/// A server with the password (empty: none), Boss joined in slot 0 and, unless told otherwise,
/// Victim in slot 1 (from the local address given, or the default one).
class AdminE2E : public ::testing::Test
{
protected:
    void Start(const std::string& strAdminPass, bool bVictim = true, const char* szVictimAddress = nullptr)
    {
        ASSERT_TRUE(StartAdminServer(m_Server, strAdminPass));
        ASSERT_EQ(JoinAs(m_Boss, m_Server.Port(), "Boss"), 0);
        if (bVictim)
        {
            ASSERT_EQ(JoinAs(m_Victim, m_Server.Port(), "Victim", szVictimAddress), 1);
        }
    }
    void LogInBoss()
    {
        m_Boss.SendMessage(158, LoginPayload("Secret"));
        ASSERT_TRUE(WaitForTextCount(m_Boss, kLoggedIn, 1));
    }
    CServerProcess m_Server;
    CTestClient m_Boss;
    CTestClient m_Victim;
};

// Every wrong text fails and leaves a plain player, whose kick and ban are then ignored; only the
// exact password, as the whole text, logs in.
TEST_F(AdminE2E, OnlyTheExactPasswordLogsIn)
{
    ASSERT_NO_FATAL_FAILURE(Start("Secret"));
    CServerProcess& server = m_Server;
    CTestClient& boss = m_Boss;
    CTestClient& victim = m_Victim;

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

TEST_F(AdminE2E, WithoutAnAdministratorPasswordEveryLoginFails)
{
    ASSERT_NO_FATAL_FAILURE(Start(""));
    CServerProcess& server = m_Server;
    CTestClient& boss = m_Boss;
    CTestClient& victim = m_Victim;
    for (const char* szTry : {"", "admin", "changeme"})
        boss.SendMessage(158, LoginPayload(szTry));
    ASSERT_TRUE(WaitForTextCount(boss, kLoginFailed, 3));
    EXPECT_EQ(ExpectOnlyFailures(boss), 3u);
    boss.SendMessage(159, {1});
    ExpectTargetUntouched(server, victim);
}

TEST_F(AdminE2E, AdministratorKicksAnotherPlayer)
{
    ASSERT_NO_FATAL_FAILURE(Start("Secret"));
    ASSERT_NO_FATAL_FAILURE(LogInBoss());
    CServerProcess& server = m_Server;
    CTestClient& boss = m_Boss;
    CTestClient& victim = m_Victim;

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

TEST_F(AdminE2E, AdministratorBansAnotherPlayersAddress)
{
    ASSERT_NO_FATAL_FAILURE(Start("Secret", true, "127.0.0.3"));
    ASSERT_NO_FATAL_FAILURE(LogInBoss());
    CServerProcess& server = m_Server;
    CTestClient& boss = m_Boss;
    CTestClient& victim = m_Victim;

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
TEST_F(AdminE2E, KickOfAConnectionThatHasNotJoinedClosesIt)
{
    ASSERT_NO_FATAL_FAILURE(Start("Secret", false));
    ASSERT_NO_FATAL_FAILURE(LogInBoss());
    CServerProcess& server = m_Server;
    CTestClient& boss = m_Boss;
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
