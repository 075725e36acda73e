/*
 * Puts a text or raw block behind its length and sends the finished message.
 */
#include "messages/ServerMessages.h"

#include "network/MessageWriter.h"

void SendValueTextMessage(ServerMsg eId, u32 dwValue, const char* szText, const MessageRecipient& to)
{
    CMessageWriter message(eId);
    message.Stream().Write(dwValue);
    message.WriteLongText(szText, MAX_MESSAGE_TEXT_LENGTH);
    SendToRecipient(message, to);
}

bool SendDataMessage(ServerMsg eId, const void* pData, u32 nSize, const MessageRecipient& to)
{
    CMessageWriter message(eId);
    // A refused block returns before the send, so no receiver gets a header without its data.
    if (!message.WriteSizedBlock(pData, nSize, MAX_SERVER_DATA_SIZE))
        return false;
    SendToRecipient(message, to);
    return true;
}
