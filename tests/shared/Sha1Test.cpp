/*
 * Compares SHA-1 digests of memory buffers with published values, then uses the buffer digest as
 * the reference for the file version. The file tests therefore rest on KnownVectors: if that one
 * fails, their results say little. They write into a scratch folder that each test makes anew.
 */
#include "files/ScratchFolder.h"
#include "util/Sha1.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
const char* const EMPTY_DIGEST = "da39a3ee5e6b4b0d3255bfef95601890afd80709";

struct DigestCase
{
    std::string strData;
    const char* szDigest;
};

TEST(ComputeSHA1, KnownVectors)
{
    const DigestCase cases[] = {
        {"", EMPTY_DIGEST},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"hello", "aaf4c61ddcc5e8a2dabede0f3b482cd9aea9434d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        // 55, 56 and 64 bytes sit on the padding boundaries of a block.
        {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
    };
    for (const DigestCase& c : cases)
        EXPECT_EQ(HexDigestOf(c.strData), c.szDigest) << "length " << c.strData.size();
}

TEST(ComputeSHA1, NullDataWithZeroLengthIsTheEmptyDigest)
{
    // Left unset on purpose: the digest has to be written even when there is no data to read.
    u8 digest[SHA1_DIGEST_SIZE];
    ComputeSHA1(digest, nullptr, 0);
    EXPECT_EQ(HexDigest(digest), EMPTY_DIGEST);
}

class FileSha1Test : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(m_Folder.IsMade()); }
    std::string Write(const char* szName, const std::string& strData) { return m_Folder.Write(szName, strData); }

    // Has to be declared before m_strDir, which is initialised from it; members are built in
    // declaration order.
    CScratchFolder m_Folder{"drux-sha1"};
    const std::string m_strDir = m_Folder.Path();
};

TEST_F(FileSha1Test, MatchesTheBufferDigestAcrossChunks)
{
    // Sizes around the read chunk so partial and whole chunks are both hashed.
    for (size_t nSize : {size_t(0), size_t(5), size_t(32 * 1024), size_t(32 * 1024 + 1), size_t(200003)})
    {
        std::string strData(nSize, '\0');
        // 131 is odd, so the bytes run through all 256 values before repeating: 7, 138, 13 and so
        // on. The largest size, 200003, is six blocks of 32 KiB plus 3395 bytes.
        for (size_t i = 0; i < nSize; ++i)
            strData[i] = static_cast<char>(i * 131 + 7);
        std::string strPath = Write("data.bin", strData);
        u8 digest[SHA1_DIGEST_SIZE];
        // A start value that matches no size here, so the empty file shows that 0 is really
        // written.
        u32 nFileSize = 0xDEADBEEF;
        ASSERT_TRUE(ComputeFileSHA1(digest, strPath.c_str(), &nFileSize)) << nSize;
        EXPECT_EQ(nFileSize, nSize);
        EXPECT_EQ(HexDigest(digest), HexDigestOf(strData)) << nSize;
    }
}

TEST_F(FileSha1Test, RefusesWhatCannotBeRead)
{
    u8 digest[SHA1_DIGEST_SIZE] = {};
    // Has to survive both failures: the size is left alone when nothing could be hashed.
    u32 nFileSize = 77;
    EXPECT_FALSE(ComputeFileSHA1(digest, (m_strDir + "/missing.bin").c_str(), &nFileSize));
    EXPECT_FALSE(ComputeFileSHA1(digest, m_strDir.c_str(), &nFileSize)); // a directory
    EXPECT_EQ(nFileSize, 77u);
}
} // namespace
