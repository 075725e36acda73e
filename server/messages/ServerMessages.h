// The server's text and data messages to players: chat-style (203) and game (204) texts and data
// blocks (207). Each writer's send mode comes from the catalogue; every length from outside is capped
// here. The other families have files of their own (WorldMessages.h, PlayerMessages.h,
// EffectMessages.h).
#pragma once

#include "messages/Recipient.h"
#include "network/MessageCatalogue.h"
#include "platform/Types.h"

/// Colour of the server's own chat-style notices.
constexpr u32 SERVER_NOTICE_COLOUR = 0xB0B0B0FF;

/// Longest text of 203 and 204: the longest a plugin can format.
constexpr u32 MAX_MESSAGE_TEXT_LENGTH = 8191;

/// A u32 value, a u32 length and the text's bytes, cut to MAX_MESSAGE_TEXT_LENGTH: 203 (colour)
/// and 204 (type).
void SendValueTextMessage(ServerMsg eId, u32 dwValue, const char* szText, const MessageRecipient& to);

/// Largest block of message 207, as large as the client data a client may send (188).
constexpr u32 MAX_SERVER_DATA_SIZE = 4095;

/// A u32 size and that many bytes: 207. A block over MAX_SERVER_DATA_SIZE sends nothing and
/// gives false.
bool SendDataMessage(ServerMsg eId, const void* pData, u32 nSize, const MessageRecipient& to);
