// The vehicle messages (driver, passenger and unoccupied sync 149 to 151, entry request and its end
// 170 and 171, wreck, option and radio reports 178 to 180) through the server's real handler table,
// among a few vehicles, with the player pass, the vehicle pass and the streamer after each, on a
// network layer that is never started.
//
// Input: byte 0 puts the sender (slot: byte / 3 % 100) in a state (byte % 3: none, connecting,
// joined with a player); byte 1 sets up the world: bit 0 spawns the sender, bit 1 adds a spawned
// second player, bit 2 stops the server's running flag, bit 3 has a plugin put the sender in
// vehicle 1's driver seat, bits 4 to 6 make that many vehicles (ids from 1) near the players, of
// models with doors, without doors and with a driver seat only in turn. Then come messages as in
// the sync target: an id byte (its value % 8 picks one of the eight ids), a length byte, a float
// byte (bit 7: awkward floats at every fourth payload offset; bits 0 to 6: the tick moves on by that
// many times 100 ms) and that many payload bytes.
//
// After each message and the passes: every vehicle lies inside the world box, its sync source is
// nobody or a player, and every player in or entering a vehicle names one that exists. At the end a
// new player still joins in a free slot and every vehicle can still be deleted.
#include "FuzzMessageRun.h"
#include "FuzzWorld.h"

#include "world/VehiclePool.h"

#include <memory>
#include <vector>

namespace
{
const i32 s_anIds[] = {149, 150, 151, 170, 171, 178, 179, 180};

void PrepareWorld(CFuzzServer& server, i32 nSlot, u8 byState, u8 byWorld)
{
    CPlayer* pSender = nullptr;
    if (byState == CONNECTION_JOINED)
    {
        pSender = JoinAndPlace(server, nSlot, "Sender", (byWorld & 1) != 0);
        if (!pSender)
            __builtin_trap();
    }
    else if (byState == CONNECTION_CONNECTING)
        server.Core().StartJoinDeadline(nSlot);
    if (byWorld & 2)
        JoinAndPlace(server, (nSlot + 1) % PLAYER_POOL_SLOTS, "Watcher", true);
    CVehiclePool* pVehicles = server.Core().GetVehiclePool();
    u32 nVehicles = (byWorld >> 4) & 7;
    for (u32 i = 0; i < nVehicles; ++i)
        pVehicles->Create(s_anVehicleModels[i % 3], 1, 12.0f + (f32)i * 4.0f, 10.0f, 10.0f, 0.0f, 1, 2);
    RefreshAllPlayers(server);
    if ((byWorld & 8) && pSender && pVehicles->Get(1))
        pSender->PutInVehicle(pVehicles->Get(1), 0, 1, 1);
    server.Core().SetRunning((byWorld & 4) ? 0 : 1);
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
    server.Core().CreateVehiclePool();
    i32 nSlot = (pData[0] / 3) % PLAYER_POOL_SLOTS;
    PrepareWorld(server, nSlot, pData[0] % 3, pData[1]);
    pData += 2;
    nSize -= 2;

    ForEachFuzzMessage(pData, nSize, s_anIds, [&](i32 nId, std::vector<u8>& payload, u8 byFloats) {
        pNetwork->CallHandler(nId, nSlot, nId, payload.data(), (u32)payload.size());
        AdvanceFuzzTick(byFloats);
        RunWorldPasses(server);
        if (!VehiclesAreSound(server))
            __builtin_trap();
    });

    // A newcomer still joins.
    i32 nFree = server.FindFreeSlot();
    if (nFree >= 0 && !JoinAndPlace(server, nFree, "Newcomer", true))
        __builtin_trap();
    for (i32 nId = VEHICLE_FIRST_ID; nId <= VEHICLE_LAST_ID; ++nId)
        server.Core().GetVehiclePool()->Delete(nId);
    return 0;
}
