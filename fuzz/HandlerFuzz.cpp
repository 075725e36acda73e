// Client messages through the server's real handler table, registered on a network layer that is
// never started, in a world the plugin function table may have filled, with the frame's passes (player
// pool, vehicles, pickups, objects, streamer) after each message, so handlers meet streamed-in entities.
//
// Input: byte 0 puts the sender (slot: byte / 3 % 100) in a state (byte % 3: none, connecting, joined
// with a player). Byte 1 fills the world (0: empty):
//   bit 0     three more players beside the spawn spot, spawned (one of them drives vehicle 2 and one
//             sits behind the driver of vehicle 1 when there are vehicles), and one still choosing a class
//   bit 1     six vehicles there (models with doors, without doors and with a driver seat only in turn;
//             vehicle 5 deleted again) and one far away
//   bits 2-3  the joined sender: 0 not spawned, 1 spawned there on foot, 2 also driving vehicle 1,
//             3 also a passenger of vehicle 4
//   bit 4     pickups there (a weapon, money, health and armour; every other one respawning) and one far
//   bit 5     objects there (every other one moving) and one far
//   bit 6     checkpoints there (for everybody, the sender's own, another player's) and one far
//   bit 7     spawn classes, map markers, and key binds 10 to 12 registered and 3 removed again
// Then come messages, each an id byte (147 + byte: every client id up to 344 but 256, which only the
// network layer raises), a length byte and that many payload bytes (a length past the end takes what
// is left). Each message moves the tick on by 100 ms. Key binds 0 to 9 are registered for every input
// (the odd ones with release), so key-bind reports reach both the registered and the unregistered
// path. A plugin manager without plugins is there, as in the server, so every notice a handler raises
// runs.
//
// After each message and the passes: the sender's state and player agree (a player exactly when it has
// joined); every player, vehicle, pickup and checkpoint lies inside the world box, every player with a
// finite speed and heading and every object at a finite place; every pickup's key names its slot; a
// vehicle's sync source is nobody or a player, and every player in or entering a vehicle names one
// that exists. At the end a new player still joins in a free slot and the table deletes every entity
// and marker.
#include "FuzzMessageRun.h"
#include "FuzzWorld.h"

#include "network/MessageCatalogue.h"
#include "world/KeyBinds.h"

#include <vector>

