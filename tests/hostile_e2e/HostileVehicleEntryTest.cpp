// Entry requests (170) and entry-done messages (171) cut short, grown long, naming any vehicle id and
// any codes, mixed with driver and passenger sync that names any vehicle and seat, from a client
// before and after its join: the server stays up, answers every whole request exactly once with a
// known code, and a fresh client still joins.
#include "HostileE2e.h"

#include "math/WireBlock.h"
#include "messages/SyncRecords.h"
#include "netclient/JoinClient.h"
#include "netclient/LoopbackPump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace
{
typedef std::vector<u8> ByteVec;

constexpr long ENTRY_GROWTH_KIB = 40 * 1024;
constexpr size_t REQUEST_LENGTH = 5; // u16 vehicle id, code a, code b, selector
// Every code a refusal can carry to the client.
const std::set<u8> REFUSAL_CODES = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 50, 70};

ByteVec Request(u16 wVehicleId, u8 byCodeA, u8 byCodeB, u8 bySelector)
{
    return {(u8)(wVehicleId >> 8), (u8)wVehicleId, byCodeA, byCodeB, bySelector};
}

template <typename T>
void AppendRecord(ByteVec& bytes, const T& record)
{
    size_t nAt = bytes.size();
    bytes.resize(nAt + sizeof(T));
    WriteReversedRecord(bytes.data() + nAt, record);
}

ByteVec DriverSync(u16 wVehicleId, f32 fCoordinate)
{
    ByteVec payload = {0xFF, 0xFF, 0xFF, 0xFF};
    AppendRecord(payload, DriverSyncData{0, wVehicleId, 0, 100, 0, 0});
    alignas(4) VehicleSyncData vehicle{};
    vehicle.vecPosition = CVector(fCoordinate, fCoordinate, fCoordinate);
    vehicle.fHealth = fCoordinate;
    AppendRecord(payload, vehicle);
    return payload;
}

ByteVec PassengerSync(u16 wVehicleId, u8 bySeatByte)
{
    ByteVec payload = {0xFF, 0xFF, 0xFF, 0xFF};
    AppendRecord(payload, PassengerSyncData{wVehicleId, 100, 0, bySeatByte});
    return payload;
}

ServerOptions EntryOptions()
{
    ServerOptions opts;
    opts.strServerCfg = "plugins vehicle_entry\n";
    opts.copies.emplace_back("plugins/vehicle_entry.so", DRUX_VEHICLE_ENTRY_PLUGIN);
    return opts;
}

TEST(HostileVehicleEntry, BeforeTheJoinAnEntryMessageOnlyEndsTheConnection)
{
    CServerProcess server;
    ASSERT_TRUE(StartHostileServer(server, EntryOptions()));
    long nStartKib = server.ResidentKib();
    ExpectOneGuardKickPerClient(server, {{{170, Request(1, 15, 1, 18)}, {170, ByteVec(2, 0)}},
                                         {{171, {}}, {171, ByteVec(40, 0xFF)}}});
    EXPECT_EQ(CheckServerHealth(server, nStartKib, ENTRY_GROWTH_KIB), "");
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}

