// Weapons beyond the built-in ones: ids 100 to 249 named by store files, each in a weapon slot and
// behaving like a built-in base weapon. Filled once at start-up, read-only afterwards.
#pragma once

#include "platform/Types.h"

#include <array>

/// The range of custom weapon ids.
constexpr i32 CUSTOM_WEAPON_FIRST = 100;
constexpr i32 CUSTOM_WEAPON_LAST = 249;
/// The slot of a weapon that occupies none.
constexpr i32 WEAPON_NO_SLOT = 10;
/// The base weapon of a custom id that holds no weapon.
constexpr i32 WEAPON_NO_BASE = -1;

/// One custom weapon: its slot 0..9 (10: none) and its base weapon 0..33, 80 or 81 (-1: none).
struct CustomWeapon
{
    i32 slot;
    i32 baseWeapon;
};

/// Indexed by weapon id; only 100 to 249 are used. Starts cleared.
extern std::array<CustomWeapon, CUSTOM_WEAPON_LAST + 1> g_CustomWeapons;

/// Gives every custom id slot 10 and base weapon -1. Called by the loader before it registers.
void ClearCustomWeapons();

/// True for a slot 0..9 and a base weapon 0..33, 80 or 81.
bool IsCustomWeaponSlot(i32 nSlot);
bool IsCustomWeaponBase(i32 nBase);

/// Stores a custom weapon. False, nothing stored, when the id is outside 100..249, the slot or the
/// base weapon is not one a custom weapon may have, or the id is already registered.
bool RegisterCustomWeapon(i32 nId, i32 nSlot, i32 nBase);

/// The slot a weapon goes into: the table's for 100..249, the built-in slot table for others; 10
/// for an id with no slot.
i32 GetWeaponSlot(i32 nWeapon);

/// The built-in weapon a weapon behaves like: the table's for 100..249 (-1 when unregistered), any
/// other id unchanged.
i32 GetBaseWeapon(i32 nWeapon);

/// True when the weapon's base weapon is 28 or 29.
bool IsSniperWeapon(i32 nWeapon);

/// True for 0..34 and 36, and for registered custom ids; false for everything else, 35 included.
bool IsValidWeapon(i32 nWeapon);
