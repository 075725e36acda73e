// The table slots of hidden map objects, key binds, markers and radio streams, called through the real
// function table against a server object with its defaults: the checks in their order, their codes,
// and out-parameters left alone on failure.
#include "core/Core.h"
#include "core/Globals.h"
#include "core/functions/PluginFuncTable.h"
#include "plugin/PluginResult.h"
#include "world/KeyBinds.h"
#include "world/MapMarkers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace
{
// Markers and key binds are globals that outlive any server object, so without this a test would
// see entries left by the one before.
void ResetTables()
{
    for (CMarker& marker : g_Markers)
        marker = CMarker{};
    ClearAllKeyBinds();
    // Cleared last, so no change marked before or during the clearing is carried into the next
    // test.
    g_KeyBindsChanged = 0;
}

// Gives each test a server object with default settings and empty tables, and calls the plugin
// functions through f, as a plugin would.
class TableFuncs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetTables();
        // Only the player pool, the radio stream pool and the streamer are created explicitly on
        // top of the defaults.
        m_pCore = new CCore(CCore::DefaultsOnly{});
        m_pCore->CreatePlayerPool();
        m_pCore->CreateRadioStreamPool();
        m_pCore->CreateStreamer();
        // Set once the pools and the streamer exist, so the plugin functions do not meet a
        // half-built server through the global.
        g_pCore = m_pCore;
        f = GetFilledPluginFuncs();
    }
    void TearDown() override
    {
        // Cleared before the delete, so the global does not point at a destroyed object. The
        // delete goes through m_pCore, which also works when a test has already set g_pCore to
        // null.
        g_pCore = nullptr;
        delete m_pCore;
        ResetTables();
    }

    CCore* m_pCore = nullptr;
    // Borrowed, not owned: TearDown does not free it.
    const PluginFuncs* f = nullptr;
};

// One call with both things it must produce: its return value and the last-error code. They are
// kept apart because functions that return an id or a slot report failure differently from those
// that return the code itself.
struct CodeCase
{
    const char* szWhat;
    std::function<i64(const PluginFuncs*)> call; // the call's result
    i64 nResult;
    u32 dwCode;
};

// Brings an error code to the common result type i64. Going through u32 first keeps the value
// non-negative, so it compares directly with the numbers in the tables.
i64 Code(PluginError eResult) { return (i64)(u32)eResult; }

// Runs the cases one after another on the same tables without resetting between them. A failed
// check names its case and the run goes on, so one wrong result can make later cases fail too.
void RunCases(const PluginFuncs* f, const CodeCase* pCases, size_t nCount)
{
    for (size_t i = 0; i < nCount; ++i)
    {
        // 99 is a code no case expects. A call that left the last error untouched would therefore
        // fail, so successful calls are shown to write 0 as well.
        g_PluginLastError = 99;
        EXPECT_EQ(pCases[i].call(f), pCases[i].nResult) << pCases[i].szWhat;
        EXPECT_EQ(g_PluginLastError, pCases[i].dwCode) << pCases[i].szWhat;
    }
}
} // namespace

