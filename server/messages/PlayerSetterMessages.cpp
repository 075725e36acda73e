#include "messages/PlayerSetterMessages.h"

#include "math/WireBlock.h"
#include "network/MessageWriter.h"

namespace
{
void WriteVector(CMessageWriter& msg, const CVector& vec)
{
    u8 abyBlock[WIRE_VECTOR_SIZE];
    WriteVectorBlock(abyBlock, vec);
    msg.WriteBytes(abyBlock, sizeof(abyBlock));
}
} // namespace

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

void SendSetByteMessage(ServerMsg eId, u32 dwCounter, u8 byValue, const MessageRecipient& to)
{
    CMessageWriter msg(eId);
    msg.Stream().Write(dwCounter);
    msg.Stream().Write(byValue);
    SendToRecipient(msg, to);
}

void SendSetPositionMessage(const CVector& vecPosition, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_SET_POSITION);
    WriteVector(msg, vecPosition);
    SendToRecipient(msg, to);
}

void SendSetHeadingMessage(f32 fHeading, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_SET_HEADING);
    msg.Stream().Write(fHeading);
    SendToRecipient(msg, to);
}

void SendRemoveAllWeaponsMessage(u32 dwCounter, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_REMOVE_ALL_WEAPONS);
    msg.Stream().Write(dwCounter);
    SendToRecipient(msg, to);
}

void SendSetWeaponMessage(u32 dwCounter, u8 byWeapon, u16 wAmmo, u8 byFlag, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_SET_WEAPON);
    RakNet::BitStream& stream = msg.Stream();
    stream.Write(dwCounter);
    stream.Write(byWeapon);
    stream.Write(wAmmo);
    stream.Write(byFlag);
    SendToRecipient(msg, to);
}

void SendSetCameraMessage(const CVector& vecPosition, const CVector& vecLookAt, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_SET_CAMERA);
    WriteVector(msg, vecPosition);
    WriteVector(msg, vecLookAt);
    SendToRecipient(msg, to);
}
