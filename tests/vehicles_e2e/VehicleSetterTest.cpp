// The vehicle setters driven by a plugin: what every player that has the vehicle streamed in
// receives, byte for byte, and what the getters read back right after.
#include "VehiclesE2E.h"

#include <cstdio>

namespace vehicles_e2e
{
namespace
{
/// The plugin's line of a rotation setter: the quaternion as stored and its Euler angles.
std::string RotationLine(const char* szName, const CQuaternion& quat)
{
    const CVector angles = quat.ToEuler();
    char szLine[256];
    snprintf(szLine, sizeof(szLine), "[vehicles] %s 0 %.4f %.4f %.4f %.4f 0 euler %.4f %.4f %.4f 0", szName, quat.x,
             quat.y, quat.z, quat.w, angles.x, angles.y, angles.z);
    return szLine;
}

/// 233 of a vehicle in any state.
struct StreamIn
{
    u16 wId = 1;
    u16 wRespawnCount = 0;
    u16 wModel = 130;
    CVector position;
    CQuaternion rotation;
    u8 byColour1 = 3;
    u8 byColour2 = 4;
    float fHealth = 1000.0f;
    u32 dwDamage = 0;
    u8 byOptions = 0;
    u8 byFlag = 0;
    Expected Message() const
    {
        return {233, U16Bytes(wId) + U16Bytes(wRespawnCount) + U16Bytes(wModel) +
                         VectorBytes(position.x, position.y, position.z) + QuaternionBytes(rotation) +
                         ByteVec{byColour1, byColour2} + FloatBytes(fHealth) + U32Bytes(dwDamage) +
                         ByteVec{byOptions, byFlag}};
    }
};

Expected Flags(u8 byOptions, u8 byFlag)
{
    return {246, U16Bytes(1) + ByteVec{byOptions, byFlag}};
}
} // namespace

TEST_F(VehiclesE2E, SettersReachTheStreamingPlayersAndTheGettersAgree)
{
    StreamIn vehicle;
    vehicle.position = CVector(-650.0f, 760.0f, 11.0f);
    Step("create 130 1 -650 760 11 0 3 4", "[vehicles] create 1 0", {vehicle.Message()});

    // Position: 235 to the viewers and the update notice; far away the vehicle streams out instead,
    // and back near it streams in before the position.
    Step("pos 1 -652 761 12 0", "[vehicles] pos 0 -652.0000 761.0000 12.0000 0",
         {{235, U16Bytes(1) + VectorBytes(-652.0f, 761.0f, 12.0f)}});
    EXPECT_TRUE(WaitForEvents("update 1 2", 1));
    Step("pos 1 5000 0 0 0", "[vehicles] pos 0 1550.0000 0.0000 0.0000 0", {{234, U16Bytes(1)}});
    vehicle.position = CVector(-650.0f, 760.0f, 11.0f);
    Step("pos 1 -650 760 11 1", "[vehicles] pos 0 -650.0000 760.0000 11.0000 0",
         {vehicle.Message(), {235, U16Bytes(1) + VectorBytes(-650.0f, 760.0f, 11.0f)}});

    // Speeds go to the sync source only; the getters read them, relative ones turned back.
    Step("speed 1 1 2 3 0 0", "[vehicles] speed 0 1.0000 2.0000 3.0000 0 relative 1.0000 2.0000 3.0000 0", {});
    Step("speed 1 0.5 0 -1 1 0", "[vehicles] speed 0 1.5000 2.0000 2.0000 0 relative 1.5000 2.0000 2.0000 0", {});
    Step("turn 1 0 0 1 0 1", "[vehicles] turn 0 0.0000 0.0000 1.0000 0 relative 0.0000 0.0000 1.0000 0", {});

    // Rotation as given, not normalised; the Euler form builds the quaternion of the angles.
    Step("rot 1 0 0 0 2", RotationLine("rot", CQuaternion(0.0f, 0.0f, 0.0f, 2.0f)),
         {{236, U16Bytes(1) + QuaternionBytes(CQuaternion(0.0f, 0.0f, 0.0f, 2.0f))}});
    const CQuaternion quarter(CVector(0.0f, 0.0f, 1.5f));
    Step("roteuler 1 0 0 1.5", RotationLine("roteuler", quarter), {{236, U16Bytes(1) + QuaternionBytes(quarter)}});
    EXPECT_TRUE(WaitForEvents("update 1 6", 2));
    vehicle.rotation = quarter;

    Step("colour 1 257 3", "[vehicles] colour 0 1 3", {{237, U16Bytes(1) + ByteVec{1, 3}}});
    EXPECT_TRUE(WaitForEvents("update 1 5", 1));
    vehicle.byColour1 = 1;
    vehicle.byColour2 = 3;
    Step("health 1 500", "[vehicles] health 0 500.0", {{244, U16Bytes(1) + FloatBytes(500.0f)}});
    EXPECT_TRUE(WaitForEvents("update 1 4", 1));
    vehicle.fHealth = 500.0f;

    // The flag byte keeps its low 8 bits; options 1, 2, 4 and 5 are bits sent with it, only on a
    // change; option 0 (the lock) and 3 (the radio lock, for occupants) send nothing here.
    Step("flag 1 258", "[vehicles] flag 0 2", {Flags(0x00, 2)});
    Step("option 1 1 1", "[vehicles] option 0 1", {Flags(0x02, 2)});
    Step("option 1 1 1", "[vehicles] option 0 1", {});
    Step("option 1 5 1", "[vehicles] option 0 1", {Flags(0x0A, 2)});
    Step("option 1 2 1", "[vehicles] option 0 1", {Flags(0x0B, 2)});
    Step("option 1 2 0", "[vehicles] option 0 0", {Flags(0x0A, 2)});
    Step("option 1 0 1", "[vehicles] option 0 1", {});
    Step("option 1 3 1", "[vehicles] option 0 1", {});
    Step("option 1 6 1", "[vehicles] option 4 0", {});
    vehicle.byOptions = 0x0A;
    vehicle.byFlag = 2;

    // Nobody sits in it: the radio and the damage reach no one, but are stored.
    Step("radio 1 45", "[vehicles] radio 0 30", {});
    Step("part 1 2 3", "[vehicles] part 0 3 00000030", {});
    Step("tyre 1 0 1", "[vehicles] tyre 0 1 00400030", {});
    Step("part 1 16 1", "[vehicles] part 4 0 00400030", {});
    Step("tyre 1 5 1", "[vehicles] tyre 4 0 00400030", {});
    Step("idle 1 600000", "[vehicles] idle 0 600000", {});
    vehicle.dwDamage = 0x00400030;

    // Another world streams it out for both; back in theirs it streams in with everything set so far.
    Step("world 1 2", "[vehicles] world 0 2", {{234, U16Bytes(1)}});
    Step("streamed 1 " + Slot(m_A), "[vehicles] streamed 0 0", {});
    Step("world 1 1", "[vehicles] world 0 1", {vehicle.Message()});
    Step("streamed 1 " + Slot(m_B), "[vehicles] streamed 0 1", {});
    Step("streamed 1 99", "[vehicles] streamed 1 0", {});

    // The spawn point is only stored; the respawn takes the vehicle there, raises the count and keeps
    // colours, options and the flag byte.
    Step("spawnpos 1 -648 758 10", "[vehicles] spawnpos 0 -648.0000 758.0000 10.0000 0", {});
    Step("spawnrot 1 0 0 0 1", RotationLine("spawnrot", CQuaternion()), {});
    StreamIn respawned = vehicle;
    respawned.wRespawnCount = 1;
    respawned.position = CVector(-648.0f, 758.0f, 10.0f);
    respawned.rotation = CQuaternion();
    respawned.fHealth = 1000.0f;
    respawned.dwDamage = 0;
    Step("respawn 1", "[vehicles] respawn 0", {{234, U16Bytes(1)}, respawned.Message()});
    EXPECT_TRUE(WaitForEvents("respawn 1", 1));
    Step("info 1",
         "[vehicles] info 0 model 130 world 1 health 1000.0 wrecked 0 driver 255 flag 2 idle 600000 damage 00000000 "
         "colours 1 3 0 angles 0.0 0.0 0",
         {});

    // Only the first explosion counts; both calls succeed.
    Step("explode 1", "[vehicles] explode 0 1", {{249, U16Bytes(1)}});
    Step("explode 1", "[vehicles] explode 0 1", {});
    EXPECT_TRUE(WaitForEvents("explode 1", 1));
    EXPECT_EQ(CountEvents("explode 1"), 1);
}
} // namespace vehicles_e2e
