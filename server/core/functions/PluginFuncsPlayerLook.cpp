// Table slots 100 to 105, 116, 117, 124, 125, 133, 134 and 156 to 159: what others see of a player
// (team, skin, colour, alpha), its status and flag bytes, the sequence it plays, and its camera.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "math/Vector.h"
#include "world/Player.h"
#include "world/PlayerPool.h"

#include <cstdint>

// Team and skin test their range before the player.
static PluginError Plugin_SetPlayerTeam(int32_t playerId, int32_t team)
{
    // Needed although the entity macro follows: without it, a bad team sent before the server
    // exists would be reported as out of range.
    PLUGIN_REQUIRE_CORE(SetPluginError);
    // The unsigned cast lets one upper limit catch negatives too: -1 becomes 4294967295 and is
    // refused, as is 256, while 255 passes.
    if (!IsUInt8((u32)team))
        return SetPluginError(PluginError::ArgumentOutOfRange);
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    // The cast loses nothing, because the range was tested above.
    pPlayer->SetTeam((u8)team, true);
    return ClearPluginError();
}

static int32_t Plugin_GetPlayerTeam(int32_t playerId)
{
    // Team 0 passes the setter's range test, so a 0 from here needs the error code to be told from
    // a missing player.
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    return PluginOkInt32(pPlayer->GetTeam());
}

static PluginError Plugin_SetPlayerSkin(int32_t playerId, int32_t skin)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    // Refuses a skin outside 0 to 255; a bare cast would turn 256 into skin 0 without telling the
    // plugin.
    if (!IsUInt8((u32)skin))
        return SetPluginError(PluginError::ArgumentOutOfRange);
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    // Reached only with a skin that fits the byte.
    pPlayer->SetSkin((u8)skin, true);
    return ClearPluginError();
}

static int32_t Plugin_GetPlayerSkin(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    return PluginOkInt32(pPlayer->GetSkin());
}

static PluginError Plugin_SetPlayerColour(int32_t playerId, uint32_t colour)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    // All 32 bits of the colour are passed on, so there is no range to test.
    pPlayer->SetColour(colour, true);
    return ClearPluginError();
}

static uint32_t Plugin_GetPlayerColour(int32_t playerId)
{
    // The colour is unsigned, hence the unsigned failure value; 0 is also a colour the setter lets
    // through.
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZeroUnsigned);
    return PluginOkUInt32(pPlayer->GetColour());
}

static PluginError Plugin_SetPlayerStatusByte(int32_t playerId, int32_t value)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    // Keeps the low 8 bits without a range test, unlike team and skin: 256 becomes 0 and -1
    // becomes 255.
    pPlayer->SetStatusByte((u8)value);
    return ClearPluginError();
}

static int32_t Plugin_GetPlayerStatusByte(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    return PluginOkInt32(pPlayer->GetStatusByte());
}

static PluginError Plugin_SetPlayerFlagByte(int32_t playerId, int32_t value)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    // Replaces the byte as a whole, so a plugin that wants to change one bit must read it first
    // and send the other bits back.
    pPlayer->SetFlagByte((u8)value);
    return ClearPluginError();
}

static int32_t Plugin_GetPlayerFlagByte(int32_t playerId)
{
    // Pairs with the setter: a value of 257 set there was cut to 1 before it reached the player.
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    return PluginOkInt32(pPlayer->GetFlagByte());
}

// The setter takes a signed fade time: a value the i32 cannot hold would turn negative and become no
// fade at all, so it is held at the largest i32 and the setter makes that its longest fade.
static PluginError Plugin_SetPlayerAlpha(int32_t playerId, int32_t alpha, uint32_t fadeTime)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    // The comparison is made unsigned, before the conversion. 3000000000 is over the limit and
    // becomes 2147483647; converted directly it would be -1294967296.
    const i32 nFadeTime = fadeTime > (u32)INT32_MAX ? INT32_MAX : (i32)fadeTime;
    // The alpha is limited and not wrapped, so 300 means 255 and not 44.
    pPlayer->SetAlpha(ClampToUInt8(alpha), nFadeTime);
    return ClearPluginError();
}

static int32_t Plugin_GetPlayerAlpha(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    return PluginOkInt32(pPlayer->GetAlpha());
}

static PluginError Plugin_SetPlayerCameraPosition(int32_t playerId, float posX, float posY, float posZ, float lookX,
                                                  float lookY, float lookZ)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    // The six floats are grouped into two vectors, the camera's place first and then the point
    // given as look. Swapping them would still compile, so the order needs care.
    pPlayer->SetCameraPosition(CVector(posX, posY, posZ), CVector(lookX, lookY, lookZ));
    return ClearPluginError();
}

static PluginError Plugin_RestorePlayerCamera(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    // The counterpart of Plugin_SetPlayerCameraPosition; it needs no arguments beyond the player,
    // so a plugin does not have to remember the earlier camera.
    pPlayer->RestoreCamera();
    return ClearPluginError();
}

static uint8_t Plugin_IsPlayerCameraLocked(int32_t playerId)
{
    // False with an error means no such player; false without one means that the camera is not
    // locked.
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailFalse);
    return PluginOkBool(pPlayer->IsCameraLocked());
}

static PluginError Plugin_SetPlayerSequence(int32_t playerId, int32_t group, int32_t sequence)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    // Both numbers are cut to their low 8 bits with no range error: group 300 becomes 44.
    pPlayer->SetSequence((u8)group, (u8)sequence);
    return ClearPluginError();
}

void BindPlayerLookPluginFuncs(PluginFuncs* pFuncs)
{
    // Several setters here share a signature, team and skin among them, so a mix-up between those
    // lines would compile; match the names when adding one.
    pFuncs->SetPlayerTeam = &Plugin_SetPlayerTeam;
    pFuncs->GetPlayerTeam = &Plugin_GetPlayerTeam;
    pFuncs->SetPlayerSkin = &Plugin_SetPlayerSkin;
    pFuncs->GetPlayerSkin = &Plugin_GetPlayerSkin;
    pFuncs->SetPlayerColour = &Plugin_SetPlayerColour;
    pFuncs->GetPlayerColour = &Plugin_GetPlayerColour;
    pFuncs->SetPlayerStatusByte = &Plugin_SetPlayerStatusByte;
    pFuncs->GetPlayerStatusByte = &Plugin_GetPlayerStatusByte;
    pFuncs->SetPlayerFlagByte = &Plugin_SetPlayerFlagByte;
    pFuncs->GetPlayerFlagByte = &Plugin_GetPlayerFlagByte;
    pFuncs->SetPlayerAlpha = &Plugin_SetPlayerAlpha;
    pFuncs->GetPlayerAlpha = &Plugin_GetPlayerAlpha;
    pFuncs->SetPlayerCameraPosition = &Plugin_SetPlayerCameraPosition;
    pFuncs->RestorePlayerCamera = &Plugin_RestorePlayerCamera;
    pFuncs->IsPlayerCameraLocked = &Plugin_IsPlayerCameraLocked;
    pFuncs->SetPlayerSequence = &Plugin_SetPlayerSequence;
}
