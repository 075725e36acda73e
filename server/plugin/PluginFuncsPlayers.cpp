// Table slots 74 to 85 and 87 to 89: administrator flag, addresses and unique ids, kicks and bans,
// look-up by name, the connected test, key and name.
#include "plugin/PluginFuncs.h"

#include "core/Core.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "plugin/PluginResult.h"
#include "world/Player.h"
#include "world/PlayerPool.h"

#include <cstring>

// Implements the player slots of the plugin function table. Each call first tests for the core,
// then where it applies its pointer arguments, then the player, so the reported error names the
// first test that failed. The work itself is done by the player object or by the core, and nothing
// is cached here between calls. Results leave through the helpers of PluginResult.h, which pair
// the slot's return value with the last error a plugin can read. The functions are reachable only
// through the pointers that BindPlayerPluginFuncs stores.
static CPlayerPool* GetPool()
{
    return g_pCore ? g_pCore->GetPlayerPool() : nullptr;
}

/// The player of the id, or null for a free slot or an id outside 0 to 99.
static CPlayer* FindPlayer(int32_t playerId)
{
    CPlayerPool* pPool = GetPool();
    // The cast turns -1 into 4294967295, so a negative id lands far above 99 and is out of range
    // just as 100 is.
    return pPool ? pPool->Get((u32)playerId) : nullptr;
}

static uint8_t Plugin_IsPlayerAdmin(int32_t playerId)
{
    // FindPlayer returns null both without a core and without a player, so the core is tested by
    // itself first; otherwise a server that is not up would be reported as NoSuchEntity.
    if (!g_pCore)
        return PluginFailFalse(PluginError::RequestDenied);
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return PluginFailFalse(PluginError::NoSuchEntity);
    return PluginOkBool(pPlayer->IsAdmin());
}

static PluginError Plugin_SetPlayerAdmin(int32_t playerId, uint8_t toggle)
{
    if (!g_pCore)
        return SetPluginError(PluginError::RequestDenied);
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return SetPluginError(PluginError::NoSuchEntity);
    // Any non-zero toggle grants the flag: 2 counts the same as 1.
    pPlayer->SetAdmin(toggle != 0);
    return ClearPluginError();
}

/// The three text getters that empty the buffer before looking the player up.
template <class TFill>
static PluginError GetPlayerText(int32_t playerId, char* buffer, uint32_t size, TFill&& fnFill)
{
    if (!g_pCore)
        return SetPluginError(PluginError::RequestDenied);
    if (!buffer)
        return SetPluginError(PluginError::NullArgument);
    // With a size of 0 there is no room even for the terminator, so the buffer is left untouched.
    // Otherwise a caller that ignores NoSuchEntity reads an empty string, not its old contents.
    if (size != 0)
        buffer[0] = '\0';
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return SetPluginError(PluginError::NoSuchEntity);
    // The fill step writes to the caller's buffer itself and returns only whether the text fitted;
    // false is always reported as BufferTooSmall.
    if (!fnFill(*pPlayer))
        return SetPluginError(PluginError::BufferTooSmall);
    return ClearPluginError();
}

static PluginError Plugin_GetPlayerIP(int32_t playerId, char* buffer, uint32_t size)
{
    // GetIP writes straight into the buffer, while the two unique id getters copy a string the
    // player holds.
    return GetPlayerText(playerId, buffer, size, [&](CPlayer& player) { return player.GetIP(buffer, size); });
}

static PluginError Plugin_GetPlayerUniqueId(int32_t playerId, char* buffer, uint32_t size)
{
    return GetPlayerText(playerId, buffer, size,
                         [&](CPlayer& player) { return SafeStrCopyFits(buffer, player.GetUniqueId(), size); });
}

static PluginError Plugin_GetPlayerUniqueId2(int32_t playerId, char* buffer, uint32_t size)
{
    return GetPlayerText(playerId, buffer, size,
                         [&](CPlayer& player) { return SafeStrCopyFits(buffer, player.GetUniqueId2(), size); });
}

static PluginError Plugin_KickPlayer(int32_t playerId)
{
    if (!g_pCore)
        return SetPluginError(PluginError::RequestDenied);
    // The look-up only proves that the player exists; the core is then given the id, not the
    // object.
    if (!FindPlayer(playerId))
        return SetPluginError(PluginError::NoSuchEntity);
    g_pCore->KickPlayer(playerId, false);
    return ClearPluginError();
}

static PluginError Plugin_BanPlayer(int32_t playerId)
{
    if (!g_pCore)
        return SetPluginError(PluginError::RequestDenied);
    if (!FindPlayer(playerId))
        return SetPluginError(PluginError::NoSuchEntity);
    g_pCore->BanPlayer(playerId);
    return ClearPluginError();
}

static PluginError Plugin_BanIP(const char* address)
{
    if (!g_pCore)
        return SetPluginError(PluginError::RequestDenied);
    // A null address is told apart from one the core refuses: NullArgument here,
    // ArgumentOutOfRange below.
    if (!address)
        return SetPluginError(PluginError::NullArgument);
    // An address the library could not hold, or one that would break the list file, is refused.
    if (!g_pCore->BanAddress(address))
        return SetPluginError(PluginError::ArgumentOutOfRange);
    return ClearPluginError();
}

