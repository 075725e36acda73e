// The client message table: its rows follow the catalogue, registration reaches every guarded id,
// and dispatch applies the guard and the running test once, before any handler.
#include "PlayerFixture.h"

#include "core/handlers/ClientHandlerTable.h"
#include "core/handlers/ConnectionHandlers.h"
#include "network/Network.h"
#include "plugin/DruxPlugin.h"

#include <algorithm>
#include <cstdarg>
#include <vector>

namespace
{
std::vector<std::string>& LoggedLines()
{
    static std::vector<std::string> s_lines;
    return s_lines;
}

PluginError RecordLogLine(const char* szFormat, ...)
{
    char szLine[512];
    va_list args;
    va_start(args, szFormat);
    vsnprintf(szLine, sizeof(szLine), szFormat, args);
    va_end(args);
    LoggedLines().push_back(szLine);
    return PluginError::None;
}

i32& HandledCount()
{
    static i32 s_nCount = 0;
    return s_nCount;
}

void CountingHandler(i32, i32, const u8*, u32)
{
    ++HandledCount();
}

// The server's log lines land in LoggedLines() for the length of a test.
class HandlerTableTest : public PlayerFixture
{
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        m_funcs = PluginFuncs{};
        m_funcs.LogMessage = RecordLogLine;
        g_PluginFuncs = &m_funcs;
        LoggedLines().clear();
        HandledCount() = 0;
    }
    void TearDown() override
    {
        g_PluginFuncs = nullptr;
        PlayerFixture::TearDown();
    }
    /// Puts the slot in the state, with a player only when joined, and forgets the lines that took.
    void Prepare(i32 nSlot, u8 byState)
    {
        Pool().Delete((u32)nSlot, DISCONNECT_QUIT);
        if (byState == CONNECTION_JOINED)
        {
            ASSERT_NE(Make((u32)nSlot, "Sender"), nullptr);
        }
        g_pCore->SetConnectionState(nSlot, byState);
        LoggedLines().clear();
    }

    PluginFuncs m_funcs;
};

TEST_F(HandlerTableTest, RowsFollowTheCatalogue)
{
    for (i32 nId = -1; nId <= LAST_HANDLER_ID + 1; ++nId)
    {
        const ClientHandlerRow* pRow = FindClientHandler(nId);
        ASSERT_EQ(pRow != nullptr, IsClientMessage(nId)) << nId;
        if (!pRow)
            continue;
        EXPECT_EQ(pRow->nId, nId);
        EXPECT_EQ(pRow->eGuard, GetClientMessageGuard(nId)) << nId;
    }
    EXPECT_EQ(FindClientHandler(152)->pfnHandler, &HandleJoinRequest);
}

TEST_F(HandlerTableTest, GuardThenRunningTestThenHandler)
{
    struct Case
    {
        const char* szWhat;
        MessageGuard eGuard;
        HandlerWhen eWhen;
        u8 byState;
        u8 bRunning;
        bool bHandled;
        const char* szLine; // the guard's line, or null for none (the kick adds the player's own)
    };
    const Case cases[] = {
        {"joined sender", GUARD_JOINED, HandlerWhen::Always, CONNECTION_JOINED, 0, true, nullptr},
        {"connecting sender", GUARD_JOINED, HandlerWhen::Always, CONNECTION_CONNECTING, 1, false,
         "Kicking player ID 5, tried to send a non-join packet when not yet joined."},
        {"unknown sender", GUARD_JOINED, HandlerWhen::Always, CONNECTION_NONE, 1, false,
         "Kicking player ID 5, no record of such connection ID exists."},
        {"join from connecting", GUARD_CONNECTING, HandlerWhen::Always, CONNECTION_CONNECTING, 1, true, nullptr},
        {"join from joined", GUARD_CONNECTING, HandlerWhen::Always, CONNECTION_JOINED, 1, false,
         "Kicking player ID 5, tried to send join packet when already joined."},
        {"join from unknown", GUARD_CONNECTING, HandlerWhen::Always, CONNECTION_NONE, 1, false,
         "Kicking player ID 5, no record of such connection ID exists (when processing join packet)."},
        {"unguarded, unknown", GUARD_NONE, HandlerWhen::Always, CONNECTION_NONE, 1, true, nullptr},
        {"unguarded, connecting", GUARD_NONE, HandlerWhen::Always, CONNECTION_CONNECTING, 0, true, nullptr},
        {"sync while running", GUARD_JOINED, HandlerWhen::WhileRunning, CONNECTION_JOINED, 1, true, nullptr},
        {"sync while stopped", GUARD_JOINED, HandlerWhen::WhileRunning, CONNECTION_JOINED, 0, false, nullptr},
        {"sync while stopped, not joined", GUARD_JOINED, HandlerWhen::WhileRunning, CONNECTION_CONNECTING, 0,
         false, "Kicking player ID 5, tried to send a non-join packet when not yet joined."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        HandledCount() = 0;
        Prepare(5, c.byState);
        g_pCore->SetRunning(c.bRunning);
        DispatchThroughRow(ClientHandlerRow{161, c.eGuard, CountingHandler, c.eWhen}, 5, 161, nullptr, 0);
        EXPECT_EQ(HandledCount(), c.bHandled ? 1 : 0);
        if (c.szLine)
        {
            ASSERT_FALSE(LoggedLines().empty());
            EXPECT_EQ(LoggedLines()[0], c.szLine);
            EXPECT_EQ(std::count(LoggedLines().begin(), LoggedLines().end(), c.szLine), 1);
            EXPECT_EQ(g_pCore->GetConnectionState(5), CONNECTION_NONE);
            EXPECT_EQ(Pool().Get(5), nullptr);
        }
        else
        {
            EXPECT_TRUE(LoggedLines().empty());
            EXPECT_EQ(g_pCore->GetConnectionState(5), c.byState);
        }
    }
}

// Every id reaches the network layer's table as the catalogue says: guarded ids kick a sender in
// the wrong state, the join request is refused from a connecting sender that sends nothing, and
// ids without a row, or without a guard and a handler, leave the sender alone.
TEST_F(HandlerTableTest, RegistrationCoversEveryGuardedId)
{
    CNetwork network; // never started: only its table is used
    RegisterConnectionHandlers(&network);
    for (i32 nId = ID_NET_CONNECTED + 1; nId <= LAST_HANDLER_ID; ++nId)
    {
        if (nId == ID_NET_FILE_PUSHES_COMPLETE)
            continue;
        for (u8 byState : {CONNECTION_CONNECTING, CONNECTION_JOINED})
        {
            SCOPED_TRACE(testing::Message() << "id " << nId << " state " << (int)byState);
            Prepare(2, byState);
            network.CallHandler(nId, 2, nId, nullptr, 0);
            MessageGuard eGuard = GetClientMessageGuard(nId);
            bool bKicked = (eGuard == GUARD_JOINED && byState != CONNECTION_JOINED) ||
                           (eGuard == GUARD_CONNECTING && byState != CONNECTION_CONNECTING) ||
                           (nId == 152 && byState == CONNECTION_CONNECTING);
            EXPECT_EQ(g_pCore->GetConnectionState(2), bKicked ? (u8)CONNECTION_NONE : byState);
        }
    }
    network.CallHandler(ID_NET_CONNECTED, 9, 19, nullptr, 0);
    EXPECT_EQ(g_pCore->GetConnectionState(9), CONNECTION_CONNECTING);
    network.CallHandler(ID_NET_DISCONNECTED, 9, 21, nullptr, 0);
    EXPECT_EQ(g_pCore->GetConnectionState(9), CONNECTION_NONE);
}
} // namespace
