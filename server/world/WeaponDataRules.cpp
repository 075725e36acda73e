#include "world/WeaponDataRules.h"

#include "messages/WeaponDataMessages.h"
#include "world/Player.h"

#include <cmath>
#include <cstring>
#include <vector>

WeaponDataRuleMap g_WeaponDataRules;

namespace
{
// 2^63: no double at or beyond it (in size) fits a 64-bit integer.
constexpr f64 I64_LIMIT = 9223372036854775808.0;
// The largest float plus half its last step, 2^128 - 2^103: this and beyond round to infinity.
constexpr f64 F32_OVERFLOW = 0x1.ffffffp+127;

constexpr u32 IntegerFieldBit(i32 nField)
{
    return 1u << nField;
}
constexpr u32 INTEGER_FIELDS = IntegerFieldBit(1) | IntegerFieldBit(3) | IntegerFieldBit(4) | IntegerFieldBit(5) |
                               IntegerFieldBit(6) | IntegerFieldBit(14) | IntegerFieldBit(22) |
                               IntegerFieldBit(23) | IntegerFieldBit(24) | IntegerFieldBit(25);

// The processor's conversion, written out: what it does not fit gives 0 (its 0x8000000000000000
// has low bits 0), where a plain cast would be undefined.
u32 TruncateToLow32(f64 dValue)
{
    if (!(std::fabs(dValue) < I64_LIMIT))
        return 0;
    return (u32)(u64)(i64)dValue;
}

// Rounds as the processor does; beyond the float range a plain cast would be undefined.
f32 NarrowToFloat(f64 dValue)
{
    if (dValue >= F32_OVERFLOW)
        return INFINITY;
    if (dValue <= -F32_OVERFLOW)
        return -INFINITY;
    return (f32)dValue;
}

MessageRecipient RecipientOf(const CPlayer* pPlayer)
{
    return pPlayer ? MessageRecipient::One(pPlayer->GetSlot()) : MessageRecipient::All();
}
} // namespace

bool IsWeaponDataKey(i32 nWeapon, i32 nField)
{
    return nWeapon >= 0 && nWeapon < WEAPON_DATA_WEAPON_COUNT && nField >= WEAPON_DATA_FIRST_FIELD &&
           nField <= WEAPON_DATA_LAST_FIELD;
}

bool IsWeaponDataIntegerField(i32 nField)
{
    return nField >= WEAPON_DATA_FIRST_FIELD && nField <= WEAPON_DATA_LAST_FIELD &&
           (INTEGER_FIELDS & IntegerFieldBit(nField)) != 0;
}

u32 EncodeWeaponDataValue(i32 nField, f64 dValue)
{
    if (IsWeaponDataIntegerField(nField))
        return TruncateToLow32(dValue);
    const f32 fValue = NarrowToFloat(dValue);
    u32 dwBits;
    memcpy(&dwBits, &fValue, sizeof(dwBits));
    return dwBits;
}

f64 DecodeWeaponDataValue(i32 nField, u32 dwValue)
{
    if (IsWeaponDataIntegerField(nField))
        return (f64)dwValue;
    f32 fValue;
    memcpy(&fValue, &dwValue, sizeof(fValue));
    return (f64)fValue;
}

f64 GetDefaultWeaponDataValue(i32 nWeapon, i32 nField)
{
    if (!IsWeaponDataKey(nWeapon, nField))
        return 0.0;
    return g_DefaultWeaponData.adValues[nWeapon][nField - WEAPON_DATA_FIRST_FIELD];
}

f64 GetWeaponDataRule(i32 nWeapon, i32 nField)
{
    auto it = g_WeaponDataRules.find({nWeapon, nField});
    if (it == g_WeaponDataRules.end())
        return GetDefaultWeaponDataValue(nWeapon, nField);
    return DecodeWeaponDataValue(nField, it->second);
}

bool IsWeaponDataRuleSet(i32 nWeapon, i32 nField)
{
    return g_WeaponDataRules.count({nWeapon, nField}) != 0;
}

bool SetWeaponDataRule(i32 nWeapon, i32 nField, f64 dValue)
{
    if (!IsWeaponDataKey(nWeapon, nField))
        return false;
    const u32 dwValue = EncodeWeaponDataValue(nField, dValue);
    g_WeaponDataRules[{nWeapon, nField}] = dwValue;
    SendWeaponDataRule(nullptr, (u8)nWeapon, (u8)nField, dwValue);
    return true;
}

bool ResetWeaponDataRule(i32 nWeapon, i32 nField)
{
    auto it = g_WeaponDataRules.find({nWeapon, nField});
    if (it == g_WeaponDataRules.end())
        return true;
    // Only keys of weapon 0..33 and field 1..25 are ever stored, so both fit their bytes.
    SendWeaponDataRule(nullptr, (u8)nWeapon, (u8)(nField | WEAPON_DATA_RESET_FIELD_BIT), WEAPON_DATA_RESET_VALUE);
    g_WeaponDataRules.erase(it);
    return true;
}

bool ResetWeaponDataRules(i32 nWeapon)
{
    auto first = g_WeaponDataRules.lower_bound({nWeapon, WEAPON_DATA_FIRST_FIELD});
    auto last = g_WeaponDataRules.upper_bound({nWeapon, WEAPON_DATA_LAST_FIELD});
    if (first == last)
        return true;
    g_WeaponDataRules.erase(first, last);
    SendWeaponDataRule(nullptr, (u8)nWeapon, 0, WEAPON_DATA_RESET_VALUE);
    return true;
}

void ResetAllWeaponDataRules()
{
    g_WeaponDataRules.clear();
    SendWeaponDataRule(nullptr, WEAPON_DATA_ALL_WEAPONS, 0, WEAPON_DATA_RESET_VALUE);
}

void SendWeaponDataRule(CPlayer* pPlayer, u8 byWeapon, u8 byField, u32 dwValue)
{
    const WeaponDataRecord record{byWeapon, byField, dwValue};
    SendWeaponDataMessages(&record, 1, RecipientOf(pPlayer));
}

void SendWeaponDataRules(CPlayer* pPlayer, WeaponDataRuleMap rules)
{
    std::vector<WeaponDataRecord> records;
    records.reserve(rules.size());
    for (const auto& rule : rules)
        records.push_back(WeaponDataRecord{(u8)rule.first.first, (u8)rule.first.second, rule.second});
    SendWeaponDataMessages(records.data(), (u32)records.size(), RecipientOf(pPlayer));
}

void SendWeaponDataRulesToPlayer(CPlayer* pPlayer)
{
    if (pPlayer && !g_WeaponDataRules.empty())
        SendWeaponDataRules(pPlayer, g_WeaponDataRules);
}
