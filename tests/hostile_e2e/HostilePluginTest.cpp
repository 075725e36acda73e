// A plugin that calls every function of the table with bad arguments: the server survives the calls,
// and afterwards two players still join, spawn, move and chat, the scoreboard is answered and a
// fresh client joins. The same plugin deletes every entity inside each callback that names it and
// kicks players inside their own callbacks, while the players enter and drive its vehicles, claim
// its pickup, shoot and touch its object and report its checkpoint.
#include "HostileE2e.h"

#include "../chat_e2e/ChatE2E.h"
#include "../vehicle_sync_e2e/VehicleSyncE2E.h"
#include "messages/SyncRecords.h"
#include "harness/PluginCommand.h"
#include "netclient/JoinClient.h"
#include "netclient/LoopbackPump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using vehicle_sync_e2e::DriverEntryPayload;
using vehicle_sync_e2e::DriverPayload;
using vehicle_sync_e2e::OnFootPayload;
using vehicle_sync_e2e::UnoccupiedPayload;
using vehicle_sync_e2e::VehicleRecord;

constexpr long PLUGIN_GROWTH_KIB = 40 * 1024;
constexpr i32 ID_ON_FOOT_SYNC = (i32)ClientMsg::ID_ONFOOT_SYNC;
constexpr i32 ID_DRIVER_SYNC = (i32)ClientMsg::ID_DRIVER_SYNC;
constexpr i32 ID_UNOCCUPIED_SYNC = (i32)ClientMsg::ID_UNOCCUPIED_SYNC;
constexpr i32 ID_SCOREBOARD_REQUEST = (i32)ClientMsg::ID_SCOREBOARD_REQUEST;
constexpr i32 ID_CHAT = (i32)ClientMsg::ID_CHAT;
constexpr i32 ID_COMMAND = (i32)ClientMsg::ID_COMMAND;
constexpr i32 ID_ENTER_VEHICLE_REQUEST = (i32)ClientMsg::ID_ENTER_VEHICLE_REQUEST;
constexpr i32 ID_PICKUP_PICK = (i32)ClientMsg::ID_PICKUP_PICK;
constexpr i32 ID_OBJECT_SHOT = (i32)ClientMsg::ID_OBJECT_SHOT;
constexpr i32 ID_OBJECT_TOUCHED = (i32)ClientMsg::ID_OBJECT_TOUCHED;
constexpr i32 ID_CHECKPOINT_REPORT = (i32)ClientMsg::ID_CHECKPOINT_REPORT;
constexpr i32 ID_SCOREBOARD = (i32)ServerMsg::ID_SCOREBOARD;
constexpr i32 ID_CHAT_LINE = (i32)ServerMsg::ID_CHAT_MESSAGE;
constexpr i32 ID_OBJECT_STREAM_IN = (i32)ServerMsg::ID_OBJECT_STREAM_IN;
constexpr i32 ID_PICKUP_STREAM_IN = (i32)ServerMsg::ID_PICKUP_STREAM_IN;
constexpr i32 ID_CHECKPOINT_CREATE = (i32)ServerMsg::ID_CHECKPOINT_CREATE;
constexpr int WAIT_MS = HOSTILE_SANITIZED_BUILD ? 20000 : 8000;
const CVector SPAWN_POSITION = vehicle_sync_e2e::kSpawn;
// The players kicked inside the callback their name after the "k" tells; the first four go before
// their spawn is through, so their wait for it is short.
struct SKickTrap
{
    const char* szName;
    bool bSpawns;
};
const SKickTrap KICK_TRAPS[] = {{"kconnect", false}, {"kclass", false},     {"krequest", false}, {"kspawn", false},
                                {"kupdate", true},   {"kstate", true},      {"kmessage", true},  {"kcommand", true},
                                {"kentry", true},    {"kshot", true},       {"kattempt", true},  {"kentered", true},
                                {"kdisconnect", true}, {"ksweep", true}};
constexpr int SHORT_SPAWN_WAIT_MS = 1000;