// In the order given: each case sees the table the cases before it left.
TEST_F(TableFuncs, CodesInOrder)
{
    // Markers 0, 1 and 5 are taken when the third free one is asked for, so it gets 2; -1 asks
    // CreateMarker for a free marker but is no valid id for DeleteMarker. Some codes depend on the
    // function: bind 50 is refused with 4 when registering and 1 when removing, and removing the
    // free bind 7 succeeds while deleting the free marker 3 does not. Stream ids 10 and 31 lie
    // just outside the accepted range, and stream 10 without texts gives 4, not 5, because the id
    // is tested first.
    const CodeCase cases[] = {
        // markers
        {"first free marker", [](const PluginFuncs* p) { return (i64)p->CreateMarker(-1, 1, 0, 0, 0, 1, 0xFF0000FF, 5); }, 0, 0},
        {"next free marker", [](const PluginFuncs* p) { return (i64)p->CreateMarker(-1, 1, 0, 0, 0, 1, 0xFF0000FF, 5); }, 1, 0},
        {"marker at 5", [](const PluginFuncs* p) { return (i64)p->CreateMarker(5, 7, 1, 2, 3, 300, 0x11, 260); }, 5, 0},
        {"marker 5 again replaces it", [](const PluginFuncs* p) { return (i64)p->CreateMarker(5, 7, 1, 2, 3, 300, 0x11, 260); }, 5, 0},
        {"free marker after 0 and 1", [](const PluginFuncs* p) { return (i64)p->CreateMarker(-1, 0, 0, 0, 0, 0, 0, 0); }, 2, 0},
        {"marker 100", [](const PluginFuncs* p) { return (i64)p->CreateMarker(100, 0, 0, 0, 0, 0, 0, 0); }, -1, 6},
        {"marker -2", [](const PluginFuncs* p) { return (i64)p->CreateMarker(-2, 0, 0, 0, 0, 0, 0, 0); }, -1, 6},
        {"delete free marker", [](const PluginFuncs* p) { return Code(p->DeleteMarker(3)); }, 1, 1},
        {"delete marker -1", [](const PluginFuncs* p) { return Code(p->DeleteMarker(-1)); }, 1, 1},
        {"delete marker 1000", [](const PluginFuncs* p) { return Code(p->DeleteMarker(1000)); }, 1, 1},
        {"delete marker 2", [](const PluginFuncs* p) { return Code(p->DeleteMarker(2)); }, 0, 0},
        {"delete marker 2 again", [](const PluginFuncs* p) { return Code(p->DeleteMarker(2)); }, 1, 1},
        // key binds
        {"unused bind", [](const PluginFuncs* p) { return (i64)p->GetKeyBindUnusedSlot(); }, 0, 0},
        {"register bind 0", [](const PluginFuncs* p) { return Code(p->RegisterKeyBind(0, 1, 65, 66, 0)); }, 0, 0},
        {"unused bind after 0", [](const PluginFuncs* p) { return (i64)p->GetKeyBindUnusedSlot(); }, 1, 0},
        {"register bind 50", [](const PluginFuncs* p) { return Code(p->RegisterKeyBind(50, 1, 65, 0, 0)); }, 4, 4},
        {"register bind -1", [](const PluginFuncs* p) { return Code(p->RegisterKeyBind(-1, 1, 65, 0, 0)); }, 4, 4},
        {"remove bind 50", [](const PluginFuncs* p) { return Code(p->RemoveKeyBind(50)); }, 1, 1},
        {"remove free bind 7", [](const PluginFuncs* p) { return Code(p->RemoveKeyBind(7)); }, 0, 0},
        {"remove all binds", [](const PluginFuncs* p) { return Code(p->RemoveAllKeyBinds()); }, 0, 0},
        {"unused bind after removing all", [](const PluginFuncs* p) { return (i64)p->GetKeyBindUnusedSlot(); }, 0, 0},
        // radio streams: the id is tested before the texts
        {"stream 10 without texts", [](const PluginFuncs* p) { return Code(p->AddRadioStream(10, nullptr, nullptr, 0)); }, 4, 4},
        {"stream 31", [](const PluginFuncs* p) { return Code(p->AddRadioStream(31, "n", "u", 0)); }, 4, 4},
        {"stream without a name", [](const PluginFuncs* p) { return Code(p->AddRadioStream(11, nullptr, "u", 1)); }, 5, 5},
        {"stream without a URL", [](const PluginFuncs* p) { return Code(p->AddRadioStream(11, "n", nullptr, 1)); }, 5, 5},
        {"stream 11", [](const PluginFuncs* p) { return Code(p->AddRadioStream(11, "Name", "http://x", 1)); }, 0, 0},
        {"stream 11 again", [](const PluginFuncs* p) { return Code(p->AddRadioStream(11, "Other", "http://y", 0)); }, 0, 0},
        {"remove stream 11", [](const PluginFuncs* p) { return Code(p->RemoveRadioStream(11)); }, 0, 0},
        {"remove stream 11 again", [](const PluginFuncs* p) { return Code(p->RemoveRadioStream(11)); }, 1, 1},
        {"remove stream 31", [](const PluginFuncs* p) { return Code(p->RemoveRadioStream(31)); }, 1, 1},
        // hidden map objects have no failure
        {"hide", [](const PluginFuncs* p) { return Code(p->HideMapObject(1, 2, 3, 4)); }, 0, 0},
        {"show", [](const PluginFuncs* p) { return Code(p->ShowMapObject(1, 2, 3, 4)); }, 0, 0},
        {"show all", [](const PluginFuncs* p) { return Code(p->ShowAllMapObjects()); }, 0, 0},
    };
    RunCases(f, cases, sizeof(cases) / sizeof(cases[0]));
}

