/*
 * Decodes short client reports and turns each into one call on the sending player: a scoreboard, a
 * relayed event or a weapon removal. Handlers with a payload read all of it before looking up the
 * sender, so a message cut short has no effect. Apart from event 172, the calls are made through
 * WithLockedSender, which holds the player's lock for their duration and does nothing for a slot
 * without a player.
 */
#include "core/handlers/PlayerEventHandlers.h"

#include "core/handlers/HandlerSender.h"

#include "core/Core.h"
#include "core/Globals.h"
#include "network/MessageReader.h"
#include "refcounter/EntityLock.h"
#include "world/Player.h"
#include "world/PlayerPool.h"


void HandleScoreboardRequest(i32 nSlot, i32 /*nMessageId*/, const u8* /*pData*/, u32 /*nLength*/)
{
    WithLockedSender(nSlot, [](CPlayer* pPlayer) { pPlayer->SendScoreboard(); });
}

void HandleEvent168(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    u8 byFirst = 0;
    u8 bySecond = 0;
    reader.ReadU8(byFirst, "first");
    reader.ReadU8(bySecond, "second");
    if (reader.Failed())
        return;
    WithLockedSender(nSlot, [&](CPlayer* pPlayer) { pPlayer->RelayEvent168(byFirst, bySecond); });
}

void HandleEvent169(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    u32 dwValue = 0;
    u8 byFirst = 0;
    u8 bySecond = 0;
    reader.ReadU32(dwValue, "value");
    reader.ReadU8(byFirst, "first");
    reader.ReadU8(bySecond, "second");
    // One test after the last read covers all six bytes, so a partly read event is not relayed.
    if (reader.Failed())
        return;
    WithLockedSender(nSlot, [&](CPlayer* pPlayer) { pPlayer->RelayEvent169(dwValue, byFirst, bySecond); });
}

// The three bytes go on in the order read, through RelayEvent164 and not a relay of this handler's
// own number.
void HandleEvent172(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    u8 abyBytes[3] = {};
    for (u8& byValue : abyBytes)
        reader.ReadU8(byValue, "event byte");
    if (reader.Failed())
        return;
    // Sending plays no plugin callback, so the sender needs no lock.
    if (CPlayer* pPlayer = FindSlotPlayer(nSlot))
        pPlayer->RelayEvent164(abyBytes[0], abyBytes[1], abyBytes[2]);
}

void HandleWeaponRemoved(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    u8 byWeapon = 0;
    if (!reader.ReadU8(byWeapon, "weapon"))
        return;
    WithLockedSender(nSlot, [&](CPlayer* pPlayer) { pPlayer->RemoveWeapon(byWeapon, false); });
}