namespace
{
constexpr i32 FIRST_CLIENT_ID = 147;
constexpr u32 MESSAGE_TICK_STEP = 100;
constexpr u32 FUZZ_KEY_BINDS = 10;

constexpr u8 WORLD_PLAYERS = 1;
constexpr u8 WORLD_VEHICLES = 2;
constexpr u8 WORLD_SENDER_SHIFT = 2;
constexpr u8 WORLD_PICKUPS = 16;
constexpr u8 WORLD_OBJECTS = 32;
constexpr u8 WORLD_CHECKPOINTS = 64;
constexpr u8 WORLD_TABLES = 128;

enum ESenderPlace : u8
{
    SENDER_NOT_SPAWNED = 0,
    SENDER_ON_FOOT = 1,
    SENDER_DRIVER = 2,
    SENDER_PASSENGER = 3,
};

constexpr i32 NEAR_ENTITIES = 4;
constexpr i32 NEAR_VEHICLES = 6;
constexpr i32 DELETED_VEHICLE = 5;

/// The slots of the players the world byte adds, after the sender's.
i32 OtherSlot(i32 nSenderSlot, i32 n)
{
    return (nSenderSlot + 1 + n) % PLAYER_POOL_SLOTS;
}

/// The key-bind table outlives the server object, so every input starts from the same binds.
void RegisterKeyBinds()
{
    ClearAllKeyBinds();
    for (u32 i = 0; i < FUZZ_KEY_BINDS; ++i)
        SetKeyBind(i, (u8)(i % 2), (i32)(0x41 + i), 0, 0);
    g_KeyBindsChanged = 0;
}

void PrepareSender(CFuzzServer& server, i32 nSlot, u8 byState, u8 byPlace)
{
    if (byState == CONNECTION_JOINED)
    {
        if (!JoinAndPlace(server, nSlot, "Sender", byPlace != SENDER_NOT_SPAWNED))
            __builtin_trap();
    }
    else if (byState == CONNECTION_CONNECTING)
        server.Core().StartJoinDeadline(nSlot);
}

void CreateVehicles(const PluginFuncs* f)
{
    for (i32 i = 0; i < NEAR_VEHICLES; ++i)
        f->CreateVehicle(s_anVehicleModels[i % 3], 1, NEAR_X + (f32)i * 4.0f, NEAR_Y + 6.0f, NEAR_Z, 0.0f, 1, 2);
    f->DeleteVehicle(DELETED_VEHICLE);
    f->CreateVehicle(s_anVehicleModels[0], 1, FAR_X, FAR_Y, NEAR_Z, 0.0f, 1, 2);
}

void CreatePickups(const PluginFuncs* f, f32 x, f32 y, i32 nCount)
{
    for (i32 i = 0; i < nCount; ++i)
    {
        const i32 nPickup = f->CreatePickup(s_anPickupModels[i % 4], 1, 25, x + (f32)i * 2.0f, y, NEAR_Z, 255, 1);
        if (nPickup >= 0 && (i & 1))
            f->SetPickupAutoTimer(nPickup, 300);
    }
}

void CreateObjects(const PluginFuncs* f, f32 x, f32 y, i32 nCount)
{
    for (i32 i = 0; i < nCount; ++i)
    {
        const i32 nObject = f->CreateObject(380 + i, 1, x, y + (f32)i * 2.0f, NEAR_Z, 255);
        if (nObject >= 0 && (i & 1))
            f->MoveObjectBy(nObject, 5.0f, 0.0f, 1.0f, 700 + 100 * i);
    }
}

/// For everybody, the sender's own, another player's (the slot's, joined or not), and one far away.
void CreateCheckpoints(const PluginFuncs* f, i32 nSenderSlot)
{
    const i32 anOwners[] = {-1, -1, nSenderSlot, OtherSlot(nSenderSlot, 0)};
    for (i32 i = 0; i < NEAR_ENTITIES; ++i)
        f->CreateCheckpoint(anOwners[i], 1, (u8)(i & 1), NEAR_X, NEAR_Y - (f32)i * 2.0f, NEAR_Z, 255, 0, 0, 255, 3.0f);
    f->CreateCheckpoint(-1, 1, 0, FAR_X, FAR_Y, NEAR_Z, 255, 0, 0, 255, 3.0f);
}

void CreateTables(const PluginFuncs* f)
{
    f->AddPlayerClass(0, 0xFF0000FF, 10, NEAR_X, NEAR_Y, NEAR_Z, 0.0f, 21, 100, 0, 0, 0, 0);
    f->AddPlayerClass(1, 0x00FF00FF, 20, NEAR_X, NEAR_Y, NEAR_Z, 90.0f, 25, 50, 32, 500, 0, 0);
    f->AddPlayerClass(2, 0x0000FFFF, 30, FAR_X, FAR_Y, NEAR_Z, 180.0f, 0, 0, 0, 0, 0, 0);
    f->CreateMarker(MARKER_FIRST_FREE, 0, NEAR_X, NEAR_Y, NEAR_Z, 1, 0xFFFFFFFF, 5);
    f->CreateMarker(MARKER_FIRST_FREE, 1, FAR_X, FAR_Y, NEAR_Z, 2, 0xFF00FFFF, 9);
    f->CreateMarker(7, 2, NEAR_X, NEAR_Y, NEAR_Z, 3, 0x00FFFFFF, 12);
    for (i32 i = 10; i < 13; ++i)
        f->RegisterKeyBind(i, (u8)(i & 1), 0x50 + i, 0x11, 0);
    f->RemoveKeyBind(3);
}

/// The other players: three spawned beside the spawn spot and one choosing a class.
void CreateOtherPlayers(CFuzzServer& server, i32 nSenderSlot)
{
    static const char* const s_aszNames[] = {"Walker", "Driver", "Rider", "Chooser"};
    for (i32 i = 0; i < 4; ++i)
        JoinAndPlace(server, OtherSlot(nSenderSlot, i), s_aszNames[i], i < 3);
}

/// The plugin's entry, completed as the occupant's first sync would: seat 0 drives, seat n sits in
/// passenger seat n - 1. A refused seat leaves the player on foot, which is a world too.
void Seat(CFuzzServer& server, const PluginFuncs* f, i32 nSlot, i32 nVehicleId, i32 nSeat)
{
    CPlayer* pPlayer = server.Pool().Get((u32)nSlot);
    CVehicle* pVehicle = server.Core().FindVehicle(nVehicleId);
    if (!pPlayer || !pVehicle || f->PutPlayerInVehicle(nSlot, nVehicleId, nSeat, 1, 1) != PluginError::None)
        return;
    if (nSeat == 0)
        pPlayer->CompleteDriverEntry(pVehicle);
    else
        pPlayer->CompletePassengerEntry(pVehicle, (u32)nSeat - 1u);
}

/// Seats once every vehicle exists and every player has its stream lists.
void SeatPlayers(CFuzzServer& server, const PluginFuncs* f, i32 nSenderSlot, u8 byWorld)
{
    if (!(byWorld & WORLD_VEHICLES))
        return;
    const u8 byPlace = (byWorld >> WORLD_SENDER_SHIFT) & 3;
    if (byPlace == SENDER_DRIVER)
        Seat(server, f, nSenderSlot, 1, 0);
    else if (byPlace == SENDER_PASSENGER)
        Seat(server, f, nSenderSlot, 4, 1);
    if (byWorld & WORLD_PLAYERS)
    {
        Seat(server, f, OtherSlot(nSenderSlot, 1), 2, 0);
        Seat(server, f, OtherSlot(nSenderSlot, 2), 1, 1);
    }
}

void PrepareWorld(CFuzzServer& server, const PluginFuncs* f, i32 nSenderSlot, u8 byWorld)
{
    if (byWorld & WORLD_PLAYERS)
        CreateOtherPlayers(server, nSenderSlot);
    if (byWorld & WORLD_VEHICLES)
        CreateVehicles(f);
    if (byWorld & WORLD_PICKUPS)
    {
        CreatePickups(f, NEAR_X, NEAR_Y, NEAR_ENTITIES);
        CreatePickups(f, FAR_X, FAR_Y, 1);
    }
    if (byWorld & WORLD_OBJECTS)
    {
        CreateObjects(f, NEAR_X, NEAR_Y, NEAR_ENTITIES);
        CreateObjects(f, FAR_X, FAR_Y, 1);
    }
    if (byWorld & WORLD_CHECKPOINTS)
        CreateCheckpoints(f, nSenderSlot);
    if (byWorld & WORLD_TABLES)
        CreateTables(f);
    RefreshAllPlayers(server);
    SeatPlayers(server, f, nSenderSlot, byWorld);
}

bool WorldIsSound(CFuzzServer& server, i32 nSlot)
{
    return server.StateAgrees(nSlot) && PlayersAreSound(server) && VehiclesAreSound(server) &&
           EntitiesAreSound(server);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return InitMessageFuzzTarget();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 2)
        return 0;
    CFuzzMessageRun run;
    CFuzzServer& server = run.server;
    CNetwork* pNetwork = run.pNetwork.get();
    server.Core().SetRunning(1);
    server.Core().CreateVehiclePool();
    server.Core().CreatePickupPool();
    server.Core().CreateObjectPool();
    server.Core().CreateCheckpointPool();
    const PluginFuncs* f = GetFilledPluginFuncs();
    RegisterKeyBinds();
    const i32 nSlot = (pData[0] / 3) % PLAYER_POOL_SLOTS;
    const u8 byWorld = pData[1];
    PrepareSender(server, nSlot, pData[0] % 3, (byWorld >> WORLD_SENDER_SHIFT) & 3);
    PrepareWorld(server, f, nSlot, byWorld);
    if (!WorldIsSound(server, nSlot))
        __builtin_trap();
    pData += 2;
    nSize -= 2;

    while (nSize >= 2)
    {
        i32 nId = FIRST_CLIENT_ID + pData[0];
        size_t nLength = pData[1] < nSize - 2 ? pData[1] : nSize - 2;
        pData += 2;
        nSize -= 2;
        if (nId <= LAST_HANDLER_ID && nId != ID_NET_FILE_PUSHES_COMPLETE)
        {
            std::vector<u8> payload(pData, pData + nLength); // exactly sized
            pNetwork->CallHandler(nId, nSlot, nId, payload.data(), (u32)payload.size());
            FuzzTickNow() += MESSAGE_TICK_STEP;
            RunWorldPasses(server);
            if (!WorldIsSound(server, nSlot))
                __builtin_trap();
        }
        pData += nLength;
        nSize -= nLength;
    }

    if (!StreamedIdsAreHeld(server))
        __builtin_trap();
    // A newcomer still joins.
    i32 nFree = server.FindFreeSlot();
    if (nFree >= 0 && !JoinAndPlace(server, nFree, "Newcomer", true))
        __builtin_trap();
    if (!DeleteEverything(server, f) || !StreamedIdsAreHeld(server))
        __builtin_trap();
    return 0;
}
