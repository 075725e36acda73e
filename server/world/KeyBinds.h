// The key binds: a table of 50 key combinations every client holds and reports on. Changes made during
// a frame go out together at its end; removing every bind goes out at once.
#pragma once

#include "platform/Types.h"

class CWorld;

constexpr u32 MAX_KEY_BINDS = 50;

/// One bind id; in use while any of its keys is not 0.
struct CKeyBind
{
    u8 bChanged; // changed since the last broadcast
    u8 bCanRelease;
    i32 nKey1;
    i32 nKey2;
    i32 nKey3;

    bool IsUsed() const { return nKey1 != 0 || nKey2 != 0 || nKey3 != 0; }
};

/// The table, all zero at start; it lives for the whole process. Main thread only.
extern CKeyBind g_KeyBinds[MAX_KEY_BINDS];
/// 1 while any bind has changed since the last broadcast.
extern u8 g_KeyBindsChanged;

/// Copies the bind out; for an id above 49 the copy's can-release and keys are zeroed and the result
/// is false.
bool GetKeyBind(u32 nBindId, CKeyBind* pOut);
/// The lowest free bind id; -1 when all 50 are in use.
i32 FindUnusedKeyBind();
/// Stores the bind (all keys 0 removes it) for the end-of-frame broadcast. False for an id above 49.
bool SetKeyBind(u32 nBindId, u8 bCanRelease, i32 nKey1, i32 nKey2, i32 nKey3);
/// Empties the table and tells every client at once (the writer sends nothing while the network does
/// not exist yet, as during the server's start-up). A pending broadcast then finds nothing to send.
void ClearAllKeyBinds();
/// The binds in use, ascending, to the player in the slot (a joining player); nothing when none is.
void SendKeyBindsToPlayer(i32 nSlot);
/// Once per frame: one record per bind changed during it, with its final state, to every client.
void SendChangedKeyBinds();
/// A client's report on a bind: raises the key-down callback for state 1, else the key-up callback
/// when the bind allows release. False, nothing raised, for no player in the slot, an id above 49 or
/// a free bind.
bool HandleKeyBindEvent(CWorld& world, i32 nSlot, u32 nBindId, i32 nState);
