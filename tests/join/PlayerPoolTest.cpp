// The player pool: slots, serials and keys, names, deletion rules and the per-frame pass.
#include "PlayerFixture.h"

#include "plugin/PluginFuncs.h"

#include <vector>

namespace
{
using PlayerPoolTest = PlayerFixture;

TEST_F(PlayerPoolTest, KeysCarryTheSlotAndItsSerial)
{
    CPlayer* pFirst = Make(7, "Seven");
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->GetKey(), 263u);
    EXPECT_EQ(pFirst->GetSlot(), 7);
    EXPECT_TRUE(Pool().Delete(7, DISCONNECT_QUIT));
    EXPECT_EQ(Pool().Get(7), nullptr);
    CPlayer* pSecond = Make(7, "Seven");
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(pSecond->GetKey(), 519u);
    EXPECT_EQ(Pool().GetSerial(7), 2u);
    EXPECT_EQ(Make(0, "Zero")->GetKey(), 256u);
    EXPECT_EQ(Pool().GetCount(), 2);
}

TEST_F(PlayerPoolTest, CreateRefusesTakenOrBadSlotsAndNames)
{
    ASSERT_NE(Make(1, "Big Joe"), nullptr);
    EXPECT_STREQ(Pool().Get(1)->GetName(), "Big_Joe");
    EXPECT_EQ(Make(1, "Other"), nullptr);   // taken
    EXPECT_EQ(Make(100, "Other"), nullptr); // out of range
    EXPECT_EQ(Make(2, "X"), nullptr);       // too short
    char szName[] = "big joe";
    EXPECT_FALSE(Pool().Create(2, szName, "u", "v"));
    EXPECT_STREQ(szName, "big_joe"); // cleaned although refused
    EXPECT_EQ(Pool().GetCount(), 1);
    EXPECT_EQ(Pool().GetSerial(2), 0u);
    EXPECT_EQ(Pool().Get(0xFFFFFFFFu), nullptr);
    EXPECT_FALSE(Pool().Delete(-1, 0));
    EXPECT_FALSE(Pool().Delete(100, 0));
}

TEST_F(PlayerPoolTest, NamesCompareWithoutCaseButLookUpExactly)
{
    Make(3, "Alice");
    Make(5, "Bob");
    EXPECT_FALSE(Pool().IsNameFree("alice"));
    EXPECT_FALSE(Pool().IsNameFree("BOB"));
    EXPECT_TRUE(Pool().IsNameFree("Carol"));
    EXPECT_EQ(Pool().FindExactName("Bob"), 5);
    EXPECT_EQ(Pool().FindExactName("bob"), -1);
    EXPECT_EQ(Pool().FindExactName(nullptr), -1);
}

TEST_F(PlayerPoolTest, RenameFollowsTheNicknameRule)
{
    CPlayer* pAlice = Make(3, "Alice");
    Make(5, "Bob");
    EXPECT_FALSE(pAlice->SetName("Alice"));
    EXPECT_FALSE(pAlice->SetName("ALICE"));
    EXPECT_FALSE(pAlice->SetName("bob"));
    EXPECT_FALSE(pAlice->SetName("A"));
    EXPECT_STREQ(pAlice->GetName(), "Alice");
    EXPECT_TRUE(pAlice->SetName(std::string(30, 'q').c_str()));
    EXPECT_EQ(std::string(pAlice->GetName()), std::string(23, 'q'));
    EXPECT_TRUE(pAlice->SetName("New Name"));
    EXPECT_STREQ(pAlice->GetName(), "New_Name");
}

