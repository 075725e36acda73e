// Helpers of the table functions that reach the server object and its players.
#pragma once

#include "core/Globals.h"
#include "math/Vector.h"
#include "plugin/PluginResult.h"

#include <cstdarg>

class CCore;
class CPlayer;

/// Before the server object exists (a plugin's init) the call changes nothing and reports RequestDenied
/// with the slot's failure value.
#define PLUGIN_REQUIRE_CORE(fail)                    \
    do                                               \
    {                                                \
        if (!g_pCore)                                \
            return fail(PluginError::RequestDenied); \
    } while (false)

/// The entity of a plugin's id in the pool; null without the pool, for a free slot or an id outside it.
template <class TPool>
auto FindPluginEntity(TPool* pPool, i32 nId) -> decltype(pPool->Get(nId))
{
    return pPool ? pPool->Get(nId) : nullptr;
}

/// The entity of a plugin's id in the server object's pool of that getter (&CCore::GetVehiclePool, ...),
/// or null with *peCode set: RequestDenied before the server object exists, NoSuchEntity for an id that
/// names none; None with the entity.
template <class TPool>
auto FindPluginEntityOrCode(TPool* (CCore::*pfnGetPool)() const, i32 nId, PluginError* peCode)
    -> decltype(FindPluginEntity((TPool*)nullptr, nId))
{
    if (!g_pCore)
    {
        *peCode = PluginError::RequestDenied;
        return nullptr;
    }
    auto* pEntity = FindPluginEntity((g_pCore->*pfnGetPool)(), nId);
    *peCode = pEntity ? PluginError::None : PluginError::NoSuchEntity;
    return pEntity;
}

/// The whole of a position getter of an entity (checkpoint, object, pickup) into three outputs: each
/// given output receives its component of the entity's GetPosition, or 0.0 with the lookup's code.
template <class TPool>
PluginError GetPluginEntityPosition(TPool* (CCore::*pfnGetPool)() const, i32 nId, f32* pfX, f32* pfY, f32* pfZ)
{
    PluginError eCode;
    auto* pEntity = FindPluginEntityOrCode(pfnGetPool, nId, &eCode);
    if (!pEntity)
        return PluginFailVectorOut(eCode, pfX, pfY, pfZ);
    const CVector vecPosition = pEntity->GetPosition();
    return PluginOkVector3Out(vecPosition.x, vecPosition.y, vecPosition.z, pfX, pfY, pfZ);
}

/// Declares pEntity as the entity of the id in the server object's pool of that getter (GetPlayerPool,
/// GetVehiclePool, ...); before the server object exists the call reports RequestDenied, and for an id
/// that names no entity NoSuchEntity, each with the slot's failure value.
#define PLUGIN_REQUIRE_ENTITY(pEntity, GetPool, nId, fail)               \
    PLUGIN_REQUIRE_CORE(fail);                                           \
    auto* const pEntity = FindPluginEntity(g_pCore->GetPool(), nId);     \
    if (!pEntity)                                                        \
        return fail(PluginError::NoSuchEntity)

/// The player of a plugin's player id (its slot); null for an empty slot or an id outside 0 to 99.
CPlayer* FindPluginPlayer(i32 nPlayerId);

/// The target of a call that takes -1 for every player: true for -1 (*ppPlayer null) or an existing
/// player (*ppPlayer set); false when the id names no player.
bool FindPluginPlayerOrAll(i32 nPlayerId, CPlayer** ppPlayer);

/// Sends a formatted text to one player (the player) or to every player (null).
typedef void (*PluginTextSendFn)(CPlayer* pPlayer, i32 nArg, const char* szText);

/// The whole of the text functions that take a player or -1 and a format (client and game messages):
/// checks the server object, the format and the target in that order (a failure sets and returns its
/// code, nothing sent), formats into the shared buffer, hands the text to pfnSend with nArg and returns
/// the formatting's code.
PluginError SendPluginPlayerText(i32 nPlayerId, i32 nArg, PluginTextSendFn pfnSend, const char* szFormat,
                                 va_list args);

// Player getters shared by several slots.
/// The failure value of a getter with an unsigned result (colour, game keys): 0 with the code.
inline u32 PluginFailZeroUnsigned(PluginError eCode)
{
    return (u32)PluginFailZero(eCode);
}

/// A successful getter with an unsigned result: clears the code, returns the value.
inline u32 PluginOkUInt32(u32 dwValue)
{
    ClearPluginError();
    return dwValue;
}

/// Which of a player's vectors a three-output getter reads (position, speed, aim position, aim direction).
typedef const CVector& (CPlayer::*PlayerVectorGetFn)() const;

/// The whole of a getter of a player's vector into three outputs: every given output receives its
/// component, or 0.0 when there is no server object (RequestDenied) or no such player (NoSuchEntity).
PluginError GetPluginPlayerVector(i32 nPlayerId, PlayerVectorGetFn pfnGet, f32* pfX, f32* pfY, f32* pfZ);
