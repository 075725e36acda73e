// The built-in weapon-data defaults of weapons 0 to 33.
#include "world/CustomWeapons.h"
#include "world/WeaponDataRules.h"

namespace
{
struct KnownRow
{
    i32 nWeapon;
    f32 afValues[WEAPON_DATA_FIELD_COUNT];
};

// The rows whose values are known, fields 1 to 25 (field 25 is the weapon's slot). Written as
// floats: the defaults are single-precision values.
const KnownRow s_KnownRows[] = {
    {0, {0, 2.4f, 250, 100, 1000, 8, -1, 0.6f, -1, -1, 0.1f, 0.65f, 0.3f, 7, 0, 99, 6, 0, 99, 12, 99, -1, -1, 1056768, 0}},
    {1, {0, 2, 450, 100, 1000, 16, -1, 0.8f, -1, -1, 0.1f, 0.8f, 0.3f, 7, 5, 20, 14, 3, 17, 11, 99, 259, -1, 1056768, 0}},
    {12, {2, 30, 100, 1, 1, 75, 0.25f, -1, 800, 1, 0, 0, 0, 22, 0, 99, 10, 0, 99, 6, 99, 270, -1, 9252, 2}},
    {17, {1, 30, 210, 450, 17, 25, -1, -1, -1, -1, 0.3f, 0, 0.09f, 14, 11, 18, 14, 11, 18, 12, 99, 274, -1, 426176, 3}},
    {28, {1, 100, 89, 1401, 1, 125, -1, -1, -1, -1, 0, 0.66f, 0.05f, 7, 12, 15, 14, 0, 10, 3, 99, 285, -1, 256, 8}},
    {31, {3, 5.1f, 100, 100, 500, 25, 0.65f, 0.075f, 1000, 3, 1.3f, 0, 0.56f, 23, 12, 13, 12, 6, 7, 7, 25, 288, -1, 30, 7}},
    {33, {1, 75, 30, 350, 500, 140, -1, -1, -1, -1, 1.28f, 0, 0.5f, 23, 11, 12, 11, 11, 12, 11, 35, 290, 294, 512, 7}},
};

// The known row each weapon takes fields 1 to 24 from: its own, else the nearest known row of the
// same slot, else (slots 1, 4, 5 and 6 have no known row) the nearest known row by id, the lower
// on a tie. Field 25 is always the weapon's slot.
constexpr u8 s_abySourceWeapon[WEAPON_DATA_WEAPON_COUNT] = {
    0, 1,                            // 0, 1
    1, 1, 1, 1, 1, 12, 12, 12, 12, 12, // 2 to 11 (slot 1)
    12, 12, 12, 12, 12,              // 12 to 16
    17, 17,                          // 17, 18
    17, 17, 17,                      // 19 to 21 (slot 4)
    17, 28, 28, 28,                  // 22 to 25 (slot 5)
    28, 28,                          // 26, 27 (slot 6)
    28, 28,                          // 28, 29
    31, 31, 31, 33,                  // 30 to 33
};

const KnownRow* FindKnownRow(i32 nWeapon)
{
    for (const KnownRow& row : s_KnownRows)
        if (row.nWeapon == nWeapon)
            return &row;
    return nullptr;
}

WeaponDataDefaults BuildDefaults()
{
    WeaponDataDefaults defaults{};
    for (i32 nWeapon = 0; nWeapon < WEAPON_DATA_WEAPON_COUNT; ++nWeapon)
    {
        f64* pdRow = defaults.adValues[nWeapon];
        const KnownRow* pSource = FindKnownRow(s_abySourceWeapon[nWeapon]);
        for (i32 i = 0; pSource && i < WEAPON_DATA_FIELD_COUNT - 1; ++i)
            pdRow[i] = (f64)pSource->afValues[i];
        pdRow[WEAPON_DATA_FIELD_COUNT - 1] = (f64)GetWeaponSlot(nWeapon);
    }
    return defaults;
}
} // namespace

const WeaponDataDefaults g_DefaultWeaponData = BuildDefaults();
