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

bool PreparePluginPlayerText(i32 nPlayerId, const char* szFormat, va_list args, CPlayer** ppPlayer,
                             PluginError* peFormat)
{
    PluginError eCheck = PluginError::None;
    if (!g_pCore)
        eCheck = PluginError::RequestDenied;
    else if (!szFormat)
        eCheck = PluginError::NullArgument;
    else if (!FindPluginPlayerOrAll(nPlayerId, ppPlayer))
        eCheck = PluginError::NoSuchEntity;
    if (eCheck != PluginError::None)
    {
        SetPluginError(eCheck);
        return false;
    }
    *peFormat = FormatPluginText(szFormat, args);
    return true;
}
