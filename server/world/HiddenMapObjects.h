// The hidden map objects: entries of the game's own map that every client is asked to hide, each
// named by four 16-bit numbers the server only combines into one key.
#pragma once

#include "messages/Recipient.h"
#include "platform/Types.h"

#include <set>

/// The set, ascending by unsigned key; a member of CStreamer.
typedef std::set<u64> HiddenMapObjectSet;

/// first | second << 16 | third << 32 | fourth << 48.
inline u64 MakeHiddenMapObjectKey(u16 wFirst, u16 wSecond, u16 wThird, u16 wFourth)
{
    return (u64)wFirst | ((u64)wSecond << 16) | ((u64)wThird << 32) | ((u64)wFourth << 48);
}

/// Every key of the set, ascending, in messages of 10 keys and a last one with the rest (221 with the
/// action); nothing for an empty set.
void SendHiddenMapObjectBatches(const HiddenMapObjectSet& keys, u8 byAction, const MessageRecipient& to);
