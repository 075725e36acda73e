// Helpers of the table functions that reach the server object and its players.
#pragma once

#include "core/Globals.h"
#include "plugin/PluginResult.h"

struct PluginFuncs;

class CPlayer;

/// Before the server object exists (a plugin's init) the call changes nothing and reports RequestDenied
/// with the slot's failure value.
#define PLUGIN_REQUIRE_CORE(fail)                    \
    do                                               \
    {                                                \
        if (!g_pCore)                                \
            return fail(PluginError::RequestDenied); \
    } while (false)

/// Declares pPlayer as the player of the id; before the server object exists the call reports
/// RequestDenied, and for an id that names no player NoSuchEntity, each with the slot's failure value.
#define PLUGIN_REQUIRE_PLAYER(pPlayer, nPlayerId, fail)   \
    PLUGIN_REQUIRE_CORE(fail);                            \
    CPlayer* pPlayer = FindPluginPlayer(nPlayerId);       \
    if (!pPlayer)                                         \
        return fail(PluginError::NoSuchEntity)

/// The player of a plugin's player id (its slot); null for an empty slot or an id outside 0 to 99.
CPlayer* FindPluginPlayer(i32 nPlayerId);

/// The target of a call that takes -1 for every player: true for -1 (*ppPlayer null) or an existing
/// player (*ppPlayer set); false when the id names no player.
bool FindPluginPlayerOrAll(i32 nPlayerId, CPlayer** ppPlayer);

/// Part of BindSettingsPluginFuncs: slots 11, 13, 49, 50 and 70 to 73.
void BindWorldPluginFuncs(PluginFuncs* pFuncs);
