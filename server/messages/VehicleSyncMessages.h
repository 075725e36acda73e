// The vehicle sync messages the server sends: a vehicle's state to the players that do not
// synchronise it (151), and the start of a player's turn as a vehicle's sync source (248). The end of
// that turn (247) carries only the id: SendVehicleIdMessage.
#pragma once

#include "messages/Recipient.h"
#include "messages/SyncRecords.h"
#include "platform/Types.h"

/// 151: the vehicle id and its record, without the respawn count the clients' own 151 carries.
void SendUnoccupiedSyncMessage(u16 wVehicleId, const VehicleSyncData& record, const MessageRecipient& to);
/// 248: the vehicle id and its damage bits, so the new source starts from the server's damage.
void SendVehicleSyncStartMessage(u16 wVehicleId, u32 dwDamage, const MessageRecipient& to);
