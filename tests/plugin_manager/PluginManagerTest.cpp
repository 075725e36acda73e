// The manager's records: splitting the setting, ids, names and export tables.
#include "ProbeFixture.h"

#include <cstring>

class PluginManagerTest : public CProbeFixture
{
};

TEST_F(PluginManagerTest, SettingWithBlanksAndTabsLoadsEachNameInOrder)
{
    // Blanks and the tab both separate names, so this gives ids 0 and 1; a repeated name is loaded
    // again, not merged.
    m_pManager->LoadPlugins("  p\tp  ");
    ASSERT_EQ(m_pManager->GetCount(), 2);
    for (i32 nId = 0; nId < 2; ++nId)
    {
        const PluginInfo* pInfo = m_pManager->GetInfo(nId);
        ASSERT_NE(pInfo, nullptr);
        EXPECT_EQ(pInfo->structSize, sizeof(PluginInfo));
        EXPECT_EQ(pInfo->pluginId, nId);
        EXPECT_STREQ(pInfo->name, "p");
        EXPECT_EQ(Callbacks(nId)->structSize, sizeof(PluginCallbacks));
    }
    // An empty, blank-only or null setting adds nothing and keeps the two records.
    m_pManager->LoadPlugins("");
    m_pManager->LoadPlugins(" \t ");
    m_pManager->LoadPlugins(nullptr);
    EXPECT_EQ(m_pManager->GetCount(), 2);
}

TEST_F(PluginManagerTest, IdsNamesAndExportsAreBoundedByTheCount)
{
    LoadProbes(2);
    EXPECT_TRUE(m_pManager->IsValidId(1));
    // With ids 0 and 1 in use, these are one below the range, the first free id, the last slot,
    // one past the table and the lowest i32.
    for (i32 nId : {-1, 2, 49, 50, INT32_MIN})
    {
        EXPECT_FALSE(m_pManager->IsValidId(nId)) << nId;
        EXPECT_EQ(m_pManager->GetInfo(nId), nullptr) << nId;
        EXPECT_FALSE(m_pManager->SetExports(nId, this, 4)) << nId;
        // Starts non-zero, so the 0 expected below must have been written by GetExports.
        u32 nSize = 99;
        EXPECT_EQ(m_pManager->GetExports(nId, &nSize), nullptr) << nId;
        EXPECT_EQ(nSize, 0u) << nId;
    }
    u32 nSize = 99;
    EXPECT_EQ(m_pManager->GetExports(0, &nSize), nullptr); // nothing registered
    EXPECT_EQ(nSize, 0u);
    static const int s_Table[3] = {1, 2, 3};
    EXPECT_TRUE(m_pManager->SetExports(1, s_Table, sizeof(s_Table)));
    // The registered pointer itself comes back, not a copy, hence the static table.
    EXPECT_EQ(m_pManager->GetExports(1, &nSize), s_Table);
    EXPECT_EQ(nSize, sizeof(s_Table));
    EXPECT_EQ(m_pManager->GetExports(1, nullptr), s_Table);

    // Both records are named p: the lookup ignores case, returns the lower id and needs the whole
    // name.
    EXPECT_EQ(m_pManager->FindPlugin("P"), 0);
    EXPECT_EQ(m_pManager->FindPlugin("p"), 0);
    EXPECT_EQ(m_pManager->FindPlugin("px"), -1);
    EXPECT_EQ(m_pManager->FindPlugin(""), -1);
    EXPECT_EQ(m_pManager->FindPlugin(nullptr), -1);
}

TEST_F(PluginManagerTest, ARefusedSlotKeepsNothingOfItsPlugin)
{
    LoadProbes(1);
    static const int s_Table[1] = {7};
    // A refused plugin's exports in the slot beyond the count are not reachable, and the next load
    // zeroes the slot again.
    EXPECT_FALSE(m_pManager->SetExports(1, s_Table, 4));
    // A failed load returns 0 and uses up no id, so the next load gets slot 1.
    EXPECT_EQ(m_pManager->LoadPlugin("missing"), 0u);
    EXPECT_EQ(m_pManager->GetCount(), 1);
    EXPECT_NE(m_pManager->LoadPlugin("p"), 0u);
    u32 nSize = 1;
    EXPECT_EQ(m_pManager->GetExports(1, &nSize), nullptr);
    EXPECT_EQ(nSize, 0u);
    // Skips the leading u32, as a loaded slot has its structSize set; the rest must be zero.
    for (size_t i = sizeof(u32); i < sizeof(PluginCallbacks); ++i)
        EXPECT_EQ(reinterpret_cast<const u8*>(Callbacks(1))[i], 0) << i;
}

TEST_F(PluginManagerTest, FiftyPluginsAtMost)
{
    // Fills ids 0 to MAX_PLUGINS - 1; one more load returns 0 and leaves the count alone.
    LoadProbes(MAX_PLUGINS);
    EXPECT_EQ(m_pManager->LoadPlugin("p"), 0u);
    EXPECT_EQ(m_pManager->GetCount(), MAX_PLUGINS);
    EXPECT_EQ(m_pManager->GetInfo(MAX_PLUGINS - 1)->pluginId, MAX_PLUGINS - 1);
}
