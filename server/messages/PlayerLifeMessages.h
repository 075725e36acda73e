// The writers of class selection, spawning, death and spectating: death (155), the spectate target
// (177) and the bare answers 178, 182 and 183.
#pragma once

#include "messages/Recipient.h"
#include "network/MessageCatalogue.h"
#include "platform/Types.h"

/// 155: the dead player's key, then reason, killer slot and body part as the client reported them.
void SendPlayerDeathMessage(u32 dwKey, u8 byReason, u8 byKillerSlot, u8 byBodyPart, const MessageRecipient& to);
/// 177: the target's key, or -1 when the player spectates nobody.
void SendSpectateTargetMessage(i32 nTargetKey, const MessageRecipient& to);
/// A message with no fields: 178 (request done), 182 (spawn allowed) or 183 (forced selection).
void SendEmptyMessage(ServerMsg eId, const MessageRecipient& to);
