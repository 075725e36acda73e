/*
 * Tests the ban list file through CBanList and through the ban calls of CCore, on real files in a
 * scratch folder made for each test. The usual path is to write raw bytes, make a call, then read
 * back the list and its .old copy, so format and order are checked as well as return values. The
 * failure tests make the system itself refuse, with a blocked rename, used-up file descriptors or
 * a file size limit. Those last two act on the whole process, so they are lifted before the
 * results are read back.
 */
#include "core/BanList.h"
#include "core/Core.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// A scratch folder holding the list under test; removed afterwards.
class BanList : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the XXXXXX in place, so this has to be a writable
        // array and not a pointer to a literal.
        char szTemplate[] = "/tmp/drux-banlist-XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_strDir = szTemplate;
        m_strFile = m_strDir + "/drux-svr.banlist";
    }
    void TearDown() override
    {
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(m_strDir, ec);
    }

    void Write(const std::string& strPath, const std::string& strContents)
    {
        // Binary mode keeps bytes such as \r\n as given, and trunc drops what an earlier round
        // wrote. The stream closes on return, so the contents are on file before the list is
        // opened by the code under test.
        std::ofstream file(strPath, std::ios::binary | std::ios::trunc);
        file << strContents;
    }
    static std::string Read(const std::string& strPath)
    {
        std::ifstream file(strPath, std::ios::binary);
        std::stringstream contents;
        contents << file.rdbuf();
        return contents.str();
    }
    // Gathers the entries in the order Load hands them out. pbOpened, when given, receives Load's
    // own result, which is what tells an empty file (true) from a missing one (false).
    std::vector<std::string> Loaded(const CBanList& list, bool* pbOpened = nullptr)
    {
        std::vector<std::string> entries;
        bool bOpened = list.Load(
            [](const char* szEntry, void* pContext) {
                // The lambda captures nothing, so the vector travels through pContext. push_back
                // makes a std::string copy, so the entry text need not outlive the callback.
                static_cast<std::vector<std::string>*>(pContext)->push_back(szEntry);
            },
            &entries);
        if (pbOpened)
            *pbOpened = bOpened;
        return entries;
    }
    std::string OldFile() const { return m_strFile + ".old"; }

    std::string m_strDir;
    std::string m_strFile;
};

