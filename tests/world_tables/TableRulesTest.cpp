// The tables' own rules, with no network: which marker index is taken or refused and what the host
// hears in which order, and which key-bind reports reach the host's key callbacks.
#include "RecordingHost.h"

#include "world/KeyBinds.h"
#include "world/MapMarkers.h"
#include "world/PlayerPool.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <string>
#include <vector>

namespace
{
// Writes default markers straight into the global table without going through RemoveMarker, so
// this reset adds no deletion notice to the host's recorded calls. The tests rely on a default
// CMarker counting as unused.
void FreeAllMarkers()
{
    for (CMarker& marker : g_Markers)
        marker = CMarker{};
}

// The changed flag is zeroed after the clear, so it ends at 0 whatever the clear does to it.
void FreeAllKeyBinds()
{
    ClearAllKeyBinds();
    g_KeyBindsChanged = 0;
}

// The marker and key-bind tables are globals that outlive a fixture object. They are emptied
// before and after each test, so no test depends on what ran earlier.
class TableRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FreeAllMarkers();
        FreeAllKeyBinds();
    }
    void TearDown() override
    {
        FreeAllMarkers();
        FreeAllKeyBinds();
    }
    // Apart from the index, the values are fixed. MarkerRemovalAndLookUpOutsideTheTable compares
    // the stored world, scale, colour and sprite with them, so change both together.
    i32 Add(i32 nIndex) { return AddMarker(m_World, nIndex, 1, CVector(1.0f, 2.0f, 3.0f), 4, 0xFF0000FF, 5); }

    // Declared before m_World, which takes its address: members are built in this order and
    // destroyed in reverse, so the host outlives the world.
    CTableRecordingHost m_Host;
    CWorld m_World{&m_Host};
};
} // namespace

