// Death, the forced return to class selection and spectating from the real server: the death message
// and notice to everybody, the reports that are ignored, the plugin's spectate target and forced
// selection, and a plugin that kicks the player inside each of these callbacks.
#include "SpawnE2E.h"

#include <gtest/gtest.h>

namespace
{
// Builds the payload a 155 must carry: the victim's key as four big-endian bytes, then the three
// bytes of the 167 report unchanged. For key 0x102 and the report 22, 1, 6 that is 00 00 01 02 16
// 01 06.
ByteVec DeathBytes(u32 dwKey, u8 byReason, u8 byKiller, u8 byBodyPart)
{
    return U32Bytes(dwKey) + ByteVec{byReason, byKiller, byBodyPart};
}

/// The index of the first 203 with exactly this text from index nFrom on; -1 when none came in time.
int WaitForNotice(SpawnPlayer& p, size_t nFrom, const std::string& strText)
{
    // Polls in steps of 50 ms, so 8000 / 50 = 160 rounds at most. WaitFrom cannot do this job: it
    // stops at the first message with the id, and a 203 with another text may come before the
    // wanted one.
    int nFound = -1;
    for (int nTries = 0; nTries < kWaitMs / 50 && nFound < 0; ++nTries)
    {
        // Used for its wait alone. The result is ignored, since messages are welcome to arrive
        // during these 50 ms.
        p.client.ExpectSilence(50);
        const std::vector<NetMessage>& messages = p.client.Messages();
        for (size_t i = nFrom; i < messages.size() && nFound < 0; ++i)
            if (messages[i].nId == 203 && NoticeText(messages[i]) == strText)
                nFound = (int)i;
    }
    return nFound;
}

// Slot number as decimal text, for plugin commands and the expected log lines. It is taken from
// the key, so the player must have joined first; before that the key is 0.
std::string Slot(const SpawnPlayer& p)
{
    return std::to_string(p.GetSlot());
}
} // namespace

