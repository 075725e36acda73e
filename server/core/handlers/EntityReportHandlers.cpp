#include "core/handlers/EntityReportHandlers.h"

#include "core/handlers/HandlerSender.h"

#include "network/MessageReader.h"
#include "plugin/PluginManager.h"
#include "world/Checkpoint.h"
#include "world/Object.h"
#include "world/Pickup.h"

namespace
{
/// 181 and 182 share their start: the object of the id, reported by a sender with a player, then the
/// report with both locked (the object first, released last).
template <class TReport>
void WithObjectReport(i32 nSlot, CMessageReader& reader, TReport&& fnReport)
{
    u16 wObjectId = 0;
    if (!reader.ReadU16(wObjectId, "object id"))
        return;
    CPlayer* pPlayer = FindSlotPlayer(nSlot);
    CObject* pObject = g_pCore ? g_pCore->FindObject(wObjectId) : nullptr;
    if (!pPlayer || !pObject)
        return;
    CEntityLock objectLock(pObject);
    CEntityLock playerLock(pPlayer);
    fnReport(pObject, pPlayer);
}
} // namespace

void HandlePickupPick(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    i32 nKey = 0;
    if (!reader.ReadI32(nKey, "pickup key") || !g_pCore)
        return;
    // A claim for an earlier pickup of the slot, or before a refresh, carries an old key.
    CPickup* pPickup = g_pCore->FindPickup((i32)((u32)nKey & PICKUP_KEY_SLOT_MASK));
    CPlayer* pPlayer = FindSlotPlayer(nSlot);
    if (!pPickup || pPickup->GetKey() != nKey || !pPlayer)
        return;
    CEntityLock pickupLock(pPickup);
    CEntityLock playerLock(pPlayer);
    pPickup->PickUp(pPlayer);
}

void HandleObjectShot(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    WithObjectReport(nSlot, reader, [&reader](CObject* pObject, CPlayer* pPlayer) {
        u8 byWeapon = 0;
        if (reader.ReadU8(byWeapon, "weapon"))
            pObject->OnShot(pPlayer, byWeapon);
    });
}

void HandleObjectTouched(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    WithObjectReport(nSlot, reader, [](CObject* pObject, CPlayer* pPlayer) { pObject->OnTouched(pPlayer); });
}

void HandleCheckpointReport(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    u16 wCheckpointId = 0;
    bool bEntered = false;
    if (!reader.ReadU16(wCheckpointId, "checkpoint id") || !reader.ReadBit(bEntered, "entered") || !g_pCore)
        return;
    CPlayer* pPlayer = FindSlotPlayer(nSlot);
    CCheckpoint* pCheckpoint = g_pCore->FindCheckpoint(wCheckpointId);
    if (!pPlayer || !pCheckpoint || pCheckpoint->IsMarkedForDelete() || !g_pPluginManager)
        return;
    // Locked checkpoint first, then the sender, and released in the same order: a checkpoint a
    // plugin deleted goes before the sender's lock does.
    CEntityLock checkpointLock(pCheckpoint);
    CEntityLock playerLock(pPlayer);
    if (bEntered)
        g_pPluginManager->NotifyCheckpointEntered(pCheckpoint, pPlayer);
    else
        g_pPluginManager->NotifyCheckpointExited(pCheckpoint, pPlayer);
    checkpointLock.Release();
}
