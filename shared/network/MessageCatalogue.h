// Message ids of the game protocol, the send mode of every server message and the protocol
// constants a client must match. The lists themselves are in MessageList.h.
#pragma once

#include "platform/Types.h"

#include "PacketPriority.h"

/// The fixed code every genuine client puts first in its join request.
constexpr u32 JOIN_IDENTIFYING_CODE = 0x44525558;
/// The protocol version of this server; a join request must carry it (its last digit may differ).
constexpr u32 PROTOCOL_VERSION = 67000;

/// The first and last id the handler table holds.
constexpr i32 FIRST_HANDLER_ID = 145;
constexpr i32 LAST_HANDLER_ID = 344;
constexpr i32 HANDLER_COUNT = LAST_HANDLER_ID - FIRST_HANDLER_ID + 1;

/// Ordering channel of the content files, kept apart from the game messages on channel 0.
constexpr u8 CONTENT_CHANNEL = 1;

/// Ids the network layer raises itself; never sent, and dropped when they arrive from the wire.
enum NetInternalId : i32
{
    ID_NET_DISCONNECTED = 145,          // a connection ended (the library's 21 or 22)
    ID_NET_CONNECTED = 146,             // a connection arrived (the library's 19; client mode: 16)
    ID_NET_FILE_PUSHES_COMPLETE = 256,  // every content file of a transfer has been pushed
    ID_NET_FILE_PROGRESS = 257,         // client mode: a part of a file arrived
    ID_NET_FILE_RECEIVED = 258,         // client mode: a whole file arrived
    ID_NET_DOWNLOAD_COMPLETE = 259,     // client mode: the download ended
};

/// Connection state a client message's sender must be in before its handler acts.
enum MessageGuard : u8
{
    GUARD_NONE = 0,
    GUARD_CONNECTING = 1,
    GUARD_JOINED = 2,
};

/// Messages a client sends to the server.
enum class ClientMsg : i32
{
#define MSG_CLIENT(Id, Name, Guard) Name = Id,
#include "network/MessageList.h"
};

/// Messages the server sends to clients.
enum class ServerMsg : i32
{
#define MSG_SERVER(Id, Name, Priority, Reliability, Channel) Name = Id,
#include "network/MessageList.h"
};

/// How a server message travels: the library's priority, reliability and ordering channel.
struct SendMode
{
    PacketPriority ePriority;
    PacketReliability eReliability;
    u8 byChannel;
};

/// Number of server messages in the catalogue.
constexpr u32 SERVER_MESSAGE_COUNT = 0
#define MSG_SERVER(Id, Name, Priority, Reliability, Channel) +1
#include "network/MessageList.h"
    ;

/// True when the server sends this id.
bool IsServerMessage(i32 nId);
/// The send mode of a server message. Ids the server does not send get reliable ordered on
/// channel 0 (they are never written; the catalogue test checks every real one).
SendMode GetSendMode(ServerMsg eId);
/// The catalogue name of a server message ("ID_PLAYER_JOINED"), or null.
const char* GetServerMessageName(i32 nId);
/// The catalogue name of a client message, or null for an id without a handler.
const char* GetClientMessageName(i32 nId);
/// The guard of a client message; GUARD_NONE also for ids the catalogue does not list.
MessageGuard GetClientMessageGuard(i32 nId);
/// True for a client message that has a handler.
bool IsClientMessage(i32 nId);