TEST_F(TableFuncs, GettersFillOnlyGivenPointersAndLeaveThemOnFailure)
{
    ASSERT_EQ(f->CreateMarker(5, 7, 1.5f, -2.0f, 3.0f, 300, 0x11223344, 260), 5);
    // Start values that differ from what marker 5 holds, so an unwanted write shows up.
    i32 nWorld = -9, nScale = -9, nSprite = -9;
    f32 fX = -9, fY = -9, fZ = -9;
    u32 dwColour = 9;
    // The two failures differ: 3 is a valid id with no marker, 100 is out of range. Both give the
    // same code and must leave the variables alone.
    EXPECT_EQ(f->GetMarkerInfo(3, &nWorld, &fX, &fY, &fZ, &nScale, &dwColour, &nSprite), PluginError::NoSuchEntity);
    EXPECT_EQ(f->GetMarkerInfo(100, &nWorld, &fX, &fY, &fZ, &nScale, &dwColour, &nSprite), PluginError::NoSuchEntity);
    EXPECT_EQ(nWorld, -9);
    EXPECT_EQ(fX, -9.0f);
    EXPECT_EQ(dwColour, 9u);
    // fX, fZ and the sprite are left out with nullptr; the others must still be filled, and fX and
    // nSprite keep their -9.
    EXPECT_EQ(f->GetMarkerInfo(5, &nWorld, nullptr, &fY, nullptr, &nScale, &dwColour, nullptr), PluginError::None);
    EXPECT_EQ(nWorld, 7);
    EXPECT_EQ(fX, -9.0f);
    EXPECT_EQ(fY, -2.0f);
    EXPECT_EQ(nScale, 300); // stored whole; only clients see the low byte
    EXPECT_EQ(dwColour, 0x11223344u);
    EXPECT_EQ(nSprite, -9);

    // The release value 2 is read back as 1 below, while the keys 300 and -1 come back unchanged.
    ASSERT_EQ(f->RegisterKeyBind(3, 2, 300, 0, -1), PluginError::None);
    u8 byRelease = 7;
    i32 nKey1 = -9, nKey2 = -9, nKey3 = -9;
    EXPECT_EQ(f->GetKeyBindData(50, &byRelease, &nKey1, &nKey2, &nKey3), PluginError::NoSuchEntity);
    EXPECT_EQ(f->GetKeyBindData(-1, &byRelease, &nKey1, &nKey2, &nKey3), PluginError::NoSuchEntity);
    EXPECT_EQ(byRelease, 7);
    EXPECT_EQ(nKey1, -9);
    EXPECT_EQ(f->GetKeyBindData(3, &byRelease, &nKey1, nullptr, &nKey3), PluginError::None);
    EXPECT_EQ(byRelease, 1);
    EXPECT_EQ(nKey1, 300);
    EXPECT_EQ(nKey2, -9);
    EXPECT_EQ(nKey3, -1);
    EXPECT_EQ(f->GetKeyBindData(7, &byRelease, &nKey1, &nKey2, &nKey3), PluginError::None); // no bind: zeros
    // The OR is zero only if all four values are zero, so one check covers them.
    EXPECT_EQ(byRelease | nKey1 | nKey2 | nKey3, 0);

    // Fills every bind, writing over bind 3 from above, so that no free slot is left.
    for (i32 i = 0; i < (i32)MAX_KEY_BINDS; ++i)
        ASSERT_EQ(f->RegisterKeyBind(i, 0, 1, 0, 0), PluginError::None);
    // Set to 99 to show that a full bind table is reported by -1 alone: the call still writes 0 as
    // its error. CreateMarker differs, giving -1 together with error 6 when no marker is free.
    g_PluginLastError = 99;
    EXPECT_EQ(f->GetKeyBindUnusedSlot(), -1);
    EXPECT_EQ(g_PluginLastError, 0u);
    // Marker 5 still exists from the start of the test; creating it again replaces it, so the
    // returned id equals i there too.
    for (i32 i = 0; i < (i32)MAX_MARKERS; ++i)
        ASSERT_EQ(f->CreateMarker(i, 0, 0, 0, 0, 0, 0, 0), i);
    EXPECT_EQ(f->CreateMarker(-1, 0, 0, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(g_PluginLastError, 6u);
}

// Before the server object exists every slot refuses with 8 and its failure value, changing nothing.
TEST_F(TableFuncs, BeforeTheServerExistsEverySlotRefuses)
{
    // Only the global is cleared. The object itself stays alive in m_pCore for TearDown to delete,
    // and the function table from SetUp can still be called.
    g_pCore = nullptr;
    // The unused-bind call returns 0 here, which is also a valid slot, so only the error code 8
    // tells the refusal from an answer. CreateMarker refuses with -1, and the remaining functions
    // return the code itself.
    const CodeCase cases[] = {
        {"hide", [](const PluginFuncs* p) { return Code(p->HideMapObject(1, 2, 3, 4)); }, 8, 8},
        {"show", [](const PluginFuncs* p) { return Code(p->ShowMapObject(1, 2, 3, 4)); }, 8, 8},
        {"show all", [](const PluginFuncs* p) { return Code(p->ShowAllMapObjects()); }, 8, 8},
        {"unused bind", [](const PluginFuncs* p) { return (i64)p->GetKeyBindUnusedSlot(); }, 0, 8},
        {"bind data", [](const PluginFuncs* p) { return Code(p->GetKeyBindData(0, nullptr, nullptr, nullptr, nullptr)); }, 8, 8},
        {"register bind", [](const PluginFuncs* p) { return Code(p->RegisterKeyBind(0, 1, 65, 0, 0)); }, 8, 8},
        {"remove bind", [](const PluginFuncs* p) { return Code(p->RemoveKeyBind(0)); }, 8, 8},
        {"remove all binds", [](const PluginFuncs* p) { return Code(p->RemoveAllKeyBinds()); }, 8, 8},
        {"create marker", [](const PluginFuncs* p) { return (i64)p->CreateMarker(-1, 0, 0, 0, 0, 0, 0, 0); }, -1, 8},
        {"delete marker", [](const PluginFuncs* p) { return Code(p->DeleteMarker(0)); }, 8, 8},
        {"marker info", [](const PluginFuncs* p) { return Code(p->GetMarkerInfo(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)); }, 8, 8},
        {"add stream", [](const PluginFuncs* p) { return Code(p->AddRadioStream(11, "n", "u", 0)); }, 8, 8},
        {"remove stream", [](const PluginFuncs* p) { return Code(p->RemoveRadioStream(11)); }, 8, 8},
    };
    RunCases(f, cases, sizeof(cases) / sizeof(cases[0]));
    // Reads the tables directly, past the plugin functions: bind 0 is still free and marker 0
    // still absent, so the refused calls left nothing behind.
    EXPECT_EQ(FindUnusedKeyBind(), 0);
    EXPECT_EQ(GetMarker(0), nullptr);
}
