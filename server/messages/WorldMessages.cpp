/*
 * Builds the world settings messages from a raw record, a number or a short text, and sends each
 * to its recipient.
 */
#include "messages/WorldMessages.h"

#include "math/WireBlock.h"
#include "network/MessageWriter.h"

namespace
{
constexpr u32 MAX_BLOCK_SIZE = 64;
} // namespace

void SendBlockMessage(ServerMsg eId, const void* pRecord, u32 nSize, const MessageRecipient& to)
{
    u8 abyBlock[MAX_BLOCK_SIZE];
    // A null or oversized record sends nothing, and the caller is not told.
    if (!pRecord || nSize > sizeof(abyBlock))
        return;
    // Reversed into a local copy, so the caller's record stays as it was.
    ReverseBlock(abyBlock, static_cast<const u8*>(pRecord), nSize);
    CMessageWriter message(eId);
    message.WriteBytes(abyBlock, nSize);
    SendToRecipient(message, to);
}

void SendU32Message(ServerMsg eId, u32 dwValue, const MessageRecipient& to)
{
    CMessageWriter message(eId);
    message.Stream().Write(dwValue);
    SendToRecipient(message, to);
}

void SendShortTextMessage(ServerMsg eId, const char* szText, const MessageRecipient& to)
{
    CMessageWriter message(eId);
    message.WriteShortText(szText);
    SendToRecipient(message, to);
}
