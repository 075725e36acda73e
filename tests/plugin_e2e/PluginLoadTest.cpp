// Loading real plugin libraries into the real server: the plugins setting, the loader's refusals and what
// a plugin sees during its init.
#include "PluginE2e.h"

#include <gtest/gtest.h>

#include <string>

// Runs the real server with different plugins settings and reads the outcome of loading from its
// console output and from server_log.txt. The list given to PluginServerOptions beside the setting
// says which libraries exist, so a test can name a plugin that has none. A recorder reports its id
// and the plugin count from inside its init, and the server then prints a loaded or failed line
// for that name. Read together, these lines show which id each plugin got and that a refused one
// gives its id back.
TEST(PluginLoad, TwoNamesSplitByTabAndBlanksLoadInOrder)
{
    CServerProcess server;
    ASSERT_TRUE(StartPluginServer(server, PluginServerOptions("alpha \t beta  ", {"alpha", "beta"})));
    ASSERT_TRUE(server.Stop(SIGINT));
    std::string strOut = server.Output();
    // One unbroken block is searched, so alpha must finish loading before the init of beta starts.
    // In both lines find equals the plugin's own id, which means the entry can be looked up while
    // init is still running.
    EXPECT_NE(strOut.find("[alpha] init id=0 count=1 find=0 findUpper=0 exports=ok sizes=48/360/2216\n"
                          "Loaded plugin: alpha\n\n"
                          "[beta] init id=1 count=2 find=1 findUpper=1 exports=ok sizes=48/360/2216\n"
                          "Loaded plugin: beta\n\n"),
              std::string::npos)
        << strOut;
    // Exactly two results show that the run of blanks and tab and the trailing blanks yield no
    // empty names.
    EXPECT_EQ(server.CountLines("Loaded plugin:"), 2);
    EXPECT_EQ(server.CountLines("Failed to load plugin:"), 0);
    // The result lines are logged, and the file has them too.
    std::string strLog = server.ReadFile("server_log.txt");
    size_t nAlpha = strLog.find("Loaded plugin: alpha\n\n");
    EXPECT_NE(nAlpha, std::string::npos) << strLog;
    // npos is the largest size_t, so a missing beta line would pass this comparison; the next
    // check catches that.
    EXPECT_GT(strLog.find("Loaded plugin: beta\n\n"), nAlpha) << strLog;
    EXPECT_NE(strLog.find("Loaded plugin: beta\n\n"), std::string::npos) << strLog;
}