TEST_F(TableRules, MarkerIndexIsTakenOrRefused)
{
    struct Case
    {
        const char* szWhat;
        std::vector<i32> prefill; // indices used first
        i32 nIndex;
        i32 nExpected;
    };
    std::vector<i32> all;
    for (i32 i = 0; i < (i32)MAX_MARKERS; ++i)
        all.push_back(i);
    // An index of -1 asks for the lowest free one, while other negatives are refused. The literals
    // 99 and 100 assume MAX_MARKERS is 100 and must follow it if it changes.
    const Case cases[] = {
        {"first free on an empty table", {}, -1, 0},
        {"first free after 0 and 1", {0, 1}, -1, 2},
        {"first free fills a gap", {0, 2}, -1, 1},
        {"an index of its own", {}, 42, 42},
        {"the last index", {}, 99, 99},
        {"one past the last", {}, 100, -1},
        {"a negative other than -1", {}, -2, -1},
        {"the smallest i32", {}, INT32_MIN, -1},
        {"first free on a full table", all, -1, -1},
        {"a used index on a full table is replaced", all, 7, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        FreeAllMarkers();
        // A failed prefill ends the whole test, because the expected index means nothing without
        // that starting state.
        for (i32 nIndex : c.prefill)
            ASSERT_EQ(Add(nIndex), nIndex);
        EXPECT_EQ(Add(c.nIndex), c.nExpected);
        // A refusal is skipped here because -1 would be cast to 0xFFFFFFFF for the lookup.
        if (c.nExpected >= 0)
        {
            EXPECT_NE(GetMarker((u32)c.nExpected), nullptr);
        }
    }
}

TEST_F(TableRules, MarkerRemovalAndLookUpOutsideTheTable)
{
    ASSERT_EQ(Add(5), 5);
    // Index 4 is in range but unused; the others lie outside the table. As u32, -1 becomes
    // 0xFFFFFFFF and INT32_MIN becomes 0x80000000, so the lookup must refuse huge indices too.
    for (i32 nIndex : {-1, 4, 100, 1000, INT32_MIN})
    {
        EXPECT_FALSE(RemoveMarker(m_World, nIndex)) << nIndex;
        EXPECT_EQ(GetMarker((u32)nIndex), nullptr) << nIndex;
    }
    const CMarker* pMarker = GetMarker(5);
    ASSERT_NE(pMarker, nullptr);
    EXPECT_EQ(pMarker->nWorld, 1);
    EXPECT_EQ(pMarker->nScale, 4);
    EXPECT_EQ(pMarker->dwColour, 0xFF0000FFu);
    EXPECT_EQ(pMarker->nSprite, 5);
    EXPECT_TRUE(RemoveMarker(m_World, 5));
    EXPECT_FALSE(RemoveMarker(m_World, 5));
    EXPECT_EQ(GetMarker(5), nullptr);
}

// Replacing a marker removes the old one first: its deletion notice comes before the new creation.
TEST_F(TableRules, MarkerNoticesInOrder)
{
    ASSERT_EQ(Add(5), 5);
    ASSERT_EQ(Add(5), 5);
    ASSERT_TRUE(RemoveMarker(m_World, 5));
    EXPECT_EQ(Add(100), -1);
    EXPECT_FALSE(RemoveMarker(m_World, 5));
    // The first Add gives one creation, the second a deletion and a creation, the removal a
    // deletion. The refused Add(100) and the repeated removal add nothing, which the exact
    // comparison proves.
    const std::vector<std::string> expected = {"pool 7 5 created", "pool 7 5 deleted", "pool 7 5 created",
                                               "pool 7 5 deleted"};
    EXPECT_EQ(m_Host.m_Calls, expected);
}

TEST_F(TableRules, KeyBindSlotsAndRead)
{
    EXPECT_EQ(FindUnusedKeyBind(), 0);
    ASSERT_TRUE(SetKeyBind(0, 1, 65, 66, 0));
    EXPECT_EQ(FindUnusedKeyBind(), 1);
    ASSERT_TRUE(SetKeyBind(1, 0, 0, 0, 300)); // one key is enough to be in use
    EXPECT_EQ(FindUnusedKeyBind(), 2);
    ASSERT_TRUE(SetKeyBind(0, 0, 0, 0, 0)); // all keys 0 frees the bind
    EXPECT_EQ(FindUnusedKeyBind(), 0);
    for (u32 i = 0; i < MAX_KEY_BINDS; ++i)
        ASSERT_TRUE(SetKeyBind(i, 0, 1, 0, 0));
    EXPECT_EQ(FindUnusedKeyBind(), -1);
    EXPECT_FALSE(SetKeyBind(MAX_KEY_BINDS, 0, 1, 0, 0));
    EXPECT_FALSE(SetKeyBind(0xFFFFFFFFu, 0, 1, 0, 0));

    // Starts with non-zero fields so that the zeros checked below can only come from the failed
    // GetKeyBind, which clears the caller's struct as well as returning false.
    CKeyBind bind{1, 1, 7, 8, 9};
    EXPECT_FALSE(GetKeyBind(MAX_KEY_BINDS, &bind));
    EXPECT_EQ(bind.bCanRelease, 0);
    EXPECT_EQ(bind.nKey1 | bind.nKey2 | bind.nKey3, 0);
    ASSERT_TRUE(GetKeyBind(3, &bind));
    EXPECT_EQ(bind.nKey1, 1);
}

// A report raises the down callback for state 1, the up callback only for a bind that allows release,
// and nothing for a free bind, an id outside the table or a slot without a player.
TEST_F(TableRules, KeyBindReportsReachTheHost)
{
    m_World.CreateStreamer(1000, 1000);
    m_World.CreatePlayerPool();
    char szName[] = "Presser";
    // Slot 4 is the only one given a player, which leaves slot 5 as the empty slot in the cases
    // below.
    ASSERT_TRUE(m_World.GetPlayerPool()->Create(4, szName, "u", "v"));
    ASSERT_TRUE(SetKeyBind(3, 0, 0x41, 0, 0)); // no release
    ASSERT_TRUE(SetKeyBind(8, 1, 0x42, 0, 0)); // with release

    struct Case
    {
        const char* szWhat;
        i32 nSlot;
        u32 nBindId;
        i32 nState;
        bool bRaised;
        const char* szCall;
    };
    // Only state 1 counts as down, so state 2 on bind 8 gives "up 4 8". Bind 3 was set without
    // release, so its state 0 is dropped.
    const Case cases[] = {
        {"down", 4, 3, 1, true, "down 4 3"},
        {"up without release", 4, 3, 0, false, nullptr},
        {"down, bind with release", 4, 8, 1, true, "down 4 8"},
        {"up with release", 4, 8, 0, true, "up 4 8"},
        {"any other state is up", 4, 8, 2, true, "up 4 8"},
        {"free bind", 4, 9, 1, false, nullptr},
        {"id past the table", 4, 50, 1, false, nullptr},
        {"id of a byte", 4, 255, 1, false, nullptr},
        {"no player in the slot", 5, 3, 1, false, nullptr},
        {"slot outside the pool", 100, 3, 1, false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        // Drops what the setup or the previous case recorded, so the comparison sees this report's
        // calls alone.
        m_Host.m_Calls.clear();
        EXPECT_EQ(HandleKeyBindEvent(m_World, c.nSlot, c.nBindId, c.nState), c.bRaised);
        // A null szCall becomes an empty list, which demands complete silence from the host;
        // building a std::string from null would be undefined.
        const std::vector<std::string> expected =
            c.szCall ? std::vector<std::string>{c.szCall} : std::vector<std::string>{};
        EXPECT_EQ(m_Host.m_Calls, expected);
    }
}
