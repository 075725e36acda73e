// The entity reports (pickup claim 177, object shot 181 and touch 182, checkpoint report 186) through
// the server's real handler table, among pickups, objects and checkpoints the plugin function table
// made, with the player pass, the pickup and object passes and the streamer after each, on a network
// layer that is never started. Between the reports the input can also delete, refresh, move and create
// entities through the table, so claims name stale keys and reports name ids that were freed.
//
// Input: byte 0 puts the sender (slot: byte / 3 % 100) in a state (byte % 3: none, connecting, joined
// with a player, who starts with health 60 and no armour); byte 1 sets up the world: bit 0 spawns the
// sender beside the entities, bit 1 adds a spawned second player, bit 2 makes the checkpoints the
// sender's own, bit 3 gives the pickups a respawn time, bit 4 sets the objects moving, bits 5 to 7 make
// one to eight entities of each kind (pickups of a weapon, money, health and armour in turn), and one
// more of each far from everybody. Then come messages as in the sync target: an id byte (its value % 5
// picks 177, 181, 182, 186 or a table action), a length byte, a float byte and that many payload bytes.
// A table action's first payload byte picks the action (% 6: delete a pickup, refresh one, delete an
// object, move one, delete a checkpoint, create one of each kind), its second the entity (% 16).
//
// After each message and the passes: every pickup's key names its slot and every pickup and checkpoint
// lies inside the world box, every object at a finite place, and no player's health or armour rose
// above 100. At the end a new player still joins in a free slot and the table deletes every entity.
#include "FuzzMessageRun.h"
#include "FuzzWorld.h"

#include <memory>
#include <vector>

