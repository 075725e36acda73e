#include "core/handlers/SyncHandlers.h"

#include "core/handlers/HandlerSender.h"

#include "core/Core.h"
#include "core/Globals.h"
#include "messages/SyncMessages.h"
#include "network/MessageReader.h"
#include "refcounter/EntityLock.h"
#include "world/Player.h"
#include "world/PlayerPool.h"

namespace
{
/// Reads the counter, then lets the records' reader take the rest; true when every field was there.
template <class ReadRecords>
bool ReadSync(const u8* pData, u32 nLength, u32& dwCounter, ReadRecords&& fnReadRecords)
{
    CMessageReader reader(pData, nLength);
    return reader.ReadU32(dwCounter, "set counter") && fnReadRecords(reader);
}

/// The sender locked across the intake: a plugin deleting it during a notice only marks it. A
/// sender on its way out takes nothing in.
template <class Intake>
void TakeSync(i32 nSlot, u32 dwCounter, Intake&& fnIntake)
{
    WithLockedSender(nSlot, [&](CPlayer* pPlayer) {
        if (pPlayer->IsMarkedForDelete())
            return;
        pPlayer->UpdateAcknowledgedCounter(dwCounter);
        fnIntake(pPlayer);
    });
}
} // namespace

void HandleOnFootSync(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    u32 dwCounter = 0;
    OnFootSyncData onFoot;
    if (!ReadSync(pData, nLength, dwCounter, [&](CMessageReader& r) { return ReadOnFootSyncData(r, onFoot); }))
        return;
    TakeSync(nSlot, dwCounter, [&](CPlayer* pPlayer) { pPlayer->OnFootSync(&onFoot, true); });
}

void HandleAimSync(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    u32 dwCounter = 0;
    OnFootSyncData onFoot;
    AimSyncData aim;
    if (!ReadSync(pData, nLength, dwCounter,
                  [&](CMessageReader& r) { return ReadOnFootSyncData(r, onFoot) && ReadAimSyncData(r, aim); }))
        return;
    TakeSync(nSlot, dwCounter, [&](CPlayer* pPlayer) { pPlayer->OnAimSync(&onFoot, &aim); });
}

void HandleDriverSync(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    u32 dwCounter = 0;
    DriverSyncData driver;
    alignas(4) VehicleSyncData vehicle; // its position is clamped in place
    if (!ReadSync(pData, nLength, dwCounter,
                  [&](CMessageReader& r) { return ReadDriverSyncData(r, driver) && ReadVehicleSyncData(r, vehicle); }))
        return;
    TakeSync(nSlot, dwCounter, [&](CPlayer* pPlayer) { pPlayer->OnDriverSync(&driver, &vehicle); });
}

void HandlePassengerSync(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    u32 dwCounter = 0;
    PassengerSyncData passenger;
    if (!ReadSync(pData, nLength, dwCounter, [&](CMessageReader& r) { return ReadPassengerSyncData(r, passenger); }))
        return;
    TakeSync(nSlot, dwCounter, [&](CPlayer* pPlayer) { pPlayer->OnPassengerSync(&passenger); });
}
