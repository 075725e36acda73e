// CMessageWriter: one outgoing server message. It writes the id first and sends with the send
// mode the catalogue gives that id, so no caller chooses a reliability by hand.
#pragma once

#include "network/MessageCatalogue.h"
#include "platform/Types.h"

#include "BitStream.h"

class CMessageWriter
{
public:
    explicit CMessageWriter(ServerMsg eId);

    /// The stream to write the fields into, behind the id.
    RakNet::BitStream& Stream() { return m_Stream; }
    ServerMsg GetId() const { return m_eId; }
    /// A text as a u8 length and its bytes, cut to 255 so the length always matches.
    void WriteShortText(const char* szText);
    /// A text as a u32 length and its bytes, cut to nMaxLength; a null text is empty.
    void WriteLongText(const char* szText, u32 nMaxLength);
    /// A u32 size and that many bytes. A block over nMaxSize is refused: false, nothing written.
    bool WriteSizedBlock(const void* pData, u32 nSize, u32 nMaxSize);
    /// The bytes as they are; the caller bounds the size.
    void WriteBytes(const void* pData, u32 nSize);

    /// To one slot; -1 sends to every connection.
    void Send(i32 nSlot);
    void SendToAll();
    void SendToAllExcept(i32 nSlot);

private:
    ServerMsg m_eId;
    SendMode m_Mode;
    RakNet::BitStream m_Stream;
};
