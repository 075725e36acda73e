// Weapon-data rules: plugins' overrides of the 25 numeric fields of the built-in weapons 0 to 33.
// The server keeps them in an ordered map, sends every change to all players at once (message 224)
// and the whole map to each joining player. The fields mean nothing to the server.
#pragma once

#include "platform/Types.h"

#include <map>
#include <utility>

class CPlayer;

/// Weapons 0..33 and fields 1..25 carry weapon data.
constexpr i32 WEAPON_DATA_WEAPON_COUNT = 34;
constexpr i32 WEAPON_DATA_FIRST_FIELD = 1;
constexpr i32 WEAPON_DATA_LAST_FIELD = 25;
constexpr i32 WEAPON_DATA_FIELD_COUNT = WEAPON_DATA_LAST_FIELD - WEAPON_DATA_FIRST_FIELD + 1;

/// The overrides, keyed by (weapon, field): weapon order first, then field; values encoded.
typedef std::map<std::pair<i32, i32>, u32> WeaponDataRuleMap;
/// Lives from program start to program end; changed only through the operations below.
extern WeaponDataRuleMap g_WeaponDataRules;

/// The built-in defaults, adValues[weapon][field - 1]; single-precision values held as doubles.
struct WeaponDataDefaults
{
    f64 adValues[WEAPON_DATA_WEAPON_COUNT][WEAPON_DATA_FIELD_COUNT];
};
/// Built before main; read-only.
extern const WeaponDataDefaults g_DefaultWeaponData;

/// True for a weapon 0..33 and a field 1..25.
bool IsWeaponDataKey(i32 nWeapon, i32 nField);
/// True for the integer fields 1, 3, 4, 5, 6, 14, 22, 23, 24 and 25; the others hold floats.
bool IsWeaponDataIntegerField(i32 nField);

/// Integer fields: the value truncated toward zero to 64 bits, its low 32 bits (NaN, infinities and
/// values beyond 64 bits give 0). Float fields: the single-precision bits (beyond its range:
/// infinity).
u32 EncodeWeaponDataValue(i32 nField, f64 dValue);
/// Integer fields read the bits as unsigned; float fields widen the float.
f64 DecodeWeaponDataValue(i32 nField, u32 dwValue);

/// The default; 0.0 outside weapon 0..33 or field 1..25.
f64 GetDefaultWeaponDataValue(i32 nWeapon, i32 nField);
/// The override decoded for its field when one exists, else the default.
f64 GetWeaponDataRule(i32 nWeapon, i32 nField);
/// True when an override exists.
bool IsWeaponDataRuleSet(i32 nWeapon, i32 nField);
/// False, nothing changed or sent, outside weapon 0..33 or field 1..25; else stores the encoded
/// value (replacing an override) and sends it to every player.
bool SetWeaponDataRule(i32 nWeapon, i32 nField, f64 dValue);
/// Removes an existing override and tells every player the field is back to its default; true in
/// every case.
bool ResetWeaponDataRule(i32 nWeapon, i32 nField);
/// Removes every override of the weapon; when there was one, tells every player; true.
bool ResetWeaponDataRules(i32 nWeapon);
/// Removes every override and always tells every player.
void ResetAllWeaponDataRules();

/// One message 224 with one record, to the player or, for null, to every player.
void SendWeaponDataRule(CPlayer* pPlayer, u8 byWeapon, u8 byField, u32 dwValue);
/// Every override of the copy in key order, 20 records to a message, to the player or (null) all.
void SendWeaponDataRules(CPlayer* pPlayer, WeaponDataRuleMap rules);
/// Called for each joining player: the overrides in force now, when there is any.
void SendWeaponDataRulesToPlayer(CPlayer* pPlayer);