TEST_F(BanList, ReadsEntriesSplitOnAnyWhiteSpaceAtMost19Characters)
{
    struct Case
    {
        const char* szName;
        std::string strContents;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"one per line", "10.0.0.1\n10.0.0.2\n", {"10.0.0.1", "10.0.0.2"}},
        {"crlf lines", "10.0.0.1\r\n10.0.0.2\r\n", {"10.0.0.1", "10.0.0.2"}},
        {"every white-space kind", "  10.0.0.1\t10.0.0.2 \v10.0.0.3\f\f10.0.0.4\r10.0.0.5\n\n",
         {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5"}},
        {"no final line feed", "10.0.0.1", {"10.0.0.1"}},
        {"empty file", "", {}},
        {"only white space", " \n\t\r\n", {}},
        {"duplicates stand", "10.0.0.1\n10.0.0.1\n", {"10.0.0.1", "10.0.0.1"}},
        {"exactly 19", "1234567890123456789\n", {"1234567890123456789"}},
        {"25 read as 19 + 6", "127.0.0.1ABCDEFGHIJKLMNOP\n10.0.0.9\n",
         {"127.0.0.1ABCDEFGHIJ", "KLMNOP", "10.0.0.9"}},
        {"40 read as 19 + 19 + 2", std::string(40, 'x'),
         {std::string(19, 'x'), std::string(19, 'x'), "xx"}},
    };
    CBanList list(m_strFile.c_str());
    for (const Case& c : cases)
    {
        Write(m_strFile, c.strContents);
        // Starts as the opposite of the expected result, so a value that was not set shows up as a
        // failure.
        bool bOpened = false;
        EXPECT_EQ(Loaded(list, &bOpened), c.expected) << c.szName;
        EXPECT_TRUE(bOpened) << c.szName;
    }
}

TEST_F(BanList, MissingFileGivesNoEntries)
{
    CBanList list(m_strFile.c_str());
    bool bOpened = true;
    EXPECT_TRUE(Loaded(list, &bOpened).empty());
    EXPECT_FALSE(bOpened);
    EXPECT_FALSE(fs::exists(m_strFile));
}

TEST_F(BanList, AppendCreatesTheFileAndKeepsBanOrderAndDuplicates)
{
    CBanList list(m_strFile.c_str());
    EXPECT_TRUE(list.Append("10.1.2.3"));
    EXPECT_TRUE(list.Append("192.168.0.1"));
    EXPECT_TRUE(list.Append("10.1.2.3"));
    EXPECT_EQ(Read(m_strFile), "10.1.2.3\n192.168.0.1\n10.1.2.3\n");
}

TEST_F(BanList, AddressesThatCannotBeBannedAreRefusedAndLeaveTheFileAlone)
{
    // Blanks and control characters are refused wherever they stand, because an entry holding
    // white space would be read back as several. The last two are 16 characters long, one more
    // than the longest address accepted below.
    const std::vector<std::string> refused = {
        "", " ", "10.0.0.1 ", " 10.0.0.1", "10.0.0.1\n10.0.0.2", "10.0.\t0.1", "10.0.0.1\r",
        std::string("10.0\x01.0.1"), std::string("10.0.0.1\x7f"), "1234567890123456", "255.255.255.2555",
    };
    const std::string strBefore = "10.0.0.1\n";
    Write(m_strFile, strBefore);
    CBanList list(m_strFile.c_str());
    for (const std::string& strAddress : refused)
    {
        EXPECT_FALSE(CBanList::IsValidAddress(strAddress.c_str())) << strAddress;
        EXPECT_FALSE(list.Append(strAddress.c_str())) << strAddress;
    }
    EXPECT_FALSE(CBanList::IsValidAddress(nullptr));
    EXPECT_FALSE(list.Append(nullptr));
    EXPECT_EQ(Read(m_strFile), strBefore);

    for (const char* szAddress : {"1", "255.255.255.255", "10.0.*.*"})
        EXPECT_TRUE(CBanList::IsValidAddress(szAddress)) << szAddress;
}

TEST_F(BanList, UnbanRemovesEveryCopyAndKeepsThePreviousListAsOld)
{
    const std::string strBefore = "10.0.0.1\r\n10.1.2.3\n10.1.2.30\n  10.1.2.3\t10.0.0.2";
    Write(m_strFile, strBefore);
    CBanList list(m_strFile.c_str());
    EXPECT_TRUE(list.Remove("10.1.2.3"));
    EXPECT_EQ(Read(m_strFile), "10.0.0.1\n10.1.2.30\n10.0.0.2\n");
    // The old copy is the earlier file byte for byte, with its \r, tab and blanks, since the list
    // is moved aside and not rewritten under the old name.
    EXPECT_EQ(Read(OldFile()), strBefore);

    // The next unban replaces the old list with the one it started from.
    EXPECT_TRUE(list.Remove("10.0.0.2"));
    EXPECT_EQ(Read(m_strFile), "10.0.0.1\n10.1.2.30\n");
    EXPECT_EQ(Read(OldFile()), "10.0.0.1\n10.1.2.30\n10.0.0.2\n");
}

TEST_F(BanList, UnbanMatchesBytesExactlyAndRewritesTheListWhenNotFound)
{
    Write(m_strFile, "abc.1\n10.0.0.10\n");
    CBanList list(m_strFile.c_str());
    for (const char* szAddress : {"ABC.1", "10.0.0.1", "10.0.0.100", "", "abc"})
    {
        EXPECT_FALSE(list.Remove(szAddress)) << szAddress;
        EXPECT_EQ(Read(m_strFile), "abc.1\n10.0.0.10\n") << szAddress;
    }
    EXPECT_FALSE(list.Remove(nullptr));
    EXPECT_EQ(Read(m_strFile), "abc.1\n10.0.0.10\n");
}

TEST_F(BanList, UnbanWithoutAListLogsTheRenameFailure)
{
    CBanList list(m_strFile.c_str());
    // The failure message goes to standard output, so the capture has to begin before the call.
    // The expected text ends in two line feeds.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(list.Remove("10.1.2.3"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Failed to unban address 10.1.2.3 due to failure to rename banlist.\n\n");
    // A failed unban must not leave an empty list or an old copy behind where there was no list
    // before.
    EXPECT_FALSE(fs::exists(m_strFile));
    EXPECT_FALSE(fs::exists(OldFile()));
}

TEST_F(BanList, UnbanThatCannotMoveTheListAsideLeavesItUnchanged)
{
    // A folder with something in it takes the old list's name: it can be neither removed nor replaced.
    fs::create_directory(OldFile());
    Write(OldFile() + "/keep", "x");
    const std::string strBefore = "10.1.2.3\n10.0.0.1\n";
    Write(m_strFile, strBefore);
    CBanList list(m_strFile.c_str());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(list.Remove("10.1.2.3"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Failed to unban address 10.1.2.3 due to failure to rename banlist.\n\n");
    EXPECT_EQ(Read(m_strFile), strBefore);
}

// Takes every free file descriptor but nLeaveFree, so the next opens fail whatever the permissions
// (the tests run as root too).
class CDescriptorsTaken
{
public:
    explicit CDescriptorsTaken(int nLeaveFree)
    {
        getrlimit(RLIMIT_NOFILE, &m_oldLimit);
        rlimit limit = m_oldLimit;
        // Lowering the soft limit to 256 bounds the number of opens below. The hard limit stays as
        // it was, which is what lets the destructor raise the soft limit again without privileges.
        if (limit.rlim_cur > 256)
            limit.rlim_cur = 256;
        setrlimit(RLIMIT_NOFILE, &limit);
        for (;;)
        {
            // Opens until the limit makes open fail. That failure is the normal end of the loop,
            // not an error.
            int nFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (nFd < 0)
                break;
            m_fds.push_back(nFd);
        }
        // Gives back nLeaveFree descriptors, so exactly that many opens can succeed at the same
        // time afterwards, provided at least that many were taken.
        for (int i = 0; i < nLeaveFree && !m_fds.empty(); ++i)
        {
            close(m_fds.back());
            m_fds.pop_back();
        }
    }
    // Undoes both effects, so code after the scope can open files again under the earlier limit.
    ~CDescriptorsTaken()
    {
        for (int nFd : m_fds)
            close(nFd);
        setrlimit(RLIMIT_NOFILE, &m_oldLimit);
    }
    bool Any() const { return !m_fds.empty(); }

private:
    rlimit m_oldLimit;
    std::vector<int> m_fds;
};

TEST_F(BanList, UnbanThatCannotOpenEitherListAfterTheMoveKeepsTheList)
{
    const std::string strBefore = "10.1.2.3\n10.0.0.1\n";
    CBanList list(m_strFile.c_str());
    // 0 free: the old list cannot be opened; 1 free: the new list cannot be created.
    for (int nLeaveFree : {0, 1})
    {
        // Both rounds start from the same list, whatever the round before left on disk.
        Write(m_strFile, strBefore);
        bool bRemoved = true;
        {
            // The inner scope ends before the checks because Read needs a descriptor of its own.
            // With the descriptors still taken it would return an empty string.
            CDescriptorsTaken taken(nLeaveFree);
            ASSERT_TRUE(taken.Any());
            bRemoved = list.Remove("10.1.2.3");
        }
        EXPECT_FALSE(bRemoved) << nLeaveFree;
        EXPECT_EQ(Read(m_strFile), strBefore) << nLeaveFree;
    }
}

TEST_F(BanList, UnbanWhoseWritesFailKeepsTheList)
{
    std::string strBefore;
    for (int i = 0; i < 20; ++i)
        strBefore += "10.0.0." + std::to_string(i) + "\n";
    // Has to come before the size limit is set, or this write would be cut short too.
    Write(m_strFile, strBefore);
    CBanList list(m_strFile.c_str());

    // A file size limit makes the rewrite fail part-way, as a full disk would.
    rlimit oldLimit;
    getrlimit(RLIMIT_FSIZE, &oldLimit);
    rlimit limit = oldLimit;
    limit.rlim_cur = 16;
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that Remove can act on.
    void (*pfnOldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    bool bRemoved = list.Remove("10.0.0.5");
    // The limit goes back before the signal handler, so no write can meet the small limit with the
    // default action in place.
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    signal(SIGXFSZ, pfnOldHandler);

    EXPECT_FALSE(bRemoved);
    EXPECT_EQ(Read(m_strFile), strBefore);
}

TEST_F(BanList, LongListComesBackWholeInFileOrder)
{
    constexpr int ENTRY_COUNT = 100000;
    std::string strContents;
    for (int i = 0; i < ENTRY_COUNT; ++i)
        strContents += "10." + std::to_string(i >> 16) + "." + std::to_string((i >> 8) & 0xFF) + "." +
                       std::to_string(i & 0xFF) + (i % 1000 == 0 ? "\r\n127.0.1.*\n" : "\n");
    Write(m_strFile, strContents);
    std::vector<std::string> entries = Loaded(CBanList(m_strFile.c_str()));
    // 100000 addresses plus 100 wildcard entries, 100100 in all.
    ASSERT_EQ(entries.size(), (size_t)ENTRY_COUNT + ENTRY_COUNT / 1000);
    EXPECT_EQ(entries[0], "10.0.0.0");
    EXPECT_EQ(entries[1], "127.0.1.*"); // duplicates are kept: the file is read as written
    EXPECT_EQ(entries[2], "10.0.0.1");
    EXPECT_EQ(entries.back(), "10.1.134.159");
}

// The core's calls work on the list in the working folder.
class CoreBans : public BanList
{
protected:
    void SetUp() override
    {
        // The base makes the scratch folder, so it must run before the change into it.
        BanList::SetUp();
        m_strPreviousDir = fs::current_path().string();
        fs::current_path(m_strDir);
    }
    void TearDown() override
    {
        // Leaves the folder before the base removes it, so the process is not left in a deleted
        // working folder.
        fs::current_path(m_strPreviousDir);
        BanList::TearDown();
    }
    std::string m_strPreviousDir;
    // Built with the fixture, before SetUp changes folder. The tests therefore rely on the list's
    // path being resolved when a ban call is made, not when the core is constructed.
    CCore m_core{CCore::DefaultsOnly{}};
};

TEST_F(CoreBans, BanTwiceThenOneUnbanRemovesBoth)
{
    EXPECT_TRUE(m_core.BanAddress("10.1.2.3"));
    EXPECT_TRUE(m_core.BanAddress("10.0.0.1"));
    EXPECT_TRUE(m_core.BanAddress("10.1.2.3"));
    EXPECT_EQ(Read(m_strFile), "10.1.2.3\n10.0.0.1\n10.1.2.3\n");
    m_core.LoadBanList();

    EXPECT_TRUE(m_core.UnbanAddress("10.1.2.3"));
    EXPECT_EQ(Read(m_strFile), "10.0.0.1\n");
    EXPECT_EQ(Read(OldFile()), "10.1.2.3\n10.0.0.1\n10.1.2.3\n");
    // One unban took both copies, so a second finds nothing and reports false.
    EXPECT_FALSE(m_core.UnbanAddress("10.1.2.3"));
}

TEST_F(CoreBans, RefusedAddressIsNotWritten)
{
    // Written as it stands, this would be read back as two bans.
    EXPECT_FALSE(m_core.BanAddress("10.1.2.3 10.0.0.1"));
    EXPECT_FALSE(m_core.BanAddress("1234567890123456"));
    EXPECT_FALSE(fs::exists(m_strFile));
}
