/*
 * Keeps weapon-data values set at run time on top of the built-in defaults and sends changes to
 * the players. A rule is keyed by weapon and field and held as the 32-bit word that the messages
 * carry; the field decides how that word is encoded, so writing and reading must share the same
 * integer test. Reads fall back to the default table when no rule is stored. Setting stores and
 * broadcasts one record, while resets erase rules and broadcast a reset record. A single player
 * can be sent the whole map.
 */
#include "world/WeaponDataRules.h"

#include "messages/WeaponDataMessages.h"
#include "world/Player.h"
#include "world/RuleValue.h"

#include <vector>

// Sorted by weapon, then field, so one weapon's rules lie side by side and can be erased as a
// range.
WeaponDataRuleMap g_WeaponDataRules;

namespace
{
// The field number is the bit index, so fields 1 to 25 fit in one word and bit 0 stays unused.
constexpr u32 IntegerFieldBit(i32 nField)
{
    return 1u << nField;
}
constexpr u32 INTEGER_FIELDS = IntegerFieldBit(1) | IntegerFieldBit(3) | IntegerFieldBit(4) | IntegerFieldBit(5) |
                               IntegerFieldBit(6) | IntegerFieldBit(14) | IntegerFieldBit(22) |
                               IntegerFieldBit(23) | IntegerFieldBit(24) | IntegerFieldBit(25);

// Null means every player, so a caller that wants one player must rule out null first.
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
    // The range test has to come first, because a shift by a negative count or by 32 and more is
    // undefined.
    return nField >= WEAPON_DATA_FIRST_FIELD && nField <= WEAPON_DATA_LAST_FIELD &&
           (INTEGER_FIELDS & IntegerFieldBit(nField)) != 0;
}

u32 EncodeWeaponDataValue(i32 nField, f64 dValue)
{
    return EncodeRuleValue(IsWeaponDataIntegerField(nField), dValue);
}

f64 DecodeWeaponDataValue(i32 nField, u32 dwValue)
{
    return DecodeRuleValue(IsWeaponDataIntegerField(nField), dwValue);
}

f64 GetDefaultWeaponDataValue(i32 nWeapon, i32 nField)
{
    if (!IsWeaponDataKey(nWeapon, nField))
        return 0.0;
    // Fields count from 1 and columns from 0: field 25 is read from column 24.
    return g_DefaultWeaponData.adValues[nWeapon][nField - WEAPON_DATA_FIRST_FIELD];
}

f64 GetWeaponDataRule(i32 nWeapon, i32 nField)
{
    // The key needs no check: an invalid one is never stored, and the default lookup answers it
    // with 0.0.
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
    // A value equal to the default still becomes a rule, and IsWeaponDataRuleSet reports it until
    // a reset.
    g_WeaponDataRules[{nWeapon, nField}] = dwValue;
    SendWeaponDataRule(nullptr, (u8)nWeapon, (u8)nField, dwValue);
    return true;
}

bool ResetWeaponDataRule(i32 nWeapon, i32 nField)
{
    auto it = g_WeaponDataRules.find({nWeapon, nField});
    // Nothing to reset counts as success, and no message is sent.
    if (it == g_WeaponDataRules.end())
        return true;
    // Only keys of weapon 0..33 and field 1..25 are ever stored, so both fit their bytes.
    SendWeaponDataRule(nullptr, (u8)nWeapon, (u8)(nField | WEAPON_DATA_RESET_FIELD_BIT), WEAPON_DATA_RESET_VALUE);
    g_WeaponDataRules.erase(it);
    return true;
}

bool ResetWeaponDataRules(i32 nWeapon)
{
    // For weapon 12 the range runs from (12, 1) to the first key after (12, 25), so weapon 13 is
    // untouched.
    auto first = g_WeaponDataRules.lower_bound({nWeapon, WEAPON_DATA_FIRST_FIELD});
    auto last = g_WeaponDataRules.upper_bound({nWeapon, WEAPON_DATA_LAST_FIELD});
    if (first == last)
        return true;
    g_WeaponDataRules.erase(first, last);
    // Field 0 covers the whole weapon, so one record replaces up to 25 single resets.
    SendWeaponDataRule(nullptr, (u8)nWeapon, 0, WEAPON_DATA_RESET_VALUE);
    return true;
}

void ResetAllWeaponDataRules()
{
    g_WeaponDataRules.clear();
    // Sent even when the map was already empty.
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
    // The null test matters: a null player further down would send the whole map to everybody.
    if (pPlayer && !g_WeaponDataRules.empty())
        SendWeaponDataRules(pPlayer, g_WeaponDataRules);
}
