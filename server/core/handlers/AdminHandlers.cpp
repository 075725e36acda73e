#include "core/handlers/AdminHandlers.h"

#include "core/handlers/HandlerSender.h"

#include "core/Core.h"
#include "core/Globals.h"
#include "core/SecretCompare.h"
#include "network/MessageReader.h"
#include "plugin/TableLog.h"
#include "world/Player.h"
#include "world/PlayerPool.h"

#include <cstring>

namespace
{
// Both texts of a login sit in buffers of this size, zero after the text, so the comparison always
// covers the same bytes; the buffers are wiped before they go out of scope.
constexpr u32 LOGIN_BUFFER_SIZE = 128;
constexpr u32 LOGIN_CAP = LOGIN_BUFFER_SIZE - 1;
constexpr u32 LOGIN_OK_COLOUR = 0xFFFFFFFF;
constexpr u32 LOGIN_FAILED_COLOUR = 0xFFFFFF00;

/// The sending administrator and the target slot; null when the message is short, the slot holds
/// no player or that player is no administrator.
CPlayer* ReadAdminRequest(i32 nSlot, const u8* pData, u32 nLength, i32& nTarget)
{
    CMessageReader reader(pData, nLength);
    u8 byTarget = 0;
    reader.ReadU8(byTarget, "target slot");
    if (reader.Failed())
        return nullptr;
    nTarget = byTarget;
    CPlayer* pAdmin = FindSlotPlayer(nSlot);
    return pAdmin && pAdmin->IsAdmin() ? pAdmin : nullptr;
}

/// The u32 length and at most LOGIN_CAP of its bytes; empty when the bytes are not all there.
u32 ReadLoginText(CMessageReader& reader, char* szBuffer)
{
    u32 dwLength = 0;
    reader.ReadU32(dwLength, "password length");
    u32 nLength = dwLength < LOGIN_CAP ? dwLength : LOGIN_CAP;
    if (!reader.ReadBytes(szBuffer, nLength, "password"))
        nLength = 0;
    szBuffer[nLength] = '\0';
    return nLength;
}

bool IsAdminPassword(const char* pGiven, u32 nGivenLength)
{
    char szPassword[LOGIN_BUFFER_SIZE] = {};
    g_pCore->GetAdminPassword(szPassword, sizeof(szPassword));
    bool bMatches = szPassword[0] != '\0' && SecretMatches(szPassword, pGiven, nGivenLength, LOGIN_BUFFER_SIZE);
    explicit_bzero(szPassword, sizeof(szPassword));
    return bMatches;
}
} // namespace

void HandleQuit(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    u8 byReason = 0;
    reader.ReadU8(byReason, "reason");
    if (reader.Failed() || !g_pCore)
        return;
    if (CPlayer* pPlayer = FindSlotPlayer(nSlot))
    {
        TableLogMessage("Disconnecting player '%s' at ID %d, sent quit packet with reason %d.", pPlayer->GetName(),
                        (int)nSlot, (int)byReason);
        g_pCore->GetPlayerPool()->Delete(nSlot, byReason);
    }
    // The player is gone already, so the kick only closes the connection with a notice.
    g_pCore->KickPlayer(nSlot, false);
}

void HandleAdminLogin(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CPlayer* pPlayer = FindSlotPlayer(nSlot);
    if (!pPlayer)
        return;
    char szGiven[LOGIN_BUFFER_SIZE] = {};
    CMessageReader reader(pData, nLength);
    u32 nGivenLength = ReadLoginText(reader, szGiven);
    bool bMatches = IsAdminPassword(szGiven, nGivenLength);
    explicit_bzero(szGiven, sizeof(szGiven));
    if (bMatches)
    {
        pPlayer->SetAdmin(true);
        g_pCore->SendClientMessage(pPlayer, LOGIN_OK_COLOUR, "*> Logged in as an admin. <*");
        return;
    }
    g_pCore->SendClientMessage(pPlayer, LOGIN_FAILED_COLOUR, "*> Failed to log in as an admin. <*");
}

void HandleAdminKick(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    i32 nTarget = -1;
    CPlayer* pAdmin = ReadAdminRequest(nSlot, pData, nLength, nTarget);
    if (!pAdmin)
        return;
    if (CPlayer* pTarget = FindSlotPlayer(nTarget))
        TableLogMessage("Admin '%s' (%d) kicked player '%s' (%d).", pAdmin->GetName(), (int)nSlot, pTarget->GetName(),
                        (int)nTarget);
    g_pCore->KickPlayer(nTarget, false);
}

void HandleAdminBan(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    i32 nTarget = -1;
    if (ReadAdminRequest(nSlot, pData, nLength, nTarget))
        g_pCore->BanPlayer(nTarget);
}
