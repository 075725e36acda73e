/*
 * Creates, finds and destroys the players of the connection slots, and runs their per-frame pass.
 * A new player passes the slot and name checks, gets a key built from the slot's serial, and is
 * then announced to the host under a lock. Deletion stores the reason first and then asks the
 * player to go, which a held lock can defer. Lookups by name walk the slots from 0 upward, while
 * the frame pass works from a snapshot of the player list, because callbacks can remove players
 * during it.
 */
#include "world/PlayerPool.h"

#include "refcounter/EntityLock.h"
#include "util/StringUtil.h"
#include "world/Player.h"
#include "world/World.h"
#include "world/WorldHost.h"

#include <cstring>
#include <new>

static bool IsNicknameChar(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    // strchr also finds the terminator of its string, so '\0' has to be ruled out first.
    return c != '\0' && strchr("-.+[]^=()*!", c) != nullptr;
}

bool ValidateNickname(char* szName)
{
    if (!szName)
        return false;
    size_t nLength = strlen(szName);
    // One unsigned comparison tests both ends: length 1 wraps to 0xFFFFFFFF and fails, 23 gives 21
    // and passes, 24 gives 22 and fails.
    if ((u32)(nLength - NICKNAME_MIN_LENGTH) > NICKNAME_MAX_LENGTH - NICKNAME_MIN_LENGTH)
        return false;
    for (size_t i = 0; i < nLength; ++i)
    {
        if (!IsNicknameChar((unsigned char)szName[i]))
            szName[i] = '_';
    }
    return true;
}

// No pool-change notices for players: the type code is never sent.
CPlayerPool::CPlayerPool(CWorld* pWorld) : CEntityPool(0, nullptr), m_pWorld(pWorld)
{
}

IWorldHost* CPlayerPool::GetHost() const
{
    return m_pWorld ? m_pWorld->GetHost() : nullptr;
}

CPlayerPool::~CPlayerPool()
{
    // Done in this body, while m_pWorld and the rest of the pool still exist for the players being
    // deleted.
    DeleteAll();
}

bool CPlayerPool::Create(u32 nSlot, char* szName, const char* szUniqueId, const char* szUniqueId2)
{
    // The order matters: ValidateNickname cleans the name in place, so IsNameFree compares the
    // form that will be stored. A name such as "a b" is tested as "a_b", and the caller's buffer
    // stays changed even if a later test fails. Get returns null for a slot above 99, which the
    // last test then refuses.
    if (Get(nSlot) || !ValidateNickname(szName) || !IsNameFree(szName) || nSlot >= (u32)PLAYER_POOL_SLOTS)
        return false;
    // The slot is below 100 and fits the low 8 bits. The first player of slot 5 gets (1 << 8) | 5
    // = 261, the next one 517.
    u32 dwKey = ((GetSerial(nSlot) + 1) << 8) | nSlot;
    if (CreateAt((i32)nSlot, this, dwKey, szName, szUniqueId, szUniqueId2) < 0)
        return false;
    CPlayer* pPlayer = Get(nSlot);
    // A plugin may delete the player inside its callback; the lock makes that wait for the release.
    CEntityLock lock(pPlayer);
    if (IWorldHost* pHost = GetHost())
        pHost->NotifyPlayerConnect(pPlayer);
    // Release tells whether the player went with the lock, so one deleted in its connect callback
    // makes Create return false.
    return !lock.Release();
}

bool CPlayerPool::Delete(i32 nSlot, u8 byReason)
{
    CPlayer* pPlayer = Get((u32)nSlot);
    if (!pPlayer)
        return false;
    // The reason must come before the request, since SetDisconnectReason ignores a player already
    // marked.
    pPlayer->SetDisconnectReason(byReason);
    return pPlayer->RequestDelete();
}

void CPlayerPool::DeleteAll()
{
    for (i32 i = 0; i < PLAYER_POOL_SLOTS; ++i)
        Delete(i, DISCONNECT_TIMEOUT);
}

void CPlayerPool::SendAllJoinInfoTo(CPlayer* pNewPlayer)
{
    for (i32 i = 0; i < PLAYER_POOL_SLOTS; ++i)
    {
        CPlayer* pPlayer = Get((u32)i);
        if (pPlayer && pPlayer != pNewPlayer)
            pPlayer->SendJoinInfo(pNewPlayer);
    }
}

bool CPlayerPool::IsNameFree(const char* szName) const
{
    if (!szName)
        return false;
    for (i32 i = 0; i < PLAYER_POOL_SLOTS; ++i)
    {
        // The comparison ignores case, so "Bob" blocks "bob"; FindExactName below tells them
        // apart.
        if (Get((u32)i) && StrCompareNoCase(Get((u32)i)->GetName(), szName) == 0)
            return false;
    }
    return true;
}

i32 CPlayerPool::FindExactName(const char* szName) const
{
    if (!szName)
        return -1;
    for (i32 i = 0; i < PLAYER_POOL_SLOTS; ++i)
    {
        if (Get((u32)i) && strcmp(Get((u32)i)->GetName(), szName) == 0)
            return i;
    }
    return -1;
}

void CPlayerPool::Process()
{
    // A kick raises plugin callbacks, which may delete other players: the pass re-checks each one.
    // Every player takes part: the far players and the away state run on time, not on work.
    WalkListSnapshot<CPlayer, PLAYER_POOL_SLOTS>(GetList(), [this](i32 nSlot) { return Get((u32)nSlot); },
                                                 [this](CPlayer* pPlayer) {
        if (pPlayer->GetPendingAction() == PENDING_KICK)
        {
            if (IWorldHost* pHost = GetHost())
                pHost->KickPlayer(pPlayer->GetSlot(), false);
            // Leaves only this player's turn; the pass goes on with the next one. A player with a
            // pending kick gets no processing of its own, even when there is no host to kick it.
            return;
        }
        pPlayer->Process();
    });
}
