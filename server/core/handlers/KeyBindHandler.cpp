/*
 * Reads the bind id and state from a key-bind report and hands them, with the sender's slot, to
 * the world's key-bind code.
 */
#include "core/handlers/KeyBindHandler.h"

#include "core/Core.h"
#include "core/Globals.h"
#include "network/MessageReader.h"
#include "world/KeyBinds.h"

void HandleKeyBindPacket(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    u8 byBindId = 0;
    u8 byState = 0;
    reader.ReadU8(byBindId, "bind id");
    reader.ReadU8(byState, "state");
    if (reader.Failed() || !g_pCore)
        return;
    HandleKeyBindEvent(g_pCore->GetWorld(), nSlot, byBindId, byState);
}
