/*
 * Builds one server message and hands it to the network layer. The constructor looks up the send
 * mode and writes the id, then the caller appends the fields in wire order. Sending leaves the
 * stream as it is, so one writer can serve several slots.
 */
#include "MessageWriter.h"

#include "network/Network.h"

#include <cstring>

CMessageWriter::CMessageWriter(ServerMsg eId) : m_eId(eId), m_Mode(GetSendMode(eId))
{
    // Writes nothing while g_pNetwork is null, so the layer must exist before the writer is made.
    CNetwork::WriteMessageId(&m_Stream, static_cast<i32>(eId));
}

void CMessageWriter::WriteShortText(const char* szText)
{
    u32 nLength = szText ? (u32)strnlen(szText, 255) : 0;
    m_Stream.Write((u8)nLength);
    if (nLength > 0)
        m_Stream.Write(szText, nLength);
}

// Every length reaching the stream is capped first: the stream counts bits in 32 bits.
void CMessageWriter::WriteLongText(const char* szText, u32 nMaxLength)
{
    u32 nLength = szText ? (u32)strnlen(szText, nMaxLength) : 0;
    m_Stream.Write(nLength);
    WriteBytes(szText, nLength);
}

bool CMessageWriter::WriteSizedBlock(const void* pData, u32 nSize, u32 nMaxSize)
{
    // The size is tested before the pointer: a null block over the bound is refused too, while one
    // within it goes out as size 0.
    if (nSize > nMaxSize)
        return false;
    if (!pData)
        nSize = 0;
    m_Stream.Write(nSize);
    WriteBytes(pData, nSize);
    return true;
}

void CMessageWriter::WriteBytes(const void* pData, u32 nSize)
{
    // The library pads to a byte boundary before these bytes, which matters after single bits; an
    // empty block adds no padding.
    if (nSize != 0)
        m_Stream.WriteAlignedBytes(static_cast<const unsigned char*>(pData), nSize);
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
