#include "MessageWriter.h"

#include "network/Network.h"

#include <cstring>

CMessageWriter::CMessageWriter(ServerMsg eId) : m_eId(eId), m_Mode(GetSendMode(eId))
{
    CNetwork::WriteMessageId(&m_Stream, static_cast<i32>(eId));
}

void CMessageWriter::WriteShortText(const char* szText)
{
    size_t nLength = szText ? strlen(szText) : 0;
    if (nLength > 255)
        nLength = 255;
    m_Stream.Write((u8)nLength);
    if (nLength > 0)
        m_Stream.Write(szText, (unsigned int)nLength);
}

void CMessageWriter::Send(i32 nSlot)
{
    if (g_pNetwork)
        g_pNetwork->Send(nSlot, &m_Stream, m_Mode.ePriority, m_Mode.eReliability, m_Mode.byChannel);
}

void CMessageWriter::SendToAll()
{
    if (g_pNetwork)
        g_pNetwork->SendToAll(&m_Stream, m_Mode.ePriority, m_Mode.eReliability, m_Mode.byChannel);
}

void CMessageWriter::SendToAllExcept(i32 nSlot)
{
    if (g_pNetwork)
        g_pNetwork->SendToAllExcept(nSlot, &m_Stream, m_Mode.ePriority, m_Mode.eReliability, m_Mode.byChannel);
}
