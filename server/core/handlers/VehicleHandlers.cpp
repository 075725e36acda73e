/*
 * Applies what clients report about vehicles. Most handlers read their fields, resolve the vehicle
 * id through FindVehicle and then act on the vehicle; the two entry handlers act on the sender's
 * player instead. ReadVehicleAndByte does the shared reading and lookups for the flag and radio
 * reports. Vehicle pointers are looked up anew for each message and not kept.
 */
#include "core/handlers/VehicleHandlers.h"

#include "core/handlers/HandlerSender.h"

#include "messages/SyncMessages.h"
#include "network/MessageReader.h"
#include "world/Vehicle.h"
#include "world/VehiclePool.h"

namespace
{
// Gives null while there is no core, so callers need just one null test.
CVehicle* FindVehicle(u16 wVehicleId)
{
    return g_pCore ? g_pCore->FindVehicle(wVehicleId) : nullptr;
}

/// 179 and 180: the vehicle id and one byte, from a sender with a player, naming a vehicle that exists.
bool ReadVehicleAndByte(i32 nSlot, const u8* pData, u32 nLength, const char* szField, CVehicle*& pVehicle,
                        u8& byValue)
{
    CMessageReader reader(pData, nLength);
    u16 wVehicleId = 0;
    if (!reader.ReadU16(wVehicleId, "vehicle id") || !reader.ReadU8(byValue, szField))
        return false;
    pVehicle = FindVehicle(wVehicleId);
    // pVehicle can be set even when this returns false for want of a player, so callers may use it
    // only after true.
    return pVehicle && FindSlotPlayer(nSlot);
}
} // namespace

void HandleUnoccupiedSync(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    u16 wVehicleId = 0;
    u16 wRespawnCount = 0;
    alignas(4) VehicleSyncData record;
    if (!reader.ReadU16(wVehicleId, "vehicle id") || !reader.ReadU16(wRespawnCount, "respawn count") ||
        !ReadVehicleSyncData(reader, record))
        return;
    CVehicle* pVehicle = FindVehicle(wVehicleId);
    // A record made before a respawn the client had not seen yet is stale.
    if (!FindSlotPlayer(nSlot) || !pVehicle || pVehicle->GetRespawnCount() != wRespawnCount)
        return;
    // Held until the function returns, so the lock spans the whole of ProcessSync.
    CEntityLock lock(pVehicle);
    pVehicle->ProcessSync(nSlot, &record);
}

void HandleEnterVehicleRequest(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    u16 wVehicleId = 0;
    u8 byCodeA = 0;
    u8 byCodeB = 0;
    u8 bySelector = 0;
    if (!reader.ReadU16(wVehicleId, "vehicle id") || !reader.ReadU8(byCodeA, "code a") ||
        !reader.ReadU8(byCodeB, "code b") || !reader.ReadU8(bySelector, "seat selector"))
        return;
    WithLockedSender(nSlot, [&](CPlayer* pPlayer) {
        // The vehicle id goes on as received; this handler does not check that such a vehicle
        // exists.
        pPlayer->RequestEnterVehicle(wVehicleId, byCodeA, byCodeB, bySelector, 0);
    });
}

void HandleEnterVehicleDone(i32 nSlot, i32 /*nMessageId*/, const u8* /*pData*/, u32 /*nLength*/)
{
    if (CPlayer* pPlayer = FindSlotPlayer(nSlot))
        pPlayer->SetEnteringVehicle(0);
}

void HandleVehicleWrecked(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    u16 wVehicleId = 0;
    u32 dwUnused = 0;
    u8 byUnused = 0;
    // The last two values are read only so that a message lacking them is dropped.
    if (!reader.ReadU16(wVehicleId, "vehicle id") || !reader.ReadU32(dwUnused, "value") ||
        !reader.ReadU8(byUnused, "flag"))
        return;
    CVehicle* pVehicle = FindVehicle(wVehicleId);
    if (!pVehicle)
        return;
    // Only the sync source can wreck it; Explode checks that.
    CEntityLock lock(pVehicle);
    // A sender slot without a player is passed as -1.
    pVehicle->Explode(FindSlotPlayer(nSlot) ? nSlot : -1, false);
}

void HandleVehicleFlagReport(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CVehicle* pVehicle = nullptr;
    u8 byOn = 0;
    // The order matters: pVehicle is null until ReadVehicleAndByte succeeds, so the sync source
    // can be asked for only after it.
    if (ReadVehicleAndByte(nSlot, pData, nLength, "on", pVehicle, byOn) && pVehicle->GetSyncSource() == (u32)nSlot)
        pVehicle->SetOption5(byOn != 0);
}

void HandleVehicleRadioChange(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CVehicle* pVehicle = nullptr;
    u8 byStation = 0;
    // Unlike the flag report, this is taken from a sender that is not the sync source.
    if (ReadVehicleAndByte(nSlot, pData, nLength, "station", pVehicle, byStation))
        pVehicle->SetRadio(byStation, FindSlotPlayer(nSlot));
}
