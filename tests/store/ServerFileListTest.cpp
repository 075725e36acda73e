/*
 * Indexes real folders and checks what the server's file list makes of them. Constructing the list
 * scans the folder at once, so each test first writes its tree, then calls Index and reads the
 * result. It is read in three ways: the whole list in digest order, lookup by digest, and lookup
 * of lower-case keys by prefix. Several tests also cover what the folder walk must leave out, such
 * as pipes, folder loops and unreadable files.
 */
#include "store/ServerFileList.h"

#include "StoreTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
typedef std::vector<std::pair<std::string, std::string>> Listing; // hex digest, name

// Copies digests and names into strings, so a listing can be sorted or compared without depending
// on the list's own memory.
Listing ListOf(const CServerFileList& list)
{
    std::vector<ContentFileRef> refs;
    list.ListFiles(refs);
    Listing listing;
    for (const ContentFileRef& ref : refs)
        listing.emplace_back(HexDigest(ref.pDigest), ref.szName);
    return listing;
}

// An empty prefix returns the keys of the whole index, which several tests use to see everything
// that was indexed.
std::vector<std::string> KeysOf(const CNetFileList& list, const char* szPrefix)
{
    std::vector<const char*> keys;
    list.FindFilesByPrefix(keys, szPrefix);
    return std::vector<std::string>(keys.begin(), keys.end());
}

class ServerFileListTest : public StoreTreeTest
{
protected:
    /// FindFileByHash of the bytes' digest with a buffer of the given size.
    bool Find(const std::string& strData, std::string* pstrPath, std::string* pstrName, u32* pnSize,
              u32 nBuffer = 260) const
    {
        std::string strDigest = RawDigestOf(strData);
        // One byte more than the list is told about. The last 'Z' lies outside the allowed size
        // and must survive the call.
        std::vector<char> buffer(nBuffer + 1, 'Z');
        const char* szName = nullptr;
        bool bFound = m_pList->FindFileByHash(AsDigest(strDigest), buffer.data(), nBuffer, &szName, pnSize);
        EXPECT_EQ(buffer[nBuffer], 'Z') << "wrote past the buffer";
        // The output strings are set only on success, so after a failed lookup they still hold the
        // earlier values.
        if (bFound)
        {
            *pstrPath = buffer.data();
            *pstrName = szName;
        }
        return bFound;
    }

    // Replaces the previous list, so one test can index several folders in turn.
    void Index(const std::string& strFolder) { m_pList.reset(new CServerFileList(strFolder.c_str())); }

    std::unique_ptr<CServerFileList> m_pList;
};

TEST_F(ServerFileListTest, EqualBytesUnderTwoNamesShareOneSlotAndTheFirstNameIsSent)
{
    // The file that sorts later is written first, so the order of creation cannot be what puts
    // "a.bin" in front.
    Write("sub/b.bin", "same bytes");
    Write("a.bin", "same bytes");
    Write("c.bin", "other");
    Index(m_strDir);

    std::string strSame = DigestOf("same bytes");
    Listing listing = ListOf(*m_pList);
    Listing expected = {{strSame, "a.bin"}, {strSame, "sub/b.bin"}, {DigestOf("other"), "c.bin"}};
    // Which content has the lower digest is worked out here. If it is "other", the rotation moves
    // "c.bin" to the front and keeps the two equal files in their order.
    if (expected[2].first < strSame)
        std::rotate(expected.begin(), expected.begin() + 2, expected.end());
    EXPECT_EQ(listing, expected);
    EXPECT_EQ(m_pList->GetSlots().size(), 2u);

    std::string strPath, strName;
    u32 nSize = 0;
    ASSERT_TRUE(Find("same bytes", &strPath, &strName, &nSize));
    EXPECT_EQ(strPath, m_strDir + "/a.bin");
    EXPECT_EQ(strName, "a.bin");
    // "same bytes" is ten characters long.
    EXPECT_EQ(nSize, 10u);
    EXPECT_FALSE(Find("not stored", &strPath, &strName, &nSize));
}

