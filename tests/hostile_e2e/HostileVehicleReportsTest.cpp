// The vehicle reports (178 wreck, 179 flag, 180 radio) cut short, grown long, random, naming vehicles
// that do not exist, or sent by a player that does not sync the vehicle, before and after the join:
// the server stays up, nobody sees the vehicle wrecked or changed, and a fresh client still joins.
// The vehicle's sync source sending the same reports does change it, so the silence means something.
#include "HostileE2e.h"

#include "../sync_e2e/RelayedSync.h"
#include "netclient/JoinClient.h"
#include "netclient/LoopbackPump.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
typedef std::vector<u8> ByteVec;

constexpr long REPORT_GROWTH_KIB = 40 * 1024;
constexpr i32 ID_WRECKED = 178;
constexpr i32 ID_FLAG_REPORT = 179;
constexpr i32 ID_RADIO_CHANGE = 180;
constexpr i32 ID_SCOREBOARD_REQUEST = 157;
constexpr i32 ID_SCOREBOARD = 197;
constexpr i32 ID_VEHICLE_STREAM_IN = 233;
constexpr i32 ID_VEHICLE_FLAGS = 246;
constexpr i32 ID_VEHICLE_SYNC_START = 248;
constexpr i32 ID_VEHICLE_EXPLODE = 249;
constexpr i32 ID_VEHICLE_RADIO = 250;
// The unoccupied election runs once per vehicle cycle; room for a loaded machine and the sanitizer.
constexpr int WAIT_MS = HOSTILE_SANITIZED_BUILD ? 15000 : 6000;
// Where clients spawn with the default class; the plugin's vehicle 1 stands two units from here.
const CVector SPAWN_POSITION(-657.786f, 762.576f, 11.601f);
constexpr u16 VEHICLE_ID = 1;
// Each report's full payload length.
const std::pair<i32, size_t> REPORT_SHAPES[] = {{ID_WRECKED, 2 + 4 + 1}, {ID_FLAG_REPORT, 2 + 1},
                                                {ID_RADIO_CHANGE, 2 + 1}};

ServerOptions ReportOptions()
{
    ServerOptions opts;
    opts.strServerCfg = "plugins vehiclereports\n";
    opts.copies.emplace_back("plugins/vehiclereports.so", DRUX_VEHICLE_REPORTS_PLUGIN);
    return opts;
}

/// A well-formed report of the id for the vehicle; the value is the flag or the station (the wreck's
/// trailing byte).
ByteVec Report(i32 nId, u16 wVehicleId, u8 byValue)
{
    ByteVec bytes = {(u8)(wVehicleId >> 8), (u8)wVehicleId};
    if (nId == ID_WRECKED)
        bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    bytes.push_back(byValue);
    return bytes;
}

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

/// What a joined player that does not sync the vehicle sends: every report cut short and grown long,
/// for vehicles that do not exist, for the vehicle itself with every kind of value, and random bytes.
std::vector<std::pair<i32, ByteVec>> HostileReports()
{
    std::vector<std::pair<i32, ByteVec>> out;
    std::mt19937 random(178180);
    for (const auto& shape : REPORT_SHAPES)
    {
        const i32 nId = shape.first;
        for (size_t nLength = 0; nLength < shape.second; ++nLength)
        {
            ByteVec shortOne = Report(nId, VEHICLE_ID, 1);
            shortOne.resize(nLength);
            out.emplace_back(nId, shortOne);
        }
        ByteVec longOne = Report(nId, VEHICLE_ID, 1);
        longOne.resize(longOne.size() + 2000, 0xFF);
        out.emplace_back(nId, longOne);
        for (u16 wOther : {0, 2, 999, 1000, 1001, 0x8001, 0xFFFF})
            out.emplace_back(nId, Report(nId, wOther, 1));
        for (u8 byValue : {0, 1, 5, 9, 30, 31, 0x80, 0xFF})
            out.emplace_back(nId, Report(nId, VEHICLE_ID, byValue));
        for (int i = 0; i < 40; ++i)
        {
            ByteVec bytes(random() % (shape.second + 8));
            for (u8& b : bytes)
                b = (u8)random();
            out.emplace_back(nId, bytes);
        }
    }
    return out;
}

