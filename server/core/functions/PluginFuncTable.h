// The whole function table: the plugin layer's slots and stubs, with the slots that reach the server
// object, the world and the pools bound over them.
#pragma once

#include "plugin/PluginFuncs.h"

/// Stores the table's size and all 276 pointers. Handed by main to the plugin manager, which fills
/// its table with it before anything can log through it.
void FillPluginFuncs(PluginFuncs* pFuncs);

/// A filled table of its own, built on the first call and never changed afterwards.
const PluginFuncs* GetFilledPluginFuncs();

// Each group of built functions binds its own slots over the stubs.
/// Slots 12 and 22: the server's notices, shutdown.
void BindServerControlPluginFuncs(PluginFuncs* pFuncs);
/// Slots 74, 75 and 79 to 83: administrator flag, kicks, bans.
void BindPlayerAdminPluginFuncs(PluginFuncs* pFuncs);
/// Slots 76 to 78, 84, 85 and 87 to 89: addresses, unique ids, look-up by name, connected, keys, names.
void BindPlayerIdentityPluginFuncs(PluginFuncs* pFuncs);
/// Slot 86: whether a player is streamed in for another.
void BindPlayerStreamingPluginFuncs(PluginFuncs* pFuncs);
/// Slots 1, 14 to 21 and 23 to 48: settings record, texts, player limit, password, options, world state.
void BindSettingsPluginFuncs(PluginFuncs* pFuncs);
/// Slots 11, 13, 49, 50 and 70 to 73: client data, game messages, explosions, sounds, spawn classes.
void BindWorldPluginFuncs(PluginFuncs* pFuncs);
/// Slots 51 to 53: hidden map objects.
void BindMapObjectPluginFuncs(PluginFuncs* pFuncs);
/// Slots 54 to 59: weapon-data rules.
void BindWeaponDataPluginFuncs(PluginFuncs* pFuncs);
/// Slots 60 to 64: key binds.
void BindKeyBindPluginFuncs(PluginFuncs* pFuncs);
/// Slots 65 to 67: map markers.
void BindMarkerPluginFuncs(PluginFuncs* pFuncs);
/// Slots 68 and 69: radio streams.
void BindRadioPluginFuncs(PluginFuncs* pFuncs);
/// Slots 107, 108 and 164: forced spawn and class selection, the spectate target.
void BindPlayerSpawnPluginFuncs(PluginFuncs* pFuncs);
/// Slots 93 to 98: the player's worlds.
void BindPlayerWorldPluginFuncs(PluginFuncs* pFuncs);
/// Slots 100 to 105, 116, 117, 124, 125, 133, 134 and 156 to 159: team, skin, colour, status and flag
/// bytes, alpha, camera, sequence.
void BindPlayerLookPluginFuncs(PluginFuncs* pFuncs);
/// Slots 90 to 92, 99, 106, 109 to 115, 118 to 123, 162 and 163: state, options, class, spawned, everyone
/// back to class selection, client flag, money, score, ping, reported value, health, armour, away,
/// spectate target.
void BindPlayerStatePluginFuncs(PluginFuncs* pFuncs);
/// Slots 126 to 132, 135 to 140, 160 and 161: position, speed, heading, aim, sync bits, action, keys,
/// what the player stands on.
void BindPlayerPositionPluginFuncs(PluginFuncs* pFuncs);
/// Slots 141 to 145: into and out of a vehicle, in-vehicle status, seat, vehicle id.
void BindPlayerVehicleSeatPluginFuncs(PluginFuncs* pFuncs);
/// Slots 146 to 155: weapons.
void BindPlayerWeaponPluginFuncs(PluginFuncs* pFuncs);
/// Slot 165: the redirect to another server.
void BindPlayerRedirectPluginFuncs(PluginFuncs* pFuncs);
/// Slot 166: whether an entity of another kind exists.
void BindEntityPluginFuncs(PluginFuncs* pFuncs);
/// Slots 167, 168, 178, 181 and 182: creating, deleting, respawning and exploding vehicles, the wreck.
void BindVehiclePluginFuncs(PluginFuncs* pFuncs);
/// Slots 169 to 177, 179 and 180: options, sync source and type, streaming, world, model, occupants,
/// flag byte.
void BindVehicleStatePluginFuncs(PluginFuncs* pFuncs);
/// Slots 183 to 198: position, rotation, speeds, spawn point and rotation.
void BindVehicleMotionPluginFuncs(PluginFuncs* pFuncs);
/// Slots 199 to 213: idle respawn time, health, colours, damage, radio, sync angles.
void BindVehicleConditionPluginFuncs(PluginFuncs* pFuncs);
/// Slots 214 to 224: the handling rules by model and by vehicle.
void BindHandlingPluginFuncs(PluginFuncs* pFuncs);
/// Slots 225 to 240: pickups.
void BindPickupPluginFuncs(PluginFuncs* pFuncs);
/// Slots 241 to 253: checkpoints.
void BindCheckpointPluginFuncs(PluginFuncs* pFuncs);
/// Slots 254 to 261 and 272 to 275: creating, deleting, streaming, model, world, alpha and flag bits of
/// objects.
void BindObjectPluginFuncs(PluginFuncs* pFuncs);
/// Slots 262 to 271: moving and turning objects, their position and rotation.
void BindObjectMotionPluginFuncs(PluginFuncs* pFuncs);
