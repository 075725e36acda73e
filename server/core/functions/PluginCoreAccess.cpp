#include "core/functions/PluginCoreAccess.h"

#include "core/Core.h"
#include "plugin/PluginText.h"
#include "world/PlayerPool.h"

CPlayer* FindPluginPlayer(i32 nPlayerId)
{
    return g_pCore ? FindPluginEntity(g_pCore->GetPlayerPool(), nPlayerId) : nullptr;
}

bool FindPluginPlayerOrAll(i32 nPlayerId, CPlayer** ppPlayer)
{
    *ppPlayer = nPlayerId == -1 ? nullptr : FindPluginPlayer(nPlayerId);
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
    pfnSend(pPlayer, nArg, g_PluginFormatBuffer);
    return SetPluginError(eFormat);
}
