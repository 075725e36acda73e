// The real server: the loader's lines for the store's weapon files, the weapon-data slots as a
// plugin sees them, and message 224 as joining and joined clients receive it.
#include "harness/PluginCommand.h"
#include "harness/ServerProcess.h"
#include "netclient/JoinClient.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Starts a real server process for each scenario and observes it from outside, through its console
// lines, its log file and the messages that joined clients receive. Weapon-file tests put files in
// the store and compare the loader's lines. Rule tests drive a plugin, either by a config file
// read at start-up or by a command file dropped while the server runs. Clients then collect
// message 224 up to the reset-everything record, which tells them that nothing sent earlier is
// still on its way.
constexpr i32 WEAPON_DATA_RULES = 224;
// Marks the end of loading: the tests require the weapon loader's lines to appear before it.
const char* const STARTED_LINE = "** Started DRUX 0.4 Server **";

ServerOptions WeaponDataOptions(const std::string& strConfig)
{
    ServerOptions opts = PluginOptions("weapondata", DRUX_WEAPONDATA_PLUGIN);
    // The commands the plugin carries out at start-up: lines with "run" once the server object
    // exists, and "early" for a set tried before that.
    opts.files.emplace_back("weapondata.cfg", strConfig);
    return opts;
}

/// Hands the plugin commands as one file.
bool RunCommands(CServerProcess& server, const std::string& strCommands)
{
    return DropCommandFile(server, "weapondata", strCommands);
}

std::vector<u8> Record(u8 byWeapon, u8 byField, u32 dwValue)
{
    // Highest byte first, so the tests compare raw payloads and do not depend on the server's own
    // encoder.
    return {byWeapon, byField, (u8)(dwValue >> 24), (u8)(dwValue >> 16), (u8)(dwValue >> 8), (u8)dwValue};
}

std::vector<u8> OneRecord(u8 byWeapon, u8 byField, u32 dwValue)
{
    // The leading 1 is the record count, so a single change is a batch of one and takes seven
    // bytes.
    std::vector<u8> payload = {1};
    const std::vector<u8> record = Record(byWeapon, byField, dwValue);
    payload.insert(payload.end(), record.begin(), record.end());
    return payload;
}

// The bytes are 1, 255, 0 and four times 0xFF. The tests here set no weapon 255, so no other
// payload of theirs can be mistaken for it.
const std::vector<u8> RESET_ALL = OneRecord(255, 0, 0xFFFFFFFF);

/// Every 224 the client has received, once the reset-everything record (always sent, and sent
/// last by the tests) has arrived; empty when it does not come.
std::vector<std::vector<u8>> RulesUpToResetAll(CTestClient& client)
{
    // The wait takes one message at a time until the marker comes or a wait gives up. The result
    // is then built from the client's whole history, so batches received during the join are
    // included. Without the marker the list stays empty and fails against the expected one, which
    // is never empty.
    NetMessage message;
    bool bArrived = false;
    while (!bArrived && client.WaitFor(WEAPON_DATA_RULES, 5000, &message))
        bArrived = message.payload == RESET_ALL;
    std::vector<std::vector<u8>> payloads;
    for (const NetMessage& received : client.Messages())
        if (bArrived && received.nId == WEAPON_DATA_RULES)
            payloads.push_back(received.payload);
    return payloads;
}
} // namespace

TEST(WeaponsE2E, StoreWeaponFilesLogTheirLinesInKeyOrder)
{
    ServerOptions opts;
    // The refused names have s0, s10 or w250, while w249_s9_l81 is accepted. The two s3_l24 names
    // want the same place: "a" comes first in key order and gets it, and "b" is reported. Accepted
    // files and readme.txt draw no line.
    const char* const aszNames[] = {"readme.txt",         "w100_s0_l34_x.7z", "w100_s10_l0_x.7z", "w100_s3_l24_a.7z",
                                    "w100_s3_l24_b.7z", "w249_s9_l81_x.7z", "w250_s0_l0_x.7z"};
    // The content is plain text and not a real archive, yet the accepted names still load without
    // complaint.
    for (const char* szName : aszNames)
        opts.files.emplace_back(std::string("store/weapons/") + szName, std::string("content of ") + szName);
    CServerProcess server;
    ASSERT_TRUE(server.StartAndWait(opts));

    // Key order compares text, not numbers, which is why s10 stands before s3.
    const std::vector<std::string> expected = {
        "[WEAPONS] Filename 'weapons/w100_s0_l34_x.7z' not in valid format for a custom weapon file.",
        "[WEAPONS] Filename 'weapons/w100_s10_l0_x.7z' not in valid format for a custom weapon file.",
        "[WEAPONS] Error loading 'weapons/w100_s3_l24_b.7z' as weapon - slot already in use.",
        "[WEAPONS] Filename 'weapons/w250_s0_l0_x.7z' not in valid format for a custom weapon file.",
    };
    const std::vector<std::string> lines = server.Lines();
    // The whole list is compared, so an unexpected line about an accepted file or readme.txt fails
    // as well.
    EXPECT_EQ(LinesWith(lines, "[WEAPONS]"), expected);
    EXPECT_LT(IndexOfLine(lines, expected.back()), IndexOfLine(lines, STARTED_LINE));
    // The log file must hold the same lines in the same order as the console.
    EXPECT_EQ(LinesWith(SplitCompleteLines(server.ReadFile("server_log.txt")), "[WEAPONS]"), expected);
}

