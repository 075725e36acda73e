/*
 * Passes class selection, spawn and death messages to the sender's player, each under
 * WithLockedSender. Messages with fields are read completely first, and a short one returns before
 * the player is looked up.
 */
#include "core/handlers/SpawnHandlers.h"

#include "core/handlers/HandlerSender.h"

#include "core/Core.h"
#include "core/Globals.h"
#include "network/MessageReader.h"
#include "refcounter/EntityLock.h"
#include "world/Player.h"
#include "world/PlayerPool.h"

namespace
{
// Turns the wire byte into a signed step: 1 gives 1, 255 (the byte form of -1) gives -1, and
// others such as 0 or 2 give 0.
i32 ClassDirection(u8 byDirection)
{
    if (byDirection == 1)
        return 1;
    return byDirection == 255 ? -1 : 0;
}
} // namespace

void HandleRequestClass(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    u8 byDirection = 0;
    reader.ReadU8(byDirection, "direction");
    if (reader.Failed())
        return;
    WithLockedSender(nSlot, [&](CPlayer* pPlayer) { pPlayer->RequestClass(ClassDirection(byDirection)); });
}

void HandleRequestSpawn(i32 nSlot, i32 /*nMessageId*/, const u8* /*pData*/, u32 /*nLength*/)
{
    WithLockedSender(nSlot, [](CPlayer* pPlayer) { pPlayer->RequestSpawn(); });
}

void HandleSpawned(i32 nSlot, i32 /*nMessageId*/, const u8* /*pData*/, u32 /*nLength*/)
{
    WithLockedSender(nSlot, [](CPlayer* pPlayer) { pPlayer->Spawn(); });
}

void HandleDied(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    u8 byReason = 0;
    u8 byKillerSlot = 0;
    u8 byBodyPart = 0;
    reader.ReadU8(byReason, "reason");
    reader.ReadU8(byKillerSlot, "killer slot");
    reader.ReadU8(byBodyPart, "body part");
    if (reader.Failed())
        return;
    // The wire carries the reason first, but OnDeath takes the killer slot first; all three are
    // bytes, so a swap would still compile.
    WithLockedSender(nSlot, [&](CPlayer* pPlayer) { pPlayer->OnDeath(byKillerSlot, byReason, byBodyPart); });
}
