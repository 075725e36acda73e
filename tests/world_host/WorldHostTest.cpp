// The world on its own, with a recording host in place of the server: what a player's life asks of
// the host, in order, and the pool's pass, with no server object in the process.
#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/Streamer.h"
#include "world/World.h"
#include "NullWorldHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Turns the calls it overrides into short text lines in m_Calls, so a test can compare a whole
// sequence at once. Notices left to the base class leave no line. KickPlayer also acts: it removes
// the player from the pool.
class CRecordingHost : public CNullWorldHost
{
public:
    CConnectionId GetConnectionId(i32 nSlot) const override
    {
        return CConnectionId(1000 + (u64)nSlot, 0x0100007F, (u16)(5000 + nSlot));
    }
    u32 GetTickCount() const override { return m_dwTick; }
    bool GetDefaultChatFlag() const override { return m_bChat; }
    void SendJoinAccepted(CPlayer* p) override { Add("accepted", p); }
    void SendWorldState(CPlayer* p) override { Add("world", p); }
    void AnnounceConnect(CPlayer* p) override { Add("announce-connect", p); }
    void AnnounceDisconnect(CPlayer* p, u8 byReason) override { Add("announce-disconnect", p, byReason); }
    void KickPlayer(i32 nSlot, bool bSilent) override
    {
        // Recorded before the delete, so the kick line stands ahead of the departure lines that
        // Delete causes.
        m_Calls.push_back("kick " + std::to_string(nSlot) + (bSilent ? " silent" : ""));
        // Without a pool the kick is only recorded.
        if (m_pPool)
            m_pPool->Delete(nSlot, DISCONNECT_KICKED);
    }
    void NotifyPlayerConnect(CPlayer* p) override { Add("connect", p); }
    void NotifyPlayerDisconnect(CPlayer* p, u8 byReason) override { Add("disconnect", p, byReason); }
    void NotifyPlayerNameChange(CPlayer* p, const char* szOld, const char* szNew) override
    {
        m_Calls.push_back("rename " + std::to_string(p->GetSlot()) + " " + szOld + " " + szNew);
    }
    void NotifyEntityPoolChange(i32 nPoolType, i32 nId, u8 bDeleted) override
    {
        // std::to_string promotes the u8 to int, so the flag appears as a number and not as a
        // character.
        m_Calls.push_back("pool " + std::to_string(nPoolType) + " " + std::to_string(nId) + " " +
                          std::to_string(bDeleted));
    }
    void NotifyPlayerKeyBindDown(CPlayer* p, i32 nBindId) override
    {
        m_Calls.push_back("key-down " + std::to_string(p->GetSlot()) + " " + std::to_string(nBindId));
    }
    void NotifyPlayerKeyBindUp(CPlayer* p, i32 nBindId) override
    {
        m_Calls.push_back("key-up " + std::to_string(p->GetSlot()) + " " + std::to_string(nBindId));
    }

    std::vector<std::string> m_Calls;
    u32 m_dwTick = 1234;
    bool m_bChat = true;
    // Borrowed from the world and set by the fixture; usable only while the world keeps its pool.
    CPlayerPool* m_pPool = nullptr;

private:
    // Writes the event and the slot, as in "connect 4", and adds the reason if one is given.
    void Add(const char* szWhat, CPlayer* p, int nReason = -1)
    {
        std::string strCall = std::string(szWhat) + " " + std::to_string(p->GetSlot());
        // -1 stands for no reason, so reason 0 is still written, as in "disconnect 2 reason 0".
        if (nReason >= 0)
            strCall += " reason " + std::to_string(nReason);
        m_Calls.push_back(strCall);
    }
};

