// The network layer and the query responder against the real server process.
#include "core/QuerySourceLimit.h"
#include "harness/ServerProcess.h"
#include "netclient/JoinClient.h"
#include "netclient/TestClient.h"
#include "rawudp/QueryBrowser.h"

#include "MessageIdentifiers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
const char* const kStarted = "** Started DRUX 0.4 Server **";

bool StartServer(CServerProcess& server, const ServerOptions& opts = ServerOptions{})
{
    return server.StartAndWait(opts, 10000);
}

std::vector<u8> Bytes(const std::string& str)
{
    return std::vector<u8>(str.begin(), str.end());
}
} // namespace

TEST(NetworkE2E, ClientConnectsWithTheEmptyPassword)
{
    CServerProcess server;
    ASSERT_TRUE(StartServer(server));
    CTestClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    EXPECT_TRUE(client.IsConnected());
    // Nothing is handled yet: the connection stays and the server says nothing.
    EXPECT_TRUE(client.ExpectSilence(300));
    EXPECT_TRUE(client.IsConnected());
    client.Disconnect();
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}

TEST(NetworkE2E, ConfiguredPasswordAndWrongOnes)
{
    CServerProcess server;
    ServerOptions opts;
    opts.strServerCfg = "password abc\n";
    ASSERT_TRUE(StartServer(server, opts));
    for (const char* szWrong : {"abd", "", "abcd", "ABC"})
    {
        CTestClient wrong;
        ASSERT_TRUE(wrong.StartConnect(server.Port(), szWrong));
        EXPECT_EQ(wrong.WaitForConnectResult(), ID_INVALID_PASSWORD) << szWrong;
    }
    CTestClient right;
    EXPECT_TRUE(right.Connect(server.Port(), "abc"));
    ASSERT_TRUE(server.Stop());
}

TEST(NetworkE2E, SecondServerOnThePortExitsWithStatusOne)
{
    CServerProcess first;
    ASSERT_TRUE(StartServer(first));
    CServerProcess second;
    ServerOptions opts;
    opts.bPassPort = false;
    opts.args = {"-port", std::to_string(first.Port())};
    ASSERT_TRUE(second.Start(opts));
    ASSERT_TRUE(second.WaitForExit(10000));
    EXPECT_EQ(second.ExitStatus(), 1);
    std::string strLine =
        "Unable to start server on host:  port: " + std::to_string(first.Port()) + ". Port in use?\n";
    EXPECT_NE(second.Output().find(strLine), std::string::npos) << second.Output();
    EXPECT_EQ(second.Output().find(kStarted), std::string::npos);
    // The line is logged, and the log file was closed with it.
    EXPECT_NE(second.ReadFile("server_log.txt").find(strLine), std::string::npos);

    // The first server is unharmed.
    CTestClient client;
    EXPECT_TRUE(client.Connect(first.Port()));
}

TEST(NetworkE2E, UnusableBindHostExitsWithStatusOne)
{
    for (const std::string& strHost : {std::string("999.1.1.1"), std::string("localhost"), std::string(40, '1')})
    {
        const char* szHost = strHost.c_str();
        CServerProcess server;
        ServerOptions opts;
        opts.strServerCfg = "bindhost " + strHost + "\n";
        ASSERT_TRUE(server.StartAndWaitForExit(opts)) << szHost;
        EXPECT_EQ(server.ExitStatus(), 1) << szHost;
        std::string strLine = std::string("Unable to start server on host: ") + szHost +
                              " port: " + std::to_string(server.Port()) + ". Port in use?";
        EXPECT_NE(server.Output().find(strLine), std::string::npos) << server.Output();
    }
}

TEST(NetworkE2E, BindHostServesThatAddress)
{
    CServerProcess server;
    ServerOptions opts;
    opts.strServerCfg = "bindhost 127.0.0.1\n";
    ASSERT_TRUE(StartServer(server, opts));
    CTestClient client;
    EXPECT_TRUE(client.Connect(server.Port()));
}

