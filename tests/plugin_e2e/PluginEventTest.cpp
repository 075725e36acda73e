// Events raised by the real server to real plugins: order, the initialise veto, frames, commands,
// shutdown and the performance report.
#include "PluginE2e.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Starts a real server process with recorder plugins, waits for a line that proves an event
// happened, ends the process and then checks the captured output. The plugins setting, the
// libraries to provide and a config text per plugin go in through PluginServerOptions, and the
// config decides how a recorder behaves. Order is proved by comparing the indexes that LineIndex
// gives, where -1 means no such line, and absence by a count of 0. A test that stops the server
// must wait for its line first, or the signal could arrive before the event.
TEST(PluginEvents, CallbacksRunInLoadOrderWithTheFrameTime)
{
    CServerProcess server;
    ASSERT_TRUE(StartPluginServer(server, PluginServerOptions("a b", {"a", "b"})));
    ASSERT_TRUE(server.WaitForLine("[b] OnServerFrame 3 ", 5000));
    ASSERT_TRUE(server.Stop(SIGINT));
    EXPECT_EQ(server.ExitStatus(), 0);
    std::vector<std::string> lines = server.Lines();

    // The blank after each frame number belongs to the text, so that frame 1 is not mistaken for
    // frame 10.
    const char* const order[] = {"[a] OnServerInitialise", "[b] OnServerInitialise", "[a] OnServerFrame 1 ",
                                 "[b] OnServerFrame 1 ", "[a] OnServerFrame 2 ", "[b] OnServerFrame 2 ",
                                 "[a] OnServerFrame 3 ", "[b] OnServerFrame 3 ", "[a] OnServerShutdown",
                                 "[b] OnServerShutdown", "** Shutting down server **"};
    // Starting at -1 makes a missing first step fail as well, since -1 is not greater than -1.
    int nPrevious = -1;
    for (const char* szStep : order)
    {
        int nIndex = LineIndex(lines, szStep);
        EXPECT_GT(nIndex, nPrevious) << szStep << "\n" << server.Output();
        nPrevious = nIndex;
    }
    // Both plugins see the same elapsed time in a frame; the first frame's is a few microseconds.
    auto Elapsed = [&](const std::string& strPrefix) {
        // Parses what follows the prefix as seconds. A missing line gives -1.0, which the check
        // for more than 0 rejects.
        int nIndex = LineIndex(lines, strPrefix);
        return nIndex < 0 ? -1.0 : std::atof(lines[nIndex].substr(strPrefix.size()).c_str());
    };
    double dFirst = Elapsed("[a] OnServerFrame 1 ");
    EXPECT_GT(dFirst, 0.0);
    EXPECT_LT(dFirst, 0.01);
    EXPECT_EQ(dFirst, Elapsed("[b] OnServerFrame 1 "));
    double dSecond = Elapsed("[a] OnServerFrame 2 ");
    // The bound leaves 1 ms of slack under the sleep. There is no upper bound, because a busy
    // machine may stretch a frame.
    EXPECT_GE(dSecond, 0.004); // a frame is followed by a 5 ms sleep
    EXPECT_EQ(dSecond, Elapsed("[b] OnServerFrame 2 "));
    // A plugin that cleared its own frame slot is not called again.
    EXPECT_EQ(server.CountLines("[a] OnServerFrame"), 3);
}

TEST(PluginEvents, FrameSlotFilledDuringInitialiseIsCalledFromTheFirstFrame)
{
    CServerProcess server;
    ASSERT_TRUE(StartPluginServer(server, PluginServerOptions("late", {"late"}, {{"late", "late_frame 1\nframes 1\n"}})));
    // This wait is the real check: had the server copied the slots before initialise, frame 1
    // would never be reported.
    ASSERT_TRUE(server.WaitForLine("[late] OnServerFrame 1 ", 5000)) << server.Output();
    ASSERT_TRUE(server.Stop(SIGINT));
}

TEST(PluginEvents, RefusedInitialiseEndsStartUp)
{
    CServerProcess server;
    // No signal is sent here, because the server has to end by itself once b refuses. Plugin c is
    // never asked, and a gets no shutdown callback although it had accepted.
    ASSERT_TRUE(
        server.StartAndWaitForExit(PluginServerOptions("a b c", {"a", "b", "c"}, {{"b", "initialise_result 0\n"}})));
    EXPECT_EQ(server.ExitStatus(), 1);
    std::vector<std::string> lines = server.Lines();
    int nA = LineIndex(lines, "[a] OnServerInitialise");
    int nB = LineIndex(lines, "[b] OnServerInitialise");
    EXPECT_GE(nA, 0);
    EXPECT_GT(nB, nA);
    EXPECT_EQ(LineIndex(lines, "[c] OnServerInitialise"), -1);
    EXPECT_GT(LineIndex(lines, "One or more plugins failed to initialise, quitting."), nB);
    EXPECT_EQ(server.CountLines("OnServerShutdown"), 0);
    EXPECT_EQ(server.CountLines("OnServerFrame"), 0);
    // Searching the raw log text also checks the empty line after the message.
    EXPECT_NE(server.ReadFile("server_log.txt").find("One or more plugins failed to initialise, quitting.\n\n"),
              std::string::npos);
}