TEST_F(ServerFileListTest, ListIsInDigestOrderWithNamesInWalkOrder)
{
    // Walk order is byte order of names, folders entered where they are met.
    const char* const aszNames[] = {"B", "a", "a/x", "a/y", "a0", "z/deep/er/file", "Z"};
    std::vector<std::string> names;
    for (size_t i = 0; i < sizeof(aszNames) / sizeof(aszNames[0]); ++i)
    {
        if (strcmp(aszNames[i], "a") == 0)
            continue; // a folder
        // The index modulo 3 picks the content. B, a/y and Z (0, 3, 6) share one, a/x and
        // z/deep/er/file (2, 5) another, and a0 (4) stands alone.
        Write(aszNames[i], "content " + std::to_string(i % 3)); // some contents shared
    }
    Index(m_strDir);
    Listing listing = ListOf(*m_pList);
    ASSERT_EQ(listing.size(), 6u);
    EXPECT_TRUE(std::is_sorted(listing.begin(), listing.end(),
                               [](const auto& a, const auto& b) { return a.first < b.first; }));
    // Upper-case letters have lower byte values than lower-case ones, so "Z" comes before "a/x".
    const std::vector<std::string> walk = {"B", "Z", "a/x", "a/y", "a0", "z/deep/er/file"};
    for (size_t i = 1; i < listing.size(); ++i)
    {
        // Only neighbours with the same digest are compared. For the first content the names must
        // appear as B, Z, a/y.
        if (listing[i].first != listing[i - 1].first)
            continue;
        auto itEarlier = std::find(walk.begin(), walk.end(), listing[i - 1].second);
        auto itLater = std::find(walk.begin(), walk.end(), listing[i].second);
        EXPECT_LT(itEarlier, itLater) << listing[i - 1].second << " before " << listing[i].second;
    }
}

TEST_F(ServerFileListTest, NamesDifferingOnlyInCaseKeepTheFirstMet)
{
    struct CaseDuplicate
    {
        const char* szDescription;
        std::string strUpper, strLower; // contents of Sub/X.7z and sub/x.7z
    };
    const CaseDuplicate cases[] = {
        {"same content", "one", "one"},
        {"upper content sorts first", "content-b", "content-a"},
        {"lower content sorts first", "content-a", "content-b"},
    };
    // The folders Sub and sub differ in case alone, so both files want the key "sub/x.7z" and one
    // has to give way.
    for (const CaseDuplicate& c : cases)
    {
        SCOPED_TRACE(c.szDescription);
        Write("case/Sub/X.7z", c.strUpper);
        Write("case/sub/x.7z", c.strLower);
        Index(Path("case"));
        Listing listing = ListOf(*m_pList);
        ASSERT_EQ(listing.size(), 1u);
        // Same content: one slot, whose first name is met first in the walk ('S' < 's').
        // Different content: the slot with the lower digest keeps its name.
        std::string strUpper = DigestOf(c.strUpper), strLower = DigestOf(c.strLower);
        // Hex digests of equal length compare like the bytes they stand for. Equal contents also
        // count as a win for the upper-case name, which the walk meets first.
        bool bUpperWins = strUpper <= strLower;
        EXPECT_EQ(listing[0].second, bUpperWins ? "Sub/X.7z" : "sub/x.7z");
        EXPECT_EQ(listing[0].first, bUpperWins ? strUpper : strLower);
        EXPECT_EQ(m_pList->GetSlots().size(), 1u); // the loser's slot is gone with its only name
        EXPECT_EQ(KeysOf(*m_pList, ""), std::vector<std::string>{"sub/x.7z"});
        // Clears the tree, so the next case does not find the files of this one.
        std::filesystem::remove_all(Path("case"));
    }
}

TEST_F(ServerFileListTest, TrailingSeparatorsAreRemovedFromTheFolder)
{
    Write("store/f.txt", "f");
    // Backslashes count as separators too, also when mixed with slashes.
    const char* const aszSuffixes[] = {"", "/", "//", "\\", "/\\/"};
    for (const char* szSuffix : aszSuffixes)
    {
        Index(Path("store") + szSuffix);
        EXPECT_EQ(std::string(m_pList->GetBasePath()), Path("store")) << szSuffix;
        std::string strPath, strName;
        u32 nSize = 0;
        ASSERT_TRUE(Find("f", &strPath, &strName, &nSize)) << szSuffix;
        // The path is joined with a single slash, whatever stood at the end of the folder.
        EXPECT_EQ(strPath, Path("store/f.txt")) << szSuffix;
    }
    // Only separators: nothing is left of the folder, and nothing is scanned.
    Index("///");
    EXPECT_STREQ(m_pList->GetBasePath(), "");
    EXPECT_TRUE(ListOf(*m_pList).empty());
}

