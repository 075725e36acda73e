// The writers of the vehicle setters: position (235), rotation (236), colours and flags (237, 246),
// the speeds (238 to 243), health (244) and the radio (250); damage (245) is in VehicleMessages.h.
// Each starts with the vehicle id; numbers are big-endian, vectors and rotations the reversed blocks.
#pragma once

#include "math/Quaternion.h"
#include "math/Vector.h"
#include "messages/Recipient.h"
#include "network/MessageCatalogue.h"
#include "platform/Types.h"

/// 235 (position) or 238 to 243 (speeds and their additions): the id and one reversed block.
void SendVehicleVectorMessage(ServerMsg eId, u16 wVehicleId, const CVector& vec, const MessageRecipient& to);
/// 236: the id and the rotation as one reversed block.
void SendVehicleRotationMessage(u16 wVehicleId, const CQuaternion& quat, const MessageRecipient& to);
/// 237 (the two colours) or 246 (the option bits, then the flag byte): the id and two bytes.
void SendVehicleBytePairMessage(ServerMsg eId, u16 wVehicleId, u8 byFirst, u8 bySecond, const MessageRecipient& to);
/// 244: the id and the health.
void SendVehicleHealthMessage(u16 wVehicleId, f32 fHealth, const MessageRecipient& to);
/// 250: the id, the station and one bit for the radio lock.
void SendVehicleRadioMessage(u16 wVehicleId, u8 byStation, bool bLocked, const MessageRecipient& to);
