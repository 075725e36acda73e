/*
 * Formats a connection's address and builds the messages about one player, each opened with its
 * id, filled field by field and then sent. The order of the writes is the layout on the wire and
 * each value's type sets its width, so changing either changes what clients must read.
 */
#include "core/PlayerMessages.h"

#include "network/MessageWriter.h"
#include "world/Player.h"

#include "network/ConnectionId.h"

#include <cstring>

void FormatConnectionAddress(i32 nSlot, char* szBuffer, u32 nSize)
{
    GetSlotConnectionId(nSlot).FormatAddress(szBuffer, nSize);
}

void SendPlayerJoinedMessage(const CPlayer& subject, i32 nReceiverSlot)
{
    CMessageWriter msg(ServerMsg::ID_PLAYER_JOINED);
    RakNet::BitStream& stream = msg.Stream();
    // The cast fixes the key's width at 32 bits, whatever type GetKey returns.
    stream.Write((i32)subject.GetKey());
    stream.Write(subject.GetColour());
    stream.Write(subject.GetOptionFlags());
    msg.WriteShortText(subject.GetName());
    // Any negative slot selects the broadcast, not just -1.
    if (nReceiverSlot < 0)
        msg.SendToAllExcept(subject.GetSlot());
    else
        msg.Send(nReceiverSlot);
}

void SendPlayerLeftMessage(const CPlayer& subject, u8 byReason)
{
    CMessageWriter msg(ServerMsg::ID_PLAYER_LEFT);
    msg.Stream().Write((i32)subject.GetKey());
    msg.Stream().Write(byReason);
    msg.SendToAllExcept(subject.GetSlot());
}

void SendPlayerOptionsMessage(const CPlayer& player)
{
    CMessageWriter msg(ServerMsg::ID_PLAYER_OPTIONS);
    msg.Stream().Write(player.GetOptionFlags());
    msg.Stream().Write(player.GetFlagByte());
    msg.Send(player.GetSlot());
}

void SendPlayerNameMessage(const CPlayer& player)
{
    CMessageWriter msg(ServerMsg::ID_PLAYER_NAME);
    msg.Stream().Write((i32)player.GetKey());
    msg.WriteShortText(player.GetName());
    msg.SendToAll();
}

void SendKickNoticeMessage(const CPlayer& player, u8 byKind)
{
    CMessageWriter msg(ServerMsg::ID_KICK_NOTICE);
    msg.Stream().Write(byKind);
    msg.Send(player.GetSlot());
}