TEST(PluginEvents, PluginCommandReachesEveryPluginBeforeTheCallReturns)
{
    CServerProcess server;
    ASSERT_TRUE(StartPluginServer(
        server, PluginServerOptions("a b", {"a", "b"}, {{"a", "command 1234 x%dy done\n"}})));
    // The sender prints this line after its call has returned, so both receipts must already be in
    // the output by then.
    ASSERT_TRUE(server.WaitForLine("[a] command sent", 5000));
    ASSERT_TRUE(server.Stop(SIGINT));
    std::vector<std::string> lines = server.Lines();
    // The text is passed as data: the recorder sends it through "%s", so "%d" arrives unchanged.
    int nA = LineIndex(lines, "[a] OnPluginCommand 1234 x%dy done");
    int nB = LineIndex(lines, "[b] OnPluginCommand 1234 x%dy done");
    int nSent = LineIndex(lines, "[a] command sent 0");
    EXPECT_GE(nA, 0) << server.Output();
    EXPECT_GT(nB, nA);
    EXPECT_GT(nSent, nB);
}

TEST(PluginEvents, ShutdownCallbackRunsOnInterrupt)
{
    CServerProcess server;
    ASSERT_TRUE(StartPluginServer(server, PluginServerOptions("a", {"a"}, {{"a", "frames 1\n"}})));
    ASSERT_TRUE(server.WaitForLine("[a] OnServerFrame 1 ", 5000));
    ASSERT_TRUE(server.Stop(SIGINT));
    EXPECT_EQ(server.ExitStatus(), 0);
    EXPECT_EQ(server.CountLines("[a] OnServerShutdown"), 1);
    std::vector<std::string> lines = server.Lines();
    // The count above proves that the callback line exists. Without it, an index of -1 would
    // satisfy this comparison too.
    EXPECT_LT(LineIndex(lines, "[a] OnServerShutdown"), LineIndex(lines, "** Shutting down server **"));
}

TEST(PluginEvents, QuitDuringStartUpRunsNoFrame)
{
    CServerProcess server;
    // Quitting is not refusing: the exit status is 0 instead of 1, and the shutdown callback still
    // runs.
    ASSERT_TRUE(server.StartAndWaitForExit(PluginServerOptions("a", {"a"}, {{"a", "quit_in_init 1\n"}})));
    EXPECT_EQ(server.ExitStatus(), 0);
    EXPECT_EQ(server.CountLines("[a] OnServerInitialise"), 1);
    EXPECT_EQ(server.CountLines("[a] OnServerFrame"), 0) << server.Output();
    EXPECT_EQ(server.CountLines("[a] OnServerShutdown"), 1);
    EXPECT_EQ(server.CountLines("** Shutting down server **"), 1);
}

// The report comes only after 30 s, so this one test waits for it.
TEST(PluginEvents, PerformanceReportAfterThirtySecondsHasEightEntries)
{
    CServerProcess server;
    ASSERT_TRUE(StartPluginServer(server, PluginServerOptions("a", {"a"}, {{"a", "perf 1\nframes 1\n"}})));
    // A passing run spends the full 29 s here. Together with the next wait, the report must arrive
    // between about 29 and 34 s after the start.
    EXPECT_FALSE(server.WaitForLine("OnServerPerformanceReport", 29000));
    ASSERT_TRUE(server.WaitForLine("[a] OnServerPerformanceReport", 5000));
    ASSERT_TRUE(server.Stop(SIGINT));
    std::vector<std::string> lines = server.Lines();
    int nReport = LineIndex(lines, "[a] OnServerPerformanceReport");
    // A find result of 0 means the line begins with this text: the entry count, then the names
    // joined by bars. What follows "frame=" is left open.
    EXPECT_EQ(lines[nReport].find("[a] OnServerPerformanceReport 8 Streaming|Vehicle proximity checks|"
                                  "Processing players|Processing vehicles|Processing pickups|Processing objects|"
                                  "Packet processing|Plugin frame event| frame="),
              0u)
        << lines[nReport];
    EXPECT_EQ(server.CountLines("OnServerPerformanceReport"), 1);
}
