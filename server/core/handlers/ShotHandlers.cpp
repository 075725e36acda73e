/*
 * Decodes the shot messages into locals and hands them to the sender's player under
 * WithLockedSender. Fields are read in wire order without testing each result; a single Failed()
 * test after the last read stops a short message before the player sees any of it. ReadVector and
 * ReadQuaternion take one fixed-size block from the reader and convert it.
 */
#include "core/handlers/ShotHandlers.h"

#include "core/handlers/HandlerSender.h"

#include "math/Quaternion.h"
#include "math/WireBlock.h"
#include "network/MessageReader.h"
#include "world/Player.h"

namespace
{
bool ReadVector(CMessageReader& reader, CVector& vec, const char* szField)
{
    u8 abyBlock[WIRE_VECTOR_SIZE];
    // On a short read the output keeps its earlier value, so callers must test the reader before
    // using it.
    if (!reader.ReadBytes(abyBlock, sizeof(abyBlock), szField))
        return false;
    vec = ReadVectorBlock(abyBlock);
    return true;
}

bool ReadQuaternion(CMessageReader& reader, CQuaternion& quat, const char* szField)
{
    u8 abyBlock[WIRE_QUATERNION_SIZE];
    if (!reader.ReadBytes(abyBlock, sizeof(abyBlock), szField))
        return false;
    quat = ReadQuaternionBlock(abyBlock);
    return true;
}
} // namespace

void HandleBulletFired(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    u8 byWeapon = 0;
    CVector vecFirst;
    CVector vecSecond;
    reader.ReadU8(byWeapon, "weapon");
    ReadVector(reader, vecFirst, "first vector");
    ReadVector(reader, vecSecond, "second vector");
    // This one test stands for all three reads, so it has to come after the last of them and
    // before the call.
    if (reader.Failed())
        return;
    // The vectors are passed by address and live on this handler's stack, so the pointers are good
    // only during the call.
    WithLockedSender(nSlot, [&](CPlayer* pPlayer) { pPlayer->FireBullet(byWeapon, &vecFirst, &vecSecond); });
}

void HandleProjectileFired(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    u8 byWeapon = 0;
    CVector vecPosition;
    CVector vecVector;
    CQuaternion quatRotation;
    reader.ReadU8(byWeapon, "weapon");
    ReadVector(reader, vecPosition, "position");
    ReadVector(reader, vecVector, "vector");
    ReadQuaternion(reader, quatRotation, "rotation");
    if (reader.Failed())
        return;
    WithLockedSender(nSlot, [&](CPlayer* pPlayer) {
        pPlayer->FireProjectile(byWeapon, &vecPosition, &vecVector, &quatRotation);
    });
}

void HandleProjectileExploded(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    u16 wKey = 0;
    CVector vecPosition;
    u16 wVehicleId = 0;
    reader.ReadU16(wKey, "projectile key");
    ReadVector(reader, vecPosition, "position");
    reader.ReadU16(wVehicleId, "vehicle id");
    if (reader.Failed())
        return;
    WithLockedSender(nSlot, [&](CPlayer* pPlayer) {
        pPlayer->ExplodeProjectile(wKey, vecPosition.x, vecPosition.y, vecPosition.z, wVehicleId);
    });
}
