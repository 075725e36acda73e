/*
 * Pins the byte order of values in wire blocks: components go out last to first and each number
 * big-endian, which is the same as reversing the little-endian memory of the whole value. The
 * vector, quaternion and record tests compare written bytes with a fixed list and read a value
 * back from them. The scalar test covers numbers that are converted one at a time.
 */
#include "math/WireBlock.h"

#include "MathTestUtil.h"

#include <vector>

namespace
{
std::vector<u8> Bytes(const u8* pData, size_t nSize)
{
    return std::vector<u8>(pData, pData + nSize);
}

TEST(WireBlock, VectorGoesZYXBigEndian)
{
    const CVector v(1.0f, 2.0f, -3.0f);
    u8 block[WIRE_VECTOR_SIZE];
    WriteVectorBlock(block, v);
    const std::vector<u8> expected = {0xC0, 0x40, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00};
    EXPECT_EQ(Bytes(block, sizeof(block)), expected);
    ExpectSameBits(ReadVectorBlock(block), v);
}

TEST(WireBlock, QuaternionGoesWZYXBigEndian)
{
    u8 block[WIRE_QUATERNION_SIZE];
    WriteQuaternionBlock(block, CQuaternion(1.0f, 2.0f, 3.0f, 4.0f));
    const std::vector<u8> expected = {0x40, 0x80, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00,
                                      0x40, 0x00, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00};
    EXPECT_EQ(Bytes(block, sizeof(block)), expected);

    CQuaternion heading;
    // A quarter turn about z gives w = z = cos(45 degrees), about 0.7071 or 0x3F3504F3, with x and
    // y zero. In the block w and z therefore fill the first eight bytes.
    heading.FromEuler(0.0f, 0.0f, 1.57079632679f);
    WriteQuaternionBlock(block, heading);
    const std::vector<u8> headingBytes = {0x3F, 0x35, 0x04, 0xF3, 0x3F, 0x35, 0x04, 0xF3,
                                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(Bytes(block, sizeof(block)), headingBytes);
    CQuaternion back = ReadQuaternionBlock(block);
    // memcmp compares bit patterns, so even a changed sign of zero would fail.
    EXPECT_EQ(memcmp(&back, &heading, sizeof(back)), 0);
}

#pragma pack(push, 1)
// Packed to seven bytes; with natural alignment wValue would move to offset 2 and fValue to 4,
// making the size 8 and putting padding into the reversed block.
struct TestRecord
{
    u8 byKind;
    u16 wValue;
    f32 fValue;
};
#pragma pack(pop)
static_assert(sizeof(TestRecord) == 7, "packed");

TEST(WireBlock, WholeRecordIsReversedAsOneBlock)
{
    TestRecord record{0x11, 0x2233, 1.0f};
    u8 block[sizeof(TestRecord)];
    WriteReversedRecord(block, record);
    // In memory the record is 11 33 22 00 00 80 3F; reversed end to end, the fields change places
    // and each reads big-endian.
    const std::vector<u8> expected = {0x3F, 0x80, 0x00, 0x00, 0x22, 0x33, 0x11};
    EXPECT_EQ(Bytes(block, sizeof(block)), expected);
    TestRecord back = ReadReversedRecord<TestRecord>(block);
    // Copied out first: gtest binds references, which packed members do not allow.
    u8 byKind = back.byKind;
    u16 wValue = back.wValue;
    f32 fValue = back.fValue;
    EXPECT_EQ(byKind, 0x11);
    EXPECT_EQ(wValue, 0x2233);
    EXPECT_EQ(fValue, 1.0f);

    // With an odd length the middle byte, 3, stays where it is.
    u8 data[] = {1, 2, 3, 4, 5};
    ReverseBlockInPlace(data, sizeof(data));
    EXPECT_EQ(Bytes(data, sizeof(data)), (std::vector<u8>{5, 4, 3, 2, 1}));
    // A size of zero must leave the data alone, so the first byte is still the 5 from the reversal
    // before.
    ReverseBlockInPlace(data, 0);
    EXPECT_EQ(data[0], 5);
}

TEST(WireBlock, BigEndianScalars)
{
    // Shared by the checks below; the 16-bit write is compared over the first two bytes only, as
    // the other two are not yet set.
    u8 buf[4];
    WriteBigEndianU16(buf, 0x1234);
    EXPECT_EQ(Bytes(buf, 2), (std::vector<u8>{0x12, 0x34}));
    EXPECT_EQ(ReadBigEndianU16(buf), 0x1234);

    WriteBigEndianU32(buf, 0x89ABCDEFu);
    EXPECT_EQ(Bytes(buf, 4), (std::vector<u8>{0x89, 0xAB, 0xCD, 0xEF}));
    EXPECT_EQ(ReadBigEndianU32(buf), 0x89ABCDEFu);

    // Negative zero has only its top bit set, so the sign must land in the first byte.
    WriteBigEndianF32(buf, -0.0f);
    EXPECT_EQ(Bytes(buf, 4), (std::vector<u8>{0x80, 0x00, 0x00, 0x00}));
    WriteBigEndianF32(buf, 1.0f);
    EXPECT_EQ(Bytes(buf, 4), (std::vector<u8>{0x3F, 0x80, 0x00, 0x00}));
    EXPECT_EQ(ReadBigEndianF32(buf), 1.0f);
}
} // namespace
