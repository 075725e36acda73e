// The player's setters: what changes a player after its join, and the messages and events it causes.
#include "world/Player.h"

#include "messages/PlayerMessages.h"
#include "util/StringUtil.h"
#include "world/PlayerPool.h"
#include "world/Streamer.h"
#include "world/WorldHost.h"

bool CPlayer::SetName(const char* szName)
{
    if (!szName)
        return false;
    char szNew[NICKNAME_MAX_LENGTH + 1];
    SafeStrCopy(szNew, szName, sizeof(szNew));
    if (!ValidateNickname(szNew) || (m_pPool && !m_pPool->IsNameFree(szNew)))
        return false;
    char szOld[PLAYER_NAME_SIZE];
    SafeStrCopy(szOld, m_szName, sizeof(szOld));
    SafeStrCopy(m_szName, szNew, sizeof(m_szName));
    if (m_pPool)
        m_pPool->NoteNameChange();
    SendPlayerNameMessage(m_dwKey, m_szName, MessageRecipient::All());
    if (IWorldHost* pHost = GetHost())
        pHost->NotifyPlayerNameChange(this, szOld, m_szName);
    return true;
}

void CPlayer::SetPendingAction(u8 byAction)
{
    m_byPendingAction = byAction;
}

void CPlayer::SetPendingRelay(u8 byRelay)
{
    m_byPendingRelay = byRelay;
}

void CPlayer::SetDisconnectReason(u8 byReason)
{
    if (!IsMarkedForDelete())
        m_byDisconnectReason = byReason;
}

void CPlayer::SetOptionFlag(u16 wMask, bool bOn)
{
    if (GetOptionFlag(wMask) == bOn)
        return;
    if (bOn)
        m_wOptionFlags = (u16)(m_wOptionFlags | wMask);
    else
        m_wOptionFlags = (u16)(m_wOptionFlags & ~wMask);
    SendOptions((wMask & PLAYER_OPTIONS_PUBLIC) != 0);
}

void CPlayer::SendOptions(bool bAlsoPublic)
{
    SendPlayerOptionsMessage(m_wOptionFlags, m_byFlagByte, MessageRecipient::One(m_bySlot));
    CStreamer* pStreamer = bAlsoPublic ? GetStreamer() : nullptr;
    if (!pStreamer)
        return;
    pStreamer->ForEachPlayerStreamingPlayer(
        this, [](CPlayer* pReceiver, CPlayer* pSubject, void*) { pSubject->SendPublicOptions(pReceiver); }, nullptr);
}