TEST(WeaponsE2E, WithoutWeaponFilesThereIsNothingToLoad)
{
    // The second store has a file whose name would be valid, but in another folder, so the folder
    // decides whether it counts as a weapon.
    const std::vector<std::pair<std::string, std::string>> stores[] = {
        {},                                   // no store folder
        {{"store/other/w100_s3_l24_x.7z", "x"}}, // a weapon name outside "weapons/"
    };
    for (const auto& files : stores)
    {
        ServerOptions opts;
        opts.files = files;
        CServerProcess server;
        ASSERT_TRUE(server.StartAndWait(opts));
        const std::vector<std::string> lines = server.Lines();
        const std::vector<std::string> expected = {"[WEAPONS] No custom weapons to load."};
        EXPECT_EQ(LinesWith(lines, "[WEAPONS]"), expected) << files.size();
        EXPECT_LT(IndexOfLine(lines, expected[0]), IndexOfLine(lines, STARTED_LINE));
        EXPECT_EQ(LinesWith(SplitCompleteLines(server.ReadFile("server_log.txt")), "[WEAPONS]"), expected);
    }
}

TEST(WeaponsE2E, PluginSeesTheDefaultsOverridesAndCodes)
{
    CServerProcess server;
    // The lines build on each other: a get shows what the sets and resets above it left behind.
    // The refused sets use weapons 34 and -1 and field 26, just outside the table on three sides.
    ASSERT_TRUE(server.StartAndWait(WeaponDataOptions("early 1\n"
                                                      "run get 0 2\n"
                                                      "run get 17 2\n"
                                                      "run get 12 25\n"
                                                      "run get 40 1\n"
                                                      "run modified 17 2\n"
                                                      "run set 17 2 35.5\n"
                                                      "run get 17 2\n"
                                                      "run modified 17 2\n"
                                                      "run set 17 3 35.9\n"
                                                      "run get 17 3\n"
                                                      "run set 17 23 -1.0\n"
                                                      "run get 17 23\n"
                                                      "run set 17 2 0.1\n"
                                                      "run get 17 2\n"
                                                      "run set 17 3 nan\n"
                                                      "run get 17 3\n"
                                                      "run set 34 1 1.0\n"
                                                      "run set 0 26 1.0\n"
                                                      "run set -1 1 1.0\n"
                                                      "run modified 34 1\n"
                                                      "run reset 17 2\n"
                                                      "run modified 17 2\n"
                                                      "run get 17 2\n"
                                                      "run reset 17 2\n"
                                                      "run resetweapon 17\n"
                                                      "run get 17 3\n"
                                                      "run get 17 23\n"
                                                      "run resetall\n")));
    // For get and modified the plugin prints the value and then the last-error code, and for the
    // other commands the returned code alone. So "0 0" after "get 40 1" is a value of 0 without an
    // error, and the nan stored in field 3 reads as 0 in the same way.
    const std::vector<std::string> expected = {
        "[weapondata] early set 17 2 -> 8",
        "[weapondata] get 0 2 -> 2.4000000953674316 0",
        "[weapondata] get 17 2 -> 30 0", // the early call changed nothing
        "[weapondata] get 12 25 -> 2 0",
        "[weapondata] get 40 1 -> 0 0",
        "[weapondata] modified 17 2 -> 0 0",
        "[weapondata] set 17 2 -> 0",
        "[weapondata] get 17 2 -> 35.5 0",
        "[weapondata] modified 17 2 -> 1 0",
        "[weapondata] set 17 3 -> 0",
        "[weapondata] get 17 3 -> 35 0",
        "[weapondata] set 17 23 -> 0",
        "[weapondata] get 17 23 -> 4294967295 0",
        "[weapondata] set 17 2 -> 0",
        "[weapondata] get 17 2 -> 0.10000000149011612 0",
        "[weapondata] set 17 3 -> 0",
        "[weapondata] get 17 3 -> 0 0",
        "[weapondata] set 34 1 -> 4",
        "[weapondata] set 0 26 -> 4",
        "[weapondata] set -1 1 -> 4",
        "[weapondata] modified 34 1 -> 0 0",
        "[weapondata] reset 17 2 -> 0",
        "[weapondata] modified 17 2 -> 0 0",
        "[weapondata] get 17 2 -> 30 0",
        "[weapondata] reset 17 2 -> 0",
        "[weapondata] resetweapon 17 -> 0",
        "[weapondata] get 17 3 -> 210 0",
        "[weapondata] get 17 23 -> -1 0",
        "[weapondata] resetall -> 0",
    };
    // The plugins' start-up runs after the started line.
    ASSERT_TRUE(server.WaitForLine(expected.back(), 5000));
    // Comparing the full list also fixes the order and would show a command that ran twice or not
    // at all.
    EXPECT_EQ(LinesWith(server.Lines(), "[weapondata]"), expected);
}

