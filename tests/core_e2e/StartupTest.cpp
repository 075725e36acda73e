/*
 * Runs the real server as a child process and checks what a user sees of it: console text, log
 * file, reaction to signals and exit status. Each test sets options, starts a CServerProcess,
 * waits for a known line and stops it before judging the exit status. Waiting for a line first
 * matters, because a stop sent too early could cut off the output under test.
 */
#include "harness/ServerProcess.h"

#include <gtest/gtest.h>

#include <string>

static const char* const kBanner = "\n Corvanna Multiplayer Server\n -------------------------------\n v0.4";

TEST(Startup, BannerAndStartLines)
{
    CServerProcess server;
    ASSERT_TRUE(server.StartAndWait(ServerOptions{}));
    // This line belongs to the end of the start block that is compared below, so the server is
    // stopped only once it has been printed.
    ASSERT_TRUE(server.WaitForLine("Max players:", 5000));
    ASSERT_TRUE(server.Stop(SIGINT));
    std::string strOut = server.Output();
    // With position 0, rfind can match only at the very start, so this checks that the output
    // begins with the banner.
    EXPECT_EQ(strOut.rfind(kBanner, 0), 0u) << strOut;
    std::string strStarted = "\n\n[WEAPONS] No custom weapons to load.\n"
                             "[VEHICLEMODELS] No custom vehicle models to load.\n"
                             "** Started DRUX 0.4 Server **\n Port: " +
                             std::to_string(server.Port()) + "\n Max players: 50\n\n";
    EXPECT_NE(strOut.find(strStarted), std::string::npos) << strOut;
    EXPECT_NE(strOut.find("** Shutting down server **\n"), std::string::npos);
    EXPECT_EQ(server.ExitStatus(), 0);
}

TEST(Startup, LogFileIsAppendedWithLoggedLinesOnly)
{
    CServerProcess server;
    ServerOptions opts;
    // The setting has no value, which brings the config warning into the log.
    opts.strServerCfg = "maxplayers\n";
    ASSERT_TRUE(server.Prepare(opts));
    // The file is compared whole, so the "Started", port, player limit and shutdown lines, which
    // the console does show, must not appear in it.
    const std::string strRun = std::string(kBanner) + "\n\n" +
                               "Warning: parameters for 'maxplayers' in config were not as expected\n\n" +
                               "[WEAPONS] No custom weapons to load.\n" +
                               "[VEHICLEMODELS] No custom vehicle models to load.\n";
    for (int nRun = 0; nRun < 2; ++nRun)
    {
        // Prepare runs once and the second round relaunches the same server, so the log of the
        // first run is still there to be appended to.
        ASSERT_TRUE(nRun == 0 ? server.LaunchAndWait() : server.RelaunchAndWait());
        ASSERT_TRUE(server.WaitForLine("Max players:", 10000));
        ASSERT_TRUE(server.Stop(SIGINT));
        EXPECT_EQ(server.ExitStatus(), 0);
    }
    EXPECT_EQ(server.ReadFile("server_log.txt"), strRun + strRun);
}

// Each console control signal ends the server in order.
TEST(Startup, SignalsShutDownCleanly)
{
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP})
    {
        CServerProcess server;
        ASSERT_TRUE(server.StartAndWait(ServerOptions{}));
        ASSERT_TRUE(server.Stop(nSignal)) << nSignal;
        EXPECT_EQ(server.ExitStatus(), 0) << nSignal;
        EXPECT_TRUE(server.WaitForLine("** Shutting down server **", 1000)) << nSignal;
    }
}

TEST(Startup, CommandLineAndConfigurationPrecedence)
{
    CServerProcess server;
    ServerOptions opts;
    // The mixed-case key and the CRLF line ends test the parser as well. Of the limits 32, 40 and
    // 20 the command line's 20 must win, and the printed port must be the harness's and not 1.
    opts.strServerCfg = "MaxPlayers 32\r\nport 1\r\n";
    opts.strServer32Cfg = "maxplayers 40\n";
    opts.args = {"-maxplayers", "20"};
    ASSERT_TRUE(server.StartAndWait(opts));
    EXPECT_TRUE(server.WaitForLine(" Port: " + std::to_string(server.Port()), 2000));
    EXPECT_TRUE(server.WaitForLine(" Max players: 20", 2000));
    ASSERT_TRUE(server.Stop());
}

TEST(Startup, MissingLogFileStillRuns)
{
    CServerProcess server;
    ServerOptions opts;
    opts.files = {{"server_log.txt/keep", ""}}; // a folder where the log file would be
    ASSERT_TRUE(server.StartAndWait(opts));
    // The message is expected at the very start of the output, ahead of the banner.
    EXPECT_EQ(server.Output().rfind("Failed to open server_log.txt in append mode.\n", 0), 0u);
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}
