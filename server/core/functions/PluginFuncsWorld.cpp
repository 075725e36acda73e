// Table slots that reach players through the server object: client data (11), game messages (13),
// explosions and sounds (49, 50), and the spawn classes and spawn screen (70 to 73).
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "plugin/PluginText.h"
#include "world/Player.h"
#include "world/PlayerClass.h"
#include "world/PlayerPool.h"

#include <cstdarg>

namespace
{
constexpr u32 MAX_EXPLOSION_TYPE = 11;
constexpr i32 SOUND_RANGE_END = 9942;        // sounds 0 to 9941
constexpr i32 CUSTOM_SOUND_FIRST = 50000;    // and custom sounds 50000 to 99999
constexpr i32 CUSTOM_SOUND_LAST = 99999;

bool IsValidSoundId(i32 nSound)
{
    return (nSound >= 0 && nSound < SOUND_RANGE_END) || (nSound >= CUSTOM_SOUND_FIRST && nSound <= CUSTOM_SOUND_LAST);
}
} // namespace

static PluginError Plugin_SendClientData(int32_t playerId, const void* data, uint32_t size)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    if (!data)
        return SetPluginError(PluginError::NullArgument);
    CPlayer* pPlayer = nullptr;
    if (!FindPluginPlayerOrAll(playerId, &pPlayer))
        return SetPluginError(PluginError::NoSuchEntity);
    if (!g_pCore->SendClientData(pPlayer, data, size))
        return SetPluginError(PluginError::InputTooLarge);
    return ClearPluginError();
}

static void SendGameMessageText(CPlayer* pPlayer, i32 nType, const char* szText)
{
    g_pCore->SendGameMessage(pPlayer, nType, szText);
}

static PluginError Plugin_SendGameMessage(int32_t playerId, int32_t type, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PluginError eResult = SendPluginPlayerText(playerId, type, SendGameMessageText, format, args);
    va_end(args);
    return eResult;
}

static PluginError Plugin_CreateExplosion(int32_t world, int32_t type, float x, float y, float z,
                                          int32_t responsiblePlayerId, uint8_t flag)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    // The type is tested before the player.
    if ((u32)type > MAX_EXPLOSION_TYPE)
        return SetPluginError(PluginError::ArgumentOutOfRange);
    CPlayer* pResponsible = nullptr;
    if (!FindPluginPlayerOrAll(responsiblePlayerId, &pResponsible))
        return SetPluginError(PluginError::NoSuchEntity);
    g_pCore->CreateExplosion(world, type, x, y, z, pResponsible, flag);
    return ClearPluginError();
}

static PluginError Plugin_PlayWorldSound(int32_t world, int32_t soundId, float x, float y, float z)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    if (!IsValidSoundId(soundId))
        return SetPluginError(PluginError::ArgumentOutOfRange);
    g_pCore->PlaySound(world, soundId, x, y, z);
    return ClearPluginError();
}

static int32_t Plugin_AddPlayerClass(int32_t team, uint32_t colour, int32_t skin, float x, float y, float z,
                                     float angle, int32_t weapon1, int32_t ammo1, int32_t weapon2, int32_t ammo2,
                                     int32_t weapon3, int32_t ammo3)
{
    PLUGIN_REQUIRE_CORE(PluginFailMinusOne);
    const i32 anBytes[] = {team, skin, weapon1, weapon2, weapon3};
    for (i32 nValue : anBytes)
        if (!IsUInt8((u32)nValue))
            return PluginFailMinusOne(PluginError::ArgumentOutOfRange);
    CPlayerClass playerClass;
    playerClass.byTeam = (u8)team;
    playerClass.bySkin = (u8)skin;
    playerClass.dwColour = colour;
    playerClass.SetPosition(CVector(x, y, z));
    playerClass.fAngle = angle;
    const i32 anWeapons[3] = {weapon1, weapon2, weapon3};
    const i32 anAmmo[3] = {ammo1, ammo2, ammo3};
    for (u32 i = 0; i < 3; ++i)
    {
        playerClass.byWeapons[i] = (u8)anWeapons[i];
        playerClass.wAmmo[i] = ClampToUInt16(anAmmo[i]);
    }
    i32 nIndex = g_pCore->AddPlayerClass(playerClass);
    if (nIndex < 0)
        return PluginFailMinusOne(PluginError::PoolFull);
    return PluginOkInt32(nIndex);
}

// The spawn screen's three positions: stored only, clamped to the world box by the server object.
#define PLUGIN_SPAWN_VECTOR(Name)                           \
    static PluginError Plugin_##Name(float x, float y, float z) \
    {                                                       \
        PLUGIN_REQUIRE_CORE(SetPluginError);                \
        g_pCore->Name(x, y, z);                             \
        return ClearPluginError();                          \
    }
PLUGIN_SPAWN_VECTOR(SetSpawnPlayerPosition)
PLUGIN_SPAWN_VECTOR(SetSpawnCameraPosition)
PLUGIN_SPAWN_VECTOR(SetSpawnCameraLookAt)
#undef PLUGIN_SPAWN_VECTOR

void BindWorldPluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->SendClientData = &Plugin_SendClientData;
    pFuncs->SendGameMessage = &Plugin_SendGameMessage;
    pFuncs->CreateExplosion = &Plugin_CreateExplosion;
    pFuncs->PlayWorldSound = &Plugin_PlayWorldSound;
    pFuncs->AddPlayerClass = &Plugin_AddPlayerClass;
    pFuncs->SetSpawnPlayerPosition = &Plugin_SetSpawnPlayerPosition;
    pFuncs->SetSpawnCameraPosition = &Plugin_SetSpawnCameraPosition;
    pFuncs->SetSpawnCameraLookAt = &Plugin_SetSpawnCameraLookAt;
}
