// CCore's welcome of a joining player: message 175.
#include "core/Core.h"

#include "core/Globals.h"
#include "messages/PlayerMessages.h"
#include "store/ServerFileList.h"
#include "world/Player.h"

#include <vector>

void CCore::SendJoinAccepted(CPlayer* pPlayer)
{
    if (!pPlayer)
        return;
    std::vector<ContentFileRef> content;
    if (g_pServerFileList)
    {
        std::vector<ContentFileRef> all;
        g_pServerFileList->ListFiles(all);
        SelectJoinContent(all, content);
    }
    // Set before the message goes: the client answers it with the request that ends the download.
    if (!content.empty())
        pPlayer->SetDownloadPending(1);
    JoinAcceptedInfo info{pPlayer->GetKey(), m_fWorldBounds, m_szServerName, pPlayer->GetName(), &content};
    SendJoinAcceptedMessage(info, MessageRecipient::One(pPlayer->GetSlot()));
}