// Lets two spawned players die in turn and checks on both clients that the 203 text comes before
// the 155. The order of the cases matters, because a victim must still be spawned when its report
// is sent.
TEST(DeathE2E, DeathReachesEveryPlayerWithItsNoticeFirst)
{
    CServerProcess server;
    ASSERT_TRUE(StartSpawnServer(server, ""));
    SpawnPlayer a, b;
    ASSERT_TRUE(a.Join(server.Port(), "Alpha"));
    ASSERT_TRUE(b.Join(server.Port(), "Bravo"));
    ASSERT_TRUE(a.SpawnThroughClasses(server));
    ASSERT_TRUE(b.SpawnThroughClasses(server));

    struct Case
    {
        SpawnPlayer* pVictim;
        u8 byReason;
        u8 byKiller;
        u8 byBodyPart;
        std::string strNotice;
        std::string strCallback;
    };
    // The first case names a killer's slot. The second sends 255 for no killer, which the plugin's
    // callback sees as -1 and the notice words as a suicide.
    const Case cases[] = {
        {&a, 22, b.GetSlot(), 6, "*> [#AA5500]Bravo[$FF] killed [#AA5500]Alpha[$FF] with a Tec9 to head. <*",
         "[spawn] OnPlayerDeath " + Slot(a) + " " + Slot(b) + " 22 6"},
        {&b, 70, 255, 0, "*> [#AA5500]Bravo[$FF] committed suicide. <*",
         "[spawn] OnPlayerDeath " + Slot(b) + " -1 70 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.strCallback);
        // Both marks are taken before the report goes out, so that whatever it causes on either
        // client lies behind them.
        size_t nFromA = a.Mark();
        size_t nFromB = b.Mark();
        c.pVictim->client.SendMessage(167, {c.byReason, c.byKiller, c.byBodyPart});
        for (SpawnPlayer* pSeer : {&a, &b})
        {
            size_t nFrom = pSeer == &a ? nFromA : nFromB;
            // Both results are indexes into the same message list, so comparing them below
            // compares the order of arrival.
            int nNotice = WaitForNotice(*pSeer, nFrom, c.strNotice);
            int nDeath = pSeer->WaitFrom(nFrom, 155);
            ASSERT_GE(nNotice, 0);
            ASSERT_GE(nDeath, 0);
            EXPECT_LT(nNotice, nDeath);
            EXPECT_EQ(pSeer->client.Messages()[(size_t)nDeath].payload,
                      DeathBytes(c.pVictim->dwKey, c.byReason, c.byKiller, c.byBodyPart));
        }
        EXPECT_TRUE(WaitForLineCount(server, c.strCallback, 1, kWaitMs));
    }
}

// A report from a player who is not spawned is ignored whole: before any class request, while
// browsing the classes (which puts the player on foot), and after a death.
TEST(DeathE2E, ReportFromAPlayerNotSpawnedIsIgnored)
{
    CServerProcess server;
    ASSERT_TRUE(StartSpawnServer(server, ""));
    SpawnPlayer seer;
    ASSERT_TRUE(seer.Join(server.Port(), "Seer"));

    // Each case brings a new player into a different state without a live spawn. The server and
    // the watching player are shared by all three.
    struct Case
    {
        const char* szName;
        bool bBrowse;
        bool bSpawnAndDie;
    };
    const Case cases[] = {
        {"Fresh", false, false},
        {"Browsing", true, false},
        {"Dead", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        SpawnPlayer p;
        ASSERT_TRUE(p.Join(server.Port(), c.szName));
        if (c.bSpawnAndDie)
        {
            ASSERT_TRUE(p.SpawnThroughClasses(server));
            // A real death comes first here. Both clients wait for its 155, or that message could
            // arrive late and be taken for an answer to the ignored report further down.
            size_t nFrom = p.Mark();
            size_t nFromSeer = seer.Mark();
            p.client.SendMessage(167, {70, 255, 0});
            ASSERT_GE(p.WaitFrom(nFrom, 155), 0);
            ASSERT_GE(seer.WaitFrom(nFromSeer, 155), 0);
            ASSERT_GE(p.SendAndWait(164, {1}, 178), 0); // browsing again
        }
        if (c.bBrowse)
        {
            ASSERT_GE(p.SendAndWait(164, {1}, 178), 0);
        }
        // The count is compared with its value before the report and not with 0, because the dead
        // player's real death has already been logged.
        const int nDeaths = server.CountLines("[spawn] OnPlayerDeath " + Slot(p));
        size_t nFromSeer = seer.Mark();
        size_t nFrom = p.Mark();
        p.client.SendMessage(167, {70, 255, 0});
        // These two waits also give any wrong notice the time to arrive before the message lists
        // are searched below.
        EXPECT_TRUE(p.client.ExpectSilence(kQuietMs, 155));
        EXPECT_TRUE(seer.client.ExpectSilence(kQuietMs, 155));
        // The watcher may get notices about other things, so their text is searched for the word a
        // report of 70 and 255 would produce. The reporting player must get no 203 at all.
        for (const NetMessage& message : seer.Since(nFromSeer, {203}))
            EXPECT_EQ(NoticeText(message).find("suicide"), std::string::npos);
        EXPECT_TRUE(p.Since(nFrom, {203}).empty());
        EXPECT_EQ(server.CountLines("[spawn] OnPlayerDeath " + Slot(p)), nDeaths);
    }
}

TEST(DeathE2E, ShortReportsAreDropped)
{
    CServerProcess server;
    ASSERT_TRUE(StartSpawnServer(server, ""));
    SpawnPlayer p;
    ASSERT_TRUE(p.Join(server.Port(), "Shorty"));
    ASSERT_TRUE(p.SpawnThroughClasses(server));
    size_t nFrom = p.Mark();
    // Each message is one byte short: a whole 167 has three bytes and a whole 164 has one.
    p.client.SendMessage(167, {70, 255});
    p.client.SendMessage(164, {});
    p.client.ExpectSilence(kQuietMs);
    for (const NetMessage& message : p.Since(nFrom, {155, 178, 185}))
        ADD_FAILURE() << "got " << message.nId << " of " << message.payload.size() << " bytes";
    // The single request is the one made by SpawnThroughClasses; the empty 164 must not reach the
    // plugin.
    EXPECT_EQ(server.CountLines("[spawn] OnPlayerRequestClass"), 1);
    // Still spawned: a whole report is carried out.
    ASSERT_GE(p.SendAndWait(167, {70, 255, 0}, 155), 0);
}

// Runs plugin commands against one server and checks the logged result, the 177 sent to the
// spectator and the callback. Afterwards it lets the target disconnect.
TEST(SpectateE2E, PluginSetsTheTargetAndItsEndsArriveOnce)
{
    CServerProcess server;
    ASSERT_TRUE(StartSpawnServer(server, ""));
    SpawnPlayer a, b;
    ASSERT_TRUE(a.Join(server.Port(), "Alpha"));
    ASSERT_TRUE(b.Join(server.Port(), "Bravo"));
    const std::string strA = Slot(a);
    const std::string strB = Slot(b);

    struct Case
    {
        std::string strCommand;
        std::string strResult;   // the plugin's log of the call
        std::string strCallback; // empty: no spectate callback
        bool bMessage;
        i32 nTarget; // the key 177 carries
    };
    // The rows build on each other, since each starts with the target the row before it left.
    // Bravo is set, then set again without effect, then cleared by naming the spectator itself, so
    // that -1 in the fourth row changes nothing.
    const Case cases[] = {
        {"spectate " + strA + " " + strB, " -> 0", "[spawn] OnPlayerSpectate " + strA + " " + strB, true, (i32)b.dwKey},
        {"spectate " + strA + " " + strB, " -> 0", "", false, 0},          // the same target: nothing
        // itself: none
        {"spectate " + strA + " " + strA, " -> 0", "[spawn] OnPlayerSpectate " + strA + " -1", true, -1},
        {"spectate " + strA + " -1", " -> 0", "", false, 0},               // none already
        {"spectate " + strA + " 77", " -> 1", "", false, 0},               // a free slot
        {"spectate 77 " + strA, " -> 1", "", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.strCommand);
        const int nCallbacks = c.strCallback.empty() ? 0 : server.CountLines(c.strCallback);
        const int nAllCallbacks = server.CountLines("[spawn] OnPlayerSpectate");
        // The plugin logs the command with its result, for example "[spawn] spectate 0 1 -> 0".
        // Rows one and two share this text, so the count is compared with the one before.
        const std::string strResult = "[spawn] " + c.strCommand + c.strResult;
        const int nResults = server.CountLines(strResult);
        size_t nFrom = a.Mark();
        // This returns after the plugin has logged the batch as done, which is why the result
        // lines can be counted at once, without another wait.
        ASSERT_TRUE(RunPluginCommands(server, c.strCommand + "\n"));
        EXPECT_EQ(server.CountLines(strResult), nResults + 1);
        if (c.bMessage)
        {
            int nAt = a.WaitFrom(nFrom, 177);
            ASSERT_GE(nAt, 0);
            // A target of -1 becomes 0xFFFFFFFF in the cast, so four FF bytes are expected.
            EXPECT_EQ(a.client.Messages()[(size_t)nAt].payload, U32Bytes((u32)c.nTarget));
            EXPECT_EQ(server.CountLines(c.strCallback), nCallbacks + 1);
        }
        else
        {
            EXPECT_TRUE(a.client.ExpectSilence(kQuietMs / 2, 177));
            // Compares the count of spectate callbacks for all players, so a callback with
            // unexpected arguments would show up too.
            EXPECT_EQ(server.CountLines("[spawn] OnPlayerSpectate"), nAllCallbacks);
        }
    }

    // The target leaving ends the spectating before its departure reaches the spectator.
    size_t nFrom = a.Mark();
    // The table ended with no target, so Bravo has to be set again before leaving can end
    // anything.
    ASSERT_TRUE(RunPluginCommands(server, "spectate " + strA + " " + strB + "\n"));
    ASSERT_GE(a.WaitFrom(nFrom, 177), 0);
    // A new mark keeps the 177 that set the target out of the list of ends below.
    nFrom = a.Mark();
    b.client.Disconnect();
    int nLeft = a.WaitFrom(nFrom, 153);
    ASSERT_GE(nLeft, 0);
    // Stops at the index of the 153, so a 177 that came after the departure would not be counted
    // and the size check would fail.
    std::vector<NetMessage> ends = a.Since(nFrom, {177}, nLeft);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].payload, U32Bytes(0xFFFFFFFF));
    // The second such line: the first was logged when the table had the player spectate itself.
    EXPECT_TRUE(WaitForLineCount(server, "[spawn] OnPlayerSpectate " + strA + " -1", 2, kWaitMs));
}

