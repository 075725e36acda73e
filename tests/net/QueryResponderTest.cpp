/*
 * Checks, byte by byte, the replies built from raw query datagrams. A request is a ten-byte head,
 * an opcode and optional extra bytes; an answer starts with a changed four-byte tag and repeats
 * the other six head bytes and the opcode. Info and client-list answers come from the snapshot
 * published last, so those tests publish before they ask, while ping needs no snapshot.
 */
#include "core/QueryResponder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
const std::vector<u8> kHead = {'D', 'R', 'U', 'X', 0x7F, 0, 0, 1, 0x1F, 0x90};

std::vector<u8> Request(u8 byOpcode, std::vector<u8> extra = {})
{
    std::vector<u8> request = kHead;
    request.push_back(byOpcode);
    request.insert(request.end(), extra.begin(), extra.end());
    return request;
}

QuerySnapshot DefaultSnapshot()
{
    QuerySnapshot snapshot;
    // Zeroing marks every slot absent and the server as without password, so a test sets only what
    // it wants to differ.
    memset(&snapshot, 0, sizeof(snapshot));
    strcpy(snapshot.szVersion, "04rel004");
    snapshot.wMaxPlayers = 50;
    strcpy(snapshot.szServerName, "DRUX Server");
    strcpy(snapshot.szGameMode, "Default");
    strcpy(snapshot.szMapName, "Corvanna");
    return snapshot;
}

// Builds a text field as the info reply carries it: a four-byte length, low byte first, then the
// characters without a terminator. Only the low length byte is filled, so the text must stay under
// 256 characters.
std::vector<u8> Text32(const std::string& str)
{
    std::vector<u8> bytes(4 + str.size(), 0);
    bytes[0] = (u8)str.size();
    memcpy(bytes.data() + 4, str.data(), str.size());
    return bytes;
}

class QueryResponderTest : public ::testing::Test
{
protected:
    std::vector<u8> Reply(const std::vector<u8>& request)
    {
        // The 0xCD fill makes a byte that was counted but not written show up in comparisons. The
        // client-list maximum is the larger of the two reply limits, so this buffer fits info
        // replies too.
        std::vector<u8> out(QUERY_CLIENTS_MAX, 0xCD);
        u32 nLength = m_Responder.BuildReply(request.data(), (u32)request.size(), out.data());
        // A length of 0 means no answer, which the tests see as an empty vector.
        out.resize(nLength);
        return out;
    }

    // The framework builds a new fixture for each test, so every test starts with nothing
    // published.
    CQueryResponder m_Responder;
};
} // namespace

TEST_F(QueryResponderTest, NothingIsAnsweredBeforeThePublication)
{
    EXPECT_TRUE(Reply(Request('i')).empty());
    EXPECT_TRUE(Reply(Request('c')).empty());
}

TEST_F(QueryResponderTest, DefaultInfoReply)
{
    m_Responder.Publish(DefaultSnapshot());
    std::vector<u8> expected = {'U', 'X', '0', '4', 0x7F, 0, 0, 1, 0x1F, 0x90, 'i',
                                '0', '4', 'r', 'e', 'l', '0', '0', '4', 0, 0, 0, 0,
                                0, 0, 0, 50, 0};
    for (const char* szText : {"DRUX Server", "Default", "Corvanna"})
    {
        std::vector<u8> text = Text32(szText);
        expected.insert(expected.end(), text.begin(), text.end());
    }
    // 11 header bytes, 12 of version, 1 password flag and two 2-byte counts make 28; the texts add
    // 15, 11 and 12.
    ASSERT_EQ(expected.size(), 66u);
    EXPECT_EQ(Reply(Request('i')), expected);
    // Bytes after the opcode are ignored.
    EXPECT_EQ(Reply(Request('i', {1, 2, 3, 4, 5, 6, 7, 8, 9})), expected);
}

TEST_F(QueryResponderTest, InfoReplyFieldsFromTheSnapshot)
{
    QuerySnapshot snapshot = DefaultSnapshot();
    strcpy(snapshot.szVersion, "ABCDEFGHIJK"); // 11 characters: the 12th byte stays 0
    snapshot.bPassworded = 1;
    snapshot.wMaxPlayers = 300;
    // Scattered slots, including the last, show that the player count comes from the presence
    // flags and not from the highest slot used.
    for (int i : {0, 5, 99})
    {
        snapshot.abPlayerPresent[i] = 1;
        strcpy(snapshot.szPlayerNames[i], "P");
    }
    std::string strLongName(127, 'n');
    strcpy(snapshot.szServerName, strLongName.c_str());
    strcpy(snapshot.szGameMode, std::string(63, 'g').c_str());
    strcpy(snapshot.szMapName, std::string(63, 'm').c_str());
    m_Responder.Publish(snapshot);
    std::vector<u8> reply = Reply(Request('i'));
    // The longest texts fill the reply to its limit: 28 + (4 + 127) + (4 + 63) + (4 + 63) = 293.
    ASSERT_EQ(reply.size(), QUERY_INFO_MAX);
    EXPECT_EQ(std::string(reply.begin() + 11, reply.begin() + 23), std::string("ABCDEFGHIJK\0", 12));
    EXPECT_EQ(reply[23], 1);
    EXPECT_EQ(reply[24], 3);
    EXPECT_EQ(reply[25], 0);
    // Low byte first: 300 is sent as 44, then 1.
    EXPECT_EQ(reply[26], 300 & 0xFF);
    EXPECT_EQ(reply[27], 300 >> 8);
    EXPECT_EQ(reply[28], 127);
    EXPECT_EQ(std::string(reply.begin() + 32, reply.begin() + 159), strLongName);
}

