/*
 * Each writer fills a local message field by field and hands it to SendToRecipient last. The order
 * of the writes is the wire layout, so moving a line changes what a client reads.
 */
#include "messages/ShotMessages.h"

#include "messages/BlockFields.h"

void SendPlayerBulletMessage(u32 dwKey, u8 byWeapon, const CVector& vecFirst, const CVector& vecSecond,
                             const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_PLAYER_BULLET);
    // The cast changes only the type given to the stream; all 32 bits of the key go out.
    msg.Stream().Write((i32)dwKey);
    msg.Stream().Write(byWeapon);
    WriteVector(msg, vecFirst);
    WriteVector(msg, vecSecond);
    SendToRecipient(msg, to);
}

void SendPlayerProjectileMessage(const ProjectileMessage& projectile, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_PLAYER_PROJECTILE);
    msg.Stream().Write((i32)projectile.dwKey);
    msg.Stream().Write(projectile.byWeapon);
    msg.Stream().Write(projectile.wProjectileKey);
    WriteVector(msg, projectile.vecPosition);
    WriteVector(msg, projectile.vecVector);
    WriteQuaternion(msg, projectile.quatRotation);
    SendToRecipient(msg, to);
}

void SendRedirectMessage(const char* szHost, u32 dwPort, const char* szText1, const char* szText2,
                         const char* szText3, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_REDIRECT);
    msg.WriteShortText(szHost);
    // The field has two bytes, so a wider port loses its upper bits: 70000 goes out as 4464.
    msg.Stream().Write((u16)(dwPort & 0xFFFFu));
    msg.WriteShortText(szText1);
    msg.WriteShortText(szText2);
    msg.WriteShortText(szText3);
    SendToRecipient(msg, to);
}
