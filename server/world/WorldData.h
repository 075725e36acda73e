// The world blocks clients receive whole. Stored exactly as sent: packed, little-endian
// here, reversed as one block on the wire.
#pragma once

#include "platform/Types.h"

#pragma pack(push, 1)
struct WorldSettingsData
{
    u32 dwOptionFlags; // the server option bits
    f32 fSetting1;
    f32 fSetting2;
    f32 fSetting3;
    f32 fSetting4;
    u8 bySetting;
};

struct WorldTimeData
{
    u8 byWorldState;
    u8 byHour;
    u8 byMinute;
    u16 wTimeRate; // low 16 bits of the time rate, milliseconds per game minute
};

struct FadeSettingsData
{
    u32 dwValue1;
    u32 dwValue2;
    f32 fValue3;
    f32 fValue4;
    u32 dwColour;
    u32 dwValue6;
    u32 dwValue7;
};
#pragma pack(pop)

static_assert(sizeof(WorldSettingsData) == 21, "world settings block is 21 bytes");
static_assert(sizeof(WorldTimeData) == 5, "world time block is 5 bytes");
static_assert(sizeof(FadeSettingsData) == 28, "fade settings block is 28 bytes");