namespace
{
constexpr i32 TABLE_ACTION = 0;
const i32 s_anIds[] = {177, 181, 182, 186, TABLE_ACTION};
constexpr i32 ACTION_ENTITIES = 16;

/// The world's state the input chose.
struct SWorldChoice
{
    i32 nSenderSlot = 0;
    bool bOwnCheckpoints = false;
    bool bRespawning = false;
    bool bMoving = false;
};

/// One entity of each kind at the place, the nth of them; owned checkpoints need the sender's player.
void CreateEntities(const PluginFuncs* f, const SWorldChoice& choice, i32 n, f32 x, f32 y)
{
    const f32 fOffset = (f32)n * 2.0f;
    const i32 nPickup = f->CreatePickup(s_anPickupModels[n % 4], 1, 25, x + fOffset, y, NEAR_Z, 255, 1);
    if (nPickup >= 0 && choice.bRespawning)
        f->SetPickupAutoTimer(nPickup, 300);
    const i32 nObject = f->CreateObject(380 + n, 1, x, y + fOffset, NEAR_Z, 255);
    if (nObject >= 0 && choice.bMoving)
        f->MoveObjectBy(nObject, 5.0f, 0.0f, 1.0f, 700 + 100 * n);
    f->CreateCheckpoint(choice.bOwnCheckpoints ? choice.nSenderSlot : -1, 1, (u8)(n & 1), x, y - fOffset, NEAR_Z,
                        255, 0, 0, 255, 3.0f);
}

void PrepareWorld(CFuzzServer& server, const PluginFuncs* f, u8 byState, u8 byWorld, SWorldChoice& choice)
{
    CPlayer* pSender = nullptr;
    if (byState == CONNECTION_JOINED)
    {
        pSender = JoinAndPlace(server, choice.nSenderSlot, "Sender", (byWorld & 1) != 0);
        if (!pSender)
            __builtin_trap();
        // Room below the top, so health and armour pickups show whether they stop at it.
        f->SetPlayerHealth(choice.nSenderSlot, 60.0f);
        f->SetPlayerArmour(choice.nSenderSlot, 0.0f);
    }
    else if (byState == CONNECTION_CONNECTING)
        server.Core().StartJoinDeadline(choice.nSenderSlot);
    if (byWorld & 2)
        JoinAndPlace(server, (choice.nSenderSlot + 1) % PLAYER_POOL_SLOTS, "Watcher", true);
    choice.bOwnCheckpoints = (byWorld & 4) != 0;
    choice.bRespawning = (byWorld & 8) != 0;
    choice.bMoving = (byWorld & 16) != 0;
    const i32 nEach = 1 + ((byWorld >> 5) & 7);
    for (i32 i = 0; i < nEach; ++i)
        CreateEntities(f, choice, i, NEAR_X, NEAR_Y);
    CreateEntities(f, choice, 0, FAR_X, FAR_Y);
    RefreshAllPlayers(server);
}

void RunTableAction(const PluginFuncs* f, const SWorldChoice& choice, const std::vector<u8>& payload)
{
    const u8 byAction = payload.empty() ? 0 : payload[0] % 6;
    const i32 nId = payload.size() < 2 ? 0 : payload[1] % ACTION_ENTITIES;
    const i32 nDuration = payload.size() < 3 ? 0 : (i32)payload[2] * 10 - 100;
    switch (byAction)
    {
    case 0:
        f->DeletePickup(nId);
        break;
    case 1:
        f->RefreshPickup(nId);
        break;
    case 2:
        f->DeleteObject(nId);
        break;
    case 3:
        f->MoveObjectBy(nId, (f32)nId - 8.0f, 3.0f, 0.5f, nDuration);
        break;
    case 4:
        f->DeleteCheckpoint(nId);
        break;
    default:
        CreateEntities(f, choice, nId, NEAR_X, NEAR_Y);
        break;
    }
}

/// Each player's health and armour before a message.
struct SVitals
{
    u8 abyHealth[PLAYER_POOL_SLOTS];
    u8 abyArmour[PLAYER_POOL_SLOTS];
};

void ReadVitals(CFuzzServer& server, SVitals& vitals)
{
    for (i32 i = 0; i < PLAYER_POOL_SLOTS; ++i)
    {
        CPlayer* pPlayer = server.Pool().Get((u32)i);
        vitals.abyHealth[i] = pPlayer ? pPlayer->GetHealth() : 0;
        vitals.abyArmour[i] = pPlayer ? pPlayer->GetArmour() : 0;
    }
}

/// A pickup adds health or armour only up to 100.
bool VitalsAreSound(CFuzzServer& server, const SVitals& before)
{
    for (i32 i = 0; i < PLAYER_POOL_SLOTS; ++i)
    {
        CPlayer* pPlayer = server.Pool().Get((u32)i);
        if (!pPlayer)
            continue;
        if ((pPlayer->GetHealth() > before.abyHealth[i] && pPlayer->GetHealth() > 100) ||
            (pPlayer->GetArmour() > before.abyArmour[i] && pPlayer->GetArmour() > 100))
            return false;
    }
    return true;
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
    server.Core().CreatePickupPool();
    server.Core().CreateObjectPool();
    server.Core().CreateCheckpointPool();
    const PluginFuncs* f = GetFilledPluginFuncs();
    SWorldChoice choice;
    choice.nSenderSlot = (pData[0] / 3) % PLAYER_POOL_SLOTS;
    PrepareWorld(server, f, pData[0] % 3, pData[1], choice);
    pData += 2;
    nSize -= 2;

    SVitals vitals;
    ForEachFuzzMessage(pData, nSize, s_anIds, [&](i32 nId, std::vector<u8>& payload, u8 byFloats) {
        ReadVitals(server, vitals);
        if (nId == TABLE_ACTION)
            RunTableAction(f, choice, payload);
        else
            pNetwork->CallHandler(nId, choice.nSenderSlot, nId, payload.data(), (u32)payload.size());
        AdvanceFuzzTick(byFloats);
        RunWorldPasses(server);
        if (!EntitiesAreSound(server) || !VitalsAreSound(server, vitals))
            __builtin_trap();
    });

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
