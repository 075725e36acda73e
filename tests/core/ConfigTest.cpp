/*
 * Tests how CCore reads its settings from the command line and from configuration lines, and which
 * of the two wins. The command line is parsed first and can pin a setting, after which the
 * matching configuration key has no effect. Warnings go to standard output, so tests capture it to
 * check both the text and the silence. Tests that need several independent starts make a fresh
 * core each time, because a pinned setting stays pinned.
 */
#include "core/Core.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

// A CCore with only its defaults, fed a command line and configuration lines.
class Config : public testing::Test
{
protected:
    void CommandLine(std::vector<std::string> args)
    {
        // The program name takes index 0, as in a real argv. It goes in before the pointers are
        // taken, since inserting moves the strings and would leave the pointers stale.
        args.insert(args.begin(), "drux-server");
        std::vector<char*> argv;
        for (std::string& strArg : args)
            argv.push_back(&strArg[0]);
        m_core.ParseCommandLine((int)argv.size(), argv.data());
    }
    void Lines(const std::vector<std::string>& lines)
    {
        for (const std::string& strLine : lines)
        {
            // The parser takes a writable char buffer, so each line is copied into one. Text
            // beyond 511 characters is cut.
            char szLine[512];
            snprintf(szLine, sizeof(szLine), "%s", strLine.c_str());
            m_core.ParseConfigLine(szLine);
        }
    }
    // Returns what was printed while the lines were parsed. An empty result means there was no
    // warning.
    std::string Logged(const std::vector<std::string>& lines)
    {
        testing::internal::CaptureStdout();
        Lines(lines);
        return testing::internal::GetCapturedStdout();
    }
    CCore m_core{CCore::DefaultsOnly{}};
};

TEST_F(Config, TextValueKeepsInnerAndTrailingBlanks)
{
    // The blanks between key and value are skipped and the line feed is dropped, but blanks inside
    // and after the value belong to it.
    Lines({"servername   My  Server  \n"});
    EXPECT_STREQ(m_core.GetServerNameStr(), "My  Server  ");
}

TEST_F(Config, KeysIgnoreCaseAndCarriageReturnsAreDropped)
{
    Lines({"SERVERNAME Upper\r\n", "MapName Mixed\r\n", "gAmEmOdE Game\n", "PASSWORD pw\r\n",
           "AdminPass admin\n", "Version 1.2\n", "plugins a b\n"});
    EXPECT_STREQ(m_core.GetServerNameStr(), "Upper");
    EXPECT_STREQ(m_core.GetMapNameStr(), "Mixed");
    EXPECT_STREQ(m_core.GetGameModeStr(), "Game");
    EXPECT_STREQ(m_core.GetPasswordStr(), "pw");
    EXPECT_STREQ(m_core.GetAdminPasswordStr(), "admin");
    EXPECT_STREQ(m_core.GetVersion(), "1.2");
    EXPECT_STREQ(m_core.GetPluginsStr(), "a b");
}

TEST_F(Config, UnknownKeysCommentsAndEmptyLinesAreIgnored)
{
    EXPECT_EQ(Logged({"#servername Hash\n", "colour red\n", "\n", "   \n", "\r\n"}), "");
    EXPECT_STREQ(m_core.GetServerNameStr(), "DRUX Server");
}

TEST_F(Config, KeyWithoutValueWarnsAndKeepsTheSetting)
{
    struct Case { const char* szLine; const char* szKey; };
    // The warning spells the key in lower case however the line wrote it. Port abc is here because
    // a value that does not start as a number counts as missing.
    const Case cases[] = {
        {"servername\n", "servername"}, {"MAPNAME   \n", "mapname"}, {"gamemode\n", "gamemode"},
        {"password\n", "password"}, {"plugins\n", "plugins"}, {"bindhost\n", "bindhost"},
        {"adminpass\n", "adminpass"}, {"version\n", "version"}, {"maxplayers\n", "maxplayers"},
        {"Port abc\n", "port"}, {"anticheat\n", "anticheat"},
    };
    for (const Case& c : cases)
    {
        std::string strExpected = std::string("Warning: parameters for '") + c.szKey +
                                  "' in config were not as expected\n\n";
        EXPECT_EQ(Logged({c.szLine}), strExpected) << c.szLine;
    }
    // The settings still hold their defaults after the warnings. The anticheat key is the
    // exception, as its line changes the setting as well as warning.
    EXPECT_STREQ(m_core.GetServerNameStr(), "DRUX Server");
    EXPECT_EQ(m_core.GetMaxPlayers(), 50);
    EXPECT_EQ(m_core.GetPort(), 8192);
    EXPECT_EQ(m_core.IsAntiCheatDisabled(), 1); // a missing value counts as 0
}

