// The plugin slots of the function table against a real plugin manager with two loaded plugins: the
// recorder test plugin, listed as "alpha" and as "beta".
#include "core/Globals.h"
#include "plugin/PluginManager.h"
#include "plugin/PluginResult.h"
#include "plugin/PluginText.h"

#include "RecorderPlugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Exercises the plugin slots through the function table, as a plugin would call them. Suite setup
// builds a temporary directory with two links to one library, makes it current, publishes a
// manager in g_pPluginManager and loads both names; each test then fetches the table from that
// manager. Manager, plugins and recorder are shared by the whole suite, so a test that changes
// them must reset or restore what others rely on.
class PluginManagerFuncs : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Taken before the directory changes, because teardown has to return here.
        s_SavedDir = fs::current_path();
        char szTemplate[] = "/tmp/drux-plugin-funcs-XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        s_WorkDir = szTemplate;
        fs::create_directory(s_WorkDir / "plugins");
        for (const char* szName : {"alpha", "beta"})
            fs::create_symlink(DRUX_RECORDER_PLUGIN_PATH, s_WorkDir / "plugins" / (std::string(szName) + ".so"));
        fs::current_path(s_WorkDir);
        s_pManager = std::make_unique<CPluginManager>();
        // Set before the loads, since the plugins already register their exports during init.
        g_pPluginManager = s_pManager.get();
        // Load order fixes the ids the tests use: alpha is 0 and beta is 1. A return of 0 means
        // the load failed.
        ASSERT_NE(s_pManager->LoadPlugin("alpha"), 0u);
        ASSERT_NE(s_pManager->LoadPlugin("beta"), 0u);
    }
    static void TearDownTestSuite()
    {
        // The libraries stay loaded, as they do in the server.
        g_pPluginManager = nullptr;
        // Destroyed only after the global is cleared, so the global never points at a dead
        // manager.
        s_pManager.reset();
        // Leaves the temporary directory before it is deleted. remove_all deletes the links, not
        // the library they point to.
        fs::current_path(s_SavedDir);
        fs::remove_all(s_WorkDir);
    }
    void SetUp() override { m_pFuncs = s_pManager->GetFuncs(); }

    const RecorderExports* Recorder() const
    {
        // The slot needs a place for the size even though it is unused here; with a null pointer
        // it returns null.
        u32 nSize = 0;
        return static_cast<const RecorderExports*>(m_pFuncs->GetPluginExports(0, &nSize));
    }

    static inline fs::path s_SavedDir;
    static inline fs::path s_WorkDir;
    static inline std::unique_ptr<CPluginManager> s_pManager;
    PluginFuncs* m_pFuncs = nullptr;
};

} // namespace

TEST_F(PluginManagerFuncs, CountAndFind)
{
    EXPECT_EQ(m_pFuncs->GetPluginCount(), 2);
    struct Case
    {
        const char* szName;
        int32_t nExpected;
    };
    // Names match whole and without regard to case: a prefix, a longer name, an empty one and null
    // all give -1.
    const Case cases[] = {
        {"alpha", 0}, {"ALPHA", 0}, {"Beta", 1}, {"alph", -1}, {"alphax", -1}, {"", -1}, {nullptr, -1},
    };
    for (const Case& c : cases)
    {
        // A stale code is planted so that the 0 read below proves it was cleared, even when the
        // name is not found.
        g_PluginLastError = 4;
        EXPECT_EQ(m_pFuncs->FindPlugin(c.szName), c.nExpected) << (c.szName ? c.szName : "NULL");
        EXPECT_EQ(m_pFuncs->GetLastPluginError(), 0u);
    }
}

TEST_F(PluginManagerFuncs, InfoCopiesAsManyBytesAsTheCallerAsks)
{
    // A caller built against a 40-byte record: no version fields are written.
    PluginInfo shortInfo;
    memset(&shortInfo, 0, sizeof(shortInfo));
    shortInfo.structSize = 40;
    shortInfo.pluginVersion = 0xAAAAAAAA;
    EXPECT_EQ(m_pFuncs->GetPluginInfo(1, &shortInfo), PluginError::None);
    // The size word is among the copied bytes, so it now reads 48 instead of the 40 passed in. A
    // caller reusing a short record must set it again.
    EXPECT_EQ(shortInfo.structSize, 48u);
    EXPECT_EQ(shortInfo.pluginId, 1);
    EXPECT_STREQ(shortInfo.name, "beta");
    EXPECT_EQ(shortInfo.pluginVersion, 0xAAAAAAAAu);

    // A caller that claims a larger record gets exactly 48 bytes.
    unsigned char byBuffer[64];
    memset(byBuffer, 0xEE, sizeof(byBuffer));
    u32 nClaimed = 1000;
    memcpy(byBuffer, &nClaimed, sizeof(nClaimed));
    EXPECT_EQ(m_pFuncs->GetPluginInfo(0, reinterpret_cast<PluginInfo*>(byBuffer)), PluginError::None);
    PluginInfo full;
    memcpy(&full, byBuffer, sizeof(full));
    EXPECT_EQ(full.structSize, 48u);
    EXPECT_STREQ(full.name, "alpha");
    EXPECT_EQ(full.pluginVersion, RECORDER_PLUGIN_VERSION);
    EXPECT_EQ(full.apiMajorVersion, 2);
    EXPECT_EQ(full.apiMinorVersion, 0);
    // The first byte past the record still holds the fill, so the copy stopped at 48 despite the
    // claimed 1000.
    EXPECT_EQ(byBuffer[48], 0xEE);

    // A size word of 0 copies nothing.
    PluginInfo emptyInfo;
    memset(&emptyInfo, 0x11, sizeof(emptyInfo));
    emptyInfo.structSize = 0;
    EXPECT_EQ(m_pFuncs->GetPluginInfo(0, &emptyInfo), PluginError::None);
    EXPECT_EQ(emptyInfo.structSize, 0u);
    EXPECT_EQ(emptyInfo.pluginId, 0x11111111);
}

