// A temporary folder tree for store tests, removed with the fixture.
#pragma once

#include "files/ScratchFolder.h"
#include "util/Sha1.h"

#include <gtest/gtest.h>

#include <string>

class StoreTreeTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Tree.IsMade()); }

    std::string Path(const std::string& strName) const { return m_Tree.Path(strName); }
    /// Writes a file below the tree, making its folders.
    void Write(const std::string& strName, const std::string& strData) const { m_Tree.Write(strName, strData); }

    CScratchFolder m_Tree{"drux-store"};
    const std::string m_strDir = m_Tree.Path();
};

/// The digest of the bytes as 40 hex digits.
inline std::string DigestOf(const std::string& strData)
{
    return HexDigestOf(strData);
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
