// The sync records as the bots lay them out before they go on the wire reversed, and the byte
// helpers the bots read and write them with.
#pragma once

#include "platform/Types.h"

#pragma pack(push, 1)
// The on-foot record as the client lays it out before it goes on the wire reversed.
struct SOnFootRecord
{
    f32 fPosition[3];
    f32 fHeading;
    f32 fSpeed[3];
    u16 wKeys;
    u16 wSurfId;
    u16 wAmmo;
    u8 byHealth;
    u8 byArmour;
    u8 byAction;
    u8 bySyncByte;
    u8 byWeapon;
    u8 bySyncFlags;
};

// The driver's own record, and the vehicle's that follows it.
struct SDriverRecord
{
    u16 wKeys;
    u16 wVehicleId;
    u16 wAmmo;
    u8 byHealth;
    u8 byArmour;
    u8 byWeapon;
};
struct SVehicleRecord
{
    f32 fPosition[3];
    f32 fSpeed[3];
    f32 fRotation[4]; // x, y, z, w
    u32 dwDamage;
    f32 fHealth;
    u8 bWatchdog;
    f32 fSyncAngleH;
    f32 fSyncAngleV;
    u16 wSyncWord;
};
#pragma pack(pop)
static_assert(sizeof(SOnFootRecord) == 40, "the on-foot record is 40 bytes on the wire");
static_assert(sizeof(SDriverRecord) == 9, "the driver record is 9 bytes on the wire");
static_assert(sizeof(SVehicleRecord) == 59, "the vehicle record is 59 bytes on the wire");


inline u32 ReadU32(const u8* p)
{
    return (u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | p[3];
}

inline void Reverse(u8* pDst, const u8* pSrc, u32 nSize)
{
    for (u32 i = 0; i < nSize; ++i)
        pDst[i] = pSrc[nSize - 1 - i];
}
