// Chat, private messages and commands: what the plugins hear, who receives what, byte for byte, and
// how texts longer than the cap, or announced longer than they are, are taken.
#include "ChatE2E.h"

namespace
{
constexpr i32 kChat = 161;
constexpr i32 kPrivate = 162;
constexpr i32 kCommand = 163;
constexpr i32 kChatOut = 205;
constexpr i32 kPrivateOut = 206;
constexpr i32 kClientMessage = 203;
const std::string kMissingRecipient = "*> Private message recipient does not exist. <*";

/// The recipient-missing notices among the messages from index nFrom on.
std::vector<NetMessage> MissingRecipientNotices(ChatPlayer& player, size_t nFrom)
{
    std::vector<NetMessage> out;
    for (const NetMessage& m : player.Since(nFrom, kClientMessage))
        if (m.payload.size() >= 8 && std::string(m.payload.begin() + 8, m.payload.end()) == kMissingRecipient)
            out.push_back(m);
    return out;
}

struct TextCase
{
    const char* szWhat;
    ByteVec text;          // the u16 length and the bytes as sent
    std::string strTaken;  // what the server makes of them
};

/// The cap, and announced lengths that run past the message.
std::vector<TextCase> TextCases()
{
    const std::string str600 = PatternText(600);
    return {
        {"plain", SizedText("hello"), "hello"},
        {"511 bytes kept whole", SizedText(PatternText(511)), PatternText(511)},
        {"512 bytes cut to 511", SizedText(PatternText(512)), PatternText(511)},
        {"600 bytes cut to 511", SizedText(str600), str600.substr(0, 511)},
        {"length past the bytes", U16Bytes(10) + TextBytes("abcd"), ""},
        {"600 announced, 520 there", U16Bytes(600) + TextBytes(PatternText(520)), ""},
        {"no length at all", ByteVec{}, ""},
    };
}
} // namespace

TEST_F(ChatE2E, ChatReachesEveryPlayerInItsLayout)
{
    for (const TextCase& c : TextCases())
    {
        SCOPED_TRACE(c.szWhat);
        const size_t nA = m_A.Mark(), nB = m_B.Mark(), nC = m_C.Mark();
        m_B.client.SendMessage(kChat, c.text);
        const ByteVec expected = PlayerTextPayload(m_B.dwKey, false, c.strTaken);
        for (ChatPlayer* p : {&m_A, &m_B, &m_C})
        {
            size_t nFrom = p == &m_A ? nA : p == &m_B ? nB : nC;
            ASSERT_TRUE(p->WaitFrom(nFrom, kChatOut));
            std::vector<NetMessage> got = p->Since(nFrom, kChatOut);
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].payload, expected);
        }
        EXPECT_TRUE(WaitForLines(Line("OnPlayerMessage", m_B) + std::to_string(c.strTaken.size()) + " " +
                                 c.strTaken.substr(0, 40)));
    }
}

TEST_F(ChatE2E, RefusedChatReachesNobody)
{
    const size_t nA = m_A.Mark(), nB = m_B.Mark();
    m_B.client.SendMessage(kChat, SizedText("deny me"));
    m_B.client.SendMessage(kChat, SizedText("after"));
    ASSERT_TRUE(m_A.WaitFrom(nA, kChatOut));
    ASSERT_TRUE(m_B.WaitFrom(nB, kChatOut));
    // The lines are handled in order, so the refused one would have come first.
    for (ChatPlayer* p : {&m_A, &m_B})
    {
        std::vector<NetMessage> got = p->Since(p == &m_A ? nA : nB, kChatOut);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].payload, PlayerTextPayload(m_B.dwKey, false, "after"));
    }
    EXPECT_EQ(m_Server.CountLines(Line("OnPlayerMessage", m_B) + "7 deny me"), 1);
}

