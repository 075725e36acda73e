/*
 * Checks file stamps on real files in a temporary tree: which paths have one, which changes alter
 * it, and that hashing a file can return the stamp along with the digest. The fixture takes stamps
 * by path and sets file times by hand, so a test can hold size and time equal and vary the rest.
 */
#include "platform/FileStamp.h"
#include "util/Sha1.h"

#include "StoreTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class FileStampTest : public StoreTreeTest
{
protected:
    PlatformFileStamp StampOf(const char* szName) const
    {
        // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
        // On failure the zeroed stamp is returned.
        PlatformFileStamp stamp{};
        EXPECT_TRUE(GetFileStamp(Path(szName).c_str(), &stamp)) << szName;
        return stamp;
    }
    void SetModified(const char* szName, long nSeconds) const
    {
        // Sets access and modification time to a whole second with no nanoseconds, so two files
        // can be given exactly the same time.
        timespec times[2] = {{nSeconds, 0}, {nSeconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, Path(szName).c_str(), times, 0), 0);
    }
};

TEST_F(FileStampTest, OnlyRegularFilesHaveAStamp)
{
    Write("file", "abc");
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    // The target is relative to the link's own folder, so it names the file written above.
    ASSERT_EQ(symlink("file", Path("link").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", Path("dangling").c_str()), 0);
    const struct
    {
        const char* szName;
        bool bStamped;
    } cases[] = {{"file", true},      {"link", true},     {"pipe", false},
                 {"dangling", false}, {"missing", false}, {".", false}};
    for (const auto& c : cases)
    {
        // Filled with nonzero values, so that a failed call which cleared or partly wrote the
        // stamp would be noticed.
        PlatformFileStamp stamp{1, 2, 3, 4};
        EXPECT_EQ(GetFileStamp(Path(c.szName).c_str(), &stamp), c.bStamped) << c.szName;
        if (!c.bStamped)
        {
            EXPECT_TRUE(stamp == (PlatformFileStamp{1, 2, 3, 4})) << c.szName << ": touched on failure";
        }
    }
    // A link is stamped as the file it leads to, not as the link itself.
    EXPECT_TRUE(StampOf("link") == StampOf("file"));
    EXPECT_EQ(StampOf("file").qwSize, 3u);
}

TEST_F(FileStampTest, AnyChangeOfTheFileChangesItsStamp)
{
    Write("file", "abc");
    SetModified("file", 1000);
    PlatformFileStamp original = StampOf("file");

    FILE* pFile = fopen(Path("file").c_str(), "rb");
    ASSERT_NE(pFile, nullptr);
    PlatformFileStamp open{};
    // A stamp taken through the open handle must equal the one taken by path, or the two could not
    // be compared.
    EXPECT_TRUE(GetOpenFileStamp(pFile, &open));
    fclose(pFile);
    EXPECT_TRUE(open == original);

    SetModified("file", 1001); // rewritten in place, same size
    EXPECT_TRUE(StampOf("file") != original);

    Write("file", "abcd"); // grew
    // The time is put back to 1000, so a changed time cannot be what tells the files apart; the
    // size is now 4 instead of 3.
    SetModified("file", 1000);
    EXPECT_TRUE(StampOf("file") != original);

    Write("other", "abc"); // replaced by another file of the same size and time
    SetModified("other", 1000);
    // The new file has the original's size of 3 and time of 1000, so the stamp must also hold
    // something that differs between two such files.
    ASSERT_EQ(rename(Path("other").c_str(), Path("file").c_str()), 0);
    EXPECT_TRUE(StampOf("file") != original);
}

TEST_F(FileStampTest, DigestWithAStampDescribesTheFileRead)
{
    Write("file", "hello");
    u8 digest[SHA1_DIGEST_SIZE];
    u32 nSize = 0;
    PlatformFileStamp stamp{};
    ASSERT_TRUE(ComputeFileSHA1(digest, Path("file").c_str(), &nSize, &stamp));
    // The known SHA-1 of "hello", written out so that the test does not depend on the code it
    // checks.
    EXPECT_EQ(HexDigest(digest), "aaf4c61ddcc5e8a2dabede0f3b482cd9aea9434d");
    EXPECT_TRUE(stamp == StampOf("file"));

    // A file that reports no size but gives bytes is refused, stamp or not.
    PlatformFileStamp untouched{9, 9, 9, 9};
    EXPECT_FALSE(ComputeFileSHA1(digest, "/proc/self/status", &nSize, &untouched));
    EXPECT_FALSE(ComputeFileSHA1(digest, "/proc/self/status", &nSize));
    // The nines show that a refused file leaves the caller's stamp alone.
    EXPECT_TRUE(untouched == (PlatformFileStamp{9, 9, 9, 9}));
}
} // namespace
