// The table functions a plugin may call during its init, the notice path and the shutdown request:
// their results and last-error codes for good and bad inputs, with no plugin loaded.
#include "core/Core.h"
#include "core/Globals.h"
#include "core/functions/PluginFuncTable.h"
#include "plugin/PluginResult.h"
#include "plugin/PluginText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

/// The table as a plugin receives it; the log file captured while a test runs.
class PluginServerFuncs : public ::testing::Test
{
protected:
    // Points the global log file at a temporary one, so that lines the table functions log can be
    // read back by the test. The handle in place before is saved first, since TearDown has to put
    // it back.
    void SetUp() override
    {
        m_pFuncs = GetFilledPluginFuncs();
        m_pSavedLog = g_hLogFile;
        m_pLog = tmpfile();
        ASSERT_NE(m_pLog, nullptr);
        g_hLogFile = m_pLog;
    }
    void TearDown() override
    {
        // The global is restored before the stream is closed, so it never names a closed file.
        g_hLogFile = m_pSavedLog;
        fclose(m_pLog);
    }
    /// Everything logged since the test began.
    std::string LoggedText()
    {
        // The stream is used for both writing and reading, and C requires a flush or a reposition
        // between the two. The read leaves the position at the end of the file.
        fflush(m_pLog);
        std::string strText;
        rewind(m_pLog);
        char szChunk[4096];
        size_t nRead;
        // The last chunk is usually short, so nRead rather than the buffer size sets how much is
        // appended; a read of zero bytes ends the loop.
        while ((nRead = fread(szChunk, 1, sizeof(szChunk), m_pLog)) > 0)
            strText.append(szChunk, nRead);
        return strText;
    }
    u32 LastError() const { return m_pFuncs->GetLastPluginError(); }

    const PluginFuncs* m_pFuncs = nullptr;
    FILE* m_pSavedLog = nullptr;
    FILE* m_pLog = nullptr;
};

} // namespace

TEST_F(PluginServerFuncs, VersionAndLastError)
{
    // A stale code is planted first: the 0 read afterwards shows that a successful call clears it.
    g_PluginLastError = 5;
    EXPECT_EQ(m_pFuncs->GetServerVersion(), 67000);
    EXPECT_EQ(LastError(), 0u);
    // Reading the code does not change it.
    g_PluginLastError = 1;
    EXPECT_EQ(m_pFuncs->GetLastPluginError(), 1u);
    EXPECT_EQ(m_pFuncs->GetLastPluginError(), 1u);
}

TEST_F(PluginServerFuncs, ServerTimeIsMillisecondsAndClearsTheCode)
{
    g_PluginLastError = 4;
    uint64_t qwFirst = m_pFuncs->GetServerTime();
    EXPECT_EQ(LastError(), 0u);
    uint64_t qwSecond = m_pFuncs->GetServerTime();
    EXPECT_GE(qwSecond, qwFirst);
    // The difference is unsigned, so a second reading below the first would wrap to a huge number
    // and fail here too.
    EXPECT_LT(qwSecond - qwFirst, 60000u);
}

TEST_F(PluginServerFuncs, PluginSlotsWithNoPluginLoaded)
{
    ASSERT_EQ(g_pPluginManager, nullptr);
    EXPECT_EQ(m_pFuncs->GetPluginCount(), 0);
    EXPECT_EQ(LastError(), 0u);

    static const int s_nTable = 0;
    EXPECT_EQ(m_pFuncs->SetPluginExports(0, &s_nTable, 4), PluginError::NoSuchEntity);
    EXPECT_EQ(m_pFuncs->SetPluginExports(-1, &s_nTable, 4), PluginError::NoSuchEntity);

    // The 77 makes it visible that a failed lookup still writes the size, as 0. With a null size
    // pointer the code is 5 instead of 1, although plugin 0 is just as absent, so the pointer is
    // checked before the plugin.
    uint32_t nSize = 77;
    EXPECT_EQ(m_pFuncs->GetPluginExports(0, &nSize), nullptr);
    EXPECT_EQ(nSize, 0u);
    EXPECT_EQ(LastError(), 1u);
    EXPECT_EQ(m_pFuncs->GetPluginExports(0, nullptr), nullptr);
    EXPECT_EQ(LastError(), 5u);

    PluginInfo info;
    // The pattern exposes any write to the record. structSize is set after the fill, which would
    // otherwise overwrite it.
    memset(&info, 0x5A, sizeof(info));
    info.structSize = sizeof(info);
    EXPECT_EQ(m_pFuncs->GetPluginInfo(0, nullptr), PluginError::NullArgument);
    EXPECT_EQ(m_pFuncs->GetPluginInfo(0, &info), PluginError::NoSuchEntity);
    EXPECT_EQ(m_pFuncs->GetPluginInfo(50, &info), PluginError::NoSuchEntity);
    EXPECT_EQ(info.pluginId, 0x5A5A5A5A) << "a failed call leaves the record alone";

    // Finding nothing is an answer and not an error: the result is -1 but the planted 3 is
    // cleared, even for a null name.
    g_PluginLastError = 3;
    EXPECT_EQ(m_pFuncs->FindPlugin("anything"), -1);
    EXPECT_EQ(LastError(), 0u);
    g_PluginLastError = 3;
    EXPECT_EQ(m_pFuncs->FindPlugin(nullptr), -1);
    EXPECT_EQ(LastError(), 0u);
}