// A flood with one (forged) source address gets only that source's budget answered, and another
// source is still answered in the middle of it.
TEST(NetworkE2E, QueryFloodFromOneSourceGetsOnlyItsBudget)
{
    CServerProcess server;
    ASSERT_TRUE(StartServer(server));
    CQueryBrowser flooder(server.Port(), "127.0.0.2");
    CQueryBrowser other(server.Port(), "127.0.0.3");
    ASSERT_TRUE(flooder.IsOpen() && other.IsOpen());

    constexpr int ROUNDS = 10;
    constexpr int PER_ROUND = 50;
    auto start = std::chrono::steady_clock::now();
    int nAnswered = 0;
    int nOtherAnswered = 0;
    for (int nRound = 0; nRound < ROUNDS; ++nRound)
    {
        for (int i = 0; i < PER_ROUND; ++i)
            flooder.Send(QueryRequest('c'));
        nAnswered += flooder.CountUntilQuiet(20);
        if (nRound == ROUNDS / 2)
            for (int i = 0; i < 8; ++i)
                nOtherAnswered += other.Ask(QueryRequest('i')).size() == 66u ? 1 : 0;
    }
    nAnswered += flooder.CountUntilQuiet(300);
    auto nElapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(nOtherAnswered, 8);
    // The server's clock runs within the test's: at most the burst and one answer per refill.
    EXPECT_GE(nAnswered, (int)QUERY_SOURCE_BURST);
    EXPECT_LE(nAnswered, (int)(QUERY_SOURCE_BURST + nElapsedMs / QUERY_SOURCE_REFILL_MS + 1))
        << "in " << nElapsedMs << " ms";
    EXPECT_LT(nAnswered, ROUNDS * PER_ROUND / 4);
}

TEST(NetworkE2E, QueryRepliesByteForByte)
{
    CServerProcess server;
    ASSERT_TRUE(StartServer(server));
    CQueryBrowser browser(server.Port());

    std::vector<u8> info = Bytes(std::string("UX04\x7F\0\0\x01\x1F\x90i", 11));
    std::vector<u8> body = Bytes(std::string("04rel004\0\0\0\0" // version, 12 bytes
                                             "\0"               // no password
                                             "\0\0"             // players
                                             "\x32\0"           // player limit 50
                                             "\x0B\0\0\0DRUX Server"
                                             "\x07\0\0\0Default"
                                             "\x08\0\0\0Corvanna",
                                             55));
    info.insert(info.end(), body.begin(), body.end());
    ASSERT_EQ(info.size(), 66u);
    EXPECT_EQ(browser.Ask(QueryRequest('i')), info);
    EXPECT_EQ(browser.Ask(QueryRequest('i', std::vector<u8>(9, 0xEE))), info); // a 20-byte request

    EXPECT_EQ(browser.Ask(QueryRequest('c')), Bytes(std::string("UX04\x7F\0\0\x01\x1F\x90" "c\0\0", 13)));

    std::vector<u8> ping = QueryRequest('p', {0xDE, 0xAD, 0xBE, 0xEF});
    std::vector<u8> echo = ping;
    memcpy(echo.data(), "UX04", 4);
    EXPECT_EQ(browser.Ask(ping), echo);
}

TEST(NetworkE2E, QueryRepliesFollowTheSettings)
{
    CServerProcess server;
    ServerOptions opts;
    opts.strServerCfg = "password x\nmaxplayers 20\nservername Elsewhere\n";
    ASSERT_TRUE(StartServer(server, opts));
    CQueryBrowser browser(server.Port());
    std::vector<u8> reply = browser.Ask(QueryRequest('i'));
    ASSERT_GE(reply.size(), 41u);
    EXPECT_EQ(reply[23], 1);
    EXPECT_EQ(reply[26], 20);
    EXPECT_EQ(reply[27], 0);
    EXPECT_EQ(reply[28], 9);
    EXPECT_EQ(std::string(reply.begin() + 32, reply.begin() + 41), "Elsewhere");
}