TEST_F(QueryResponderTest, ClientListReply)
{
    QuerySnapshot snapshot = DefaultSnapshot();
    m_Responder.Publish(snapshot);
    EXPECT_EQ(Reply(Request('c')), (std::vector<u8>{'U', 'X', '0', '4', 0x7F, 0, 0, 1, 0x1F, 0x90, 'c', 0, 0}));

    // Slot 7 is filled before slot 2, so the expected order can only come from the slot numbers.
    snapshot.abPlayerPresent[7] = 1;
    strcpy(snapshot.szPlayerNames[7], "Bob");
    snapshot.abPlayerPresent[2] = 1;
    strcpy(snapshot.szPlayerNames[2], "Al");
    m_Responder.Publish(snapshot);
    std::vector<u8> reply = Reply(Request('c'));
    std::vector<u8> tail(reply.begin() + 11, reply.end());
    EXPECT_EQ(tail, (std::vector<u8>{2, 0, 2, 'A', 'l', 3, 'B', 'o', 'b'})); // ascending slots
}

TEST_F(QueryResponderTest, FullServerClientListIsComplete)
{
    QuerySnapshot snapshot = DefaultSnapshot();
    for (u32 i = 0; i < QUERY_SLOT_COUNT; ++i)
    {
        snapshot.abPlayerPresent[i] = 1;
        snprintf(snapshot.szPlayerNames[i], QUERY_NAME_SIZE, "Player_%02u_xxxxxxxxxxxx", i);
        ASSERT_EQ(strlen(snapshot.szPlayerNames[i]), 22u);
        // This overwrites the terminator; the name still ends because DefaultSnapshot zeroed the
        // byte after it.
        snapshot.szPlayerNames[i][22] = 'z'; // 23 characters, the longest a nickname can be
    }
    m_Responder.Publish(snapshot);
    std::vector<u8> reply = Reply(Request('c'));
    // 13 bytes up to the end of the count, then 100 entries of one length byte and 23 characters:
    // 2413.
    ASSERT_EQ(reply.size(), QUERY_CLIENTS_MAX);
    EXPECT_EQ(reply[11], 100);
    EXPECT_EQ(reply[12], 0);
    EXPECT_EQ(reply[13 + 99 * 24], 23);
    EXPECT_EQ(std::string(reply.end() - 23, reply.end()), std::string(snapshot.szPlayerNames[99]));
}

TEST_F(QueryResponderTest, PingEchoesFifteenBytesOnly)
{
    std::vector<u8> ping = Request('p', {0xDE, 0xAD, 0xBE, 0xEF});
    std::vector<u8> expected = ping;
    // Only the tag differs from the request; the four bytes after the opcode come back unchanged,
    // 15 bytes in all.
    memcpy(expected.data(), "UX04", 4);
    EXPECT_EQ(Reply(ping), expected); // needs no publication
    EXPECT_TRUE(Reply(Request('p', {1, 2, 3})).empty());
    EXPECT_TRUE(Reply(Request('p', {1, 2, 3, 4, 5})).empty());
}

TEST_F(QueryResponderTest, MalformedQueriesAreNotAnswered)
{
    // Published first, so that silence below can't be put down to a missing snapshot.
    m_Responder.Publish(DefaultSnapshot());
    std::vector<u8> shortOne = kHead; // 10 bytes
    std::vector<u8> lower = Request('i');
    memcpy(lower.data(), "drux", 4);
    std::vector<u8> other = Request('i');
    other[0] = 'X';
    // The opcode is case-sensitive: 'I' gets nothing although 'i' is answered.
    for (const std::vector<u8>& request : {shortOne, lower, other, Request('x'), Request('I'), Request(0)})
        EXPECT_TRUE(Reply(request).empty());
    EXPECT_EQ(m_Responder.BuildReply(nullptr, 20, nullptr), 0u);
}

TEST_F(QueryResponderTest, RepublishingTheSameStateKeepsTheAnswers)
{
    QuerySnapshot snapshot = DefaultSnapshot();
    m_Responder.Publish(snapshot);
    std::vector<u8> before = Reply(Request('i'));
    m_Responder.Publish(snapshot);
    EXPECT_EQ(Reply(Request('i')), before);
    strcpy(snapshot.szMapName, "Elsewhere");
    m_Responder.Publish(snapshot);
    std::vector<u8> after = Reply(Request('i'));
    // The map name is the last field, so its nine characters end the reply.
    EXPECT_EQ(std::string(after.end() - 9, after.end()), "Elsewhere");
}
