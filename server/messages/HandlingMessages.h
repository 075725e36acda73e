// The handling rules message (222): records of a key (a model, a vehicle id + 10000, or 0 for
// everything), a rule and its 32-bit value, at most 20 to a message. Plain records in, so the world
// never touches a bit stream.
#pragma once

#include "messages/Recipient.h"
#include "platform/Types.h"

/// Most records one message 222 holds.
constexpr u32 HANDLING_RULES_IN_MESSAGE = 20;

/// One record: a rule's encoded value, or a reset (value 0xFFFFFFFF; rule 0 for every rule of the key).
struct HandlingRuleRecord
{
    u16 wKey;
    u8 byRule;
    u32 dwValue;
};

/// Sends the records in the order given as ceil(count / 20) messages 222, every one full but the
/// last; nothing for no record. The caller keeps the records.
void SendHandlingRuleMessages(const HandlingRuleRecord* pRecords, u32 nCount, const MessageRecipient& to);
