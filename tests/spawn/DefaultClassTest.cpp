// The default class through the real server object: with no class defined, the first class request
// adds it the way a plugin would, selects it and gives its look; the spawn then takes its position.
#include "core/Core.h"
#include "core/Globals.h"
#include "core/functions/PluginFuncTable.h"
#include "world/Player.h"
#include "world/PlayerPool.h"
#include "SpawnHost.h"

#include <gtest/gtest.h>

namespace
{
class DefaultClass : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pSavedFuncs = g_PluginFuncs;
        g_PluginFuncs = const_cast<PluginFuncs*>(GetFilledPluginFuncs());
        g_pCore = new CCore(CCore::DefaultsOnly{});
        g_pCore->CreatePlayerPool();
        g_pCore->CreateStreamer();
    }
    void TearDown() override
    {
        delete g_pCore;
        g_pCore = nullptr;
        g_PluginFuncs = m_pSavedFuncs;
    }
    PluginFuncs* m_pSavedFuncs = nullptr;
};

TEST_F(DefaultClass, FirstRequestAddsAndSelectsIt)
{
    char szName[] = "First";
    ASSERT_TRUE(g_pCore->GetPlayerPool()->Create(0, szName, "u", "v"));
    CPlayer* p = g_pCore->GetPlayerPool()->Get(0);
    ASSERT_EQ(g_pCore->GetPlayerClassCount(), 0);
    p->RequestClass(1);
    EXPECT_EQ(g_pCore->GetPlayerClassCount(), 1);
    EXPECT_EQ(p->GetClass(), 0);
    EXPECT_EQ(p->GetColour(), 0xAA5500u);
    EXPECT_EQ(p->GetWeaponAtSlot(3), 17);
    EXPECT_EQ(p->GetAmmoAtSlot(3), 100);
    p->RequestClass(-1); // still the one class
    EXPECT_EQ(g_pCore->GetPlayerClassCount(), 1);
    EXPECT_EQ(p->GetClass(), 0);

    p->RequestSpawn();
    p->Spawn();
    EXPECT_TRUE(p->IsSpawned());
    EXPECT_TRUE(SameVector(p->GetPosition(), CVector(-657.786f, 762.576f, 11.601f)));
}

TEST_F(DefaultClass, SpawnWithoutAnyRequestMakesItToo)
{
    char szName[] = "Straight";
    ASSERT_TRUE(g_pCore->GetPlayerPool()->Create(4, szName, "u", "v"));
    CPlayer* p = g_pCore->GetPlayerPool()->Get(4);
    p->ForceSpawn();
    p->Spawn();
    EXPECT_EQ(g_pCore->GetPlayerClassCount(), 1);
    EXPECT_TRUE(p->IsSpawned());
    EXPECT_EQ(p->GetState(), PLAYER_STATE_ON_FOOT);
}
} // namespace
