// What a player says (chat, private messages, commands) and the client flag it reports. The plugins
// hear each first; the player is locked around their calls so a plugin deleting it only marks it.
#include "world/Player.h"

#include "messages/ChatMessages.h"
#include "refcounter/EntityLock.h"
#include "world/WorldHost.h"

namespace
{
constexpr u16 CHAT_OPTION_BIT = 0x0100;
constexpr u32 PRIVATE_RECIPIENT_MISSING_COLOUR = 0xB0B0B0FF;
constexpr const char* PRIVATE_RECIPIENT_MISSING_TEXT = "*> Private message recipient does not exist. <*";
} // namespace

void CPlayer::SendChat(const char* szText)
{
    IWorldHost* pHost = GetHost();
    if (!pHost)
        return;
    CEntityLock lock(this);
    if (pHost->NotifyPlayerMessage(this, szText))
        SendPlayerTextMessage(ServerMsg::ID_CHAT_MESSAGE, m_dwKey, GetOptionFlag(CHAT_OPTION_BIT), szText,
                              MessageRecipient::All());
}

void CPlayer::SendPrivateMessage(CPlayer* pRecipient, const char* szText)
{
    IWorldHost* pHost = GetHost();
    if (!pHost)
        return;
    if (!pRecipient)
    {
        pHost->SendClientMessage(this, PRIVATE_RECIPIENT_MISSING_COLOUR, PRIVATE_RECIPIENT_MISSING_TEXT);
        return;
    }
    // The recipient is not held, so only its slot is used once the plugins have run.
    i32 nRecipientSlot = pRecipient->GetSlot();
    CEntityLock lock(this);
    if (pHost->NotifyPlayerPrivateMessage(this, nRecipientSlot, szText))
        SendPlayerTextMessage(ServerMsg::ID_PRIVATE_MESSAGE, m_dwKey, GetOptionFlag(CHAT_OPTION_BIT), szText,
                              MessageRecipient::One(nRecipientSlot));
}

bool CPlayer::OnCommand(const char* szText)
{
    IWorldHost* pHost = GetHost();
    if (!pHost)
        return true;
    CEntityLock lock(this);
    return pHost->NotifyPlayerCommand(this, szText);
}

void CPlayer::SetClientFlag(bool bOn)
{
    IWorldHost* pHost = GetHost();
    CEntityLock lock(this);
    if (pHost && m_bClientFlag == 0 && bOn)
        pHost->NotifyPlayerClientFlagOn(this);
    else if (pHost && m_bClientFlag != 0 && !bOn)
        pHost->NotifyPlayerClientFlagOff(this);
    m_bClientFlag = bOn ? 1 : 0;
}