static uint8_t Plugin_UnbanIP(const char* address)
{
    if (!g_pCore)
        return PluginFailFalse(PluginError::RequestDenied);
    if (!address)
        return PluginFailFalse(PluginError::NullArgument);
    // A false answer from the core is a result, not a failure, so it takes the Ok path; only a
    // missing core or a null address counts as an error.
    return PluginOkBool(g_pCore->UnbanAddress(address));
}

static uint8_t Plugin_IsIPBanned(const char* address)
{
    if (!g_pCore)
        return PluginFailFalse(PluginError::RequestDenied);
    if (!address)
        return PluginFailFalse(PluginError::NullArgument);
    return PluginOkBool(g_pCore->IsIPBanned(address));
}

static int32_t Plugin_GetPlayerIdFromName(const char* name)
{
    if (!g_pCore)
        return PluginFailMinusOne(PluginError::RequestDenied);
    CPlayerPool* pPool = GetPool();
    // Without a pool the answer is -1 on the Ok path. The missing core above gives -1 too, but
    // with RequestDenied, so the last error separates the two.
    return PluginOkInt32(pPool ? pPool->FindExactName(name) : -1);
}

static uint8_t Plugin_IsPlayerConnected(int32_t playerId)
{
    if (!g_pCore)
        return PluginFailFalse(PluginError::RequestDenied);
    // An empty slot or an out-of-range id is a plain "no" here, where the other player calls
    // report NoSuchEntity.
    return PluginOkBool(FindPlayer(playerId) != nullptr);
}

static uint32_t Plugin_GetPlayerKey(int32_t playerId)
{
    if (!g_pCore)
        return (uint32_t)PluginFailZero(PluginError::RequestDenied);
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return (uint32_t)PluginFailZero(PluginError::NoSuchEntity);
    // The error is cleared by hand because the key is returned as it is. A caller that gets 0
    // needs the last error to tell a key from a failure.
    ClearPluginError();
    return pPlayer->GetKey();
}

static PluginError Plugin_GetPlayerName(int32_t playerId, char* buffer, uint32_t size)
{
    if (!g_pCore)
        return SetPluginError(PluginError::RequestDenied);
    if (!buffer)
        return SetPluginError(PluginError::NullArgument);
    // Unlike GetPlayerText, this getter does not empty the buffer first, so after NoSuchEntity the
    // caller's old contents are still there.
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return SetPluginError(PluginError::NoSuchEntity);
    if (!SafeStrCopyFits(buffer, pPlayer->GetName(), size))
        return SetPluginError(PluginError::BufferTooSmall);
    return ClearPluginError();
}

static PluginError Plugin_SetPlayerName(int32_t playerId, const char* name)
{
    if (!g_pCore)
        return SetPluginError(PluginError::RequestDenied);
    if (!name)
        return SetPluginError(PluginError::NullArgument);
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return SetPluginError(PluginError::NoSuchEntity);
    // Tested before SetName so that an overlong name reports InputTooLarge and not InvalidName. A
    // name of exactly NICKNAME_MAX_LENGTH characters passes, and a free slot is reported before
    // the length is looked at.
    if (strlen(name) > NICKNAME_MAX_LENGTH)
        return SetPluginError(PluginError::InputTooLarge);
    if (!pPlayer->SetName(name))
        return SetPluginError(PluginError::InvalidName);
    return ClearPluginError();
}

// Overwrites 15 entries of a table that must already hold its stubs: filling the stubs afterwards
// would wipe these bindings. Slot 86 is not set here and keeps whatever it held.
void BindPlayerPluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->IsPlayerAdmin = &Plugin_IsPlayerAdmin;
    pFuncs->SetPlayerAdmin = &Plugin_SetPlayerAdmin;
    pFuncs->GetPlayerIP = &Plugin_GetPlayerIP;
    pFuncs->GetPlayerUniqueId = &Plugin_GetPlayerUniqueId;
    pFuncs->GetPlayerUniqueId2 = &Plugin_GetPlayerUniqueId2;
    pFuncs->KickPlayer = &Plugin_KickPlayer;
    pFuncs->BanPlayer = &Plugin_BanPlayer;
    pFuncs->BanIP = &Plugin_BanIP;
    pFuncs->UnbanIP = &Plugin_UnbanIP;
    pFuncs->IsIPBanned = &Plugin_IsIPBanned;
    pFuncs->GetPlayerIdFromName = &Plugin_GetPlayerIdFromName;
    pFuncs->IsPlayerConnected = &Plugin_IsPlayerConnected;
    pFuncs->GetPlayerKey = &Plugin_GetPlayerKey;
    pFuncs->GetPlayerName = &Plugin_GetPlayerName;
    pFuncs->SetPlayerName = &Plugin_SetPlayerName;
}
