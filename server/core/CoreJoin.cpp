// CCore's welcome of a joining player: message 175.
#include "core/Core.h"

#include "network/MessageWriter.h"
#include "world/Player.h"

void CCore::SendJoinAccepted(CPlayer* pPlayer)
{
    if (!pPlayer)
        return;
    CMessageWriter msg(ServerMsg::ID_JOIN_ACCEPTED);
    RakNet::BitStream& stream = msg.Stream();
    stream.Write((i32)pPlayer->GetKey());
    for (u32 i = 0; i < 4; ++i)
        stream.Write(m_fWorldBounds[i]);
    msg.WriteShortText(m_szServerName);
    msg.WriteShortText(pPlayer->GetName());
    // The store's content list joins here with the store; until then it is empty.
    stream.Write((u8)0);
    msg.Send(pPlayer->GetSlot());
}