TEST(WeaponsE2E, JoiningPlayerReceivesTheRulesInForceInBatchesOfTwenty)
{
    // 45 integer-field overrides, set in reverse key order: weapons 14 down to 0, fields 4, 3, 1.
    std::string strConfig;
    std::vector<std::vector<u8>> expected(3);
    const int anFields[] = {1, 3, 4};
    // The value names its own key, 1404 for weapon 14 field 4, so a record paired with the wrong
    // key is noticed. Values above 255 also fill a second byte.
    for (int nWeapon = 14; nWeapon >= 0; --nWeapon)
        for (int i = 2; i >= 0; --i)
            strConfig += "run set " + std::to_string(nWeapon) + " " + std::to_string(anFields[i]) + " " +
                         std::to_string(nWeapon * 100 + anFields[i]) + "\n";
    u32 nRecord = 0;
    for (int nWeapon = 0; nWeapon <= 14; ++nWeapon)
        for (int nField : anFields)
        {
            // Three records per weapon do not divide 20 evenly: record 20 is weapon 6 field 4 and
            // opens the second message, and record 40 is weapon 13 field 3, which leaves five for
            // the last.
            std::vector<u8>& payload = expected[nRecord / 20];
            if (payload.empty())
                payload.push_back(nRecord < 40 ? 20 : 5);
            const std::vector<u8> record = Record((u8)nWeapon, (u8)nField, (u32)(nWeapon * 100 + nField));
            payload.insert(payload.end(), record.begin(), record.end());
            ++nRecord;
        }

    CServerProcess server;
    ASSERT_TRUE(server.StartAndWait(WeaponDataOptions(strConfig)));
    CTestClient client;
    ASSERT_TRUE(JoinAndSettle(client, server.Port(), "Tester", 5000));
    // Sent only after the join has settled, so the marker follows the batches in the client's
    // history.
    ASSERT_TRUE(RunCommands(server, "resetall\n"));
    expected.push_back(RESET_ALL);
    // Equality with exactly four payloads also rules out a batch that is sent twice.
    EXPECT_EQ(RulesUpToResetAll(client), expected);
}

TEST(WeaponsE2E, JoinedPlayersReceiveEachLaterSetAndReset)
{
    CServerProcess server;
    ASSERT_TRUE(server.StartAndWait(WeaponDataOptions("")));
    CTestClient first;
    ASSERT_TRUE(JoinAndSettle(first, server.Port(), "First", 5000));
    CTestClient second;
    ASSERT_TRUE(JoinAndSettle(second, server.Port(), "Second", 5000));
    // Checked before the first command, since the messages sent later would hide one that came
    // with the join.
    EXPECT_EQ(first.Count(WEAPON_DATA_RULES), 0); // no overrides: nothing at the join
    EXPECT_EQ(second.Count(WEAPON_DATA_RULES), 0);

    // Eight commands give five messages. The refused set of weapon 34 and the second reset of a
    // field or weapon that has nothing left send none, but resetall would send its record even
    // then.
    ASSERT_TRUE(RunCommands(server, "set 17 2 35.5\n"
                                    "set 34 1 1.0\n"
                                    "reset 17 2\n"
                                    "reset 17 2\n"
                                    "set 17 3 35.9\n"
                                    "resetweapon 17\n"
                                    "resetweapon 17\n"
                                    "resetall\n"));
    EXPECT_TRUE(server.WaitForLine("[weapondata] commands done", 5000));
    const std::vector<std::vector<u8>> expected = {
        OneRecord(17, 2, 0x420E0000), OneRecord(17, 0x82, 0xFFFFFFFF), OneRecord(17, 3, 35),
        OneRecord(17, 0, 0xFFFFFFFF), RESET_ALL,
    };
    EXPECT_EQ(RulesUpToResetAll(first), expected);
    // The second client must see the same messages in the same order, so changes go to each joined
    // player and not just the first.
    EXPECT_EQ(RulesUpToResetAll(second), expected);
}
