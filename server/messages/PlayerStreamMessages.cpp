/*
 * Builds the messages that make a player appear, disappear or change its public options on other
 * clients. Both messages that carry options mask them the same way.
 */
#include "messages/PlayerStreamMessages.h"

#include "network/MessageWriter.h"

// Other clients learn only these option bits.
static constexpr u16 PUBLIC_OPTION_BITS = 0xFC00;
// The seat value that stands for no seat.
static constexpr u8 NO_SEAT = 255;

void SendPlayerStreamInMessage(const PlayerStreamInInfo& info, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_PLAYER_STREAM_IN);
    RakNet::BitStream& stream = msg.Stream();
    stream.Write((i32)info.dwKey);
    stream.Write(info.byTeam);
    stream.Write(info.bySkin);
    stream.Write(info.byAlpha);
    // The position is one reversed block: z, y, x.
    stream.Write(info.fZ);
    stream.Write(info.fY);
    stream.Write(info.fX);
    stream.Write(info.fHeading);
    stream.Write(info.wOccupiedVehicle);
    // Zero means no seat, so real seats move up by one: 0 is sent as 1, 3 as 4.
    stream.Write((u8)(info.bySeat == NO_SEAT ? 0 : info.bySeat + 1));
    // The mask keeps the top six bits: 0x0FFF becomes 0x0C00. It yields an int, so without the
    // cast four bytes would be written.
    stream.Write((u16)(info.wOptionFlags & PUBLIC_OPTION_BITS));
    SendToRecipient(msg, to);
}

void SendPlayerStreamOutMessage(u32 dwKey, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_PLAYER_STREAM_OUT);
    msg.Stream().Write((i32)dwKey);
    SendToRecipient(msg, to);
}

void SendPlayerPublicOptionsMessage(u8 bySlot, u16 wOptionFlags, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_PLAYER_PUBLIC_FLAGS);
    msg.Stream().Write(bySlot);
    msg.Stream().Write((u16)(wOptionFlags & PUBLIC_OPTION_BITS));
    SendToRecipient(msg, to);
}
