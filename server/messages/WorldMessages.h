// The world settings family: the world blocks as stored (170 to 172), the server tick (173) and the
// server name (174). Numbers wider than a byte are big-endian on the wire.
#pragma once

#include "messages/Recipient.h"
#include "network/MessageCatalogue.h"
#include "platform/Types.h"

/// A record sent as its bytes reversed as one block: 170, 171 and 172.
void SendBlockMessage(ServerMsg eId, const void* pRecord, u32 nSize, const MessageRecipient& to);

template <typename T>
void SendRecordMessage(ServerMsg eId, const T& record, const MessageRecipient& to)
{
    SendBlockMessage(eId, &record, (u32)sizeof(T), to);
}

/// One u32 (an i32 goes in its bits): 173, and 177, 184 and 190 through their own writers.
void SendU32Message(ServerMsg eId, u32 dwValue, const MessageRecipient& to);

/// A u8 length and the text's bytes, cut to 255: 174.
void SendShortTextMessage(ServerMsg eId, const char* szText, const MessageRecipient& to);