// Forces one of two players who see each other back to class selection, then checks the 157 at the
// other client and that the forced player can spawn again.
TEST(ForceSelectE2E, PlayerReturnsToClassSelectionAndLeavesTheOthersView)
{
    CServerProcess server;
    ASSERT_TRUE(StartSpawnServer(server, ""));
    SpawnPlayer a, b;
    ASSERT_TRUE(a.Join(server.Port(), "Alpha"));
    ASSERT_TRUE(b.Join(server.Port(), "Bravo"));
    ASSERT_TRUE(a.SpawnThroughClasses(server));
    ASSERT_TRUE(b.SpawnThroughClasses(server));
    // Both stand at the default class's position, so each streams the other.
    ASSERT_GE(b.WaitFrom(0, 156), 0);

    // Taken after the 156 has arrived, so that the messages searched below follow from the select
    // command.
    size_t nFromA = a.Mark();
    size_t nFromB = b.Mark();
    // Two commands in one batch: a joined player gives 0, the free slot 77 gives 1.
    ASSERT_TRUE(RunPluginCommands(server, "select " + Slot(a) + "\nselect 77\n"));
    EXPECT_EQ(server.CountLines("[spawn] select " + Slot(a) + " -> 0"), 1);
    EXPECT_EQ(server.CountLines("[spawn] select 77 -> 1"), 1);
    ASSERT_GE(a.WaitFrom(nFromA, 183), 0);
    int nOut = b.WaitFrom(nFromB, 157);
    ASSERT_GE(nOut, 0);
    EXPECT_EQ(b.client.Messages()[(size_t)nOut].payload, U32Bytes(a.dwKey));

    // Back in class selection: a death report is ignored, and a new spawn request is allowed.
    a.client.SendMessage(167, {70, 255, 0});
    EXPECT_TRUE(a.client.ExpectSilence(kQuietMs, 155));
    // True only if 164, 165 and 166 are answered once more and the plugin logs a further spawn.
    EXPECT_TRUE(a.SpawnThroughClasses(server));
}