/// The client's messages of the id so far.
std::vector<NetMessage> Received(const CTestClient& client, i32 nId)
{
    std::vector<NetMessage> out;
    for (const NetMessage& message : client.Messages())
        if (message.nId == nId)
            out.push_back(message);
    return out;
}

TEST(HostileVehicleReports, BeforeTheJoinEachReportOnlyEndsTheConnection)
{
    CServerProcess server;
    ASSERT_TRUE(StartHostileServer(server, ReportOptions()));
    long nStartKib = server.ResidentKib();
    std::vector<std::vector<HostileSend>> cases;
    for (const auto& shape : REPORT_SHAPES)
        cases.push_back({{shape.first, Report(shape.first, VEHICLE_ID, 1)}, {shape.first, ByteVec(1, 0)}});
    ExpectOneGuardKickPerClient(server, cases);
    EXPECT_EQ(CheckServerHealth(server, nStartKib, REPORT_GROWTH_KIB), "");
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}

TEST(HostileVehicleReports, OnlyTheSyncSourceWrecksOrFlagsTheVehicle)
{
    CServerProcess server;
    ASSERT_TRUE(StartHostileServer(server, ReportOptions()));
    ASSERT_TRUE(server.WaitForLine("[vehiclereports] created", WAIT_MS)) << server.Output();
    ASSERT_EQ(server.CountLines("[vehiclereports] created 1"), 1) << server.Output();
    long nStartKib = server.ResidentKib();
    CTestClient source;
    CTestClient attacker;
    ASSERT_TRUE(Join(source, server.Port(), "Source"));
    ASSERT_TRUE(Join(attacker, server.Port(), "Attacker"));
    // The source stands beside the vehicle and, as the only player near it, is elected to sync it.
    // The attacker never spawns, so it streams nothing and syncs nothing.
    ASSERT_TRUE(SpawnWithFirstClass(source, WAIT_MS));
    SendOnFootAt(source, SPAWN_POSITION);
    ASSERT_TRUE(PollUntil(
        WAIT_MS,
        [&] {
            SendOnFootAt(source, SPAWN_POSITION);
            return source.Count(ID_VEHICLE_STREAM_IN) > 0 && source.Count(ID_VEHICLE_SYNC_START) > 0;
        },
        {&source, &attacker}));
    source.ClearMessages();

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
    PumpAll({&attacker, &source}, 200);
    EXPECT_TRUE(attacker.IsConnected()); // nothing it sent broke a rule
    EXPECT_EQ(source.Count(ID_VEHICLE_EXPLODE), 0) << "a player that does not sync it wrecked the vehicle";
    EXPECT_EQ(source.Count(ID_VEHICLE_FLAGS), 0) << "a player that does not sync it set its flag";
    EXPECT_EQ(source.Count(ID_VEHICLE_RADIO), 0);

    // The same reports from the sync source take effect.
    source.SendMessage(ID_FLAG_REPORT, Report(ID_FLAG_REPORT, VEHICLE_ID, 0x80));
    ASSERT_TRUE(PollUntil(WAIT_MS, [&] { return source.Count(ID_VEHICLE_FLAGS) > 0; }, {&source, &attacker}));
    EXPECT_EQ(Received(source, ID_VEHICLE_FLAGS).front().payload, ByteVec({0, 1, 0x08, 0}));
    source.SendMessage(ID_FLAG_REPORT, Report(ID_FLAG_REPORT, VEHICLE_ID, 1)); // on already: nothing
    source.SendMessage(ID_WRECKED, Report(ID_WRECKED, VEHICLE_ID, 0));
    ASSERT_TRUE(PollUntil(WAIT_MS, [&] { return source.Count(ID_VEHICLE_EXPLODE) > 0; }, {&source, &attacker}));
    EXPECT_EQ(Received(source, ID_VEHICLE_EXPLODE).front().payload, ByteVec({0, 1}));
    EXPECT_EQ(source.Count(ID_VEHICLE_FLAGS), 1);

    EXPECT_EQ(CheckServerHealth(server, nStartKib, REPORT_GROWTH_KIB), "");
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}
} // namespace
