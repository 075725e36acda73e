// The vehicle sync messages the server sends: a vehicle's state to the players that do not
// synchronise it (151). The start and end of a player's turn as a vehicle's sync source (248, 247)
// are in VehicleMessages.h.
#pragma once

#include "messages/Recipient.h"
#include "messages/SyncRecords.h"
#include "platform/Types.h"

/// 151: the vehicle id and its record, without the respawn count the clients' own 151 carries.
void SendUnoccupiedSyncMessage(u16 wVehicleId, const VehicleSyncData& record, const MessageRecipient& to);
