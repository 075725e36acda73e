/*
 * Walks real temporary directories with CDirectoryIterator and checks which entries come out, in
 * what order and of what kind. Each test gets its own directory, filled through Path and Touch and
 * deleted afterwards. Next has to succeed before a name or kind is available, and
 * ExpectNothingCurrent describes the state when it never has.
 */
#include "util/DirectoryIterator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
class DirectoryIteratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a string
        // literal.
        char szTemplate[] = "/tmp/drux-dir-XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_strDir = szTemplate;
    }
    // remove_all deletes symbolic links themselves and not what they point to.
    void TearDown() override { fs::remove_all(m_strDir); }

    std::string Path(const char* szName) const { return m_strDir + "/" + szName; }
    void Touch(const char* szName) const { std::ofstream(Path(szName)) << "x"; }

    std::string m_strDir;
};

void ExpectNothingCurrent(const CDirectoryIterator& it)
{
    EXPECT_EQ(it.GetName(), nullptr);
    EXPECT_FALSE(it.IsDirectory());
    EXPECT_FALSE(it.IsRegularFile());
}

TEST_F(DirectoryIteratorTest, MissingDirectoryYieldsNothing)
{
    CDirectoryIterator it(Path("does-not-exist").c_str());
    ExpectNothingCurrent(it);
    // Asked twice: a failed walk keeps returning false.
    EXPECT_FALSE(it.Next());
    EXPECT_FALSE(it.Next());
    ExpectNothingCurrent(it);
}

TEST_F(DirectoryIteratorTest, EmptyDirectoryPassesOverDotEntries)
{
    CDirectoryIterator it(m_strDir.c_str());
    EXPECT_FALSE(it.Next());
    ExpectNothingCurrent(it);
}

TEST_F(DirectoryIteratorTest, TooLongPathIsNotCutToAnotherDirectory)
{
    // The path's first 259 characters name a real directory holding a file; the whole path
    // does not exist. Cutting it would walk the wrong directory.
    std::string strReal = m_strDir + "/" + std::string(CDirectoryIterator::MAX_DIRECTORY_LENGTH - m_strDir.size() - 1, 'd');
    // The slash and the fill reach the limit exactly: a 20-character m_strDir and a limit of 259
    // leave 238 times 'd', which still fits the usual 255-byte limit for one name.
    ASSERT_EQ(strReal.size(), CDirectoryIterator::MAX_DIRECTORY_LENGTH);
    ASSERT_TRUE(fs::create_directory(strReal));
    std::ofstream(strReal + "/inside") << "x";

    CDirectoryIterator fits(strReal.c_str());
    ASSERT_TRUE(fits.Next());
    EXPECT_STREQ(fits.GetName(), "inside");

    // One character more. If the path were cut, Next would succeed and report "inside".
    CDirectoryIterator tooLong((strReal + "x").c_str());
    EXPECT_FALSE(tooLong.Next());
    ExpectNothingCurrent(tooLong);
}

struct ExpectedEntry
{
    const char* szName;
    bool bDirectory;
    bool bRegularFile;
};

TEST_F(DirectoryIteratorTest, WalksInNameOrderAndTellsKinds)
{
    // Created out of order, so a walk in creation order would fail.
    Touch("b.txt");
    Touch("A.txt"); // upper case sorts first in byte order
    Touch("a.txt");
    fs::create_directory(Path("sub"));
    Touch("sub/nested.txt"); // not reported: the walk is one level
    fs::create_directory_symlink(Path("sub"), Path("link-dir"));
    fs::create_symlink(Path("a.txt"), Path("link-file"));
    // A pipe exists but is neither a directory nor a regular file, so both kinds must be false.
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    fs::create_symlink(Path("gone"), Path("link-dangling"));

    const ExpectedEntry expected[] = {
        {"A.txt", false, true},
        {"a.txt", false, true},
        {"b.txt", false, true},
        {"link-dangling", false, false},
        {"link-dir", false, false}, // a linked directory is never followed
        {"link-file", false, true},
        {"pipe", false, false},
        {"sub", true, false},
    };

    CDirectoryIterator it(m_strDir.c_str());
    // Links are judged unevenly: link-file counts as regular like its target, while link-dir is
    // not a directory although its target is one. A dangling link is still listed, with both kinds
    // false.
    for (const ExpectedEntry& e : expected)
    {
        ASSERT_TRUE(it.Next()) << "expected " << e.szName;
        EXPECT_STREQ(it.GetName(), e.szName);
        EXPECT_EQ(it.IsDirectory(), e.bDirectory) << e.szName;
        EXPECT_EQ(it.IsRegularFile(), e.bRegularFile) << e.szName;
    }
    EXPECT_FALSE(it.Next());
    EXPECT_FALSE(it.Next());
    // The end keeps the last entry current.
    EXPECT_STREQ(it.GetName(), "sub");
}
} // namespace
