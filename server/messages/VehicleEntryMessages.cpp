/*
 * Both answers to an entry request start with the same five fields, written by one helper, and
 * differ only in their tail. A change to the helper therefore changes both messages.
 */
#include "messages/VehicleEntryMessages.h"

#include "network/MessageWriter.h"

namespace
{
void WriteEntryRequest(CMessageWriter& msg, u32 dwKey, const VehicleEntryRequest& request)
{
    RakNet::BitStream& stream = msg.Stream();
    stream.Write((i32)dwKey);
    stream.Write(request.wVehicleId);
    stream.Write(request.byCodeA);
    stream.Write(request.byCodeB);
    stream.Write(request.bySelector);
}
} // namespace

void SendEnterVehicleMessage(u32 dwKey, const VehicleEntryRequest& request, const VehicleEntryRadio* pRadio,
                             const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_PLAYER_ENTER_VEHICLE);
    WriteEntryRequest(msg, dwKey, request);
    // Nothing in the message marks a missing radio; it is simply shorter.
    if (pRadio)
    {
        msg.Stream().Write(pRadio->byStation);
        // Takes a single bit, so it stays last to keep the fields before it on byte boundaries.
        msg.Stream().Write(pRadio->bLocked);
    }
    SendToRecipient(msg, to);
}

void SendEnterVehicleDeniedMessage(u32 dwKey, const VehicleEntryRequest& request, u8 byError,
                                   const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_ENTER_VEHICLE_DENIED);
    WriteEntryRequest(msg, dwKey, request);
    msg.Stream().Write(byError);
    SendToRecipient(msg, to);
}