TEST_F(PluginServerFuncs, LogMessageCodes)
{
    // One message: the characters sent, the code expected back, and the characters that reach the
    // log, not counting the newline.
    struct Case
    {
        size_t nLength;
        PluginError eExpected;
        size_t nLogged;
    };
    // The table cuts at 8191 characters and reports 3 beyond; the log line itself keeps 511.
    const Case cases[] = {
        {10, PluginError::None, 10},
        {511, PluginError::None, 511},
        {600, PluginError::None, 511},
        {8191, PluginError::None, 511},
        {8192, PluginError::InputTooLarge, 511},
        {10000, PluginError::InputTooLarge, 511},
    };
    for (const Case& c : cases)
    {
        // LoggedText returns the whole file, so the offset before the call is kept to cut out this
        // case's line. The first case logs 10 characters and a newline, so the second starts at
        // offset 11.
        long nStart = (fflush(m_pLog), ftell(m_pLog));
        std::string strText(c.nLength, 'x');
        EXPECT_EQ(m_pFuncs->LogMessage("%s", strText.c_str()), c.eExpected) << c.nLength;
        EXPECT_EQ(LastError(), static_cast<u32>(c.eExpected)) << c.nLength;
        EXPECT_EQ(LoggedText().substr(nStart), std::string(c.nLogged, 'x') + "\n") << c.nLength;
        // Moves back to the end after the read, so the next case's line is appended and the stream
        // may switch to writing again.
        fseek(m_pLog, 0, SEEK_END);
    }
}

TEST_F(PluginServerFuncs, LogMessageTextIsData)
{
    EXPECT_EQ(m_pFuncs->LogMessage(nullptr), PluginError::NullArgument);
    EXPECT_EQ(LoggedText(), "") << "a NULL format logs nothing";

    // Directives in the argument are logged as they are, never formatted a second time.
    EXPECT_EQ(m_pFuncs->LogMessage("%s", "50%d%s %n %x"), PluginError::None);
    EXPECT_EQ(m_pFuncs->LogMessage("id %d: %s", 7, "100%"), PluginError::None);
    EXPECT_EQ(LoggedText(), "50%d%s %n %x\nid 7: 100%\n");
}

TEST_F(PluginServerFuncs, SendPluginCommandCodes)
{
    EXPECT_EQ(m_pFuncs->SendPluginCommand(1, nullptr), PluginError::NullArgument);
    EXPECT_EQ(m_pFuncs->SendPluginCommand(42, "x%dy", 5), PluginError::None);
    EXPECT_STREQ(g_PluginFormatBuffer, "x5y");
    std::string strLong(9000, 'y');
    // 9000 characters are cut to 8191 and the cut is reported, yet the shortened text stays in the
    // shared buffer.
    EXPECT_EQ(m_pFuncs->SendPluginCommand(42, "%s", strLong.c_str()), PluginError::InputTooLarge);
    EXPECT_EQ(LastError(), 3u);
    EXPECT_EQ(strlen(g_PluginFormatBuffer), 8191u);
}

