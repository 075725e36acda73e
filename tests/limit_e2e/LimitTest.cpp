// The player limit against many clients connecting at once: the ones beyond it are refused by the
// library and never become players, and a slot that frees up can be taken again.
#include "harness/ServerProcess.h"
#include "netclient/JoinClient.h"
#include "rawudp/QueryBrowser.h"

#include "MessageIdentifiers.h"

#include <gtest/gtest.h>

#include <csignal>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int PLAYER_LIMIT = 10;
constexpr int CLIENT_COUNT = 24;
constexpr int LOCAL_HOSTS = 8; // clients spread over 127.0.0.1 to 127.0.0.8
constexpr int CONNECT_RESULT_MS = 15000;
constexpr int HOLD_AFTER_START_MS = 200;
constexpr int JOIN_ANSWER_MS = 5000;
constexpr size_t INFO_PLAYERS_OFFSET = 24; // header 11, version 12, password flag 1

// The player count of the server's info answer; -1 without an answer.
int QueryPlayerCount(u16 wPort)
{
    std::vector<u8> reply = AskQuery(wPort, 'i', 5000);
    if (reply.size() < INFO_PLAYERS_OFFSET + 2)
        return -1;
    return reply[INFO_PLAYERS_OFFSET] | (reply[INFO_PLAYERS_OFFSET + 1] << 8);
}

std::string LocalHost(int nClient)
{
    return "127.0.0." + std::to_string(1 + nClient % LOCAL_HOSTS);
}

// Connects and joins; true once the server accepted the join.
bool JoinFrom(CTestClient& client, u16 wPort, const std::string& strName, const std::string& strLocalHost)
{
    JoinFields fields;
    fields.strName = strName;
    return ConnectAndRequest(client, wPort, fields, strLocalHost.c_str()) && client.WaitFor(175, JOIN_ANSWER_MS);
}
} // namespace

TEST(LimitE2E, ConnectionsBeyondTheLimitAreRefusedAndAFreedSlotIsTaken)
{
    CServerProcess server;
    ServerOptions opts;
    opts.strServerCfg = "maxplayers " + std::to_string(PLAYER_LIMIT) + "\n";
    ASSERT_TRUE(server.StartAndWait(opts));

    // The server is held while the clients ask, so their handshakes meet it all at once.
    ASSERT_EQ(kill(server.Pid(), SIGSTOP), 0);
    std::vector<std::unique_ptr<CTestClient>> clients;
    for (int i = 0; i < CLIENT_COUNT; ++i)
    {
        clients.emplace_back(new CTestClient());
        EXPECT_TRUE(clients.back()->StartConnect(server.Port(), "", "127.0.0.1", LocalHost(i).c_str()));
    }
    clients.back()->ExpectSilence(HOLD_AFTER_START_MS);
    ASSERT_EQ(kill(server.Pid(), SIGCONT), 0);
    std::vector<CTestClient*> accepted;
    int nRefused = 0;
    for (std::unique_ptr<CTestClient>& pClient : clients)
    {
        i32 nResult = pClient->WaitForConnectResult(CONNECT_RESULT_MS);
        if (nResult == ID_CONNECTION_REQUEST_ACCEPTED)
            accepted.push_back(pClient.get());
        else
            nRefused += nResult == ID_NO_FREE_INCOMING_CONNECTIONS ? 1 : 0;
    }
    EXPECT_EQ((int)accepted.size(), PLAYER_LIMIT);
    EXPECT_EQ(nRefused, CLIENT_COUNT - PLAYER_LIMIT) << "every connection beyond the limit gets the full answer";

    int nJoined = 0;
    for (size_t i = 0; i < accepted.size(); ++i)
    {
        JoinFields fields;
        fields.strName = "Player" + std::to_string(i);
        accepted[i]->SendMessage(152, BuildJoinRequest(fields));
        nJoined += accepted[i]->WaitFor(175, JOIN_ANSWER_MS) ? 1 : 0;
    }
    EXPECT_EQ(nJoined, (int)accepted.size());
    EXPECT_EQ(QueryPlayerCount(server.Port()), nJoined);
    ASSERT_FALSE(accepted.empty());

    // One player leaves: a newcomer takes the slot once the server has let it go.
    accepted.front()->Disconnect();
    std::unique_ptr<CTestClient> pNewcomer;
    bool bJoined = false;
    for (int nAttempt = 0; nAttempt < 20 && !bJoined; ++nAttempt)
    {
        pNewcomer.reset(new CTestClient());
        bJoined = JoinFrom(*pNewcomer, server.Port(), "Newcomer" + std::to_string(nAttempt), "127.0.0.9");
        if (!bJoined)
            pNewcomer->ExpectSilence(200);
    }
    EXPECT_TRUE(bJoined);
    EXPECT_EQ(QueryPlayerCount(server.Port()), nJoined);

    // Still full: the next one is refused.
    CTestClient late;
    ASSERT_TRUE(late.StartConnect(server.Port(), "", "127.0.0.1", "127.0.0.10"));
    EXPECT_EQ(late.WaitForConnectResult(CONNECT_RESULT_MS), ID_NO_FREE_INCOMING_CONNECTIONS);
    EXPECT_LE(QueryPlayerCount(server.Port()), PLAYER_LIMIT);
}