// Builds a world with a streamer and a player pool around the recording host, with no players in
// it until a test calls Make.
class WorldHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_World.CreateStreamer(1000, 1000);
        m_World.CreatePlayerPool();
        m_Host.m_pPool = m_World.GetPlayerPool();
    }
    // Joins a player through the pool and returns it, or nullptr if Create refuses. The lines of
    // the join are left in m_Calls, so tests clear them before the part they check.
    CPlayer* Make(u32 nSlot, const char* szName)
    {
        char szCopy[32];
        // snprintf ends the copy with a zero and cuts names longer than 31 characters.
        snprintf(szCopy, sizeof(szCopy), "%s", szName);
        return Pool().Create(nSlot, szCopy, "u", "v") ? Pool().Get(nSlot) : nullptr;
    }
    CPlayerPool& Pool() { return *m_World.GetPlayerPool(); }

    // Declared before m_World, so the host is built first and destroyed last: the world holds its
    // address throughout.
    CRecordingHost m_Host;
    CWorld m_World{&m_Host};
};

TEST_F(WorldHost, AJoinAndADepartureAskTheHostInOrder)
{
    CPlayer* pPlayer = Make(4, "Alice");
    ASSERT_NE(pPlayer, nullptr);
    EXPECT_EQ(m_Host.m_Calls,
              (std::vector<std::string>{"accepted 4", "world 4", "announce-connect 4", "connect 4"}));
    EXPECT_EQ(pPlayer->GetLastSyncTime(), 1234u);          // the host's tick
    EXPECT_TRUE(pPlayer->GetOptionFlag(PLAYER_OPTION_CHAT)); // the host's default
    EXPECT_EQ(pPlayer->GetGrid(), m_World.GetStreamer()->GetPlayerGrid());
    EXPECT_EQ(pPlayer->GetConnectionId(), CConnectionId(1004, 0x0100007F, 5004)); // the host's identity
    char szAddress[16];
    EXPECT_TRUE(pPlayer->GetIP(szAddress, sizeof(szAddress)));
    EXPECT_STREQ(szAddress, "127.0.0.1");

    // Drops the lines of the join, so the comparison below sees only the rename and the departure.
    m_Host.m_Calls.clear();
    EXPECT_TRUE(pPlayer->SetName("Alicia"));
    EXPECT_TRUE(Pool().Delete(4, DISCONNECT_QUIT));
    EXPECT_EQ(m_Host.m_Calls, (std::vector<std::string>{"rename 4 Alice Alicia", "announce-disconnect 4 reason 1",
                                                        "disconnect 4 reason 1"}));
}

TEST_F(WorldHost, ThePoolPassKicksThroughTheHostNewestFirst)
{
    Make(1, "One");
    Make(7, "Seven");
    Make(3, "Three");
    // Slots were filled in the order 1, 7, 3, which is neither ascending nor descending. The
    // expected 3, 7, 1 can therefore come only from the reverse order of joining, not from slot
    // numbers.
    for (u32 nSlot : {1u, 7u, 3u})
        Pool().Get(nSlot)->SetPendingAction(PENDING_KICK);
    m_Host.m_Calls.clear();
    Pool().Process();
    std::vector<std::string> kicks;
    // Each kick also records its departure lines, so only those starting with "kick" are kept.
    for (const std::string& strCall : m_Host.m_Calls)
        if (strCall.rfind("kick", 0) == 0)
            kicks.push_back(strCall);
    EXPECT_EQ(kicks, (std::vector<std::string>{"kick 3", "kick 7", "kick 1"}));
    // The pool is empty because the host deletes each player inside KickPlayer, so Process must
    // cope with players leaving during its own pass.
    EXPECT_EQ(Pool().GetCount(), 0);
    EXPECT_FALSE(Pool().HasAnyWork());
}

TEST_F(WorldHost, DestroyingTheWorldSendsEveryDepartureBeforeTheStreamerGoes)
{
    Make(2, "Two");
    Make(5, "Five");
    m_Host.m_Calls.clear();
    m_World.DestroyAll();
    // Each player's two lines stay together, and slot 2, which joined first, leaves first, unlike
    // in the pool pass above.
    EXPECT_EQ(m_Host.m_Calls, (std::vector<std::string>{"announce-disconnect 2 reason 0", "disconnect 2 reason 0",
                                                        "announce-disconnect 5 reason 0", "disconnect 5 reason 0"}));
    EXPECT_EQ(m_World.GetPlayerPool(), nullptr);
    EXPECT_EQ(m_World.GetStreamer(), nullptr);
}
} // namespace
