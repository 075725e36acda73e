// The example plugin in the real server: its start-up line, its greeting to a joining client and its
// answer to the one command it knows.
#include "harness/ServerProcess.h"
#include "netclient/JoinClient.h"
#include "netclient/LoopbackPump.h" // PollUntil

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr i32 kCommand = 163;
constexpr i32 kClientMessage = 203;
/// Generous for an AddressSanitizer build on a loaded machine.
constexpr int kWaitMs = 8000;
const std::string kWelcome = "Welcome! Type /hello to be greeted.";
const std::string kAnswer = "Hello, ";

/// The texts of the client messages received from index nFrom on (203: colour, length, text) that
/// begin with strPrefix.
std::vector<std::string> ClientTexts(CTestClient& client, size_t nFrom, const std::string& strPrefix = "")
{
    client.Pump();
    std::vector<std::string> texts;
    const std::vector<NetMessage>& messages = client.Messages();
    for (size_t i = nFrom; i < messages.size(); ++i)
    {
        if (messages[i].nId != kClientMessage || messages[i].payload.size() < 8)
            continue;
        std::string strText(messages[i].payload.begin() + 8, messages[i].payload.end());
        if (strText.compare(0, strPrefix.size(), strPrefix) == 0)
            texts.push_back(strText);
    }
    return texts;
}

bool HasText(const std::vector<std::string>& texts, const std::string& strText)
{
    for (const std::string& str : texts)
        if (str == strText)
            return true;
    return false;
}

/// u16 length and the text, as a client sends a command.
std::vector<u8> CommandPayload(const std::string& strText)
{
    std::vector<u8> payload(2 + strText.size());
    payload[0] = (u8)(strText.size() >> 8);
    payload[1] = (u8)strText.size();
    std::copy(strText.begin(), strText.end(), payload.begin() + 2);
    return payload;
}

class ExamplePlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ServerOptions opts;
        opts.strServerCfg = "plugins minimal\n";
        opts.copies.emplace_back("plugins/minimal.so", DRUX_MINIMAL_PLUGIN);
        ASSERT_TRUE(m_Server.StartAndWait(opts));
    }

    /// Joins a client under the name and waits for the plugin's greeting.
    void JoinGreeted(CTestClient& client, const std::string& strName)
    {
        ASSERT_TRUE(Join(client, m_Server.Port(), strName));
        EXPECT_TRUE(PollUntil(kWaitMs, [&] { return HasText(ClientTexts(client, 0), kWelcome); }, &client))
            << strName << " was not greeted";
    }

    CServerProcess m_Server;
};
} // namespace

TEST_F(ExamplePlugin, LoadsAndLogsItsStartUpLine)
{
    // The start-up callbacks may run after the server says it has started.
    ASSERT_TRUE(m_Server.WaitForLine("[minimal] version 1 started", kWaitMs)) << m_Server.Output();
    std::vector<std::string> lines = m_Server.Lines();
    int nLoaded = IndexOfLine(lines, "Loaded plugin: minimal");
    int nStarted = IndexOfLine(lines, "[minimal] version 1 started");
    ASSERT_GE(nLoaded, 0) << m_Server.Output();
    EXPECT_GT(nStarted, nLoaded) << m_Server.Output();
    EXPECT_EQ(m_Server.CountLines("[minimal] version 1 started"), 1);
    EXPECT_EQ(m_Server.CountLines("Plugin error"), 0);
    ASSERT_TRUE(m_Server.Stop(SIGINT));
    EXPECT_EQ(m_Server.ExitStatus(), 0);
    EXPECT_NE(m_Server.ReadFile("server_log.txt").find("[minimal] version 1 started"), std::string::npos);
}

TEST_F(ExamplePlugin, GreetsEachJoiningClientOnlyOnce)
{
    CTestClient alice, bob;
    JoinGreeted(alice, "Alice");
    JoinGreeted(bob, "Bob");
    // Bob's join is no greeting for Alice: hers came once, at her own join.
    const std::vector<std::string> texts = ClientTexts(alice, 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), kWelcome), 1);
}

// Unknown commands get no answer; the answer to the known one, with or without its slash, names the
// player who sent it and goes to that player only. Only the answers are looked at: the server's own
// connect notices may arrive in between.
TEST_F(ExamplePlugin, AnswersHelloToItsSenderOnly)
{
    CTestClient alice, bob;
    JoinGreeted(alice, "Alice");
    JoinGreeted(bob, "Bob");
    const size_t nAlice = alice.Messages().size();
    for (const char* szIgnored : {"", "/", "hello there", "/hellox", "HELLO", "//hello"})
        alice.SendMessage(kCommand, CommandPayload(szIgnored));
    alice.SendMessage(kCommand, CommandPayload("/hello"));
    alice.SendMessage(kCommand, CommandPayload("hello"));
    ASSERT_TRUE(PollUntil(kWaitMs, [&] { return ClientTexts(alice, nAlice, kAnswer).size() >= 2; }, &alice));
    // Commands are sent in order, so an answer to an ignored one would have come first.
    EXPECT_EQ(ClientTexts(alice, nAlice, kAnswer), (std::vector<std::string>{"Hello, Alice.", "Hello, Alice."}));

    const size_t nBob = bob.Messages().size();
    bob.SendMessage(kCommand, CommandPayload("/hello"));
    ASSERT_TRUE(PollUntil(kWaitMs, [&] { return !ClientTexts(bob, nBob, kAnswer).empty(); }, &bob));
    EXPECT_EQ(ClientTexts(bob, nBob, kAnswer), (std::vector<std::string>{"Hello, Bob."}));
    // By now every answer to Alice's commands has long arrived: still exactly her two, none of Bob's.
    EXPECT_EQ(ClientTexts(alice, nAlice, kAnswer), (std::vector<std::string>{"Hello, Alice.", "Hello, Alice."}));
}
