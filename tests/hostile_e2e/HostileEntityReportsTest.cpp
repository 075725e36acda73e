// The entity reports (177 pickup claim, 181 object shot, 182 object touched, 186 checkpoint entered or
// left) cut short, random, or naming keys and ids that are stale or lie past the pools, before and after
// the join, from a player that stands beside the entities and has them streamed in: the server stays up
// and answers, no plugin hears of any of them, and a fresh client still joins. The well-formed reports
// from the same place do reach the plugin, so the silence means something.
#include "HostileE2e.h"

#include "math/WireBlock.h"
#include "messages/SyncRecords.h"
#include "netclient/JoinClient.h"
#include "netclient/LoopbackPump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

namespace
{
typedef std::vector<u8> ByteVec;

constexpr long REPORT_GROWTH_KIB = 40 * 1024;
constexpr i32 ID_PICKUP_PICK = 177;
constexpr i32 ID_OBJECT_SHOT = 181;
constexpr i32 ID_OBJECT_TOUCHED = 182;
constexpr i32 ID_CHECKPOINT_REPORT = 186;
constexpr i32 ID_SCOREBOARD_REQUEST = 157;
constexpr i32 ID_SCOREBOARD = 197;
constexpr i32 ID_OBJECT_STREAM_IN = 208;
constexpr i32 ID_PICKUP_STREAM_IN = 216;
constexpr i32 ID_CHECKPOINT_CREATE = 228;
constexpr int WAIT_MS = HOSTILE_SANITIZED_BUILD ? 15000 : 6000;
// Where clients spawn with the default class; the plugin's entities lie two units from here.
const CVector SPAWN_POSITION(-657.786f, 762.576f, 11.601f);
// The plugin's pickup 0 is the first ever made in its slot; its object and checkpoint are 0 too.
constexpr i32 PICKUP_KEY = 2048;
constexpr u16 OBJECT_ID = 0;
constexpr u16 CHECKPOINT_ID = 0;
constexpr u8 WEAPON = 12;
// The notices the plugin logs, each a line's start.
const char* const NOTICE_LINES[] = {"[entityreports] shot",   "[entityreports] touched", "[entityreports] attempt",
                                    "[entityreports] picked", "[entityreports] entered", "[entityreports] exited"};

ServerOptions ReportOptions()
{
    ServerOptions opts;
    opts.strServerCfg = "plugins entityreports\n";
    opts.copies.emplace_back("plugins/entityreports.so", DRUX_ENTITY_REPORTS_PLUGIN);
    return opts;
}

ByteVec PickupClaim(i32 nKey)
{
    const u32 dwKey = (u32)nKey;
    return {(u8)(dwKey >> 24), (u8)(dwKey >> 16), (u8)(dwKey >> 8), (u8)dwKey};
}

ByteVec ObjectShot(u16 wObjectId, u8 byWeapon)
{
    return {(u8)(wObjectId >> 8), (u8)wObjectId, byWeapon};
}

ByteVec ObjectTouched(u16 wObjectId)
{
    return {(u8)(wObjectId >> 8), (u8)wObjectId};
}

/// The entered or left bit is the first bit after the id.
ByteVec CheckpointReport(u16 wCheckpointId, bool bEntered)
{
    return {(u8)(wCheckpointId >> 8), (u8)wCheckpointId, (u8)(bEntered ? 0x80 : 0x00)};
}

/// A report of each kind in its well-formed shape for the plugin's entity, and how many of its first
/// bytes name the entity.
struct SWellFormed
{
    i32 nId;
    ByteVec bytes;
    size_t nNaming;
};
const SWellFormed WELL_FORMED[] = {{ID_PICKUP_PICK, PickupClaim(PICKUP_KEY), 4},
                                   {ID_OBJECT_SHOT, ObjectShot(OBJECT_ID, WEAPON), 2},
                                   {ID_OBJECT_TOUCHED, ObjectTouched(OBJECT_ID), 2},
                                   {ID_CHECKPOINT_REPORT, CheckpointReport(CHECKPOINT_ID, true), 2}};

void SendOnFootAt(CTestClient& client, const CVector& vecPosition)
{
    OnFootSyncData onFoot{};
    onFoot.vecPosition = vecPosition;
    onFoot.byHealth = 100;
    ByteVec payload = {0xFF, 0xFF, 0xFF, 0xFF}; // every server set applied
    payload.resize(payload.size() + sizeof(onFoot));
    WriteReversedRecord(payload.data() + 4, onFoot);
    client.SendMessage(147, payload, UNRELIABLE_SEQUENCED);
}

void AddCutShort(std::vector<std::pair<i32, ByteVec>>& out)
{
    for (const SWellFormed& report : WELL_FORMED)
    {
        for (size_t nLength = 0; nLength < report.bytes.size(); ++nLength)
            out.emplace_back(report.nId, ByteVec(report.bytes.begin(), report.bytes.begin() + (long)nLength));
    }
}

void AddWrongIds(std::vector<std::pair<i32, ByteVec>>& out)
{
    // Serial 0 never names a pickup, 4096 is slot 0's next key, 2049 a slot without a pickup; slots 2000
    // to 2047 lie past the pool; a key differing only in its high bits is another key.
    for (i32 nKey : {0, 1, 2047, 2049, 4096, 2000, 2047 + 2048, 2000 + 2048, -1, INT_MIN, INT_MIN | PICKUP_KEY,
                     INT_MAX, PICKUP_KEY | (1 << 21)})
        out.emplace_back(ID_PICKUP_PICK, PickupClaim(nKey));
    for (u16 wId : {1, 2999, 3000, 3001, 0x8000, 0xFFFF})
    {
        out.emplace_back(ID_OBJECT_SHOT, ObjectShot(wId, WEAPON));
        out.emplace_back(ID_OBJECT_SHOT, ObjectShot(wId, 0xFF));
        out.emplace_back(ID_OBJECT_TOUCHED, ObjectTouched(wId));
    }
    for (u16 wId : {1, 1999, 2000, 2001, 0x8000, 0xFFFF})
    {
        out.emplace_back(ID_CHECKPOINT_REPORT, CheckpointReport(wId, true));
        out.emplace_back(ID_CHECKPOINT_REPORT, CheckpointReport(wId, false));
    }
}

void AddRandom(std::vector<std::pair<i32, ByteVec>>& out)
{
    std::mt19937 random(177186);
    for (const SWellFormed& report : WELL_FORMED)
    {
        for (int i = 0; i < 60; ++i)
        {
            ByteVec bytes(random() % (report.bytes.size() + 8));
            for (u8& b : bytes)
                b = (u8)random();
            // Random bytes that happen to name the plugin's entity would make a report it hears.
            if (bytes.size() >= report.bytes.size() &&
                std::equal(report.bytes.begin(), report.bytes.begin() + (long)report.nNaming, bytes.begin()))
                bytes[1] ^= 1;
            out.emplace_back(report.nId, bytes);
        }
    }
}

/// What a player beside the entities sends that names none of them: nothing of it may reach the plugin.
std::vector<std::pair<i32, ByteVec>> HostileReports()
{
    std::vector<std::pair<i32, ByteVec>> out;
    AddCutShort(out);
    AddWrongIds(out);
    AddRandom(out);
    return out;
}

int CountNotices(const CServerProcess& server)
{
    int nCount = 0;
    for (const char* szLine : NOTICE_LINES)
        nCount += server.CountLines(szLine);
    return nCount;
}

TEST(HostileEntityReports, BeforeTheJoinEachReportOnlyEndsTheConnection)
{
    CServerProcess server;
    ASSERT_TRUE(StartHostileServer(server, ReportOptions()));
    long nStartKib = server.ResidentKib();
    std::vector<std::vector<HostileSend>> cases;
    for (const SWellFormed& report : WELL_FORMED)
        cases.push_back({{report.nId, report.bytes}, {report.nId, ByteVec(1, 0)}});
    ExpectOneGuardKickPerClient(server, cases);
    EXPECT_EQ(CountNotices(server), 0);
    EXPECT_EQ(CheckServerHealth(server, nStartKib, REPORT_GROWTH_KIB), "");
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}

TEST(HostileEntityReports, OnlyWellFormedReportsOfAPlayerBesideTheEntitiesReachThePlugin)
{
    CServerProcess server;
    ASSERT_TRUE(StartHostileServer(server, ReportOptions()));
    ASSERT_TRUE(server.WaitForLine("[entityreports] created", WAIT_MS)) << server.Output();
    ASSERT_EQ(server.CountLines("[entityreports] created 0 0 0"), 1) << server.Output();
    long nStartKib = server.ResidentKib();
    CTestClient source;
    CTestClient attacker;
    ASSERT_TRUE(Join(source, server.Port(), "Source"));
    ASSERT_TRUE(Join(attacker, server.Port(), "Attacker"));
    // Both stand among the entities and have all three streamed in.
    ASSERT_TRUE(SpawnWithFirstClass(source, WAIT_MS));
    ASSERT_TRUE(SpawnWithFirstClass(attacker, WAIT_MS));
    ASSERT_TRUE(PollUntil(
        WAIT_MS,
        [&] {
            bool bAll = true;
            for (CTestClient* pClient : {&source, &attacker})
            {
                SendOnFootAt(*pClient, SPAWN_POSITION);
                bAll = bAll && pClient->Count(ID_PICKUP_STREAM_IN) > 0 && pClient->Count(ID_OBJECT_STREAM_IN) > 0 &&
                       pClient->Count(ID_CHECKPOINT_CREATE) > 0;
            }
            return bAll;
        },
        {&source, &attacker}));

    size_t nSent = 0;
    for (const auto& report : HostileReports())
    {
        attacker.SendMessage(report.first, report.second);
        if (++nSent % 8 == 0)
            PumpAll({&attacker, &source}, 20); // a few frames between bursts
    }
    // The scoreboard answer comes after every report before it was handled.
    attacker.SendMessage(ID_SCOREBOARD_REQUEST);
    ASSERT_TRUE(PollUntil(WAIT_MS, [&] { return attacker.Count(ID_SCOREBOARD) > 0; }, {&attacker, &source}));
    EXPECT_TRUE(attacker.IsConnected()); // nothing it sent broke a rule
    EXPECT_EQ(CountNotices(server), 0) << server.Output();

    // The well-formed reports from the source: each notice once.
    for (const SWellFormed& report : WELL_FORMED)
        source.SendMessage(report.nId, report.bytes);
    source.SendMessage(ID_CHECKPOINT_REPORT, CheckpointReport(CHECKPOINT_ID, false));
    ASSERT_TRUE(PollUntil(WAIT_MS, [&] { return CountNotices(server) >= 6; }, {&source, &attacker}))
        << server.Output();
    for (const char* szLine : NOTICE_LINES)
        EXPECT_EQ(server.CountLines(szLine), 1) << szLine;
    EXPECT_EQ(server.CountLines("[entityreports] shot 0 0 12"), 1) << server.Output();
    EXPECT_EQ(server.CountLines("[entityreports] picked 0 0"), 1);

    EXPECT_EQ(CheckServerHealth(server, nStartKib, REPORT_GROWTH_KIB), "");
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}
} // namespace
