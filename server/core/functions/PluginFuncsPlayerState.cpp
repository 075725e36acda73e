// Table slots 90 to 92, 99, 106, 109 to 115, 118 to 123, 162 and 163: a player's state, options and
// class, whether it is spawned, the forced return of everyone to class selection, the client flag,
// money and score, ping, the reported value, health and armour, the away state and the spectate target.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/WorldHost.h"

#include <cstdint>

static int32_t Plugin_GetPlayerState(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    return PluginOkInt32(pPlayer->GetState());
}

// Options 0 to 7 are the player's named options; 8 is the chat bit inverted, 9 a bit of its own.
constexpr u32 PLUGIN_NAMED_OPTIONS = 8;
constexpr u32 PLUGIN_OPTION_CHAT = 8;
constexpr u32 PLUGIN_OPTION_LAST = 9;

typedef void (CPlayer::*OptionSetFn)(bool bOn);
typedef bool (CPlayer::*OptionGetFn)() const;

static const OptionSetFn s_apfnSetOption[PLUGIN_NAMED_OPTIONS] = {
    &CPlayer::SetOption0, &CPlayer::SetOption1, &CPlayer::SetOption2, &CPlayer::SetOption3,
    &CPlayer::SetOption4, &CPlayer::SetOption5, &CPlayer::SetOption6, &CPlayer::SetOption7,
};
static const OptionGetFn s_apfnGetOption[PLUGIN_NAMED_OPTIONS] = {
    &CPlayer::GetOption0, &CPlayer::GetOption1, &CPlayer::GetOption2, &CPlayer::GetOption3,
    &CPlayer::GetOption4, &CPlayer::GetOption5, &CPlayer::GetOption6, &CPlayer::GetOption7,
};

static PluginError Plugin_SetPlayerOption(int32_t playerId, int32_t option, uint8_t toggle)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    const u32 nOption = (u32)option;
    if (nOption > PLUGIN_OPTION_LAST)
        return SetPluginError(PluginError::ArgumentOutOfRange);
    if (nOption < PLUGIN_NAMED_OPTIONS)
        (pPlayer->*s_apfnSetOption[nOption])(toggle != 0);
    else if (nOption == PLUGIN_OPTION_CHAT)
        pPlayer->SetOptionFlag(PLAYER_OPTION_CHAT, toggle == 0);
    else
        pPlayer->SetOptionFlag(PLAYER_OPTION_9, toggle != 0);
    return ClearPluginError();
}

static uint8_t Plugin_GetPlayerOption(int32_t playerId, int32_t option)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailFalse);
    const u32 nOption = (u32)option;
    if (nOption > PLUGIN_OPTION_LAST)
        return PluginFailFalse(PluginError::ArgumentOutOfRange);
    if (nOption < PLUGIN_NAMED_OPTIONS)
        return PluginOkBool((pPlayer->*s_apfnGetOption[nOption])());
    if (nOption == PLUGIN_OPTION_CHAT)
        return PluginOkBool(!pPlayer->GetOptionFlag(PLAYER_OPTION_CHAT));
    return PluginOkBool(pPlayer->GetOptionFlag(PLAYER_OPTION_9));
}

static int32_t Plugin_GetPlayerClass(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    return PluginOkInt32(pPlayer->GetClass());
}

static uint8_t Plugin_IsPlayerSpawned(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailFalse);
    return PluginOkBool(pPlayer->IsSpawned());
}

// Each slot is looked up as it comes: a callback raised for one player may have removed a later one.
static PluginError Plugin_ForceAllPlayersSelect()
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    for (i32 nSlot = 0; nSlot < PLAYER_POOL_SLOTS; ++nSlot)
    {
        CPlayer* pPlayer = FindPluginPlayer(nSlot);
        if (pPlayer)
            pPlayer->ForceSelect();
    }
    return ClearPluginError();
}

static uint8_t Plugin_IsPlayerClientFlagOn(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailFalse);
    return PluginOkBool(pPlayer->IsClientFlagOn());
}

// The sum wraps in 32 bits, as the plugin's own arithmetic would.
static PluginError Plugin_GivePlayerMoney(int32_t playerId, int32_t amount)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    pPlayer->SetMoney((i32)((u32)pPlayer->GetMoney() + (u32)amount), true);
    return ClearPluginError();
}

