#include "messages/Recipient.h"

#include "network/MessageWriter.h"

void SendToRecipient(CMessageWriter& msg, const MessageRecipient& to)
{
    switch (to.eKind)
    {
    case MessageRecipient::ONE:
        msg.Send(to.nSlot);
        break;
    case MessageRecipient::ALL:
        msg.SendToAll();
        break;
    case MessageRecipient::ALL_BUT_ONE:
        msg.SendToAllExcept(to.nSlot);
        break;
    case MessageRecipient::SLOT_SET:
        for (u32 i = 0; to.pSlots && i < to.nSlotCount; ++i)
            msg.Send(to.pSlots[i]);
        break;
    }
}
