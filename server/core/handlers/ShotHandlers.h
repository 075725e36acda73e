// What a client fires: rifle bullets (173), projectiles (174) and where a projectile exploded (175).
// Dispatch has applied the catalogue's guard; a message cut short is dropped.
#pragma once

#include "platform/Types.h"

/// 173: u8 weapon, first vector, second vector.
void HandleBulletFired(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 174: u8 weapon, position, vector, quaternion.
void HandleProjectileFired(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 175: u16 projectile key, position, u16 vehicle id (0: none).
void HandleProjectileExploded(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