TEST_F(ChatE2E, PrivateMessageReachesItsRecipientOnly)
{
    const size_t nA = m_A.Mark(), nB = m_B.Mark(), nC = m_C.Mark();
    m_B.client.SendMessage(kPrivate, ByteVec{m_C.GetSlot()} + U16Bytes(8) + TextBytes("denied"));
    m_B.client.SendMessage(kPrivate, ByteVec{m_C.GetSlot()} + SizedText("deny this"));
    m_B.client.SendMessage(kPrivate, ByteVec{m_C.GetSlot()} + SizedText(PatternText(600)));
    ASSERT_TRUE(WaitForLines(Line("OnPlayerPrivateMessage", m_B) + std::to_string(m_C.GetSlot()) + " 511 " +
                             PatternText(40)));
    // The short one (taken as empty) and the cut one came; the refused one, sent between them, did not.
    ASSERT_TRUE(m_C.WaitCount(nC, kPrivateOut, 2));
    std::vector<NetMessage> got = m_C.Since(nC, kPrivateOut);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].payload, PlayerTextPayload(m_B.dwKey, false, ""));
    EXPECT_EQ(got[1].payload, PlayerTextPayload(m_B.dwKey, false, PatternText(511)));
    EXPECT_EQ(m_Server.CountLines(Line("OnPlayerPrivateMessage", m_B) + std::to_string(m_C.GetSlot()) + " 9 deny this"),
              1);
    EXPECT_TRUE(m_A.Since(nA, kPrivateOut).empty());
    EXPECT_TRUE(m_B.Since(nB, kPrivateOut).empty());
    EXPECT_TRUE(MissingRecipientNotices(m_B, nB).empty());
}

TEST_F(ChatE2E, PrivateMessageToAnEmptySlotAnswersTheSender)
{
    const size_t nA = m_A.Mark(), nB = m_B.Mark(), nC = m_C.Mark();
    m_B.client.SendMessage(kPrivate, ByteVec{99} + SizedText("anyone?"));
    ASSERT_TRUE(PollUntil(kWaitMs, [&] { return !MissingRecipientNotices(m_B, nB).empty(); }));
    std::vector<NetMessage> got = MissingRecipientNotices(m_B, nB);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].payload, U32Bytes(0xB0B0B0FF) + U32Bytes((u32)kMissingRecipient.size()) + TextBytes(kMissingRecipient));
    // A chat line after it shows the others got nothing before it, and the plugins heard nothing.
    m_B.client.SendMessage(kChat, SizedText("sync"));
    ASSERT_TRUE(m_A.WaitFrom(nA, kChatOut));
    ASSERT_TRUE(m_C.WaitFrom(nC, kChatOut));
    for (ChatPlayer* p : {&m_A, &m_C})
    {
        size_t nFrom = p == &m_A ? nA : nC;
        EXPECT_TRUE(p->Since(nFrom, kPrivateOut).empty());
        EXPECT_TRUE(MissingRecipientNotices(*p, nFrom).empty());
    }
    EXPECT_EQ(m_Server.CountLines("OnPlayerPrivateMessage"), 0);
}

TEST_F(ChatE2E, CommandReachesThePluginsAndNobodyElse)
{
    const size_t nA = m_A.Mark();
    m_B.client.SendMessage(kCommand, SizedText("/help me"));
    m_B.client.SendMessage(kCommand, SizedText(PatternText(600)));
    m_B.client.SendMessage(kCommand, U16Bytes(20) + TextBytes("/short"));
    EXPECT_TRUE(WaitForLines(Line("OnPlayerCommand", m_B) + "8 /help me"));
    EXPECT_TRUE(WaitForLines(Line("OnPlayerCommand", m_B) + "511 " + PatternText(40)));
    EXPECT_TRUE(WaitForLines(Line("OnPlayerCommand", m_B) + "0 "));
    m_B.client.SendMessage(kChat, SizedText("sync"));
    ASSERT_TRUE(m_A.WaitFrom(nA, kChatOut));
    EXPECT_EQ(m_A.Since(nA, kChatOut).size(), 1u);
    EXPECT_EQ(m_Server.CountLines("OnPlayerMessage"), 1);
}
