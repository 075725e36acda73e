/*
 * Answers slot, base weapon, sniper and validity questions about weapon ids from two sources:
 * constants for the built-in ids and g_CustomWeapons for ids 100 to 249. ClearCustomWeapons
 * empties the table, RegisterCustomWeapon fills it, and the queries choose their source by the
 * id's range. The two none values, slot 10 and base -1, mark a free entry, and registration
 * accepts neither as input.
 */
#include "world/CustomWeapons.h"

namespace
{
constexpr i32 SNIPER_BASE_FIRST = 28;
constexpr i32 SNIPER_BASE_LAST = 29;
constexpr i32 LAST_BUILT_IN_BASE = 33;
constexpr i32 SPECIAL_BASE_A = 80;
constexpr i32 SPECIAL_BASE_B = 81;
// 36 is valid but has no slot: giving it succeeds and changes nothing.
constexpr i32 SLOTLESS_VALID_WEAPON = 36;

// Slots of the built-in weapons 0 to 34.
constexpr u8 s_abyBuiltInSlots[] = {
    0, 0,                         // 0, 1
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 2 to 11
    2, 2, 2, 2, 2,                // 12 to 16
    3, 3,                         // 17, 18
    4, 4, 4,                      // 19 to 21
    5, 5, 5, 5,                   // 22 to 25
    6, 6,                         // 26, 27
    8, 8,                         // 28, 29
    7, 7, 7, 7,                   // 30 to 33
    9,                            // 34
};
constexpr i32 BUILT_IN_SLOT_COUNT = (i32)sizeof(s_abyBuiltInSlots);
static_assert(BUILT_IN_SLOT_COUNT == 35, "one slot for each of the weapons 0 to 34");

constexpr std::array<CustomWeapon, CUSTOM_WEAPON_LAST + 1> ClearedTable()
{
    std::array<CustomWeapon, CUSTOM_WEAPON_LAST + 1> table{};
    // Value-initialised entries would hold slot 0 and base 0, both real values, so each one is
    // overwritten with the none markers.
    for (auto& weapon : table)
        weapon = CustomWeapon{WEAPON_NO_SLOT, WEAPON_NO_BASE};
    return table;
}

bool IsCustomWeaponId(i32 nWeapon)
{
    return nWeapon >= CUSTOM_WEAPON_FIRST && nWeapon <= CUSTOM_WEAPON_LAST;
}
} // namespace

std::array<CustomWeapon, CUSTOM_WEAPON_LAST + 1> g_CustomWeapons = ClearedTable();

void ClearCustomWeapons()
{
    g_CustomWeapons = ClearedTable();
}

bool IsCustomWeaponSlot(i32 nSlot)
{
    return nSlot >= 0 && nSlot < WEAPON_NO_SLOT;
}

bool IsCustomWeaponBase(i32 nBase)
{
    return (nBase >= 0 && nBase <= LAST_BUILT_IN_BASE) || nBase == SPECIAL_BASE_A || nBase == SPECIAL_BASE_B;
}

bool RegisterCustomWeapon(i32 nId, i32 nSlot, i32 nBase)
{
    if (!IsCustomWeaponId(nId) || !IsCustomWeaponSlot(nSlot) || !IsCustomWeaponBase(nBase))
        return false;
    CustomWeapon& weapon = g_CustomWeapons[(u32)nId];
    // A slot other than 10 means the id is taken, so the first registration stays and a repeated
    // id is refused.
    if (weapon.slot != WEAPON_NO_SLOT)
        return false;
    weapon = CustomWeapon{nSlot, nBase};
    return true;
}

i32 GetWeaponSlot(i32 nWeapon)
{
    if (IsCustomWeaponId(nWeapon))
        return g_CustomWeapons[(u32)nWeapon].slot;
    // Weapon 28 gives slot 8; 36 lies past the table and falls through to 10.
    if (nWeapon >= 0 && nWeapon < BUILT_IN_SLOT_COUNT)
        return s_abyBuiltInSlots[nWeapon];
    return WEAPON_NO_SLOT;
}

i32 GetBaseWeapon(i32 nWeapon)
{
    return IsCustomWeaponId(nWeapon) ? g_CustomWeapons[(u32)nWeapon].baseWeapon : nWeapon;
}

bool IsSniperWeapon(i32 nWeapon)
{
    // A custom id registered with base 29 counts as a sniper; an unregistered one yields -1 and
    // fails the range.
    const i32 nBase = GetBaseWeapon(nWeapon);
    return nBase >= SNIPER_BASE_FIRST && nBase <= SNIPER_BASE_LAST;
}

bool IsValidWeapon(i32 nWeapon)
{
    if (IsCustomWeaponId(nWeapon))
        return g_CustomWeapons[(u32)nWeapon].baseWeapon != WEAPON_NO_BASE;
    return (nWeapon >= 0 && nWeapon < BUILT_IN_SLOT_COUNT) || nWeapon == SLOTLESS_VALID_WEAPON;
}