/// A client joined and spawned with the first class; false when either did not happen in time.
bool JoinAndSpawn(CTestClient& client, u16 wPort, const char* szName, int nWaitMs)
{
    return Join(client, wPort, szName) && SpawnWithFirstClass(client, nWaitMs);
}

/// The server still relays first's chat to second and answers second's scoreboard request, and both
/// are still connected.
void ExpectStillServing(CTestClient& first, CTestClient& second)
{
    const int nLines = second.Count(ID_CHAT_LINE);
    const int nBoards = second.Count(ID_SCOREBOARD);
    first.SendMessage(ID_CHAT, SizedText("still here"));
    EXPECT_TRUE(PollUntil(WAIT_MS, [&] { return second.Count(ID_CHAT_LINE) > nLines; }, {&first, &second}));
    second.SendMessage(ID_SCOREBOARD_REQUEST);
    EXPECT_TRUE(PollUntil(WAIT_MS, [&] { return second.Count(ID_SCOREBOARD) > nBoards; }, {&first, &second}));
    EXPECT_TRUE(first.IsConnected());
    EXPECT_TRUE(second.IsConnected());
}

/// Everything a player does with the plugin's entities: walks among them, enters and drives the
/// vehicles, claims the pickup, shoots and touches the object, reports the checkpoint, chats and
/// runs a command. Ids and keys around the plugin's own, as the plugin may have deleted them.
void PlayAmongEntities(CTestClient& client, const std::vector<CTestClient*>& clients)
{
    using ByteVec = std::vector<u8>;
    std::vector<std::pair<i32, ByteVec>> sends;
    sends.emplace_back(ID_ON_FOOT_SYNC, OnFootPayload(SPAWN_POSITION));
    for (u16 wId = 0; wId < 6; ++wId)
    {
        sends.emplace_back(ID_ENTER_VEHICLE_REQUEST, DriverEntryPayload(wId));
        DriverSyncData driver{};
        driver.wVehicleId = wId;
        driver.byHealth = 100;
        sends.emplace_back(ID_DRIVER_SYNC, DriverPayload(driver, VehicleRecord(SPAWN_POSITION)));
        sends.emplace_back(ID_UNOCCUPIED_SYNC, UnoccupiedPayload(wId, 0, VehicleRecord(SPAWN_POSITION)));
    }
    // Every pickup the client was shown, by the key its stream-in began with, twice (the second names
    // the pickup the first deleted), and keys beside them.
    for (const NetMessage& message : client.Messages())
        if (message.nId == ID_PICKUP_STREAM_IN && message.payload.size() >= 4)
        {
            sends.emplace_back(ID_PICKUP_PICK, ByteVec(message.payload.begin(), message.payload.begin() + 4));
            sends.emplace_back(ID_PICKUP_PICK, ByteVec(message.payload.begin(), message.payload.begin() + 4));
        }
    for (u32 dwSerial = 0; dwSerial < 4; ++dwSerial)
        for (u32 dwId = 0; dwId < 4; ++dwId)
            sends.emplace_back(ID_PICKUP_PICK, U32Bytes(dwSerial << 11 | dwId));
    for (u8 byId = 0; byId < 4; ++byId)
    {
        sends.emplace_back(ID_OBJECT_SHOT, ByteVec{0, byId, 12});
        sends.emplace_back(ID_OBJECT_TOUCHED, ByteVec{0, byId});
        sends.emplace_back(ID_CHECKPOINT_REPORT, ByteVec{0, byId, 0x80});
        sends.emplace_back(ID_CHECKPOINT_REPORT, ByteVec{0, byId, 0x00});
    }
    sends.emplace_back(ID_CHAT, SizedText("hello"));
    sends.emplace_back(ID_COMMAND, SizedText("go"));
    sends.emplace_back(ID_ON_FOOT_SYNC, OnFootPayload(SPAWN_POSITION + CVector(0.0f, 30.0f, 0.0f)));
    for (const auto& send : sends)
    {
        client.SendMessage(send.first, send.second);
        PumpAll(clients, 5); // a frame or so between messages, so each callback runs on its own
    }
}