// The plugin deletes the player inside a callback the server raised: the server stops using the player
// and keeps serving everybody else.
TEST(SpawnLockE2E, KickInsideEachCallbackLeavesTheServerRunning)
{
    struct Case
    {
        const char* szEvent;
        int nSteps; // 1: class request, 2: + spawn request, 3: + spawned, 4: + death; 0: spectate
    };
    // The number is how far the victim must go to raise the event. For "spawn" the messages 164,
    // 165 and 166 are sent; "statechange" needs just the 164, since browsing the classes already
    // puts the player on foot.
    const Case cases[] = {{"requestclass", 1}, {"statechange", 1}, {"requestspawn", 2},
                          {"spawn", 3},        {"death", 4},       {"spectate", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szEvent);
        CServerProcess server;
        // The config line names the victim, for example "kickon death Victim", so the other
        // players can pass through the same callbacks without being kicked.
        ASSERT_TRUE(StartSpawnServer(server, std::string("kickon ") + c.szEvent + " Victim\n"));
        SpawnPlayer victim, other;
        ASSERT_TRUE(other.Join(server.Port(), "Other"));
        ASSERT_TRUE(victim.Join(server.Port(), "Victim"));
        const std::string strKick = "[spawn] kick " + Slot(victim) + " in " + c.szEvent + " -> 0";
        if (c.nSteps == 0)
        {
            ASSERT_TRUE(RunPluginCommands(server, "spectate " + Slot(victim) + " " + Slot(other) + "\n"));
        }
        // The messages go out without waiting for answers, because the kick may end the connection
        // before an answer comes.
        if (c.nSteps >= 1)
            victim.client.SendMessage(164, {1});
        if (c.nSteps >= 2)
            victim.client.SendMessage(165);
        if (c.nSteps >= 3)
            victim.client.SendMessage(166);
        if (c.nSteps >= 4)
            victim.client.SendMessage(167, {70, 255, 0});
        ASSERT_TRUE(WaitForLineCount(server, strKick, 1, kWaitMs));
        // Searched from index 0, since the victim's departure may have reached this client before
        // the wait begins.
        EXPECT_GE(other.WaitFrom(0, 153), 0);
        EXPECT_EQ(server.CountLines(strKick), 1);

        // A player who joins after the kick and spawns takes the server through its whole class
        // and spawn path again. Stopping with status 0 then shows that it also shut down normally.
        SpawnPlayer late;
        EXPECT_TRUE(late.Join(server.Port(), "Late"));
        EXPECT_TRUE(late.SpawnThroughClasses(server));
        EXPECT_TRUE(server.Stop());
        EXPECT_EQ(server.ExitStatus(), 0);
    }
}
