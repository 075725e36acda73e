// CCore's forwards to the world's clock and blocks, and the server name message.
#include "Core.h"

#include "messages/WorldMessages.h"

#include <cstring>

// Copies the fade settings out whole, doing nothing for a null destination, and passes the world
// messages on to the clock. A null player there means everyone, by way of SlotOrAll, while the
// server name is sent to all in every case.
void CCore::GetFadeSettings(FadeSettingsData* pOut) const
{
    if (pOut)
        memcpy(pOut, &GetFadeSettings(), sizeof(FadeSettingsData));
}

void CCore::SendWorldSettings(CPlayer* pPlayer)
{
    Clock().SendWorldSettings(SlotOrAll(pPlayer));
}

void CCore::SendWorldTime(CPlayer* pPlayer)
{
    Clock().SendWorldTime(SlotOrAll(pPlayer));
}

void CCore::SendFadeSettings(CPlayer* pPlayer)
{
    Clock().SendFadeSettings(SlotOrAll(pPlayer));
}

void CCore::SendServerTick(CPlayer* pPlayer)
{
    Clock().SendServerTick(SlotOrAll(pPlayer));
}

void CCore::SendServerName()
{
    SendShortTextMessage(ServerMsg::ID_SERVER_NAME, m_szServerName, SEND_TO_ALL);
}
