// The players' own messages (sync 147 to 150; class request, spawn request, spawned and death 164 to
// 167) through the server's real handler table, with the per-frame player pass after each, on a
// network layer that is never started.
//
// Input: byte 0 puts the sender (slot: byte / 3 % 100) in a state (byte % 3: none, connecting,
// joined with a player); byte 1 sets up the world: bit 0 spawns the sender, bit 1 holds it entering a
// vehicle, bit 2 adds a spawned second player, bit 3 stops the server's running flag. Then come
// messages: an id byte (its value % 8 picks one of the eight ids), a length byte, a float byte and
// that many payload bytes (a length past the end takes what is left). A float byte with bit 7 set
// writes one of eight awkward floats (NaN, infinities, the largest finite values, ...) big-endian at
// every fourth payload offset from offset (byte >> 3) & 3 onwards, so each float field of each record
// gets them. Bits 0 to 6 of the float byte also move the tick on by that many times 100 ms.
//
// After each message and pass: the sender's state and its player agree, and no player holds a
// position outside the world box or a NaN or infinite speed or heading. At the end a new player
// still joins in a free slot.
#include "FuzzMessageRun.h"
#include "FuzzWorld.h"

#include "network/MessageCatalogue.h"
#include "world/Player.h"

#include <memory>
#include <vector>

namespace
{
const i32 s_anIds[] = {147, 148, 149, 150, 164, 165, 166, 167};

void PrepareWorld(CFuzzServer& server, i32 nSlot, u8 byState, u8 byWorld)
{
    if (byState == CONNECTION_JOINED)
    {
        CPlayer* pPlayer = server.Join(nSlot, "Sender");
        if (!pPlayer)
            __builtin_trap();
        if (byWorld & 1)
            pPlayer->SetSpawned();
        if (byWorld & 2)
            pPlayer->SetEnteringVehicle(1);
    }
    else if (byState == CONNECTION_CONNECTING)
        server.Core().StartJoinDeadline(nSlot);
    if (byWorld & 4)
    {
        CPlayer* pOther = server.Join((nSlot + 1) % PLAYER_POOL_SLOTS, "Watcher");
        if (pOther)
            pOther->SetSpawned();
    }
    server.Core().SetRunning((byWorld & 8) ? 0 : 1);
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
    i32 nSlot = (pData[0] / 3) % PLAYER_POOL_SLOTS;
    PrepareWorld(server, nSlot, pData[0] % 3, pData[1]);
    pData += 2;
    nSize -= 2;

    ForEachFuzzMessage(pData, nSize, s_anIds, [&](i32 nId, std::vector<u8>& payload, u8 byFloats) {
        pNetwork->CallHandler(nId, nSlot, nId, payload.data(), (u32)payload.size());
        AdvanceFuzzTick(byFloats);
        server.Core().UpdateTickCount();
        server.Pool().Process();
        if (!server.StateAgrees(nSlot) || !PlayersAreSound(server))
            __builtin_trap();
    });

    // A newcomer still joins.
    i32 nFree = server.FindFreeSlot();
    if (nFree >= 0 && !server.Join(nFree, "Newcomer"))
        __builtin_trap();
    return 0;
}