TEST_F(Config, MaxPlayersLines)
{
    struct Case { std::vector<std::string> args; const char* szLine; i32 nExpected; };
    const Case cases[] = {
        {{}, "maxplayers 500\n", 100},
        {{}, "maxplayers 0\n", 1},
        {{}, "maxplayers 32\n", 32},
        {{}, "maxplayers 99999999999999\n", 100},
        {{"-maxplayers", "20"}, "maxplayers 32\n", 20},
        {{"-maxplayers", "0"}, "maxplayers 100\n", 100},
        {{"-maxplayers", "101"}, "maxplayers 100\n", 100},
        {{"-maxplayers", "abc"}, "maxplayers 70\n", 70},
        {{"-maxplayers", "10"}, "", 10},
    };
    for (const Case& c : cases)
    {
        // A new core for each row, or the -maxplayers of one row would override the lines of the
        // next.
        CCore core{CCore::DefaultsOnly{}};
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "drux-server");
        std::vector<char*> argv;
        for (std::string& strArg : args)
            argv.push_back(&strArg[0]);
        core.ParseCommandLine((int)argv.size(), argv.data());
        char szLine[512];
        snprintf(szLine, sizeof(szLine), "%s", c.szLine);
        core.ParseConfigLine(szLine);
        EXPECT_EQ(core.GetMaxPlayers(), c.nExpected) << c.szLine;
    }
}

TEST_F(Config, CommandLinePortWinsOnlyWhenPositive)
{
    CommandLine({"-port", "9000"});
    Lines({"port 7777\n"});
    EXPECT_EQ(m_core.GetPort(), 9000);

    CCore other{CCore::DefaultsOnly{}};
    char szProgram[] = "drux-server", szPort[] = "-port", szZero[] = "0";
    char* argv[] = {szProgram, szPort, szZero};
    other.ParseCommandLine(3, argv);
    // Zero is stored but does not pin the port, so the configuration line below still replaces it.
    EXPECT_EQ(other.GetPort(), 0);
    char szLine[] = "port 7777\n";
    other.ParseConfigLine(szLine);
    EXPECT_EQ(other.GetPort(), 7777);
}

TEST_F(Config, BindIpAndNoAntiCheatPinTheirKeys)
{
    CommandLine({"-bindip", "127.0.0.1", "-noanticheat"});
    // A pinned key is skipped before its value is looked at, so even bindhost without a value
    // gives no warning.
    EXPECT_EQ(Logged({"bindhost 10.0.0.1\n", "anticheat 1\n", "bindhost\n"}), "");
    char szHost[64];
    m_core.GetBindHost(szHost, sizeof(szHost));
    EXPECT_STREQ(szHost, "127.0.0.1");
    // The -noanticheat option stands against the line anticheat 1.
    EXPECT_EQ(m_core.IsAntiCheatDisabled(), 1);
}

TEST_F(Config, AntiCheatValues)
{
    // The getter is the reverse of the key: a value of 2 turns the check on and gives 0, and a
    // value of 0 turns it off and gives 1.
    Lines({"anticheat 2\n"});
    EXPECT_EQ(m_core.IsAntiCheatDisabled(), 0);
    Lines({"anticheat 0\n"});
    EXPECT_EQ(m_core.IsAntiCheatDisabled(), 1);
}

