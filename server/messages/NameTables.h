// Names used in death and kill texts.
#pragma once

#include "platform/Types.h"

/// Weapon or death-reason name; "unknown" from 70 on.
const char* GetWeaponName(u32 dwWeapon);
/// Body-part phrase ("to head"); "unknown" outside 0 to 7.
const char* GetBodyPartName(i32 nPart);
/// False for the death reasons that name no body part.
bool DeathReasonHasBodyPart(i32 nReason);
