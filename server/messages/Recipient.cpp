#include "messages/Recipient.h"

#include "network/MessageWriter.h"

// The writer's slot -1 means every connection; a recipient of one slot never reaches more than it.
static void SendToSlot(CMessageWriter& msg, i32 nSlot)
{
    if (nSlot >= 0)
        msg.Send(nSlot);
}

void SendToRecipient(CMessageWriter& msg, const MessageRecipient& to)
{
    switch (to.eKind)
    {
    case MessageRecipient::ONE:
        SendToSlot(msg, to.nSlot);
        break;
    case MessageRecipient::ALL:
        msg.SendToAll();
        break;
    case MessageRecipient::ALL_BUT_ONE:
        msg.SendToAllExcept(to.nSlot);
        break;
    case MessageRecipient::SLOT_SET:
        for (u32 i = 0; to.pSlots && i < to.nSlotCount; ++i)
            SendToSlot(msg, to.pSlots[i]);
        break;
    }
}
