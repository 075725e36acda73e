/*
 * Builds the messages that set one property of a player, such as skin, health, money, position or
 * weapon. Messages with the same layout share a writer that takes the id, and the named wrappers
 * fix the id for their one message. The subject is given as a one-byte slot or a four-byte key
 * depending on the message, or not at all where the setting is for the receiving client itself.
 */
#include "messages/PlayerSetterMessages.h"

#include "messages/BlockFields.h"
#include "messages/WorldMessages.h"

// The id is sent unchecked, so a new message may use this only if its layout is exactly slot then
// value.
void SendPlayerByteMessage(ServerMsg eId, u8 bySlot, u8 byValue, const MessageRecipient& to)
{
    CMessageWriter msg(eId);
    msg.Stream().Write(bySlot);
    msg.Stream().Write(byValue);
    SendToRecipient(msg, to);
}

void SendPlayerColourMessage(u8 bySlot, u32 dwColour, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_PLAYER_COLOUR);
    msg.Stream().Write(bySlot);
    msg.Stream().Write(dwColour);
    SendToRecipient(msg, to);
}

// The counter takes the first four bytes, as in the weapon messages 190 and 192, and the caller
// supplies it; nothing here advances it.
void SendSetByteMessage(ServerMsg eId, u32 dwCounter, u8 byValue, const MessageRecipient& to)
{
    CMessageWriter msg(eId);
    msg.Stream().Write(dwCounter);
    msg.Stream().Write(byValue);
    SendToRecipient(msg, to);
}

void SendPlayerAlphaMessage(u8 bySlot, u8 byAlpha, u16 wFadeTime, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_PLAYER_ALPHA);
    RakNet::BitStream& stream = msg.Stream();
    stream.Write(bySlot);
    stream.Write(byAlpha);
    stream.Write(wFadeTime);
    SendToRecipient(msg, to);
}

void SendPlayerScoreMessage(u32 dwKey, i32 nScore, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_PLAYER_SCORE);
    // The key is written unsigned here and signed in some other messages; the four bytes are the
    // same either way.
    msg.Stream().Write(dwKey);
    msg.Stream().Write(nScore);
    SendToRecipient(msg, to);
}

void SendPlayerSequenceMessage(u32 dwKey, u8 byGroup, u8 bySequence, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_PLAYER_SEQUENCE);
    RakNet::BitStream& stream = msg.Stream();
    stream.Write(dwKey);
    stream.Write(byGroup);
    stream.Write(bySequence);
    SendToRecipient(msg, to);
}

void SendSetMoneyMessage(i32 nMoney, const MessageRecipient& to)
{
    // A debt survives the cast: -5 is sent as 0xFFFFFFFB, which reads as -5 again when taken as
    // signed.
    SendU32Message(ServerMsg::ID_SET_MONEY, (u32)nMoney, to);
}

void SendSingleByteMessage(ServerMsg eId, u8 byValue, const MessageRecipient& to)
{
    CMessageWriter msg(eId);
    msg.Stream().Write(byValue);
    SendToRecipient(msg, to);
}

void SendVectorMessage(ServerMsg eId, const CVector& vec, const MessageRecipient& to)
{
    CMessageWriter msg(eId);
    WriteVector(msg, vec);
    SendToRecipient(msg, to);
}

void SendSetPositionMessage(const CVector& vecPosition, const MessageRecipient& to)
{
    SendVectorMessage(ServerMsg::ID_SET_POSITION, vecPosition, to);
}

void SendSetHeadingMessage(f32 fHeading, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_SET_HEADING);
    msg.Stream().Write(fHeading);
    SendToRecipient(msg, to);
}

void SendRemoveAllWeaponsMessage(u32 dwCounter, const MessageRecipient& to)
{
    SendU32Message(ServerMsg::ID_REMOVE_ALL_WEAPONS, dwCounter, to);
}

void SendSetWeaponMessage(u32 dwCounter, u8 byWeapon, u16 wAmmo, u8 byFlag, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_SET_WEAPON);
    RakNet::BitStream& stream = msg.Stream();
    // The types of the arguments set the widths: 4, 1, 2 and 1, eight bytes after the id. Widening
    // one would shift the fields after it.
    stream.Write(dwCounter);
    stream.Write(byWeapon);
    stream.Write(wAmmo);
    stream.Write(byFlag);
    SendToRecipient(msg, to);
}

void SendSetCameraMessage(const CVector& vecPosition, const CVector& vecLookAt, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_SET_CAMERA);
    // Both points have the same layout, so swapping these two lines would go unnoticed by the
    // compiler and turn the view round.
    WriteVector(msg, vecPosition);
    WriteVector(msg, vecLookAt);
    SendToRecipient(msg, to);
}
