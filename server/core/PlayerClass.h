// A spawn class as plugins build it and class selection reads it.
#pragma once

#include "platform/Types.h"
#include "world/Vector.h"

#pragma pack(push, 1)
struct CPlayerClass
{
    u8 byTeam;
    u8 bySkin;
    u32 dwColour;
    CVector vecPosition;
    f32 fAngle;
    u8 byWeapons[3];
    u16 wAmmo[3];

    CPlayerClass() : vecPosition(0.0f, 0.0f, 0.0f) {}
};
#pragma pack(pop)

static_assert(sizeof(CPlayerClass) == 31, "a spawn class is 31 bytes");
