// Who a server message goes to.
#pragma once

#include "platform/Types.h"

class CMessageWriter;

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
    Kind eKind;
    i32 nSlot;           // ONE: the slot; ALL_BUT_ONE: the slot left out
    const i32* pSlots;   // SLOT_SET
    u32 nSlotCount;      // SLOT_SET

    static MessageRecipient One(i32 nSlot) { return {ONE, nSlot, nullptr, 0}; }
    static MessageRecipient All() { return {ALL, -1, nullptr, 0}; }
    static MessageRecipient AllBut(i32 nSlot) { return {ALL_BUT_ONE, nSlot, nullptr, 0}; }
    static MessageRecipient Set(const i32* pSlots, u32 nCount) { return {SLOT_SET, -1, pSlots, nCount}; }
};

/// Sends the finished message to the recipient; a set in the order given. Called by the writers only.
void SendToRecipient(CMessageWriter& msg, const MessageRecipient& to);
