// What other clients learn of this player: what one viewer sees as the streamer shows and hides it,
// and the order a change reaches its viewers and itself.
#include "world/Player.h"

#include "messages/PlayerStreamMessages.h"
#include "world/Streamer.h"

void CPlayer::SendStreamIn(CPlayer* pViewer) const
{
    if (!pViewer)
        return;
    PlayerStreamInInfo info{m_dwKey,        m_byTeam,           m_bySkin, m_byAlpha, m_vecPosition.x,
                            m_vecPosition.y, m_vecPosition.z,   m_fHeading, m_wOccupiedVehicle, m_bySeat,
                            m_wOptionFlags};
    SendPlayerStreamInMessage(info, MessageRecipient::One(pViewer->GetSlot()));
}

void CPlayer::SendStreamOut(CPlayer* pViewer) const
{
    if (pViewer)
        SendPlayerStreamOutMessage(m_dwKey, MessageRecipient::One(pViewer->GetSlot()));
}

void CPlayer::SendPublicOptions(CPlayer* pReceiver) const
{
    if (pReceiver)
        SendPlayerPublicOptionsMessage(m_bySlot, m_wOptionFlags, MessageRecipient::One(pReceiver->GetSlot()));
}

void CPlayer::SendToViewersThenSelf(void (*pfnSend)(CPlayer* pReceiver, CPlayer* pSubject, void* pContext),
                                    void* pContext)
{
    if (CStreamer* pStreamer = GetStreamer())
        pStreamer->ForEachPlayerStreamingPlayer(this, pfnSend, pContext);
    pfnSend(this, this, pContext);
}