static PluginError Plugin_SetPlayerMoney(int32_t playerId, int32_t amount)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    pPlayer->SetMoney(amount, true);
    return ClearPluginError();
}

static int32_t Plugin_GetPlayerMoney(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    return PluginOkInt32(pPlayer->GetMoney());
}

// The record only: clients see scores in the scoreboard they ask for.
static PluginError Plugin_SetPlayerScore(int32_t playerId, int32_t score)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    pPlayer->SetScore(score, false);
    return ClearPluginError();
}

static int32_t Plugin_GetPlayerScore(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    return PluginOkInt32(pPlayer->GetScore());
}

// The same source as the scoreboard's ping: the networking library's last ping of the connection.
static int32_t Plugin_GetPlayerPing(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    IWorldHost* pHost = g_pCore->GetWorld().GetHost();
    return PluginOkInt32(pHost ? pHost->GetPlayerPing(pPlayer->GetSlot()) : -1);
}

static double Plugin_GetPlayerReportedValue(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailDouble);
    return PluginOkDouble(pPlayer->GetReportedValue());
}

// The processor's truncation toward zero to an i32, written out, and its low byte: a value with no
// i32 form (NaN, infinity, beyond the range) gives 0, where a plain cast would be undefined.
static u8 LowByteOfTruncated(f32 fValue)
{
    if (!(fValue >= -2147483648.0f && fValue < 2147483648.0f))
        return 0;
    return (u8)(u32)(i32)fValue;
}

static PluginError Plugin_SetPlayerHealth(int32_t playerId, float health)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    pPlayer->SetHealth(LowByteOfTruncated(health), true);
    return ClearPluginError();
}

static float Plugin_GetPlayerHealth(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailFloat);
    return PluginOkFloat((f32)pPlayer->GetHealth());
}

static PluginError Plugin_SetPlayerArmour(int32_t playerId, float armour)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, SetPluginError);
    pPlayer->SetArmour(LowByteOfTruncated(armour), true);
    return ClearPluginError();
}

static float Plugin_GetPlayerArmour(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailFloat);
    return PluginOkFloat((f32)pPlayer->GetArmour());
}

static uint8_t Plugin_IsPlayerAway(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailFalse);
    return PluginOkBool(pPlayer->IsAway());
}

static int32_t Plugin_GetPlayerSpectateTarget(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailZero);
    const u8 byTarget = pPlayer->GetSpectateTarget();
    return PluginOkInt32(byTarget == PLAYER_NO_SLOT ? -1 : (i32)byTarget);
}

void BindPlayerStatePluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->GetPlayerState = &Plugin_GetPlayerState;
    pFuncs->SetPlayerOption = &Plugin_SetPlayerOption;
    pFuncs->GetPlayerOption = &Plugin_GetPlayerOption;
    pFuncs->GetPlayerClass = &Plugin_GetPlayerClass;
    pFuncs->IsPlayerSpawned = &Plugin_IsPlayerSpawned;
    pFuncs->ForceAllPlayersSelect = &Plugin_ForceAllPlayersSelect;
    pFuncs->IsPlayerClientFlagOn = &Plugin_IsPlayerClientFlagOn;
    pFuncs->GivePlayerMoney = &Plugin_GivePlayerMoney;
    pFuncs->SetPlayerMoney = &Plugin_SetPlayerMoney;
    pFuncs->GetPlayerMoney = &Plugin_GetPlayerMoney;
    pFuncs->SetPlayerScore = &Plugin_SetPlayerScore;
    pFuncs->GetPlayerScore = &Plugin_GetPlayerScore;
    pFuncs->GetPlayerPing = &Plugin_GetPlayerPing;
    pFuncs->GetPlayerReportedValue = &Plugin_GetPlayerReportedValue;
    pFuncs->SetPlayerHealth = &Plugin_SetPlayerHealth;
    pFuncs->GetPlayerHealth = &Plugin_GetPlayerHealth;
    pFuncs->SetPlayerArmour = &Plugin_SetPlayerArmour;
    pFuncs->GetPlayerArmour = &Plugin_GetPlayerArmour;
    pFuncs->IsPlayerAway = &Plugin_IsPlayerAway;
    pFuncs->GetPlayerSpectateTarget = &Plugin_GetPlayerSpectateTarget;
}
