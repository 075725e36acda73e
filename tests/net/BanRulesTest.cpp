// The library's ban list as the server uses it: exact entries, wildcard entries, timed entries,
// removal and clearing, whatever the list's length.
#include "RakPeerInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
class BanRules : public ::testing::Test
{
protected:
    // Each test runs on its own fixture object and so on its own peer, which keeps one test's bans
    // out of the next.
    void SetUp() override { m_pPeer = RakNet::RakPeerInterface::GetInstance(); }
    void TearDown() override { RakNet::RakPeerInterface::DestroyInstance(m_pPeer); }

    /// Entries 10.a.b.c for 0 to n - 1.
    void AddExactEntries(int nCount)
    {
        // Room for the longest dotted address, 15 characters, and the terminator.
        char szEntry[16];
        for (int i = 0; i < nCount; ++i)
        {
            // The index is split into bytes: 99999 is 1 * 65536 + 134 * 256 + 159, giving
            // 10.1.134.159. The second octet is not masked, so it stays in range only below 2^24
            // entries.
            snprintf(szEntry, sizeof(szEntry), "10.%d.%d.%d", i >> 16, (i >> 8) & 0xFF, i & 0xFF);
            m_pPeer->AddToBanList(szEntry, 0);
        }
    }

    RakNet::RakPeerInterface* m_pPeer = nullptr;
};

struct BanCase
{
    const char* szAddress;
    bool bBanned;
};
} // namespace

TEST_F(BanRules, ExactAndWildcardEntriesMatchAsTheyAlwaysDid)
{
    AddExactEntries(100000);
    // The last of these repeats the final generated entry, so a duplicate is present while the
    // cases are checked.
    for (const char* szEntry : {"127.0.1.*", "172.*", "192.168.0.7", "10.1.134.159"})
        m_pPeer->AddToBanList(szEntry, 0);
    // The 100000 exact entries end at 10.1.134.159.
    const BanCase cases[] = {
        {"10.0.0.0", true},      {"10.1.134.159", true},  {"10.1.134.160", false},
        {"192.168.0.7", true},   {"192.168.0.70", false}, {"192.168.0.", false},
        {"127.0.1.5", true},     {"127.0.1.255", true},   {"127.0.2.5", false},    {"127.0.1.", false},
        {"172.16.0.1", true},    {"17.2.0.1", false},     {"127.0.0.1", false},    {"", false},
    };
    for (const BanCase& c : cases)
        EXPECT_EQ(m_pPeer->IsBanned(c.szAddress), c.bBanned) << c.szAddress;
}

TEST_F(BanRules, RemovingAndClearingReachBothKindsOfEntry)
{
    AddExactEntries(1000);
    m_pPeer->AddToBanList("10.0.0.5", 0); // again: still one entry
    m_pPeer->AddToBanList("127.0.1.*", 0);
    // One removal has to be enough; had the repeated add stored a second copy, the address would
    // still be banned here.
    m_pPeer->RemoveFromBanList("10.0.0.5");
    EXPECT_FALSE(m_pPeer->IsBanned("10.0.0.5"));
    EXPECT_TRUE(m_pPeer->IsBanned("10.0.0.6"));
    // A wildcard entry is removed by its own pattern text, not by an address it covers.
    m_pPeer->RemoveFromBanList("127.0.1.*");
    EXPECT_FALSE(m_pPeer->IsBanned("127.0.1.1"));
    // Put back so that clearing has both an exact and a wildcard entry to drop.
    m_pPeer->AddToBanList("127.0.1.*", 0);
    m_pPeer->ClearBanList();
    EXPECT_FALSE(m_pPeer->IsBanned("10.0.0.6"));
    EXPECT_FALSE(m_pPeer->IsBanned("127.0.1.1"));
}

TEST_F(BanRules, TimedEntriesExpire)
{
    // The second argument is the ban's length in milliseconds, and 0 makes it permanent.
    m_pPeer->AddToBanList("10.9.9.9", 1);
    m_pPeer->AddToBanList("10.9.9.*", 1);
    m_pPeer->AddToBanList("10.8.8.8", 600000);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(m_pPeer->IsBanned("10.9.9.9"));
    EXPECT_FALSE(m_pPeer->IsBanned("10.9.9.1"));
    EXPECT_TRUE(m_pPeer->IsBanned("10.8.8.8"));
    // A permanent ban replaces a timed one of the same entry.
    m_pPeer->AddToBanList("10.7.7.7", 1);
    // If the second add kept the first one's 1 ms limit, the check after the sleep would fail.
    m_pPeer->AddToBanList("10.7.7.7", 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(m_pPeer->IsBanned("10.7.7.7"));
}
