// The writers of the players' chat lines (205) and private messages (206).
#pragma once

#include "messages/Recipient.h"
#include "network/MessageCatalogue.h"
#include "platform/Types.h"

/// 205 or 206: the sender's key, its chat option bit as one bit, the text's length as u16 and its bytes.
/// Called by the player's chat and private message; the text is the sender's own, capped by the handler.
void SendPlayerTextMessage(ServerMsg eId, u32 dwSenderKey, bool bChatBit, const char* szText, const MessageRecipient& to);
