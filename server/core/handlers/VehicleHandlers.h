// What a client reports of vehicles: unoccupied sync (151), entry requests and their end (170, 171),
// a wreck (178), option 5 (179) and a radio change (180). Dispatch has applied the catalogue's guard;
// a message cut short is dropped, and one naming no vehicle does nothing.
#pragma once

#include "platform/Types.h"

/// 151: u16 vehicle id, u16 respawn count, the vehicle record; only from the sync source and only with
/// the vehicle's current respawn count.
void HandleUnoccupiedSync(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 170: u16 vehicle id, u8 code a, u8 code b, u8 seat selector.
void HandleEnterVehicleRequest(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 171: no fields; the entering hold ends.
void HandleEnterVehicleDone(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 178: u16 vehicle id, u32 and u8 read and not used.
void HandleVehicleWrecked(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 179: u16 vehicle id, u8 on; only from the sync source.
void HandleVehicleFlagReport(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
/// 180: u16 vehicle id, u8 station.
void HandleVehicleRadioChange(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
