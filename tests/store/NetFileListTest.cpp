/*
 * Tests the index that groups files by content: each digest has one slot, and each slot holds the
 * names under which that content was added. Most tests add entries by hand with made-up digests,
 * then read the slots or build the lower-case name index from them. Subclasses override the list's
 * virtual methods to record dropped names and the order in which slots are deleted. The last tests
 * scan real files, with and without keeping their bytes in memory.
 */
#include "store/NetFileList.h"

#include "StoreTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// A digest made of one repeated byte, which lets a test choose where a slot sorts: Raw('\x01')
// comes before Raw('\x10').
std::string Raw(char c)
{
    return std::string(SHA1_DIGEST_SIZE, c);
}

// Makes a heap buffer to hand to AddFile, which takes it over; the tests do not free it
// themselves.
void* CopyOf(const std::string& strData)
{
    void* pData = malloc(strData.size());
    memcpy(pData, strData.data(), strData.size());
    return pData;
}

// Names in the order the slot holds them, which the tests rely on to see which name came first.
std::vector<std::string> NamesOf(const CNetFileSlot* pSlot)
{
    std::vector<std::string> names;
    for (const CNetFileSlotInstance* pInstance : pSlot->GetInstances())
        names.push_back(pInstance->GetName());
    return names;
}

TEST(CNetFileList, EqualContentKeepsTheFirstDataAndSize)
{
    // The folder name has no effect here, as the test adds its entries by hand and does not scan.
    CNetFileList list("unused");
    void* pFirst = CopyOf("12345");
    CNetFileSlot* pSlot = list.AddFile(AsDigest(Raw('\x10')), "one", pFirst, 5);
    // A second buffer is released (the sanitizer build would report a leak); the very same
    // buffer is not released twice; no data at all is fine.
    EXPECT_EQ(list.AddFile(AsDigest(Raw('\x10')), "two", CopyOf("12345"), 99), pSlot);
    EXPECT_EQ(list.AddFile(AsDigest(Raw('\x10')), "three", pFirst, 5), pSlot);
    EXPECT_EQ(list.AddFile(AsDigest(Raw('\x10')), "four", nullptr, 0), pSlot);
    EXPECT_EQ(pSlot->GetData(), pFirst);
    // Remains 5 although the second call gave 99: the size belongs to the data that was kept.
    EXPECT_EQ(pSlot->GetSize(), 5u);
    // Each call adds its name even when its buffer was not needed.
    EXPECT_EQ(NamesOf(pSlot), (std::vector<std::string>{"one", "two", "three", "four"}));

    CNetFileSlot* pOther = list.AddFile(AsDigest(Raw('\x01')), "other", nullptr, 7);
    EXPECT_NE(pOther, pSlot);
    EXPECT_EQ(list.GetSlots().size(), 2u);
    EXPECT_EQ(*list.GetSlots().begin(), pOther); // digest order, not insertion order
}

TEST(CNetFileList, DigestsCompareAsUnsignedBytes)
{
    CNetFileList list("unused");
    std::string strHigh = Raw('\0'), strLow = Raw('\0');
    // As unsigned bytes 0x80 is 128 and sorts after 0x7f, which is 127; as signed chars it would
    // be -128 and come first.
    strHigh[0] = '\x80'; // negative as a signed char
    strLow[0] = '\x7f';
    // Makes the low digest larger in its last byte, so a comparison that started from the end
    // would give the wrong order.
    strLow[19] = '\xff';
    list.AddFile(AsDigest(strHigh), "high", nullptr, 0);
    list.AddFile(AsDigest(strLow), "low", nullptr, 0);
    EXPECT_EQ(NamesOf(*list.GetSlots().begin()), std::vector<std::string>{"low"});
    EXPECT_NE(list.FindSlot(AsDigest(strHigh)), nullptr);
    // Shares just its first byte with the stored low digest, so a lookup must compare more than
    // that.
    EXPECT_EQ(list.FindSlot(AsDigest(Raw('\x7f'))), nullptr);
}

/// Records the names dropped as duplicates.
class CRecordingList : public CNetFileList
{
public:
    CRecordingList() : CNetFileList("unused") {}
    std::vector<std::string> m_Dropped;

protected:
    // Stores the name as a string of its own, so it can still be read after the list has dropped
    // the entry it came from.
    void OnDuplicateName(const char* szName) override { m_Dropped.push_back(szName); }
};

