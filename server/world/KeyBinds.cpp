/*
 * Holds the key bind table, sends it to clients and turns their key reports into host callbacks.
 * SetKeyBind only stores and marks a bind; SendChangedKeyBinds later collects the marked ones into
 * one message. ClearAllKeyBinds bypasses that path and SendKeyBindsToPlayer ignores the marks,
 * sending whatever is in use.
 */
#include "world/KeyBinds.h"

#include "messages/MapTableMessages.h"
#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/World.h"
#include "world/WorldHost.h"

#include <cstring>

static_assert(MAX_KEY_BINDS <= KEY_BIND_RECORDS_MAX, "the whole table must fit one message");

CKeyBind g_KeyBinds[MAX_KEY_BINDS];
u8 g_KeyBindsChanged = 0;

namespace
{
constexpr i32 KEY_BIND_STATE_DOWN = 1;

/// The records of the binds that bPick(bind) takes, ascending by id; their count.
template <class Pick>
u32 CollectKeyBinds(KeyBindRecord (&records)[MAX_KEY_BINDS], Pick bPick)
{
    u32 nCount = 0;
    for (u32 i = 0; i < MAX_KEY_BINDS; ++i)
    {
        // Taken by non-const reference because the picker of SendChangedKeyBinds resets the mark
        // on the bind it is given.
        CKeyBind& bind = g_KeyBinds[i];
        if (bPick(bind))
            records[nCount++] = KeyBindRecord{(u8)i, bind.bCanRelease, bind.nKey1, bind.nKey2, bind.nKey3};
    }
    return nCount;
}
} // namespace

bool GetKeyBind(u32 nBindId, CKeyBind* pOut)
{
    if (!pOut)
        return false;
    if (nBindId >= MAX_KEY_BINDS)
    {
        // bChanged is not written here, so the caller's copy keeps its old value for a bad id.
        pOut->bCanRelease = 0;
        pOut->nKey1 = pOut->nKey2 = pOut->nKey3 = 0;
        return false;
    }
    *pOut = g_KeyBinds[nBindId];
    return true;
}

i32 FindUnusedKeyBind()
{
    for (u32 i = 0; i < MAX_KEY_BINDS; ++i)
    {
        if (!g_KeyBinds[i].IsUsed())
            return (i32)i;
    }
    return -1;
}

bool SetKeyBind(u32 nBindId, u8 bCanRelease, i32 nKey1, i32 nKey2, i32 nKey3)
{
    if (nBindId >= MAX_KEY_BINDS)
        return false;
    CKeyBind& bind = g_KeyBinds[nBindId];
    bind.bCanRelease = bCanRelease;
    bind.nKey1 = nKey1;
    bind.nKey2 = nKey2;
    bind.nKey3 = nKey3;
    // Both marks are needed: the global one lets the broadcast run at all, this one selects the
    // record. Setting a bind twice in a frame still gives one record with the last values.
    bind.bChanged = 1;
    g_KeyBindsChanged = 1;
    return true;
}

void ClearAllKeyBinds()
{
    // This wipes the bChanged marks too, so changes stored earlier in the frame are not broadcast
    // afterwards.
    memset(g_KeyBinds, 0, sizeof(g_KeyBinds));
    SendKeyBindsClearedMessage(MessageRecipient::All());
}

void SendKeyBindsToPlayer(i32 nSlot)
{
    KeyBindRecord records[MAX_KEY_BINDS];
    const u32 nCount = CollectKeyBinds(records, [](const CKeyBind& bind) { return bind.IsUsed(); });
    if (nCount > 0)
        SendKeyBindsMessage(records, nCount, MessageRecipient::One(nSlot));
}

void SendChangedKeyBinds()
{
    if (!g_KeyBindsChanged)
        return;
    g_KeyBindsChanged = 0;
    // A removed bind goes out too, with its keys 0.
    KeyBindRecord records[MAX_KEY_BINDS];
    // Collecting also resets each mark, so a bind goes out once per change.
    const u32 nCount = CollectKeyBinds(records, [](CKeyBind& bind) {
        const bool bChanged = bind.bChanged != 0;
        bind.bChanged = 0;
        return bChanged;
    });
    if (nCount > 0)
        SendKeyBindsMessage(records, nCount, MessageRecipient::All());
}

bool HandleKeyBindEvent(CWorld& world, i32 nSlot, u32 nBindId, i32 nState)
{
    CPlayerPool* pPool = world.GetPlayerPool();
    CPlayer* pPlayer = pPool ? pPool->Get((u32)nSlot) : nullptr;
    IWorldHost* pHost = world.GetHost();
    // The range test stands before the table access, as the id comes from a client's report.
    if (!pPlayer || nBindId >= MAX_KEY_BINDS || !g_KeyBinds[nBindId].IsUsed())
        return false;
    if (nState == KEY_BIND_STATE_DOWN)
    {
        if (pHost)
            pHost->NotifyPlayerKeyBindDown(pPlayer, (i32)nBindId);
        return true;
    }
    // Any state other than 1 counts as a release. The result is true even without a host, since
    // the report itself was acceptable.
    if (!g_KeyBinds[nBindId].bCanRelease)
        return false;
    if (pHost)
        pHost->NotifyPlayerKeyBindUp(pPlayer, (i32)nBindId);
    return true;
}