TEST_F(ServerFileListTest, LongNameIsListedCutButFoundByItsFullPath)
{
    // "vehicles/" has 9 characters, and 9 + 121 = 130, three more than a listed name can hold.
    std::string strLong = "vehicles/" + std::string(121, 'N'); // 130 characters
    Write(strLong, "long");
    Index(m_strDir);

    Listing listing = ListOf(*m_pList);
    ASSERT_EQ(listing.size(), 1u);
    EXPECT_EQ(listing[0].second, strLong.substr(0, 127));
    // The key is cut at 127 as well, which leaves 127 - 9 = 118 letters behind the folder, in
    // lower case.
    EXPECT_EQ(KeysOf(*m_pList, "vehicles/"), std::vector<std::string>{"vehicles/" + std::string(118, 'n')});

    std::string strPath, strName;
    u32 nSize = 0;
    // The larger buffer leaves room for the store folder in front of the long name.
    ASSERT_TRUE(Find("long", &strPath, &strName, &nSize, 512));
    EXPECT_EQ(strPath, m_strDir + "/" + strLong);
    EXPECT_EQ(strName, strLong.substr(0, 127));

    // A buffer one short of the path and its terminator refuses the file rather than cut it;
    // one that just fits takes it.
    u32 nExact = static_cast<u32>(strPath.size() + 1);
    EXPECT_FALSE(Find("long", &strPath, &strName, &nSize, nExact - 1));
    EXPECT_TRUE(Find("long", &strPath, &strName, &nSize, nExact));
}

TEST_F(ServerFileListTest, EmptyOrMissingStoreGivesAnEmptyIndexSilently)
{
    std::filesystem::create_directory(Path("empty"));
    // Covers a folder without files, one that does not exist, and one whose parent is missing too.
    for (const char* szFolder : {"empty", "missing", "missing/deeper/"})
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Index(Path(szFolder));
        // Each capture must be ended before the next round starts another, as GoogleTest allows
        // one capture per stream at a time.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << szFolder;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << szFolder;
        EXPECT_TRUE(ListOf(*m_pList).empty()) << szFolder;
        EXPECT_TRUE(KeysOf(*m_pList, "").empty()) << szFolder;
        // Finding nothing still counts as a finished scan.
        EXPECT_TRUE(m_pList->IsScanned()) << szFolder;
    }
}

TEST_F(ServerFileListTest, EmptyFileHasTheDigestOfNoBytes)
{
    Write("empty.dat", "");
    Index(m_strDir);
    // The known SHA-1 of empty input, written out so that it does not come from the code under
    // test.
    EXPECT_EQ(ListOf(*m_pList), (Listing{{"da39a3ee5e6b4b0d3255bfef95601890afd80709", "empty.dat"}}));
    std::string strPath, strName;
    // Starts at 99, so the 0 expected below must really have been written by the lookup.
    u32 nSize = 99;
    ASSERT_TRUE(Find("", &strPath, &strName, &nSize));
    EXPECT_EQ(nSize, 0u);
}

TEST_F(ServerFileListTest, PrefixLookupGivesLowerCaseKeysInOrderAndStopsAtTheFirstMiss)
{
    // The two files lie in folders that differ in case, and the one with the higher number is
    // written first. The keys must still come out together and sorted.
    Write("vehicles/v6401_t0_p1_B.7z", "1");
    Write("Vehicles/v6400_t0_p1_a.7z", "2");
    Write("vehicles.txt", "3");      // '.' sorts before '/': never reached
    Write("vehiclesx/late.7z", "4"); // the first key past the run ends it
    Write("weapons/w100_s3_l24_x.7z", "5");
    Index(m_strDir);

    EXPECT_EQ(KeysOf(*m_pList, "vehicles/"),
              (std::vector<std::string>{"vehicles/v6400_t0_p1_a.7z", "vehicles/v6401_t0_p1_b.7z"}));
    EXPECT_EQ(KeysOf(*m_pList, "weapons/"), std::vector<std::string>{"weapons/w100_s3_l24_x.7z"});
    EXPECT_TRUE(KeysOf(*m_pList, "models/").empty());
    // Each of the five files has its own key, so the empty prefix returns them all.
    EXPECT_EQ(KeysOf(*m_pList, "").size(), 5u);
    // The names keep their case in the list.
    bool bSeen = false;
    for (const auto& entry : ListOf(*m_pList))
        bSeen |= entry.second == "Vehicles/v6400_t0_p1_a.7z";
    EXPECT_TRUE(bSeen);
}

