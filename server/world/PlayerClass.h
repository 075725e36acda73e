// A spawn class as plugins build it and class selection reads it.
#pragma once

#include "math/Vector.h"
#include "platform/Types.h"

#pragma pack(push, 1)
struct CPlayerClass
{
    u8 byTeam;
    u8 bySkin;
    u32 dwColour;
    f32 fPosition[3]; // a CVector's x, y, z; kept as floats since the record is packed
    f32 fAngle;
    u8 byWeapons[3];
    u16 wAmmo[3];

    CPlayerClass() : fPosition{0.0f, 0.0f, 0.0f} {}

    CVector GetPosition() const { return CVector(fPosition[0], fPosition[1], fPosition[2]); }
    void SetPosition(const CVector& vec)
    {
        fPosition[0] = vec.x;
        fPosition[1] = vec.y;
        fPosition[2] = vec.z;
    }
};
#pragma pack(pop)

static_assert(sizeof(CPlayerClass) == 31, "a spawn class is 31 bytes");
