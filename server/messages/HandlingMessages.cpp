/*
 * Splits a list of handling records into messages that each carry their own count byte.
 */
#include "messages/HandlingMessages.h"

#include "network/MessageWriter.h"

#include <algorithm>

void SendHandlingRuleMessages(const HandlingRuleRecord* pRecords, u32 nCount, const MessageRecipient& to)
{
    if (!pRecords)
        return;
    for (u32 nFirst = 0; nFirst < nCount; nFirst += HANDLING_RULES_IN_MESSAGE)
    {
        // The last message takes the remainder: 45 records go out as 20, 20 and 5. A count of 0
        // never enters the loop.
        const u32 nInMessage = std::min(nCount - nFirst, HANDLING_RULES_IN_MESSAGE);
        CMessageWriter message(ServerMsg::ID_HANDLING_RULES);
        RakNet::BitStream& stream = message.Stream();
        stream.Write((u8)nInMessage);
        for (u32 i = nFirst; i < nFirst + nInMessage; ++i)
        {
            stream.Write(pRecords[i].wKey);
            stream.Write(pRecords[i].byRule);
            stream.Write(pRecords[i].dwValue);
        }
        SendToRecipient(message, to);
    }
}
