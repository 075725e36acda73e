// The handler column of the client messages, keyed by their catalogue names: each line gives the
// function that does a message's work after its guard (nullptr: none yet) and whether that work
// waits for the server to run. A message without a line gets its guard alone. A name the catalogue
// does not have, or a second line for one, does not compile. Read only by the table.
#pragma once

#include "core/handlers/AdminHandlers.h"
#include "core/handlers/ClientHandlerTable.h"
#include "core/handlers/ConnectionHandlers.h"
#include "core/handlers/ContentHandlers.h"
#include "core/handlers/EntityReportHandlers.h"
#include "core/handlers/KeyBindHandler.h"
#include "core/handlers/PlayerEventHandlers.h"
#include "core/handlers/PlayerTextHandlers.h"
#include "core/handlers/ShotHandlers.h"
#include "core/handlers/SpawnHandlers.h"
#include "core/handlers/SyncHandlers.h"
#include "core/handlers/VehicleHandlers.h"

/// A catalogue row's handler and running rule.
struct HandlerColumn
{
    MessageHandler pfnHandler;
    HandlerWhen eWhen;
};

template <ClientMsg eId>
constexpr HandlerColumn g_HandlerColumn = {nullptr, HandlerWhen::Always};

#define CLIENT_HANDLER(Name, Handler, When) \
    template <>                             \
    constexpr HandlerColumn g_HandlerColumn<ClientMsg::Name> = {Handler, When};

// Sync is dropped while the server is not running.
CLIENT_HANDLER(ID_ONFOOT_SYNC, HandleOnFootSync, HandlerWhen::WhileRunning)
CLIENT_HANDLER(ID_AIM_SYNC, HandleAimSync, HandlerWhen::WhileRunning)
CLIENT_HANDLER(ID_DRIVER_SYNC, HandleDriverSync, HandlerWhen::WhileRunning)
CLIENT_HANDLER(ID_PASSENGER_SYNC, HandlePassengerSync, HandlerWhen::WhileRunning)
CLIENT_HANDLER(ID_UNOCCUPIED_SYNC, HandleUnoccupiedSync, HandlerWhen::WhileRunning)
CLIENT_HANDLER(ID_JOIN_REQUEST, HandleJoinRequest, HandlerWhen::Always)
CLIENT_HANDLER(ID_KEY_BIND_EVENT, HandleKeyBindPacket, HandlerWhen::Always)
CLIENT_HANDLER(ID_QUIT, HandleQuit, HandlerWhen::Always)
CLIENT_HANDLER(ID_ADMIN_LOGIN, HandleAdminLogin, HandlerWhen::Always)
CLIENT_HANDLER(ID_ADMIN_KICK, HandleAdminKick, HandlerWhen::Always)
CLIENT_HANDLER(ID_ADMIN_BAN, HandleAdminBan, HandlerWhen::Always)
CLIENT_HANDLER(ID_FILE_REQUEST, HandleFileRequest, HandlerWhen::Always)
CLIENT_HANDLER(ID_REQUEST_CLASS, HandleRequestClass, HandlerWhen::Always)
CLIENT_HANDLER(ID_REQUEST_SPAWN, HandleRequestSpawn, HandlerWhen::Always)
CLIENT_HANDLER(ID_SPAWNED, HandleSpawned, HandlerWhen::Always)
CLIENT_HANDLER(ID_DIED, HandleDied, HandlerWhen::Always)
CLIENT_HANDLER(ID_TEXT_REPORT, HandleTextReport, HandlerWhen::Always)
CLIENT_HANDLER(ID_CLIENT_FLAG_ON, HandleClientFlagOn, HandlerWhen::Always)
CLIENT_HANDLER(ID_CLIENT_FLAG_OFF, HandleClientFlagOff, HandlerWhen::Always)
CLIENT_HANDLER(ID_CHAT, HandleChat, HandlerWhen::Always)
CLIENT_HANDLER(ID_PRIVATE_MESSAGE_REQUEST, HandlePrivateMessage, HandlerWhen::Always)
CLIENT_HANDLER(ID_COMMAND, HandleCommand, HandlerWhen::Always)
CLIENT_HANDLER(ID_CLIENT_VALUE_REPORT, HandleClientValueReport, HandlerWhen::Always)
CLIENT_HANDLER(ID_CLIENT_DATA, HandleClientData, HandlerWhen::Always)
CLIENT_HANDLER(ID_SCOREBOARD_REQUEST, HandleScoreboardRequest, HandlerWhen::Always)
CLIENT_HANDLER(ID_EVENT_168, HandleEvent168, HandlerWhen::Always)
CLIENT_HANDLER(ID_EVENT_169, HandleEvent169, HandlerWhen::Always)
CLIENT_HANDLER(ID_EVENT_172, HandleEvent172, HandlerWhen::Always)
CLIENT_HANDLER(ID_BULLET_FIRED, HandleBulletFired, HandlerWhen::Always)
CLIENT_HANDLER(ID_PROJECTILE_FIRED, HandleProjectileFired, HandlerWhen::Always)
CLIENT_HANDLER(ID_PROJECTILE_EXPLODED, HandleProjectileExploded, HandlerWhen::Always)
CLIENT_HANDLER(ID_WEAPON_REMOVED, HandleWeaponRemoved, HandlerWhen::Always)
CLIENT_HANDLER(ID_ENTER_VEHICLE_REQUEST, HandleEnterVehicleRequest, HandlerWhen::Always)
CLIENT_HANDLER(ID_ENTER_VEHICLE_DONE, HandleEnterVehicleDone, HandlerWhen::Always)
CLIENT_HANDLER(ID_VEHICLE_WRECKED, HandleVehicleWrecked, HandlerWhen::Always)
CLIENT_HANDLER(ID_VEHICLE_FLAG_REPORT, HandleVehicleFlagReport, HandlerWhen::Always)
CLIENT_HANDLER(ID_VEHICLE_RADIO_CHANGE, HandleVehicleRadioChange, HandlerWhen::Always)
CLIENT_HANDLER(ID_PICKUP_PICK, HandlePickupPick, HandlerWhen::Always)
CLIENT_HANDLER(ID_OBJECT_SHOT, HandleObjectShot, HandlerWhen::Always)
CLIENT_HANDLER(ID_OBJECT_TOUCHED, HandleObjectTouched, HandlerWhen::Always)
CLIENT_HANDLER(ID_CHECKPOINT_REPORT, HandleCheckpointReport, HandlerWhen::Always)

#undef CLIENT_HANDLER
