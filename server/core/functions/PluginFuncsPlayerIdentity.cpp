// Table slots 76 to 78, 84, 85 and 87 to 89: a player's address and unique ids, look-up by name, the
// connected test, key and name.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "util/Log.h"
#include "world/Player.h"
#include "world/PlayerPool.h"

#include <cstring>

/// The three text getters that empty the buffer before looking the player up.
template <class TFill>
static PluginError GetPlayerText(int32_t playerId, char* buffer, uint32_t size, TFill&& fnFill)
{
    // Comes first, so before the server exists the buffer is not even emptied.
    PLUGIN_REQUIRE_CORE(SetPluginError);
    if (!buffer)
        return SetPluginError(PluginError::NullArgument);
    // With a size of 0 there is no room even for the terminator, so writing it would run past the
    // buffer. Otherwise an unknown player leaves an empty string and not the caller's old text.
    if (size != 0)
        buffer[0] = '\0';
    CPlayer* pPlayer = FindPluginPlayer(playerId);
    if (!pPlayer)
        return SetPluginError(PluginError::NoSuchEntity);
    // The filler reports only true or false, and false is taken to mean that the text did not fit.
    // A new filler must keep to that meaning.
    if (!fnFill(*pPlayer))
        return SetPluginError(PluginError::BufferTooSmall);
    return ClearPluginError();
}

static PluginError Plugin_GetPlayerIP(int32_t playerId, char* buffer, uint32_t size)
{
    // Capturing by reference works because GetPlayerText calls the filler before it returns and
    // does not keep it.
    return GetPlayerText(playerId, buffer, size, [&](CPlayer& player) { return player.GetIP(buffer, size); });
}

static PluginError Plugin_GetPlayerUniqueId(int32_t playerId, char* buffer, uint32_t size)
{
    // The size reaches both the helper, for emptying the buffer, and the copy, for its limit; the
    // two must be the same.
    return GetPlayerText(playerId, buffer, size,
                         [&](CPlayer& player) { return SafeStrCopyFits(buffer, player.GetUniqueId(), size); });
}

static PluginError Plugin_GetPlayerUniqueId2(int32_t playerId, char* buffer, uint32_t size)
{
    return GetPlayerText(playerId, buffer, size,
                         [&](CPlayer& player) { return SafeStrCopyFits(buffer, player.GetUniqueId2(), size); });
}

static int32_t Plugin_GetPlayerIdFromName(const char* name)
{
    // -1 rather than the table's 0 before the server exists: 0 would name slot 0.
    PLUGIN_REQUIRE_CORE(PluginFailMinusOne);
    CPlayerPool* pPool = g_pCore->GetPlayerPool();
    // With no pool the -1 is returned as a success, whereas a missing core returns -1 with an
    // error.
    return PluginOkInt32(pPool ? pPool->FindExactName(name) : -1);
}

static uint8_t Plugin_IsPlayerConnected(int32_t playerId)
{
    PLUGIN_REQUIRE_CORE(PluginFailFalse);
    // A player who is not there is the answer and not a failure, so the look-up is compared with
    // null here and the entity macro, which would set an error, is not used.
    return PluginOkBool(FindPluginPlayer(playerId) != nullptr);
}

// Adapter for the require macro: it has the handler's shape but returns the unsigned type of the
// key, with the cast made explicit.
static uint32_t PluginFailKey(PluginError eCode)
{
    return (uint32_t)PluginFailZero(eCode);
}

static uint32_t Plugin_GetPlayerKey(int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPlayer, GetPlayerPool, playerId, PluginFailKey);
    // The key is returned directly and not through a success helper, so the error has to be
    // cleared by hand; otherwise one left by an earlier call would make a good key look like a
    // failure.
    ClearPluginError();
    return pPlayer->GetKey();
}

// Kept apart from GetPlayerText because it does not empty the buffer: when the player is unknown,
// the caller's text stays as it was.
static PluginError Plugin_GetPlayerName(int32_t playerId, char* buffer, uint32_t size)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    if (!buffer)
        return SetPluginError(PluginError::NullArgument);
    CPlayer* pPlayer = FindPluginPlayer(playerId);
    if (!pPlayer)
        return SetPluginError(PluginError::NoSuchEntity);
    // Here too a failed copy is reported as BufferTooSmall, which tells the plugin to call again
    // with more room.
    if (!SafeStrCopyFits(buffer, pPlayer->GetName(), size))
        return SetPluginError(PluginError::BufferTooSmall);
    return ClearPluginError();
}

static PluginError Plugin_SetPlayerName(int32_t playerId, const char* name)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    // Must come before strlen, which cannot take a null pointer.
    if (!name)
        return SetPluginError(PluginError::NullArgument);
    CPlayer* pPlayer = FindPluginPlayer(playerId);
    if (!pPlayer)
        return SetPluginError(PluginError::NoSuchEntity);
    // Counts bytes, not characters, and a name of exactly NICKNAME_MAX_LENGTH passes. The player
    // is tested earlier, so a long name for an unknown id gives NoSuchEntity.
    if (strlen(name) > NICKNAME_MAX_LENGTH)
        return SetPluginError(PluginError::InputTooLarge);
    // The length has already passed, so a refusal by the player is reported as a fault in the name
    // itself.
    if (!pPlayer->SetName(name))
        return SetPluginError(PluginError::InvalidName);
    return ClearPluginError();
}

void BindPlayerIdentityPluginFuncs(PluginFuncs* pFuncs)
{
    // The three text getters built on GetPlayerText share one signature, so the compiler would not
    // notice if two of them were swapped here.
    pFuncs->GetPlayerIP = &Plugin_GetPlayerIP;
    pFuncs->GetPlayerUniqueId = &Plugin_GetPlayerUniqueId;
    pFuncs->GetPlayerUniqueId2 = &Plugin_GetPlayerUniqueId2;
    pFuncs->GetPlayerIdFromName = &Plugin_GetPlayerIdFromName;
    pFuncs->IsPlayerConnected = &Plugin_IsPlayerConnected;
    pFuncs->GetPlayerKey = &Plugin_GetPlayerKey;
    pFuncs->GetPlayerName = &Plugin_GetPlayerName;
    pFuncs->SetPlayerName = &Plugin_SetPlayerName;
}
