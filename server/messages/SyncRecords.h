// The sync records: players' and vehicles' movement as clients send it and the server relays it.
// Each lies packed and little-endian in memory, exactly as sent, and goes on the wire as one block
// with its bytes reversed.
#pragma once

#include "platform/Types.h"
#include "math/Quaternion.h"
#include "math/Vector.h"

#pragma pack(push, 1)
// The records holding vectors are kept 4-aligned wherever they are stored, so their vectors can be
// used in place; packing alone would let them start at any byte.
/// A player on foot.
struct alignas(4) OnFootSyncData
{
    CVector vecPosition; // the offset from the surfed entity while surfing
    f32 fHeading;
    CVector vecSpeed;
    u16 wGameKeys;
    u16 wSurfId; // 0 none, 1 to 1000 a vehicle id, 1001 to 4000 an object id + 1001
    u16 wAmmo;   // of the current weapon
    u8 byHealth;
    u8 byArmour;
    u8 byAction;
    u8 bySyncByte;
    u8 byWeapon;
    u8 bySyncFlags; // bits 0 and 1 raise plugin notices
};

/// Follows the on-foot record while the player aims.
struct alignas(4) AimSyncData
{
    CVector vecAimDirection;
    CVector vecAimPosition;
};

/// A driver; a vehicle record follows it on the wire.
struct DriverSyncData
{
    u16 wGameKeys;
    u16 wVehicleId;
    u16 wAmmo; // of the current weapon
    u8 byHealth;
    u8 byArmour;
    u8 byWeapon;
};

/// A passenger.
struct PassengerSyncData
{
    u16 wVehicleId;
    u8 byHealth;
    u8 byArmour;
    u8 bySeat; // passenger seat + 1: 1 to 8
};

/// One player too far away to be streamed in: its slot and its position in tenths, cut to 16 bits.
struct FarPlayerRecord
{
    u8 bySlot;
    i16 nX;
    i16 nY;
    i16 nZ;
};

/// A vehicle's synchronised state, exchanged with the player who synchronises it. Its size leaves it
/// byte-aligned: a variable of it that is used in place is declared alignas(4).
struct VehicleSyncData
{
    CVector vecPosition;
    CVector vecSpeed;
    CQuaternion quatRotation;
    u32 dwDamage;
    f32 fHealth;
    u8 bWatchdog; // 0 or not 0
    f32 fSyncAngleHorizontal;
    f32 fSyncAngleVertical;
    u16 wSyncWord;
};
#pragma pack(pop)

static_assert(sizeof(OnFootSyncData) == 40, "an on-foot record is 40 bytes");
static_assert(sizeof(AimSyncData) == 24, "an aim record is 24 bytes");
static_assert(sizeof(DriverSyncData) == 9, "a driver record is 9 bytes");
static_assert(sizeof(PassengerSyncData) == 5, "a passenger record is 5 bytes");
static_assert(sizeof(FarPlayerRecord) == 7, "a far-player record is 7 bytes");
static_assert(sizeof(VehicleSyncData) == 59, "a vehicle record is 59 bytes");