TEST_F(PlayerPoolTest, ListRunsNewestFirstAndDeletionFreesTheSlot)
{
    Make(4, "Four");
    Make(2, "Two");
    Make(9, "Nine");
    std::vector<int> order;
    WalkList<CPlayer>(Pool().GetList(), [&](CPlayer* p) { order.push_back(p->GetSlot()); });
    EXPECT_EQ(order, (std::vector<int>{9, 2, 4}));
    Pool().Delete(2, DISCONNECT_KICKED);
    order.clear();
    WalkList<CPlayer>(Pool().GetList(), [&](CPlayer* p) { order.push_back(p->GetSlot()); });
    EXPECT_EQ(order, (std::vector<int>{9, 4}));
    EXPECT_EQ(Pool().GetCount(), 2);
    Pool().DeleteAll();
    EXPECT_EQ(Pool().GetCount(), 0);
    EXPECT_TRUE(Pool().GetList()->IsEmptyHead());
}

TEST_F(PlayerPoolTest, LockedPlayerIsOnlyMarkedAndTheFirstReasonWins)
{
    CPlayer* pPlayer = Make(6, "Locked");
    pPlayer->Lock();
    EXPECT_FALSE(Pool().Delete(6, DISCONNECT_KICKED));
    EXPECT_TRUE(pPlayer->IsMarkedForDelete());
    EXPECT_EQ(Pool().Get(6), pPlayer);
    EXPECT_FALSE(Pool().Delete(6, DISCONNECT_QUIT));
    EXPECT_EQ(pPlayer->GetDisconnectReason(), DISCONNECT_KICKED);
    EXPECT_TRUE(pPlayer->Unlock());
    EXPECT_EQ(Pool().Get(6), nullptr);
    EXPECT_EQ(Pool().GetCount(), 0);
}

TEST_F(PlayerPoolTest, KickClearsTheSlotWithOrWithoutAPlayer)
{
    g_pCore->SetConnectionState(8, CONNECTION_CONNECTING);
    g_pCore->SetConnectDeadline(8, 1234);
    g_pCore->KickPlayer(8, true);
    EXPECT_EQ(g_pCore->GetConnectionState(8), CONNECTION_NONE);
    EXPECT_EQ(g_pCore->GetConnectDeadline(8), 0u);

    Make(8, "Kicked");
    g_pCore->SetConnectionState(8, CONNECTION_JOINED);
    g_pCore->KickPlayer(8, false);
    EXPECT_EQ(Pool().Get(8), nullptr);
    EXPECT_EQ(g_pCore->GetConnectionState(8), CONNECTION_NONE);
    g_pCore->KickPlayer(-1, false); // out of range: nothing to clear
    g_pCore->BanPlayer(8);          // no player: nothing banned
}

TEST_F(PlayerPoolTest, PendingKickIsCarriedOutByThePoolPass)
{
    Make(1, "Cheater");
    Make(2, "Honest");
    Pool().Get(1)->SetPendingAction(PENDING_KICK);
    Pool().Process();
    EXPECT_EQ(Pool().Get(1), nullptr);
    EXPECT_NE(Pool().Get(2), nullptr);
}

TEST_F(PlayerPoolTest, ThePassCarriesOutPendingKicksOnly)
{
    Make(1, "One");
    Make(2, "Two");
    Make(3, "Three");
    Pool().Get(2)->SetPendingAction(PENDING_KICK);
    Pool().Get(2)->SetPendingAction(PENDING_NONE); // withdrawn before the pass
    Pool().Process();
    EXPECT_EQ(Pool().GetCount(), 3);

    Pool().Get(3)->SetPendingRelay(SYNC_RELAY_ON_FOOT);
    Pool().Get(1)->SetPendingAction(PENDING_KICK);
    Pool().Process();
    EXPECT_EQ(Pool().Get(1), nullptr); // kicked
    ASSERT_NE(Pool().Get(3), nullptr); // processed, not kicked
    EXPECT_NE(Pool().Get(2), nullptr);
    // The slot's next player starts with nothing pending.
    EXPECT_TRUE(Pool().Delete(3, DISCONNECT_QUIT));
    ASSERT_NE(Make(3, "Three"), nullptr);
    EXPECT_EQ(Pool().Get(3)->GetPendingAction(), PENDING_NONE);
    EXPECT_EQ(Pool().Get(3)->GetPendingRelay(), SYNC_RELAY_NONE);
}
} // namespace
