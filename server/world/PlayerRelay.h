// What one relay of a player's sync is built from, once per relay and reused for every receiver.
#pragma once

#include "messages/SyncMessages.h"
#include "platform/Types.h"

/// Filled by CPlayer::RelaySync from the player's record, read by CPlayer::SendSyncTo.
struct PlayerSyncRecords
{
    u8 byKind = 0; // SyncRelayKind
    OnFootSyncData onFoot{};
    AimSyncData aim{};
    PassengerSyncData passenger{};
    DriverSyncData driver{};
    alignas(4) VehicleSyncData vehicle{}; // its vectors are used in place
    /// The message written from the records; the same bytes go to every receiver.
    CRelayedSyncMessage message;
};
