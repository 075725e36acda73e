// CCore's welcome of a joining player: message 175.
#include "core/Core.h"

#include "messages/PlayerMessages.h"
#include "world/Player.h"

void CCore::SendJoinAccepted(CPlayer* pPlayer)
{
    if (!pPlayer)
        return;
    JoinAcceptedInfo info{pPlayer->GetKey(), m_fWorldBounds, m_szServerName, pPlayer->GetName()};
    SendJoinAcceptedMessage(info, MessageRecipient::One(pPlayer->GetSlot()));
}
