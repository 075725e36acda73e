/*
 * Sends the vehicle id followed by the reversed 59-byte record, 61 bytes after the message id.
 */
#include "messages/VehicleSyncMessages.h"

#include "messages/SyncMessages.h"
#include "network/MessageWriter.h"

void SendUnoccupiedSyncMessage(u16 wVehicleId, const VehicleSyncData& record, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_UNOCCUPIED_SYNC);
    msg.Stream().Write(wVehicleId);
    WriteVehicleSyncData(msg, record);
    SendToRecipient(msg, to);
}