TEST(CNetFileList, NameIndexWithAndWithoutDuplicateRemoval)
{
    for (bool bRemove : {false, true})
    {
        SCOPED_TRACE(bRemove ? "removing" : "keeping");
        CRecordingList list;
        // The entries are visited in digest order and, within a slot, in the order added; the
        // first to claim a lower-case key keeps it. So "Maps/A.txt" wins over "maps/a.TXT" in its
        // own slot and over "MAPS/A.TXT" in the second.
        CNetFileSlot* pFirst = list.AddFile(AsDigest(Raw('\x01')), "Maps/A.txt", nullptr, 1);
        list.AddFile(AsDigest(Raw('\x01')), "maps/a.TXT", nullptr, 1);
        list.AddFile(AsDigest(Raw('\x01')), "maps/b.txt", nullptr, 1);
        CNetFileSlot* pSecond = list.AddFile(AsDigest(Raw('\x02')), "MAPS/A.TXT", nullptr, 2);
        list.AddFile(AsDigest(Raw('\x02')), "maps/c.txt", nullptr, 2);
        list.AddFile(AsDigest(Raw('\x03')), "maps/B.txt", nullptr, 3); // loses its only name
        list.BuildNameIndex(bRemove);

        // The same index is expected in both modes; removal affects the slots and their names, not
        // who wins a key.
        CNetFileList::NameIndex expected = {{"maps/a.txt", pFirst}, {"maps/b.txt", pFirst}, {"maps/c.txt", pSecond}};
        EXPECT_EQ(list.GetNameIndex(), expected);
        if (bRemove)
        {
            EXPECT_EQ(list.m_Dropped, (std::vector<std::string>{"maps/a.TXT", "MAPS/A.TXT", "maps/B.txt"}));
            EXPECT_EQ(NamesOf(pFirst), (std::vector<std::string>{"Maps/A.txt", "maps/b.txt"}));
            EXPECT_EQ(NamesOf(pSecond), std::vector<std::string>{"maps/c.txt"});
            // The third slot has lost "maps/B.txt" to the first one and has no name left, so the
            // slot goes too.
            EXPECT_EQ(list.GetSlots().size(), 2u);
            EXPECT_EQ(list.FindSlot(AsDigest(Raw('\x03'))), nullptr);
        }
        else
        {
            EXPECT_TRUE(list.m_Dropped.empty());
            // Without removal the losing names stay in their slots and are merely missing from the
            // index.
            EXPECT_EQ(NamesOf(pFirst).size(), 3u);
            EXPECT_EQ(list.GetSlots().size(), 3u);
        }
    }
}

TEST(CNetFileList, KeysAreCutAfterLowerCasing)
{
    CNetFileList list("unused");
    // Longer than the 127 characters that a name and its key can hold.
    std::string strName(200, 'Q');
    list.AddFile(AsDigest(Raw('\x05')), strName.c_str(), nullptr, 0);
    list.BuildNameIndex(true);
    ASSERT_EQ(list.GetNameIndex().size(), 1u);
    EXPECT_EQ(list.GetNameIndex().begin()->first, std::string(127, 'q'));
    // The instance keeps both forms: the name is cut to 127 characters in its own case, while the
    // path keeps all 200.
    const CNetFileSlotInstance* pInstance = list.FindSlot(AsDigest(Raw('\x05')))->GetInstances()[0];
    EXPECT_EQ(std::string(pInstance->GetName()), std::string(127, 'Q'));
    EXPECT_EQ(std::string(pInstance->GetPath()), strName);
}

/// A slot that logs its deletion; some ask to go last.
class CLoggingSlot : public CNetFileSlot
{
public:
    CLoggingSlot(const u8* pDigest, std::vector<int>* pLog)
        : CNetFileSlot(pDigest), m_pLog(pLog), m_nId(pDigest[0])
    {
    }
    ~CLoggingSlot() override { m_pLog->push_back(m_nId); }
    bool IsDeletedLast() const override { return m_nId % 2 == 0; }

private:
    // Borrowed from the test, which must keep the vector alive until the list and its slots are
    // gone.
    std::vector<int>* m_pLog;
    int m_nId;
};