// Each refusal prints its console line, logs the failure with the bare name, and the next plugin takes
// the id the refused one would have had.
TEST(PluginLoad, RefusedPluginsReportTheirReasonAndLeaveTheirId)
{
    struct Case
    {
        const char* szName;
        const char* szConfig;
        const char* szConsole;
    };
    // The last two cases sit on either side of the current version 2.0: a higher minor number is
    // refused just like a lower major one.
    const Case cases[] = {
        {"nosuch", nullptr, "Plugin error >> LoadLibrary() 'plugins/nosuch.so' failed: Code "},
        {"noexport", nullptr, "Plugin error >> GetProcAddress() 'plugins/noexport.so' failed: Code "},
        {"r0", "init_result 0\n", "Plugin error >> DruxPluginInit in 'plugins/r0.so' returned 0."},
        {"v21", "api 2 1\n",
         "Plugin error >> 'plugins/v21.so' plugin is for incompatible API version 2.1 (current is 2.0)."},
        {"v10", "api 1 0\n",
         "Plugin error >> 'plugins/v10.so' plugin is for incompatible API version 1.0 (current is 2.0)."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        std::vector<std::string> names = {"good"};
        // The missing library is the point of this one case, so it must not be provided.
        if (std::string(c.szName) != "nosuch")
            names.push_back(c.szName);
        std::vector<std::pair<std::string, std::string>> configs;
        if (c.szConfig)
            configs.emplace_back(c.szName, c.szConfig);
        CServerProcess server;
        // The refused plugin is listed first on purpose. If its entry stayed behind, good would
        // report id=1 count=2 instead of id=0 count=1.
        ASSERT_TRUE(StartPluginServer(server, PluginServerOptions(std::string(c.szName) + " good", names, configs)));
        ASSERT_TRUE(server.Stop(SIGINT));
        EXPECT_EQ(server.ExitStatus(), 0);
        std::vector<std::string> lines = server.Lines();
        int nConsole = LineIndex(lines, c.szConsole);
        // A failed ASSERT leaves the whole test, so the cases after it do not run; the trace names
        // the case that failed.
        ASSERT_GE(nConsole, 0) << server.Output();
        int nFailed = LineIndex(lines, "Failed to load plugin: " + std::string(c.szName));
        EXPECT_GT(nFailed, nConsole);
        EXPECT_GE(LineIndex(lines, "[good] init id=0 count=1"), 0) << server.Output();
        EXPECT_GE(LineIndex(lines, "Loaded plugin: good"), 0);
        std::string strLog = server.ReadFile("server_log.txt");
        EXPECT_EQ(strLog.find(c.szConsole), std::string::npos) << "console only";
        EXPECT_NE(strLog.find("Failed to load plugin: " + std::string(c.szName) + "\n"), std::string::npos);
    }
}

TEST(PluginLoad, LoaderTextFollowsOnItsOwnLine)
{
    CServerProcess server;
    ASSERT_TRUE(StartPluginServer(server, PluginServerOptions("nosuch", {})));
    ASSERT_TRUE(server.Stop(SIGINT));
    std::vector<std::string> lines = server.Lines();
    int nLine = LineIndex(lines, "Plugin error >> LoadLibrary() 'plugins/nosuch.so' failed: Code ");
    ASSERT_GE(nLine, 0);
    // Guards the read of the following line, which would be out of range if the error were the
    // last output.
    ASSERT_LT(nLine + 1, static_cast<int>(lines.size()));
    EXPECT_NE(lines[nLine + 1].find("plugins/nosuch.so"), std::string::npos) << lines[nLine + 1];
}

TEST(PluginLoad, RefusedInitSawItsOwnIdCounted)
{
    CServerProcess server;
    // While its init runs, r0 already counts itself, hence count=1. After the refusal that entry
    // is gone, so b sees the same id 0 and count 1, not 1 and 2.
    ASSERT_TRUE(StartPluginServer(server, PluginServerOptions("r0 b", {"r0", "b"}, {{"r0", "init_result 0\n"}})));
    ASSERT_TRUE(server.Stop(SIGINT));
    std::vector<std::string> lines = server.Lines();
    EXPECT_GE(LineIndex(lines, "[r0] init id=0 count=1 find=0"), 0) << server.Output();
    EXPECT_GE(LineIndex(lines, "[b] init id=0 count=1 find=0"), 0) << server.Output();
}

TEST(PluginLoad, LongNameIsCutTo31Characters)
{
    const std::string strLong = "0123456789012345678901234567890123456789";
    const std::string strCut = strLong.substr(0, 31);
    CServerProcess server;
    // The library is provided only under the 31 character name, so loading can succeed only if the
    // cut is made before the file path is built.
    ASSERT_TRUE(StartPluginServer(server, PluginServerOptions(strLong, {strCut})));
    ASSERT_TRUE(server.Stop(SIGINT));
    std::vector<std::string> lines = server.Lines();
    EXPECT_GE(LineIndex(lines, "[" + strCut + "] init id=0 count=1 find=0 findUpper=0 exports=ok"), 0)
        << server.Output();
    int nLoaded = LineIndex(lines, "Loaded plugin: ");
    ASSERT_GE(nLoaded, 0);
    // Comparing the whole line proves that no rest of the 40 character name follows.
    EXPECT_EQ(lines[nLoaded], "Loaded plugin: " + strCut);
}

TEST(PluginLoad, NameListedTwiceTakesTwoIds)
{
    CServerProcess server;
    // One library file serves both entries: a repeated name is neither skipped nor refused.
    ASSERT_TRUE(StartPluginServer(server, PluginServerOptions("twice twice", {"twice"})));
    ASSERT_TRUE(server.Stop(SIGINT));
    std::vector<std::string> lines = server.Lines();
    // FindPlugin finds the first of the two.
    EXPECT_GE(LineIndex(lines, "[twice] init id=0 count=1 find=0 findUpper=0 exports=ok"), 0) << server.Output();
    EXPECT_GE(LineIndex(lines, "[twice] init id=1 count=2 find=0 findUpper=0 exports=ok"), 0) << server.Output();
    EXPECT_EQ(server.CountLines("Loaded plugin: twice"), 2);
}

TEST(PluginLoad, FiftyFirstPluginIsRefused)
{
    std::string strPlugins;
    // The blank goes before each name but the first, giving 51 names without a leading separator.
    for (int i = 0; i < 51; ++i)
        strPlugins += (i ? " " : "") + std::string("a");
    CServerProcess server;
    ASSERT_TRUE(StartPluginServer(server, PluginServerOptions(strPlugins, {"a"})));
    ASSERT_TRUE(server.Stop(SIGINT));
    // Ids 0 to 49 are taken, so the last of the 51 names finds no room.
    EXPECT_EQ(server.CountLines("Loaded plugin: a"), 50);
    EXPECT_EQ(server.CountLines("] init id="), 50); // the 51st init never ran
    EXPECT_GE(LineIndex(server.Lines(), "[a] init id=49 count=50"), 0);
    std::vector<std::string> lines = server.Lines();
    int nFailed = LineIndex(lines, "Failed to load plugin: a");
    ASSERT_GE(nFailed, 0);
    // No load may follow the failure, which shows that the refused plugin is the last one. The
    // server itself carries on and later exits with 0.
    for (int i = nFailed + 1; i < static_cast<int>(lines.size()); ++i)
        EXPECT_EQ(lines[i].find("Loaded plugin:"), std::string::npos);
    EXPECT_EQ(server.ExitStatus(), 0);
}

TEST(PluginLoad, EmptySettingLoadsNothing)
{
    CServerProcess server;
    ASSERT_TRUE(StartPluginServer(server, PluginServerOptions("   \t  ", {})));
    ASSERT_TRUE(server.Stop(SIGINT));
    // This text is part of both the loaded and the failed line, so one count rules out both.
    EXPECT_EQ(server.CountLines("plugin:"), 0) << server.Output();
    EXPECT_EQ(server.CountLines("Plugin error"), 0) << server.Output();
}
