// The weapon-data rules message (224): records of a weapon, a field and an encoded value, at most
// 20 to a message. Plain records in, so the world never touches a bit stream.
#pragma once

#include "messages/Recipient.h"
#include "platform/Types.h"

/// Most records one message 224 holds.
constexpr u32 WEAPON_DATA_RECORDS_PER_MESSAGE = 20;
/// Weapon byte of the record that resets every weapon.
constexpr u8 WEAPON_DATA_ALL_WEAPONS = 255;
/// Field bit of the record that resets one field.
constexpr u8 WEAPON_DATA_RESET_FIELD_BIT = 0x80;
/// Value of every reset record.
constexpr u32 WEAPON_DATA_RESET_VALUE = 0xFFFFFFFF;

/// One record: a field's encoded value, or one of the reset records.
struct WeaponDataRecord
{
    u8 byWeapon;
    u8 byField;
    u32 dwValue;
};

/// Sends the records in the order given as ceil(count / 20) messages 224, every one full but the
/// last; nothing for no record. The caller keeps the records.
void SendWeaponDataMessages(const WeaponDataRecord* pRecords, u32 nCount, const MessageRecipient& to);
