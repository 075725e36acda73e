// The writers of the player setters: look (158 to 161), score (165), sequence (167), the server sets
// the client must apply (180, 181, 190, 192, each with its set counter), money, status byte and weapon
// slot (184, 189, 191), position, speed and heading (185 to 188) and the camera (195). One writer per
// layout: the messages that share one take their id.
#pragma once

#include "math/Vector.h"
#include "messages/Recipient.h"
#include "network/MessageCatalogue.h"
#include "platform/Types.h"

/// 158 (skin) or 159 (team): the subject's slot and the value.
void SendPlayerByteMessage(ServerMsg eId, u8 bySlot, u8 byValue, const MessageRecipient& to);
/// 160: the subject's slot and its colour (the caller keeps it to 24 bits).
void SendPlayerColourMessage(u8 bySlot, u32 dwColour, const MessageRecipient& to);
/// 180 (health) or 181 (armour): the set counter and the value.
void SendSetByteMessage(ServerMsg eId, u32 dwCounter, u8 byValue, const MessageRecipient& to);
/// 161: the subject's slot, its alpha and the fade time in ms.
void SendPlayerAlphaMessage(u8 bySlot, u8 byAlpha, u16 wFadeTime, const MessageRecipient& to);
/// 165: the subject's key and its score.
void SendPlayerScoreMessage(u32 dwKey, i32 nScore, const MessageRecipient& to);
/// 167: the subject's key, the sequence group and the sequence.
void SendPlayerSequenceMessage(u32 dwKey, u8 byGroup, u8 bySequence, const MessageRecipient& to);
/// 184: the money.
void SendSetMoneyMessage(i32 nMoney, const MessageRecipient& to);
/// 189 (status byte) or 191 (weapon slot): the one byte.
void SendSingleByteMessage(ServerMsg eId, u8 byValue, const MessageRecipient& to);
/// 185 (position as stored), 186 (speed) or 187 (the added speed): one reversed block.
void SendVectorMessage(ServerMsg eId, const CVector& vec, const MessageRecipient& to);
/// 185: the position as stored (one reversed block).
void SendSetPositionMessage(const CVector& vecPosition, const MessageRecipient& to);
/// 188: the heading.
void SendSetHeadingMessage(f32 fHeading, const MessageRecipient& to);
/// 190: the weapons set counter.
void SendRemoveAllWeaponsMessage(u32 dwCounter, const MessageRecipient& to);
/// 192: the weapons set counter, the weapon, its ammunition and the flag (0 or 1).
void SendSetWeaponMessage(u32 dwCounter, u8 byWeapon, u16 wAmmo, u8 byFlag, const MessageRecipient& to);
/// 195: the camera position and the point it looks at, each one reversed block.
void SendSetCameraMessage(const CVector& vecPosition, const CVector& vecLookAt, const MessageRecipient& to);
