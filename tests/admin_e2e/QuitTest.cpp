// The quit message: the client's own reason reaches the log line and the disconnect notice, and the
// connection is closed.
#include "AdminE2e.h"

#include <gtest/gtest.h>

#include "MessageIdentifiers.h"

#include <memory>

namespace
{
// One way of leaving: the name is both the player's and the trace label, and the suffix goes
// before the closing full stop of the log line and of the notice.
struct QuitCase
{
    const char* szName;
    u8 byReason;
    const char* szSuffix;
};

TEST(QuitMessageE2E, TheClientsReasonIsLoggedAndAnnounced)
{
    const QuitCase cases[] = {
        {"Leaver", 1, ""},
        {"Crasher", 3, " (crashed)"},
        {"Cheater", 4, " (probable cheating)"},
        {"Oddball", 200, ""}, // any byte is taken; one without a wording gets no suffix
    };
    CServerProcess server;
    ASSERT_TRUE(server.StartAndWait(ServerOptions{}));
    CTestClient watcher;
    // The watcher joins first and takes slot 0, so each quitter must get 1 or higher. It stays for
    // the whole loop to receive the notices.
    ASSERT_EQ(JoinAs(watcher, server.Port(), "Watcher"), 0);
    for (const QuitCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        CTestClient quitter;
        const int nSlot = JoinAs(quitter, server.Port(), c.szName);
        ASSERT_GE(nSlot, 1);
        quitter.SendMessage(153, {c.byReason});
        const std::string strName = c.szName;
        // For Crasher in slot 1 this expects reason 3 here, then "Player 'Crasher' ID 1
        // disconnected (crashed)." in the log.
        EXPECT_TRUE(server.WaitForLine("Disconnecting player '" + strName + "' at ID " + std::to_string(nSlot) + ", sent quit packet with reason " +
                                           std::to_string(c.byReason) + ".",
                                       kWaitMs));
        EXPECT_TRUE(server.WaitForLine("Player '" + strName + "' ID " + std::to_string(nSlot) + " disconnected" + c.szSuffix + ".", kWaitMs));
        // Names differ between cases, so a count of 1 cannot be met by an earlier quitter's
        // notice.
        EXPECT_TRUE(WaitForTextCount(watcher, "*> " + strName + " disconnected" + c.szSuffix + ". <*", 1));
        EXPECT_TRUE(quitter.WaitFor(145, kWaitMs));
        EXPECT_EQ(quitter.LastConnectionEvent(), ID_DISCONNECTION_NOTIFICATION);
    }
    EXPECT_EQ(server.CountLines("disconnected (kicked)"), 0) << "the quit's own reason, not the kick's";
}

TEST(QuitMessageE2E, ShortQuitIsDropped)
{
    CServerProcess server;
    ASSERT_TRUE(server.StartAndWait(ServerOptions{}));
    CTestClient quitter;
    ASSERT_GE(JoinAs(quitter, server.Port(), "Quitter"), 0);
    quitter.SendMessage(153, {});
    // The quiet wait also gives the server time to handle the empty message; the two checks below
    // would mean little straight after sending.
    EXPECT_TRUE(quitter.ExpectSilence(kQuietMs, 145));
    EXPECT_TRUE(quitter.IsConnected());
    EXPECT_EQ(server.CountLines("sent quit packet"), 0);
}
} // namespace
