// A temporary folder tree for store tests, removed with the fixture.
#pragma once

#include "util/Sha1.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

class StoreTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char szTemplate[] = "/tmp/drux-store-XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_strDir = szTemplate;
    }
    void TearDown() override
    {
        // Unreadable folders left by a test would stop the removal.
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(m_strDir, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        {
            if (it->is_directory(error) && !it->is_symlink(error))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, error);
        }
        std::filesystem::remove_all(m_strDir, error);
    }

    std::string Path(const std::string& strName) const { return m_strDir + "/" + strName; }

    /// Writes a file below the tree, making its folders.
    void Write(const std::string& strName, const std::string& strData) const
    {
        std::filesystem::path path(Path(strName));
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << strData;
    }

    std::string m_strDir;
};

inline std::string HexDigest(const u8* pDigest)
{
    static const char szDigits[] = "0123456789abcdef";
    std::string strOut;
    for (u32 i = 0; i < SHA1_DIGEST_SIZE; ++i)
    {
        strOut += szDigits[pDigest[i] >> 4];
        strOut += szDigits[pDigest[i] & 15];
    }
    return strOut;
}

/// The digest of the bytes as 40 hex digits.
inline std::string DigestOf(const std::string& strData)
{
    u8 digest[SHA1_DIGEST_SIZE];
    ComputeSHA1(digest, reinterpret_cast<const u8*>(strData.data()), static_cast<u32>(strData.size()));
    return HexDigest(digest);
}

/// The digest of the bytes as raw bytes.
inline std::string RawDigestOf(const std::string& strData)
{
    u8 digest[SHA1_DIGEST_SIZE];
    ComputeSHA1(digest, reinterpret_cast<const u8*>(strData.data()), static_cast<u32>(strData.size()));
    return std::string(reinterpret_cast<const char*>(digest), SHA1_DIGEST_SIZE);
}

inline const u8* AsDigest(const std::string& strRaw)
{
    return reinterpret_cast<const u8*>(strRaw.data());
}
