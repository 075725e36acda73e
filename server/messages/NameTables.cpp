/*
 * Turns a weapon or death-reason number and a body-part number into words for death texts. The two
 * name lookups check their range before indexing a fixed table, and a separate test tells the
 * caller whether a body part belongs in the sentence. The returned strings are static, so no
 * caller frees them.
 */
#include "NameTables.h"

// The position is the number, so the filler entries must stay: dropping one of 45 to 49 would move
// "water" from 50 to 49.
static const char* const s_szWeaponNames[70] = {
    "fists", "knuckles", "a screwdriver", "a golf club", "a nightstick", "a knife", "a baseball bat",
    "a hammer", "a meat cleaver", "a machete", "a katana", "a chainsaw", "a grenade", "a remote grenade",
    "tear gas", "a molotov cocktail", "a rocket", "a Colt 45", "a Python", "a shotgun", "a SPAS shotgun",
    "a stubby shotgun", "a Tec9", "an Uzi", "a silenced Ingrams", "an MP5", "an M4", "a Ruger",
    "a sniper rifle", "a scoped rifle", "a rocket", "fire", "an M60", "a minigun", "a detonator",
    "a helicannon", "a camera", "unknown", "unknown", "a car", "a car", "an explosion", "a driveby weapon",
    "water", "collision",
    "unknown", "unknown", "unknown", "unknown", "unknown", // 45 to 49
    "water", "collision",
    "unknown", "unknown", "unknown", "unknown", "unknown", "unknown", "unknown", "unknown", // 52 to 59
    "helicopter blades",
    "unknown", "unknown", "unknown", "unknown", "unknown", "unknown", "unknown", "unknown", // 61 to 68
    "nothing",
};

static const char* const s_szBodyPartNames[8] = {
    "to body", "to torso", "to left arm", "to right arm", "to left leg", "to right leg", "to head",
    "hitting his car",
};

const char* GetWeaponName(u32 dwWeapon)
{
    // The unsigned parameter needs one comparison only: a reason of -1 cast by the caller arrives
    // as 4294967295 and gives "unknown".
    return dwWeapon < 70 ? s_szWeaponNames[dwWeapon] : "unknown";
}

const char* GetBodyPartName(i32 nPart)
{
    return (nPart >= 0 && nPart < 8) ? s_szBodyPartNames[nPart] : "unknown";
}

bool DeathReasonHasBodyPart(i32 nReason)
{
    switch (nReason)
    {
    // In the weapon table these are tear gas, fire, both cars, the explosion and both collisions.
    case 14: case 31: case 39: case 40: case 41: case 44: case 51:
        return false;
    default:
        return true;
    }
}
