/*
 * Splits a list of records into messages and sends them in list order: 45 records go out as 20, 20
 * and 5.
 */
#include "messages/WeaponDataMessages.h"

#include "network/MessageWriter.h"

#include <algorithm>

void SendWeaponDataMessages(const WeaponDataRecord* pRecords, u32 nCount, const MessageRecipient& to)
{
    if (!pRecords)
        return;
    for (u32 nFirst = 0; nFirst < nCount; nFirst += WEAPON_DATA_RECORDS_PER_MESSAGE)
    {
        // The loop condition keeps nFirst below nCount, so the subtraction cannot wrap and no
        // message is empty.
        const u32 nInMessage = std::min(nCount - nFirst, WEAPON_DATA_RECORDS_PER_MESSAGE);
        CMessageWriter message(ServerMsg::ID_WEAPON_DATA_RULES);
        message.Stream().Write((u8)nInMessage);
        for (u32 i = nFirst; i < nFirst + nInMessage; ++i)
        {
            message.Stream().Write(pRecords[i].byWeapon);
            message.Stream().Write(pRecords[i].byField);
            message.Stream().Write(pRecords[i].dwValue);
        }
        SendToRecipient(message, to);
    }
}
