// Who a server message goes to.
#pragma once

#include "platform/Types.h"

class CMessageWriter;

/// The slot argument that sends to every connection.
constexpr i32 SEND_TO_ALL = -1;

/// One slot, every connection, every connection but one, or a set of slots. A set only points at
/// the caller's slots, which must outlive the send.
struct MessageRecipient
{
    enum Kind : u8
    {
        ONE = 0,
        ALL = 1,
        ALL_BUT_ONE = 2,
        SLOT_SET = 3,
    };

    /// A slot, or every connection for SEND_TO_ALL: the server's writers have always taken that.
    MessageRecipient(i32 nSlotOrAll) : eKind(nSlotOrAll == SEND_TO_ALL ? ALL : ONE), nSlot(nSlotOrAll) {}

    static MessageRecipient One(i32 nSlot) { return MessageRecipient(ONE, nSlot, nullptr, 0); }
    static MessageRecipient All() { return MessageRecipient(ALL, SEND_TO_ALL, nullptr, 0); }
    static MessageRecipient AllBut(i32 nSlot) { return MessageRecipient(ALL_BUT_ONE, nSlot, nullptr, 0); }
    static MessageRecipient Set(const i32* pSlots, u32 nCount) { return MessageRecipient(SLOT_SET, -1, pSlots, nCount); }

    Kind eKind;
    i32 nSlot;                  // ONE: the slot; ALL_BUT_ONE: the slot left out
    const i32* pSlots = nullptr; // SLOT_SET
    u32 nSlotCount = 0;         // SLOT_SET

private:
    MessageRecipient(Kind eWhich, i32 nWhichSlot, const i32* pWhichSlots, u32 nCount)
        : eKind(eWhich), nSlot(nWhichSlot), pSlots(pWhichSlots), nSlotCount(nCount)
    {
    }
};

/// Sends the finished message to the recipient; a set in the order given. Called by the writers only.
void SendToRecipient(CMessageWriter& msg, const MessageRecipient& to);
