/*
 * Pins down the wire form of message ids: 0 to 255 take one byte, while 256 to 3071 take a page
 * byte of 134 to 144 and then a low byte. Two helpers turn the stream writer and the pointer-based
 * parser into plain vectors and offsets. Fixed tables check each direction alone, and a round trip
 * then joins them.
 */
#include "network/Network.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<u8> Written(i32 nId)
{
    RakNet::BitStream stream;
    CNetwork::WriteMessageIdAlways(&stream, nId);
    // Copies the bytes out before the local stream is destroyed; a refused id leaves the stream
    // empty and so gives an empty vector.
    return std::vector<u8>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

struct Parsed
{
    bool bOk = false;
    i32 nId = -1;
    u32 nOffset = 0; // where the payload starts
    u32 nLength = 0;
};

Parsed Parse(const std::vector<u8>& bytes)
{
    Parsed result;
    const u8* pData = nullptr;
    result.bOk = CNetwork::ParseMessageId(bytes.data(), (u32)bytes.size(), &result.nId, &pData, &result.nLength);
    // The offset is worked out only on success, since after a failure pData may still be null.
    if (result.bOk)
        result.nOffset = (u32)(pData - bytes.data());
    return result;
}
} // namespace

TEST(MessageId, EncodesAndWritesTheWireForm)
{
    struct Case
    {
        i32 nId;
        // The page byte sits above the low byte: 300 is 1 * 256 + 44, so the page is 133 + 1 = 134
        // (0x86) and the value 0x862C.
        u32 dwWire;
        std::vector<u8> bytes;
    };
    const Case cases[] = {
        {0, 0, {0}},           {145, 145, {145}},         {255, 255, {255}},
        {256, 0x8600, {134, 0}}, {300, 0x862C, {134, 44}}, {344, 0x8658, {134, 88}},
        {3071, 0x90FF, {144, 255}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CNetwork::EncodeMessageId(c.nId), c.dwWire) << c.nId;
        EXPECT_EQ(Written(c.nId), c.bytes) << c.nId;
    }
    // Past the last page byte an id would collide with the one-byte ids: nothing is written.
    EXPECT_TRUE(Written(3072).empty());
    EXPECT_TRUE(Written(-1).empty());
}

TEST(MessageId, WriteMessageIdNeedsTheLayer)
{
    ASSERT_EQ(g_pNetwork, nullptr);
    RakNet::BitStream stream;
    CNetwork::WriteMessageId(&stream, 200);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);

    CNetwork network;
    g_pNetwork = &network;
    CNetwork::WriteMessageId(&stream, 300);
    // Reset before the next ASSERT, which could leave the test early and keep the global pointing
    // at a destroyed local.
    g_pNetwork = nullptr;
    ASSERT_EQ(stream.GetNumberOfBytesUsed(), 2u);
    EXPECT_EQ(stream.GetData()[0], 134);
    EXPECT_EQ(stream.GetData()[1], 44);
}

TEST(MessageId, ParsesEveryForm)
{
    struct Case
    {
        std::vector<u8> bytes;
        bool bOk;
        i32 nId;
        u32 nOffset;
    };
    const Case cases[] = {
        {{}, false, 0, 0},
        {{161}, true, 161, 1},
        {{161, 1, 2}, true, 161, 1},
        {{19}, true, 19, 1},                       // the library's own ids pass as one byte
        {{134}, false, 0, 0},                      // a page byte with nothing behind it
        {{134, 0}, true, 256, 2},
        {{134, 1, 9}, true, 257, 2},
        {{134, 88}, true, 344, 2},
        {{144, 255}, true, 3071, 2},
        {{139, 7}, true, 6 * 256 + 7, 2},
        {{27, 0, 0, 0, 0, 161, 'h', 'i'}, true, 161, 6}, // time stamp skipped
        {{27, 0, 0, 0, 0, 134, 0}, true, 256, 7},
        {{27, 0, 0, 0, 0, 134}, false, 0, 0},
        {{27, 0, 0, 0, 0}, false, 0, 0},         // stamped but shorter than 6 bytes
        {{27}, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        Parsed result = Parse(c.bytes);
        ASSERT_EQ(result.bOk, c.bOk) << "case of " << c.bytes.size() << " bytes, id " << c.nId;
        if (!c.bOk)
            continue;
        EXPECT_EQ(result.nId, c.nId);
        EXPECT_EQ(result.nOffset, c.nOffset);
        // The length counts only what follows the id: the stamped 8-byte case has its payload at
        // offset 6, leaving 2.
        EXPECT_EQ(result.nLength, c.bytes.size() - c.nOffset);
    }
}

TEST(MessageId, EveryPageByteStartsATwoByteId)
{
    for (u8 byPage = 134; byPage <= 144; ++byPage)
    {
        Parsed result = Parse({byPage, 5});
        ASSERT_TRUE(result.bOk);
        EXPECT_EQ(result.nId, (byPage - 133) * 256 + 5);
        EXPECT_FALSE(Parse({byPage}).bOk);
    }
}

TEST(MessageId, EveryWritableIdRoundTrips)
{
    for (i32 nId = 0; nId <= 3071; ++nId)
    {
        // Written as single bytes, these read back differently: 134 followed by 0xAB would parse
        // as 256 + 171 = 427.
        if (nId == 27 || (nId >= 134 && nId <= 144))
            continue; // the library's time-stamp marker, and the page bytes
        std::vector<u8> bytes = Written(nId);
        // One marker byte as payload shows that the parser stops exactly at the end of the id.
        bytes.push_back(0xAB);
        Parsed result = Parse(bytes);
        ASSERT_TRUE(result.bOk) << nId;
        ASSERT_EQ(result.nId, nId);
        ASSERT_EQ(result.nLength, 1u);
        ASSERT_EQ(bytes[result.nOffset], 0xAB);
    }
}
