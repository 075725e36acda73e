/*
 * Builds and sends one player text message, treating a null text as empty.
 */
#include "messages/ChatMessages.h"

#include "network/MessageWriter.h"

#include <cstring>

void SendPlayerTextMessage(ServerMsg eId, u32 dwSenderKey, bool bChatBit, const char* szText, const MessageRecipient& to)
{
    const char* szBody = szText ? szText : "";
    // The cap keeps the u16 cast below lossless, so the length always matches the bytes that
    // follow.
    size_t nLength = strnlen(szBody, 0xFFFF); // the length field is 16 bits
    CMessageWriter msg(eId);
    RakNet::BitStream& stream = msg.Stream();
    stream.Write((i32)dwSenderKey);
    stream.Write(bChatBit);
    stream.Write((u16)nLength);
    stream.Write(szBody, (unsigned int)nLength);
    SendToRecipient(msg, to);
}