TEST_F(PluginServerFuncs, SendClientMessageWaitsForTheServer)
{
    ASSERT_EQ(g_pCore, nullptr);
    // Without a core the request is denied before the format is looked at, which is why a null
    // format gives the same result here.
    EXPECT_EQ(m_pFuncs->SendClientMessage(-1, 0xFFFFFFFF, "hi"), PluginError::RequestDenied);
    EXPECT_EQ(m_pFuncs->SendClientMessage(-1, 0xFFFFFFFF, nullptr), PluginError::RequestDenied);
}

TEST_F(PluginServerFuncs, SendClientMessageCodes)
{
    CCore core(CCore::DefaultsOnly{});
    // The core lives on this test's stack, so the global must be cleared before the test returns.
    // The checks between are EXPECT, which lets a failing one still reach that reset.
    g_pCore = &core;
    // The format is checked first, then the player; -1 means every player.
    EXPECT_EQ(m_pFuncs->SendClientMessage(100, 0, nullptr), PluginError::NullArgument);
    EXPECT_EQ(m_pFuncs->SendClientMessage(-1, 0, "hi %d", 3), PluginError::None);
    EXPECT_STREQ(g_PluginFormatBuffer, "hi 3");
    EXPECT_EQ(m_pFuncs->SendClientMessage(100, 0, "hi"), PluginError::NoSuchEntity);
    EXPECT_EQ(m_pFuncs->SendClientMessage(-2, 0, "hi"), PluginError::NoSuchEntity);
    EXPECT_EQ(m_pFuncs->SendClientMessage(0, 0, "hi"), PluginError::NoSuchEntity) << "no player is connected";
    std::string strLong(9000, 'm');
    EXPECT_EQ(m_pFuncs->SendClientMessage(-1, 0, "%s", strLong.c_str()), PluginError::InputTooLarge);
    EXPECT_EQ(strlen(g_PluginFormatBuffer), 8191u);
    g_pCore = nullptr;
}

TEST_F(PluginServerFuncs, ShutdownServerSetsTheQuitFlag)
{
    // Cleared before the call so that the 1 comes from it, and again afterwards so that later
    // tests do not see a pending quit.
    g_bQuitRequested.store(0);
    g_PluginLastError = 4;
    EXPECT_EQ(m_pFuncs->ShutdownServer(), PluginError::None);
    EXPECT_EQ(g_bQuitRequested.load(), 1);
    EXPECT_EQ(LastError(), 0u);
    g_bQuitRequested.store(0);
}

TEST(PluginResultHelpers, ResultsAndCodes)
{
    EXPECT_EQ(PluginFailMinusOne(PluginError::PoolFull), -1);
    EXPECT_EQ(g_PluginLastError, 6u);
    // Any nonzero value becomes exactly 1.
    EXPECT_EQ(PluginOkBool(7), 1);
    EXPECT_EQ(g_PluginLastError, 0u);
    EXPECT_EQ(PluginFailDouble(PluginError::NoSuchEntity), 0.0);
    EXPECT_EQ(g_PluginLastError, 1u);

    // Starting from 7 shows that a failure zeroes the outputs. The null middle pointer is skipped
    // without stopping the write to z after it.
    float x = 7.0f, z = 7.0f;
    EXPECT_EQ(PluginFailVectorOut(PluginError::NoSuchEntity, &x, nullptr, &z), PluginError::NoSuchEntity);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(z, 0.0f);
    float w = 0.0f;
    EXPECT_EQ(PluginOkVector4Out(1.0f, 2.0f, 3.0f, 4.0f, &x, nullptr, &z, &w), PluginError::None);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(z, 3.0f);
    EXPECT_EQ(w, 4.0f);
}

TEST(PluginResultHelpers, Clamps)
{
    // Out-of-range values stick to the nearest bound instead of wrapping: a plain cast would turn
    // 300 into 44 and 70000 into 4464.
    EXPECT_EQ(ClampToUInt8(-5), 0);
    EXPECT_EQ(ClampToUInt8(300), 255);
    EXPECT_EQ(ClampToUInt8(17), 17);
    EXPECT_EQ(ClampToUInt16(-1), 0);
    EXPECT_EQ(ClampToUInt16(70000), 65535);
    EXPECT_TRUE(IsUInt8(255));
    EXPECT_FALSE(IsUInt8(256));
    // As an unsigned value -1 is 4294967295, far above 255.
    EXPECT_FALSE(IsUInt8(static_cast<u32>(-1)));
}
