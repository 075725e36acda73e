/*
 * Turns the player ids that plugins pass into player pointers and builds the shared bodies of text
 * sends and vector getters on that lookup. Both bodies test the server object before they look for
 * a player, so a call made too early gets a different code from one with a bad id. Text passes
 * through one shared format buffer, so its content lasts only until the next formatting.
 */
#include "core/functions/PluginCoreAccess.h"

#include "core/Core.h"
#include "plugin/PluginText.h"
#include "world/Player.h"
#include "world/PlayerPool.h"

CPlayer* FindPluginPlayer(i32 nPlayerId)
{
    return g_pCore ? FindPluginEntity(g_pCore->GetPlayerPool(), nPlayerId) : nullptr;
}

bool FindPluginPlayerOrAll(i32 nPlayerId, CPlayer** ppPlayer)
{
    *ppPlayer = nPlayerId == -1 ? nullptr : FindPluginPlayer(nPlayerId);
    // A null player alone cannot tell everyone from a missing player, so the id is tested again:
    // -1 gives true with null, an unused id gives false with null.
    return nPlayerId == -1 || *ppPlayer != nullptr;
}

PluginError SendPluginPlayerText(i32 nPlayerId, i32 nArg, PluginTextSendFn pfnSend, const char* szFormat,
                                 va_list args)
{
    PluginError eCheck = PluginError::None;
    CPlayer* pPlayer = nullptr;
    if (!g_pCore)
        eCheck = PluginError::RequestDenied;
    else if (!szFormat)
        eCheck = PluginError::NullArgument;
    else if (!FindPluginPlayerOrAll(nPlayerId, &pPlayer))
        eCheck = PluginError::NoSuchEntity;
    if (eCheck != PluginError::None)
        return SetPluginError(eCheck);
    PluginError eFormat = FormatPluginText(szFormat, args);
    // The send does not depend on eFormat: whatever the buffer holds goes out, and the
    // formatting's code is only reported afterwards.
    pfnSend(pPlayer, nArg, g_PluginFormatBuffer);
    return SetPluginError(eFormat);
}

PluginError GetPluginPlayerVector(i32 nPlayerId, PlayerVectorGetFn pfnGet, f32* pfX, f32* pfY, f32* pfZ)
{
    if (!g_pCore)
        return PluginFailVectorOut(PluginError::RequestDenied, pfX, pfY, pfZ);
    CPlayer* pPlayer = FindPluginPlayer(nPlayerId);
    if (!pPlayer)
        return PluginFailVectorOut(PluginError::NoSuchEntity, pfX, pfY, pfZ);
    const CVector& vec = (pPlayer->*pfnGet)();
    return PluginOkVector3Out(vec.x, vec.y, vec.z, pfX, pfY, pfZ);
}