TEST_F(ServerFileListTest, PipesLinksAndLoopsNeitherHangNorCount)
{
    Write("good.txt", "good");
    Write("folder/inside.txt", "inside");
    // Opening a pipe for reading can block until somebody writes to it, so the scan has to
    // recognise it beforehand.
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    ASSERT_EQ(symlink("loop", Path("loop").c_str()), 0);             // resolves to nothing
    ASSERT_EQ(symlink(".", Path("self").c_str()), 0);                 // a folder loop, not followed
    // Leads from the subfolder back to the store folder, a loop over two levels.
    ASSERT_EQ(symlink("..", Path("folder/up").c_str()), 0);
    ASSERT_EQ(symlink("/proc/self/status", Path("proc").c_str()), 0); // claims no size, gives bytes
    ASSERT_EQ(symlink("good.txt", Path("alias.txt").c_str()), 0);    // a file through a link counts
    Index(m_strDir);

    Listing listing = ListOf(*m_pList);
    // Sorted by name, so the expected list does not depend on how the digests compare.
    std::sort(listing.begin(), listing.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(listing, (Listing{{DigestOf("good"), "alias.txt"},
                                {DigestOf("inside"), "folder/inside.txt"},
                                {DigestOf("good"), "good.txt"}}));
}

TEST_F(ServerFileListTest, UnreadableFilesAndFoldersAreLeftOutSilently)
{
    // Root can read files whatever their mode, so the test would prove nothing there.
    if (geteuid() == 0)
        GTEST_SKIP() << "unreadable files cannot be made as root";
    Write("good.txt", "good");
    Write("secret.txt", "secret");
    ASSERT_EQ(chmod(Path("secret.txt").c_str(), 0), 0);
    Write("closed/hidden.txt", "hidden");
    // Without permissions the folder cannot be opened, so the file in it cannot be found either.
    ASSERT_EQ(chmod(Path("closed").c_str(), 0), 0);
    testing::internal::CaptureStderr();
    Index(m_strDir);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The readable file must still be listed: what cannot be opened is passed over and does not
    // end the scan.
    EXPECT_EQ(ListOf(*m_pList), (Listing{{DigestOf("good"), "good.txt"}}));
}

TEST_F(ServerFileListTest, FoldersDeeperThanThePathLimitAreNotEntered)
{
    // Folder paths grow past the walker's limit: the shallow files are indexed, the deep one is
    // not, and nothing is cut into another path.
    std::string strRelative;
    // Adds 14 characters per level until the store folder and the relative path together reach at
    // least 300.
    while (m_strDir.size() + strRelative.size() < 300)
        strRelative += "deeper-folder/";
    Write("top.txt", "top");
    Write("deeper-folder/one.txt", "one");
    Write(strRelative + "bottom.txt", "bottom");
    Index(m_strDir);
    std::vector<std::string> keys = KeysOf(*m_pList, "");
    // The first nested folder is still entered; "bottom.txt" is missing, whether under its full
    // key or a shortened one.
    EXPECT_EQ(keys, (std::vector<std::string>{"deeper-folder/one.txt", "top.txt"}));
}

TEST_F(ServerFileListTest, StampIsTheFileAsItWasHashed)
{
    Write("stamped.bin", "stamped");
    Index(m_strDir);
    PlatformFileStamp onDisk{}, indexed{};
    // The file is not changed between the scan and this call, so both stamps describe the same
    // state.
    ASSERT_TRUE(GetFileStamp(Path("stamped.bin").c_str(), &onDisk));
    std::string strDigest = RawDigestOf("stamped");
    char szPath[260];
    // The name and size outputs are passed as null because the lookup allows leaving them out.
    ASSERT_TRUE(m_pList->FindFileByHash(AsDigest(strDigest), szPath, sizeof(szPath), nullptr, nullptr, &indexed));
    EXPECT_TRUE(indexed == onDisk);
    // "stamped" is seven bytes long, which shows that the stamp was filled in and is not equal
    // merely because both are zero.
    EXPECT_EQ(indexed.qwSize, 7u);
}
} // namespace