// The answer the browser gets once the server has handled what came before: asked again every
// 100 ms (well inside a browser's budget) for up to 5 s.
static bool AnswerBecomes(CQueryBrowser& browser, u8 byOpcode, const std::vector<u8>& expected)
{
    std::vector<u8> reply;
    for (int nTry = 0; nTry < 50; ++nTry)
    {
        reply = browser.Ask(QueryRequest(byOpcode));
        if (reply == expected)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "last answer of " << reply.size() << " bytes";
    return false;
}

static std::vector<u8> ClientListAnswer(const std::vector<std::string>& names)
{
    std::vector<u8> answer = Bytes(std::string("UX04\x7F\0\0\x01\x1F\x90" "c", 11));
    answer.push_back((u8)names.size());
    answer.push_back(0);
    for (const std::string& strName : names)
    {
        answer.push_back((u8)strName.size());
        answer.insert(answer.end(), strName.begin(), strName.end());
    }
    return answer;
}

// Players joining and leaving change what the answers show.
TEST(NetworkE2E, QueryAnswersFollowJoinsAndLeaves)
{
    CServerProcess server;
    ASSERT_TRUE(StartServer(server));
    CQueryBrowser browser(server.Port());
    EXPECT_EQ(browser.Ask(QueryRequest('c')), ClientListAnswer({}));

    CTestClient alpha, bravo;
    ASSERT_TRUE(Join(alpha, server.Port(), "Alpha"));
    EXPECT_TRUE(AnswerBecomes(browser, 'c', ClientListAnswer({"Alpha"})));
    ASSERT_TRUE(Join(bravo, server.Port(), "Bravo"));
    EXPECT_TRUE(AnswerBecomes(browser, 'c', ClientListAnswer({"Alpha", "Bravo"})));
    std::vector<u8> info = browser.Ask(QueryRequest('i'));
    ASSERT_EQ(info.size(), 66u);
    EXPECT_EQ(info[24], 2);
    EXPECT_EQ(info[25], 0);

    alpha.Disconnect();
    EXPECT_TRUE(AnswerBecomes(browser, 'c', ClientListAnswer({"Bravo"})));
    EXPECT_EQ(browser.Ask(QueryRequest('i'))[24], 1);
}

TEST(NetworkE2E, MalformedQueriesGetNoAnswerAndTheServerKeepsServing)
{
    CServerProcess server;
    ASSERT_TRUE(StartServer(server));
    CQueryBrowser browser(server.Port());
    std::vector<u8> tenBytes = QueryRequest('i');
    tenBytes.pop_back();
    std::vector<u8> lower = QueryRequest('i');
    memcpy(lower.data(), "drux", 4);
    for (const std::vector<u8>& request :
         {tenBytes, lower, QueryRequest('p', {1, 2, 3}), QueryRequest('p', {1, 2, 3, 4, 5}), QueryRequest('x'), QueryRequest('I')})
        browser.Send(request);
    std::vector<u8> reply;
    EXPECT_FALSE(browser.Receive(reply, 500)) << reply.size() << " bytes came back";

    // The library got those datagrams and shrugged; queries and game connections still work.
    EXPECT_EQ(browser.Ask(QueryRequest('c')).size(), 13u);
    CTestClient client;
    EXPECT_TRUE(client.Connect(server.Port()));
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}

// Queries must not leave anything behind in the server, answered or consumed over their source's
// budget: thousands of them leave its resident memory where it was.
TEST(NetworkE2E, QueriesLeaveMemoryFlat)
{
    CServerProcess server;
    ASSERT_TRUE(StartServer(server));
    // Browsers on many addresses, each used for a round or two: most queries are answered, and
    // those over a browser's budget are consumed unanswered.
    constexpr int BROWSERS = 250;
    std::vector<std::unique_ptr<CQueryBrowser>> browsers;
    for (int i = 0; i < BROWSERS; ++i)
    {
        browsers.emplace_back(new CQueryBrowser(server.Port(), ("127.0.4." + std::to_string(1 + i)).c_str()));
        ASSERT_TRUE(browsers.back()->IsOpen());
    }
    int nRound = 0;
    auto flood = [&](int nRounds) {
        int nAnswered = 0;
        for (int nEnd = nRound + nRounds; nRound < nEnd; ++nRound)
        {
            // Bursts small enough for the socket buffers; what comes back is read before the next.
            CQueryBrowser& browser = *browsers[nRound % BROWSERS];
            for (int i = 0; i < 50; ++i)
                browser.Send(i % 2 ? QueryRequest('p', {1, 2, 3, 4}) : QueryRequest('i'));
            nAnswered += browser.CountUntilQuiet(2);
        }
        return nAnswered;
    };
    flood(40); // warm-up: the library's pools and the allocator settle
    long nBefore = server.ResidentKib();
    ASSERT_GT(nBefore, 0);
    int nAnswered = flood(400);
    long nAfter = server.ResidentKib();
    // 210 browsers with a whole budget, then 190 again with what refilled meanwhile.
    EXPECT_GE(nAnswered, 6000);
    // A kept receive record per query would be well over 20 MB here.
    EXPECT_LT(nAfter - nBefore, 4096) << "before " << nBefore << " kB, after " << nAfter << " kB";
    CTestClient client;
    EXPECT_TRUE(client.Connect(server.Port()));
}
