// The player record right after construction, and its read accessors.
#include "PlayerFixture.h"

#include "math/SpatialGrid.h"
#include "world/Streamer.h"

namespace
{
using PlayerRecordTest = PlayerFixture;

TEST_F(PlayerRecordTest, DefaultsAfterConstruction)
{
    CPlayer* p = Make(5, "Fresh");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetPoolId(), 5);
    EXPECT_EQ(p->GetState(), PLAYER_STATE_NOT_SPAWNED);
    EXPECT_FALSE(p->IsSpawned());
    EXPECT_TRUE(p->IsCameraLocked());
    EXPECT_EQ(p->GetWorld(), 1);
    EXPECT_EQ(p->GetSecondaryWorld(), 0);
    EXPECT_EQ(p->GetHealth(), 100);
    EXPECT_EQ(p->GetArmour(), 0);
    EXPECT_EQ(p->GetAlpha(), 255);
    EXPECT_EQ(p->GetColour(), 0xFFFFFFFFu);
    EXPECT_EQ(p->GetSpectateTarget(), 255);
    EXPECT_EQ(p->GetSeat(), 255);
    EXPECT_EQ(p->GetInVehicleStatus(), 0);
    EXPECT_EQ(p->GetPendingAction(), PENDING_NONE);
    EXPECT_EQ(p->GetPendingRelay(), SYNC_RELAY_NONE);
    EXPECT_EQ(p->GetOptionFlags(), PLAYER_OPTIONS_AT_JOIN);
    EXPECT_FALSE(p->IsAdmin());
    EXPECT_FALSE(p->IsDownloadPending());
    EXPECT_EQ(p->GetMoney(), 0);
    EXPECT_EQ(p->GetScore(), 0);
    EXPECT_EQ(p->GetReportedValue(), 0.0);
    EXPECT_EQ(p->GetLastSyncTime(), g_pCore->GetTickCount());
    EXPECT_STREQ(p->GetUniqueId(), "uid");
    EXPECT_STREQ(p->GetUniqueId2(), "uid2");
    for (u32 i = 0; i < PLAYER_WEAPON_SLOTS; ++i)
        EXPECT_EQ(p->GetWeaponAtSlot(i), 0);
    EXPECT_EQ(p->GetWeaponAtSlot(10), 0);
    EXPECT_EQ(p->GetAmmoAtSlot(1000), 0);
    EXPECT_EQ(p->GetGrid(), g_pCore->GetStreamer()->GetPlayerGrid());
    EXPECT_FALSE(p->GetGridLink()->IsLinked());
    EXPECT_EQ(p->GetPoolLink()->m_pOwner, p);
}

TEST_F(PlayerRecordTest, DefaultChatFlagSetsItsOptionBit)
{
    g_pCore->SetDefaultChatFlag(1);
    CPlayer* p = Make(0, "Chatty");
    EXPECT_EQ(p->GetOptionFlags(), PLAYER_OPTIONS_AT_JOIN | PLAYER_OPTION_CHAT);
}

TEST_F(PlayerRecordTest, WorldCompatibility)
{
    CPlayer* p = Make(4, "Worlds");
    EXPECT_TRUE(p->IsWorldCompatible(0));
    EXPECT_TRUE(p->IsWorldCompatible(1));
    EXPECT_FALSE(p->IsWorldCompatible(2));
    EXPECT_EQ(p->GetUniqueWorld(), 10004);
    EXPECT_TRUE(p->IsWorldCompatible(10004));
    EXPECT_FALSE(p->IsWorldCompatible(10005));
}

TEST_F(PlayerRecordTest, LongTextsAreCutAndTheAddressFitsOrNot)
{
    char szName[] = "Namer";
    std::string strLongId(60, 'u');
    ASSERT_TRUE(Pool().Create(2, szName, strLongId.c_str(), nullptr));
    CPlayer* p = Pool().Get(2);
    EXPECT_EQ(std::string(p->GetUniqueId()), std::string(40, 'u'));
    EXPECT_STREQ(p->GetUniqueId2(), "");
    char szAddress[20] = "untouched";
    EXPECT_FALSE(p->GetIP(szAddress, 0));
    EXPECT_STREQ(szAddress, "untouched");
    EXPECT_TRUE(p->GetIP(szAddress, sizeof(szAddress)));
    EXPECT_STREQ(szAddress, "0.0.0.0"); // no network in this test
    EXPECT_FALSE(p->GetIP(szAddress, 4));
    EXPECT_STREQ(szAddress, "0.0");
}

TEST(StreamerGrids, FiftyByFiftyCellsOfEightyUnits)
{
    CStreamer streamer(1000, 1000);
    for (u32 i = 0; i < STREAMER_GRID_COUNT; ++i)
    {
        CSpatialGrid* pGrid = streamer.GetGrid(i);
        ASSERT_NE(pGrid, nullptr);
        EXPECT_EQ(pGrid->GetColumns(), 50);
        EXPECT_EQ(pGrid->GetRows(), 50);
        EXPECT_FLOAT_EQ(pGrid->GetCellWidth(), 80.0f);
        EXPECT_FLOAT_EQ(pGrid->GetCellHeight(), 80.0f);
        EXPECT_FLOAT_EQ(pGrid->GetMinX(), -2400.0f);
        EXPECT_FLOAT_EQ(pGrid->GetMaxY(), 2000.0f);
    }
    EXPECT_EQ(streamer.GetGrid(STREAMER_GRID_COUNT), nullptr);
}
} // namespace
