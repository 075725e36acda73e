/*
 * Turns plugin player ids into player pointers, giving null while the core or its pool is missing.
 */
#include "plugin/PluginCoreAccess.h"

#include "core/Core.h"
#include "world/PlayerPool.h"

CPlayer* FindPluginPlayer(i32 nPlayerId)
{
    CPlayerPool* pPool = g_pCore ? g_pCore->GetPlayerPool() : nullptr;
    return pPool ? pPool->Get((u32)nPlayerId) : nullptr;
}

bool FindPluginPlayerOrAll(i32 nPlayerId, CPlayer** ppPlayer)
{
    *ppPlayer = nPlayerId == -1 ? nullptr : FindPluginPlayer(nPlayerId);
    // A null player alone is ambiguous: -1 succeeds with it, an unknown id fails.
    return nPlayerId == -1 || *ppPlayer != nullptr;
}
