// The client's reports: the text report and its cap, the client flag's transitions, and the client
// data block with its log line and cap. A dropped report is shown by a later one that does arrive:
// one sender's messages are handled in order.
#include "ChatE2E.h"

#include <cstring>

namespace
{
constexpr i32 kTextReport = 154;
constexpr i32 kFlagOn = 155;
constexpr i32 kFlagOff = 156;
constexpr i32 kClientData = 188;

// The announced length is separate from the bytes, so a case can claim more than it sends; it is a
// u32, where text reports use a u16.
ByteVec SizedData(u32 dwAnnounced, const std::string& strBytes)
{
    return U32Bytes(dwAnnounced) + TextBytes(strBytes);
}
} // namespace

TEST_F(ChatE2E, TextReportAboveTheCapIsDropped)
{
    const std::string str15000 = PatternText(15000);
    // One byte over the cap, then two reports announcing more than they carry; the last, exactly
    // at the cap, must arrive.
    m_B.client.SendMessage(kTextReport, SizedText(PatternText(15001)));
    m_B.client.SendMessage(kTextReport, U16Bytes(100) + TextBytes(PatternText(50)));
    m_B.client.SendMessage(kTextReport, U16Bytes(0xFFFF) + TextBytes("x"));
    m_B.client.SendMessage(kTextReport, SizedText(str15000));
    const std::string strReport = Line("OnPlayerTextReport", m_B);
    ASSERT_TRUE(WaitForLines(strReport + "15000 " + std::to_string(ByteSum(str15000))));
    // The prefix fits a report of any length from this player, so a count of 1 shows the three
    // before it left no line.
    EXPECT_EQ(m_Server.CountLines(strReport), 1);
}

TEST_F(ChatE2E, ClientFlagRaisesOnlyItsChanges)
{
    // Starting from off, the six messages give: nothing, on, nothing, off, nothing, on. That makes
    // two on and one off; a flag that started on would give a second off.
    for (i32 nId : {kFlagOff, kFlagOn, kFlagOn, kFlagOff, kFlagOff, kFlagOn})
        m_B.client.SendMessage(nId);
    // Handled after the flags, so once its line is there the counts below are final.
    m_B.client.SendMessage(kTextReport, SizedText("sync"));
    ASSERT_TRUE(WaitForLines(Line("OnPlayerTextReport", m_B)));
    const std::string strSlot = std::to_string(m_B.GetSlot());
    EXPECT_EQ(m_Server.CountLines("[chat] OnPlayerClientFlagOn " + strSlot), 2);
    EXPECT_EQ(m_Server.CountLines("[chat] OnPlayerClientFlagOff " + strSlot), 1);
    EXPECT_EQ(m_Server.CountLines("OnPlayerClientFlag"), 3);
}

TEST_F(ChatE2E, ClientDataIsLoggedAndReachesThePlugins)
{
    struct Case
    {
        const char* szWhat;
        ByteVec payload;
        u32 dwTaken;         // bytes that reach the plugins; 0: dropped
        std::string strBytes; // those bytes
    };
    const std::string str5000 = PatternText(5000);
    const Case cases[] = {
        {"ten bytes", SizedData(10, "0123456789"), 10, "0123456789"},
        {"past the bytes", SizedData(100, PatternText(20)), 0, ""},
        {"huge length", SizedData(0xFFFFFFFF, "abcd"), 0, ""},
        {"4095 kept whole", SizedData(4095, PatternText(4095)), 4095, PatternText(4095)},
        {"5000 cut to 4095", SizedData(5000, str5000), 4095, str5000.substr(0, 4095)},
    };
    int nDataLines = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        const std::string strLog = "Received " + std::to_string(c.dwTaken) + " bytes of client data from Bob.";
        const std::string strHeard =
            Line("OnClientData", m_B) + std::to_string(c.dwTaken) + " " + std::to_string(ByteSum(c.strBytes));
        // Counted before sending, because the last two cases both deliver the same 4095 bytes and
        // so expect identical lines; only the increase tells them apart.
        const int nLogBefore = m_Server.CountLines(strLog);
        const int nHeardBefore = m_Server.CountLines(strHeard);
        m_B.client.SendMessage(kClientData, c.payload);
        // The case's name serves as the marker. The names all differ in length (9, 14, 11, 15 and
        // 16), so an earlier case's marker line cannot end the wait too soon.
        m_B.client.SendMessage(kTextReport, SizedText(c.szWhat));
        ASSERT_TRUE(WaitForLines(Line("OnPlayerTextReport", m_B) + std::to_string(strlen(c.szWhat)) + " " +
                                 std::to_string(ByteSum(c.szWhat))));
        if (c.dwTaken != 0)
        {
            ++nDataLines;
            EXPECT_EQ(m_Server.CountLines(strLog), nLogBefore + 1);
            EXPECT_EQ(m_Server.CountLines(strHeard), nHeardBefore + 1);
        }
        // These totals are checked for dropped cases too, where they must stand still: a line with
        // any byte count would raise them.
        EXPECT_EQ(m_Server.CountLines("bytes of client data from"), nDataLines);
        EXPECT_EQ(m_Server.CountLines("OnClientData"), nDataLines);
    }
}
