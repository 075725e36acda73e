// The sending player of a client message, looked up the one way every handler does.
#pragma once

#include "core/Core.h"
#include "core/Globals.h"
#include "refcounter/EntityLock.h"
#include "world/Player.h"
#include "world/PlayerPool.h"

/// The player of the slot; null without a server object, for an empty slot or any other value.
inline CPlayer* FindSlotPlayer(i32 nSlot)
{
    CPlayerPool* pPool = g_pCore ? g_pCore->GetPlayerPool() : nullptr;
    return pPool ? pPool->Get((u32)nSlot) : nullptr;
}

/// The call with the sender locked around it; nothing without a sender.
template <class TCall>
void WithLockedSender(i32 nSlot, TCall&& fnCall)
{
    CPlayer* pPlayer = FindSlotPlayer(nSlot);
    if (!pPlayer)
        return;
    CEntityLock lock(pPlayer);
    fnCall(pPlayer);
}