TEST_F(PluginManagerFuncs, InfoIntoThePluginsOwnRecord)
{
    PluginInfo* pOwn = s_pManager->GetInfo(0);
    ASSERT_NE(pOwn, nullptr);
    PluginInfo before = *pOwn;
    // Source and destination are the same record here, which must come through unchanged.
    EXPECT_EQ(m_pFuncs->GetPluginInfo(0, pOwn), PluginError::None);
    EXPECT_EQ(memcmp(pOwn, &before, sizeof(before)), 0);
    EXPECT_EQ(m_pFuncs->GetPluginInfo(2, pOwn), PluginError::NoSuchEntity);
    EXPECT_EQ(m_pFuncs->GetPluginInfo(-1, pOwn), PluginError::NoSuchEntity);
}

TEST_F(PluginManagerFuncs, Exports)
{
    // Both registered the recorder's table during their init.
    u32 nSize = 0;
    const void* pTable = m_pFuncs->GetPluginExports(1, &nSize);
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable, Recorder());
    EXPECT_EQ(nSize, sizeof(RecorderExports));
    EXPECT_EQ(m_pFuncs->GetLastPluginError(), 0u);

    static const char s_szOther[] = "abc";
    EXPECT_EQ(m_pFuncs->SetPluginExports(1, s_szOther, 3), PluginError::None);
    // The same address comes back, so the table is kept by pointer and must outlive its
    // registration.
    EXPECT_EQ(m_pFuncs->GetPluginExports(1, &nSize), s_szOther);
    EXPECT_EQ(nSize, 3u);
    EXPECT_EQ(m_pFuncs->SetPluginExports(1, nullptr, 0), PluginError::None);
    EXPECT_EQ(m_pFuncs->GetPluginExports(1, &nSize), nullptr) << "a plugin may withdraw its table";
    EXPECT_EQ(nSize, 0u);
    EXPECT_EQ(m_pFuncs->GetLastPluginError(), 0u);

    EXPECT_EQ(m_pFuncs->SetPluginExports(2, s_szOther, 3), PluginError::NoSuchEntity);
    // A nonzero start shows that the failing call itself writes 0. Error 1 tells an unknown id
    // from a withdrawn table, which also gives null but leaves the error at 0.
    nSize = 9;
    EXPECT_EQ(m_pFuncs->GetPluginExports(2, &nSize), nullptr);
    EXPECT_EQ(nSize, 0u);
    EXPECT_EQ(m_pFuncs->GetLastPluginError(), 1u);
    EXPECT_EQ(m_pFuncs->GetPluginExports(0, nullptr), nullptr);
    EXPECT_EQ(m_pFuncs->GetLastPluginError(), 5u);
    // Puts beta's table back for the other tests on the shared manager.
    EXPECT_EQ(m_pFuncs->SetPluginExports(1, Recorder(), sizeof(RecorderExports)), PluginError::None);
}

TEST_F(PluginManagerFuncs, CommandsReachEveryPluginWithTheSameText)
{
    const RecorderExports* pRecorder = Recorder();
    ASSERT_NE(pRecorder, nullptr);
    // Both plugins record into one shared list, so earlier commands must go before counting.
    pRecorder->ResetCommands();
    // The first handler logs through the shared buffer; the second still receives the command.
    EXPECT_EQ(m_pFuncs->SendPluginCommand(0x1234, "x%dy", 5), PluginError::None);
    ASSERT_EQ(pRecorder->GetCommandCount(), 2);
    for (int n = 0; n < 2; ++n)
    {
        EXPECT_EQ(pRecorder->GetCommandId(n), 0x1234u);
        EXPECT_STREQ(pRecorder->GetCommandText(n), "x5y");
    }

    pRecorder->ResetCommands();
    std::string strLong(9000, 'y');
    // The text is cut to 8191 characters and still delivered to both plugins; the result only
    // reports the cut.
    EXPECT_EQ(m_pFuncs->SendPluginCommand(42, "%s", strLong.c_str()), PluginError::InputTooLarge);
    EXPECT_EQ(m_pFuncs->GetLastPluginError(), 3u) << "the code is the command's, not the handler's log call";
    ASSERT_EQ(pRecorder->GetCommandCount(), 2);
    EXPECT_EQ(std::string(pRecorder->GetCommandText(1)), std::string(8191, 'y'));
}