TEST(HostileVehicleEntry, AfterTheJoinEveryWholeRequestIsAnsweredOnceWithAKnownCode)
{
    CServerProcess server;
    ASSERT_TRUE(StartHostileServer(server, EntryOptions()));
    long nStartKib = server.ResidentKib();
    CTestClient attacker;
    CTestClient watcher;
    u32 dwAttackerKey = 0;
    u32 dwWatcherKey = 0;
    ASSERT_TRUE(JoinForKey(watcher, server.Port(), "Watcher", dwWatcherKey));
    ASSERT_TRUE(JoinForKey(attacker, server.Port(), "Attacker", dwAttackerKey));
    ASSERT_TRUE(SpawnWithFirstClass(watcher, 8000));
    ASSERT_TRUE(SpawnWithFirstClass(attacker, 8000));
    PumpAll({&attacker, &watcher}, 300);
    attacker.ClearMessages();
    watcher.ClearMessages();

    // The whole requests and what each must be answered with (the head: key and the request).
    std::vector<ByteVec> requests;
    const u16 VEHICLE_IDS[] = {0, 1, 2, 3, 4, 999, 1000, 1001, 0x7FFF, 0x8000, 0xFFFF};
    for (u16 wId : VEHICLE_IDS)
        requests.push_back(Request(wId, 15, 1, 18));
    for (u16 wVehicle : {1, 3})
        for (int nSelector = 0; nSelector < 256; nSelector += 3)
            requests.push_back(Request(wVehicle, (u8)(nSelector * 7), (u8)(nSelector * 13), (u8)nSelector));
    std::mt19937 random(170);
    for (int i = 0; i < 600; ++i)
    {
        u16 wVehicle = (u16)(random() % 6);
        u8 abyCodes[3] = {(u8)random(), (u8)random(), (u8)random()};
        // Half of them with codes the rules know, so reservations come and go.
        if (i % 2 == 0)
        {
            const u8 KNOWN[][3] = {{0, 255, 18}, {15, 1, 18}, {11, 4, 18}, {11, 4, 17}, {16, 2, 17}, {12, 8, 17},
                                   {12, 10, 17}, {0, 0, 0},    {1, 255, 17}, {11, 5, 18}};
            const u8* pbyKnown = KNOWN[random() % (sizeof(KNOWN) / sizeof(KNOWN[0]))];
            std::copy(pbyKnown, pbyKnown + 3, abyCodes);
        }
        requests.push_back(Request(wVehicle, abyCodes[0], abyCodes[1], abyCodes[2]));
    }

    size_t nSent = 0;
    for (const ByteVec& request : requests)
    {
        // Sometimes grown long: the bytes after the request are not read.
        ByteVec payload = request;
        if (nSent % 5 == 0)
            payload.resize(payload.size() + 1 + nSent % 300, 0xEE);
        attacker.SendMessage(170, payload);
        // Cut short: never answered.
        attacker.SendMessage(170, ByteVec(request.begin(), request.begin() + (long)(nSent % REQUEST_LENGTH)));
        attacker.SendMessage(171, ByteVec(nSent % 7, 0xAB));
        u16 wVehicle = (u16)(random() % 5);
        attacker.SendMessage(149, DriverSync(wVehicle, nSent % 11 == 0 ? 1e30f : -650.0f), UNRELIABLE_SEQUENCED);
        attacker.SendMessage(150, PassengerSync(wVehicle, (u8)random()), UNRELIABLE_SEQUENCED);
        if (++nSent % 16 == 0)
            PumpAll({&attacker, &watcher}, 20); // a few frames between bursts
    }
    // Reliable messages all arrive; the answers are counted once all of them are in.
    auto countAnswers = [&] { return (size_t)(attacker.Count(162) + attacker.Count(163)); };
    PollUntil(20000, [&] { return countAnswers() >= requests.size(); }, {&attacker, &watcher});
    PumpAll({&attacker, &watcher}, 500);
    ASSERT_TRUE(attacker.IsConnected()) << "nothing it sent broke a rule";

    std::vector<ByteVec> expectedHeads;
    for (const ByteVec& request : requests)
    {
        ByteVec head(4 + request.size());
        for (int i = 0; i < 4; ++i)
            head[(size_t)i] = (u8)(dwAttackerKey >> (24 - 8 * i));
        std::copy(request.begin(), request.end(), head.begin() + 4);
        expectedHeads.push_back(head);
    }
    std::vector<ByteVec> answeredHeads;
    size_t nAccepted = 0;
    for (const NetMessage& message : attacker.Messages())
    {
        if (message.nId != 162 && message.nId != 163)
            continue;
        ASSERT_EQ(message.payload.size(), (size_t)(4 + REQUEST_LENGTH + (message.nId == 162 ? 2 : 1)));
        if (message.nId == 163)
            EXPECT_TRUE(REFUSAL_CODES.count(message.payload.back())) << "code " << (int)message.payload.back();
        else
            ++nAccepted;
        answeredHeads.emplace_back(message.payload.begin(), message.payload.begin() + 4 + (long)REQUEST_LENGTH);
    }
    std::sort(expectedHeads.begin(), expectedHeads.end());
    std::sort(answeredHeads.begin(), answeredHeads.end());
    EXPECT_EQ(answeredHeads, expectedHeads) << "each whole request is answered exactly once";
    EXPECT_GT(nAccepted, 0u);
    printf("entry requests accepted: %zu of %zu\n", nAccepted, requests.size());
    // The watcher learns of the accepted ones only, about the attacker.
    for (const NetMessage& message : watcher.Messages())
        if (message.nId == 162)
        {
            ASSERT_EQ(message.payload.size(), 4 + REQUEST_LENGTH);
            EXPECT_EQ(message.payload[3], (u8)dwAttackerKey);
        }
    EXPECT_EQ(watcher.Count(163), 0);
    EXPECT_EQ(CheckServerHealth(server, nStartKib, ENTRY_GROWTH_KIB), "");
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}
} // namespace