TEST_F(Config, BindIpAsLastArgumentEndsTheCommandLine)
{
    // With no argument after -bindip there is no value to take. The host stays empty, and the
    // option before it has already been applied.
    CommandLine({"-noanticheat", "-bindip"});
    char szHost[64];
    m_core.GetBindHost(szHost, sizeof(szHost));
    EXPECT_STREQ(szHost, "");
    EXPECT_EQ(m_core.IsAntiCheatDisabled(), 1);
}

TEST_F(Config, OptionValuesAreExaminedAsArgumentsToo)
{
    // "-appendname -noanticheat": the value also counts as the option it spells.
    CommandLine({"-appendname", "-noanticheat", "-allow-server-runas-root", "-PORT", "7"});
    EXPECT_EQ(m_core.IsAntiCheatDisabled(), 1);
    EXPECT_EQ(m_core.GetAllowRunAsRoot(), 1);
    EXPECT_EQ(m_core.GetPort(), 8192); // options compare with case
    // The suffix is joined on as it stands, with no blank between.
    m_core.ApplyAppendName();
    EXPECT_STREQ(m_core.GetServerNameStr(), "DRUX Server-noanticheat");
}

TEST_F(Config, AppendNameCases)
{
    struct Case { std::string strName; std::string strSuffix; std::string strExpected; };
    // The name holds 127 characters, and the name gives way before the suffix. In the second row
    // 100 + 40 is too long: the name is cut to 128 - 40 = 88, and the joined 128 characters then
    // lose the last one, the t. In the last row 64 + 63 = 127 fits exactly.
    const Case cases[] = {
        {"DRUX Server", std::string(63, 's'), "DRUX Server" + std::string(63, 's')},
        {std::string(100, 'n'), std::string(39, 's') + "t", std::string(88, 'n') + std::string(39, 's')},
        {std::string(127, 'n'), "", std::string(127, 'n')},
        {std::string(64, 'n'), std::string(63, 's'), std::string(64, 'n') + std::string(63, 's')},
    };
    for (const Case& c : cases)
    {
        CCore core{CCore::DefaultsOnly{}};
        std::string strSuffix = c.strSuffix;
        // Without a suffix the option is left out, so a full-length name must pass through
        // unchanged.
        if (!strSuffix.empty())
        {
            char szProgram[] = "drux-server", szOption[] = "-appendname";
            char* argv[] = {szProgram, szOption, &strSuffix[0]};
            core.ParseCommandLine(3, argv);
        }
        // Setting the name after the command line adds the suffix too, without a call to
        // ApplyAppendName.
        core.SetServerName(c.strName.c_str());
        EXPECT_EQ(std::string(core.GetServerNameStr()), c.strExpected) << c.strName.size();
    }
}

TEST_F(Config, LongLinesAreReadInPieces)
{
    char szDir[] = "/tmp/drux-config-XXXXXX";
    ASSERT_NE(mkdtemp(szDir), nullptr);
    std::string strPath = std::string(szDir) + "/server.cfg";
    FILE* pFile = fopen(strPath.c_str(), "w");
    ASSERT_NE(pFile, nullptr);
    // 511 characters end the first piece; the rest is a line of its own.
    std::string strLine = "gamemode " + std::string(502, 'g') + "mapname Piece\r\n";
    fputs(strLine.c_str(), pFile);
    fputs("servername First\r\nservername Second\r\n", pFile);
    fclose(pFile);
    m_core.ReadConfigFile(strPath.c_str());
    // A missing file must leave the settings read before it alone.
    m_core.ReadConfigFile((std::string(szDir) + "/missing.cfg").c_str());
    // The piece carries 502 characters of value, and the game mode field keeps the first 63.
    EXPECT_EQ(std::string(m_core.GetGameModeStr()), std::string(63, 'g'));
    EXPECT_STREQ(m_core.GetMapNameStr(), "Piece");
    // When a key comes twice, the later line wins.
    EXPECT_STREQ(m_core.GetServerNameStr(), "Second");
    unlink(strPath.c_str());
    rmdir(szDir);
}