TEST(HostilePlugin, EveryFunctionWithBadArgumentsLeavesTheServerServing)
{
    CServerProcess server;
    ASSERT_TRUE(StartHostileServer(server, PluginOptions("hostilecalls", DRUX_HOSTILE_CALLS_PLUGIN)));
    // Nine fixed ids and five freed ones, each with five float values, then five live ones.
    ASSERT_TRUE(server.WaitForLine("[hostilecalls] swept 75", WAIT_MS)) << server.Output();
    long nStartKib = server.ResidentKib();

    CTestClient first;
    CTestClient second;
    ASSERT_TRUE(JoinAndSpawn(first, server.Port(), "First", WAIT_MS));
    ASSERT_TRUE(JoinAndSpawn(second, server.Port(), "Second", WAIT_MS));
    PumpAll({&first, &second}, 20);
    for (CTestClient* pClient : {&first, &second})
        pClient->SendMessage(ID_ON_FOOT_SYNC, OnFootPayload(SPAWN_POSITION), UNRELIABLE_SEQUENCED);
    ExpectStillServing(first, second);

    EXPECT_EQ(CheckServerHealth(server, nStartKib, PLUGIN_GROWTH_KIB), "");
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}

TEST(HostilePlugin, CallbacksThatDeleteTheirEntityOrKickTheirPlayerLeaveTheServerServing)
{
    CServerProcess server;
    ASSERT_TRUE(StartHostileServer(server, PluginOptions("hostilecalls", DRUX_HOSTILE_CALLS_PLUGIN)));
    ASSERT_TRUE(server.WaitForLine("[hostilecalls] made", WAIT_MS)) << server.Output();
    long nStartKib = server.ResidentKib();

    CTestClient first;
    CTestClient second;
    ASSERT_TRUE(JoinAndSpawn(first, server.Port(), "First", WAIT_MS));
    ASSERT_TRUE(JoinAndSpawn(second, server.Port(), "Second", WAIT_MS));
    // Both stand among the entities and have them streamed in.
    ASSERT_TRUE(PollUntil(
        WAIT_MS,
        [&] {
            bool bAll = true;
            for (CTestClient* pClient : {&first, &second})
            {
                pClient->SendMessage(ID_ON_FOOT_SYNC, OnFootPayload(SPAWN_POSITION), UNRELIABLE_SEQUENCED);
                bAll = bAll && pClient->Count(ID_PICKUP_STREAM_IN) > 0 && pClient->Count(ID_OBJECT_STREAM_IN) > 0 &&
                       pClient->Count(ID_CHECKPOINT_CREATE) > 0;
            }
            return bAll;
        },
        {&first, &second}));
    PlayAmongEntities(first, {&first, &second});
    PlayAmongEntities(second, {&first, &second});

    // Each trap player does all the same; wherever its kick lands, the server goes on.
    for (const SKickTrap& trap : KICK_TRAPS)
    {
        CTestClient victim;
        if (JoinAndSpawn(victim, server.Port(), trap.szName, trap.bSpawns ? WAIT_MS : SHORT_SPAWN_WAIT_MS))
            PlayAmongEntities(victim, {&victim, &first, &second});
        victim.Disconnect();
        PumpAll({&first, &second}, 20);
        ASSERT_FALSE(server.WaitForExit(0)) << trap.szName << "\n" << server.Output();
    }

    ExpectStillServing(first, second);

    // The traps did go off, so the survival means something.
    for (const char* szLine :
         {"delete created 1 ", "delete created 2 ", "delete created 3 ", "delete created 8 ",
          "delete PlayerRequestEnterVehicle 1 ", "delete PlayerEnterVehicle 1 ", "delete ObjectShot 2 0",
          "delete PickupPickAttempt 3 ", "delete CheckpointEntered 8 0", "kick connect", "kick spawn", "kick update",
          "kick message", "kick command", "kick disconnect", "swept player"})
        EXPECT_GT(server.CountLines(std::string("[hostilecalls] ") + szLine), 0) << szLine;
    EXPECT_EQ(CheckServerHealth(server, nStartKib, PLUGIN_GROWTH_KIB), "");
    ASSERT_TRUE(server.Stop());
    EXPECT_EQ(server.ExitStatus(), 0);
}
} // namespace
