// The writers of what a player fires and where it is sent: bullets (199), projectiles (200) and the
// redirection to another server (251).
#pragma once

#include "math/Quaternion.h"
#include "math/Vector.h"
#include "messages/Recipient.h"
#include "platform/Types.h"

/// 199: the shooter's key, the weapon, the two vectors.
void SendPlayerBulletMessage(u32 dwKey, u8 byWeapon, const CVector& vecFirst, const CVector& vecSecond,
                             const MessageRecipient& to);

/// What 200 carries about one thrown or fired projectile.
struct ProjectileMessage
{
    u32 dwKey; // the thrower's
    u8 byWeapon;
    u16 wProjectileKey;
    CVector vecPosition;
    CVector vecVector;
    CQuaternion quatRotation;
};
/// 200: key, weapon, projectile key, position, vector, rotation.
void SendPlayerProjectileMessage(const ProjectileMessage& projectile, const MessageRecipient& to);

/// 251: host, the port's low 16 bits, three texts; each text a u8 length (cut to 255) and its
/// bytes, a null one empty.
void SendRedirectMessage(const char* szHost, u32 dwPort, const char* szText1, const char* szText2,
                         const char* szText3, const MessageRecipient& to);
