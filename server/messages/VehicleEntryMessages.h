// The writers of a vehicle entry request's answers: accepted (162, to the players that see the
// entering player and to itself) and refused (163, to the requester alone).
#pragma once

#include "messages/Recipient.h"
#include "platform/Types.h"

/// The request as the client made it (or a plugin's direct entry chose it).
struct VehicleEntryRequest
{
    u16 wVehicleId;
    u8 byCodeA;
    u8 byCodeB;
    u8 bySelector;
};

/// The radio the entering player's own copy of 162 carries.
struct VehicleEntryRadio
{
    u8 byStation;
    bool bLocked;
};

/// 162: key, vehicle id, code a, code b, selector; with a radio (the entering player's own copy) also
/// the station and one bit for the radio lock.
void SendEnterVehicleMessage(u32 dwKey, const VehicleEntryRequest& request, const VehicleEntryRadio* pRadio,
                             const MessageRecipient& to);
/// 163: key, vehicle id, code a, code b, selector and the refusal code.
void SendEnterVehicleDeniedMessage(u32 dwKey, const VehicleEntryRequest& request, u8 byError,
                                   const MessageRecipient& to);