class CLoggingList : public CNetFileList
{
public:
    explicit CLoggingList(std::vector<int>* pLog) : CNetFileList("unused"), m_pLog(pLog) {}

protected:
    // Puts the logging slot in place of the standard one. The list owns what is returned here and
    // deletes it in its destructor.
    CNetFileSlot* CreateSlot(const u8* pDigest) override { return new CLoggingSlot(pDigest, m_pLog); }

private:
    std::vector<int>* m_pLog;
};

TEST(CNetFileList, DestructorDeletesTheLastSlotsAfterTheOthers)
{
    std::vector<int> log;
    {
        // The inner block ends the list's life before the log is read.
        CLoggingList list(&log);
        for (char c : {'\x04', '\x01', '\x02', '\x05', '\x03'})
            list.AddFile(AsDigest(Raw(c)), "name", nullptr, 0);
    }
    // Both groups follow digest order, not the order of adding: first the odd slots 1, 3, 5, then
    // the even ones 2, 4.
    EXPECT_EQ(log, (std::vector<int>{1, 3, 5, 2, 4}));
}

class KeptDataTest : public StoreTreeTest
{
};

TEST_F(KeptDataTest, ListKeepingDataHoldsTheBytesOfEachContent)
{
    std::string strBig(100000, '\0');
    // Gives the bytes 3, 10, 17 and so on, running through all 256 values, so zero bytes occur in
    // the middle and a copy that stopped at one would fail.
    for (size_t i = 0; i < strBig.size(); ++i)
        strBig[i] = static_cast<char>(i * 7 + 3);
    Write("big.bin", strBig);
    Write("copy.bin", strBig);
    Write("empty.bin", "");
    // This link leads to a file that reports size 0 but yields bytes. It must be left out, which
    // the slot count below confirms.
    ASSERT_EQ(symlink("/proc/self/status", Path("proc").c_str()), 0);

    CNetFileList list(m_strDir.c_str());
    list.SetKeepFileData(true);
    list.Scan();
    list.Scan(); // once only
    // One slot for the two equal files and one for the empty file. The second scan must not add
    // their names again.
    ASSERT_EQ(list.GetSlots().size(), 2u);
    const CNetFileSlot* pBig = list.FindSlot(AsDigest(RawDigestOf(strBig)));
    ASSERT_NE(pBig, nullptr);
    EXPECT_EQ(NamesOf(pBig), (std::vector<std::string>{"big.bin", "copy.bin"}));
    ASSERT_EQ(pBig->GetSize(), strBig.size());
    EXPECT_EQ(memcmp(pBig->GetData(), strBig.data(), strBig.size()), 0);
    const CNetFileSlot* pEmpty = list.FindSlot(AsDigest(RawDigestOf("")));
    ASSERT_NE(pEmpty, nullptr);
    // An empty file still has a slot, with size 0.
    EXPECT_EQ(pEmpty->GetSize(), 0u);
}
TEST_F(KeptDataTest, FilesBeyondFourGibibytesAreLeftOut)
{
    // Sparse, so nothing is written; a size cut to 32 bits would index them as 0 or 1 byte long.
    Write("small.bin", "s");
    for (const char* szName : {"four-gib.bin", "four-gib-and-one.bin"})
    {
        std::filesystem::path path(Path(szName));
        std::ofstream(path, std::ios::binary).close();
        // Extends the empty file to exactly 4 GiB, or to one byte more. Cut to 32 bits these sizes
        // would be 0 and 1.
        std::filesystem::resize_file(path, strcmp(szName, "four-gib.bin") == 0 ? 0x100000000ull : 0x100000001ull);
    }
    // Keeping the data and merely hashing it are both tried, because each has to refuse the
    // oversized files.
    for (bool bKeep : {false, true})
    {
        CNetFileList list(m_strDir.c_str());
        list.SetKeepFileData(bKeep);
        list.Scan();
        // Must be fatal, since the next line dereferences the first slot.
        ASSERT_EQ(list.GetSlots().size(), 1u) << (bKeep ? "keeping data" : "streaming");
        EXPECT_EQ(NamesOf(*list.GetSlots().begin()), std::vector<std::string>{"small.bin"});
    }
}
} // namespace
