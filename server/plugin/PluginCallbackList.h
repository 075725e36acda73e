/* The plugin callbacks, slot by slot, in table order. The order and each signature are part of the plugin
 * interface. A callback with a uint8_t result allows with non-zero and refuses with 0; the server reads only
 * that byte.
 *
 * This file can be included several times: define PLUGIN_CALLBACK(ret, name, args) first.
 */
#ifndef PLUGIN_CALLBACK
#error define PLUGIN_CALLBACK(ret, name, args) before including this list
#endif

/* 0 */ PLUGIN_CALLBACK(uint8_t, OnServerInitialise, (void))
/* 1 */ PLUGIN_CALLBACK(void, OnServerShutdown, (void))
/* 2 */ PLUGIN_CALLBACK(void, OnServerFrame, (float elapsedSeconds))
/* 3 */ PLUGIN_CALLBACK(void, OnPluginCommand, (uint32_t commandId, const char* text))
/* 4 */ PLUGIN_CALLBACK(uint8_t, OnIncomingConnection, (char* name, uint32_t nameSize, const char* password, const char* address))
/* 5 */ PLUGIN_CALLBACK(void, OnClientData, (int32_t playerId, const uint8_t* data, uint32_t length))
/* 6 */ PLUGIN_CALLBACK(void, OnPlayerConnect, (int32_t playerId))
/* 7 */ PLUGIN_CALLBACK(void, OnPlayerDisconnect, (int32_t playerId, uint8_t reason))
/* 8 */ PLUGIN_CALLBACK(uint8_t, OnPlayerRequestClass, (int32_t playerId, int32_t classIndex))
/* 9 */ PLUGIN_CALLBACK(uint8_t, OnPlayerRequestSpawn, (int32_t playerId))
/* 10 */ PLUGIN_CALLBACK(void, OnPlayerSpawn, (int32_t playerId))
/* 11 */ PLUGIN_CALLBACK(void, OnPlayerDeath, (int32_t playerId, int32_t killerId, int32_t reason, int32_t bodyPart))
/* 12 */ PLUGIN_CALLBACK(void, OnPlayerUpdate, (int32_t playerId, int32_t updateType))
/* 13 */ PLUGIN_CALLBACK(uint8_t, OnPlayerRequestEnterVehicle, (int32_t playerId, int32_t vehicleId, int32_t seat))
/* 14 */ PLUGIN_CALLBACK(void, OnPlayerEnterVehicle, (int32_t playerId, int32_t vehicleId, int32_t seat))
/* 15 */ PLUGIN_CALLBACK(void, OnPlayerExitVehicle, (int32_t playerId, int32_t vehicleId))
/* 16 */ PLUGIN_CALLBACK(void, OnPlayerNameChange, (int32_t playerId, const char* oldName, const char* newName))
/* 17 */ PLUGIN_CALLBACK(void, OnPlayerStateChange, (int32_t playerId, int32_t oldState, int32_t newState))
/* 18 */ PLUGIN_CALLBACK(void, OnPlayerActionChange, (int32_t playerId, int32_t oldAction, int32_t newAction))
/* 19 */ PLUGIN_CALLBACK(void, OnPlayerSyncBit0Change, (int32_t playerId, uint8_t value))
/* 20 */ PLUGIN_CALLBACK(void, OnPlayerSyncBit1Change, (int32_t playerId, uint8_t value))
/* 21 */ PLUGIN_CALLBACK(void, OnPlayerGameKeysChange, (int32_t playerId, uint32_t oldKeys, uint32_t newKeys))
/* 22 */ PLUGIN_CALLBACK(void, OnPlayerClientFlagOn, (int32_t playerId))
/* 23 */ PLUGIN_CALLBACK(void, OnPlayerClientFlagOff, (int32_t playerId))
/* 24 */ PLUGIN_CALLBACK(void, OnPlayerAwayChange, (int32_t playerId, uint8_t away))
/* 25 */ PLUGIN_CALLBACK(uint8_t, OnPlayerMessage, (int32_t playerId, const char* text))
/* 26 */ PLUGIN_CALLBACK(uint8_t, OnPlayerCommand, (int32_t playerId, const char* text))
/* 27 */ PLUGIN_CALLBACK(uint8_t, OnPlayerPrivateMessage, (int32_t playerId, int32_t recipientId, const char* text))
/* 28 */ PLUGIN_CALLBACK(void, OnPlayerKeyBindDown, (int32_t playerId, int32_t bindId))
/* 29 */ PLUGIN_CALLBACK(void, OnPlayerKeyBindUp, (int32_t playerId, int32_t bindId))
/* 30 */ PLUGIN_CALLBACK(void, OnPlayerSpectate, (int32_t playerId, int32_t targetId))
/* 31 */ PLUGIN_CALLBACK(void, OnPlayerTextReport, (int32_t playerId, const char* text))
/* 32 */ PLUGIN_CALLBACK(void, OnVehicleUpdate, (int32_t vehicleId, int32_t updateType))
/* 33 */ PLUGIN_CALLBACK(void, OnVehicleExplode, (int32_t vehicleId))
/* 34 */ PLUGIN_CALLBACK(void, OnVehicleRespawn, (int32_t vehicleId))
/* 35 */ PLUGIN_CALLBACK(void, OnObjectShot, (int32_t objectId, int32_t playerId, int32_t weaponId))
/* 36 */ PLUGIN_CALLBACK(void, OnObjectTouched, (int32_t objectId, int32_t playerId))
/* 37 */ PLUGIN_CALLBACK(uint8_t, OnPickupPickAttempt, (int32_t pickupId, int32_t playerId))
/* 38 */ PLUGIN_CALLBACK(void, OnPickupPicked, (int32_t pickupId, int32_t playerId))
/* 39 */ PLUGIN_CALLBACK(void, OnPickupRespawn, (int32_t pickupId))
/* 40 */ PLUGIN_CALLBACK(void, OnCheckpointEntered, (int32_t checkpointId, int32_t playerId))
/* 41 */ PLUGIN_CALLBACK(void, OnCheckpointExited, (int32_t checkpointId, int32_t playerId))
/* 42 */ PLUGIN_CALLBACK(void, OnEntityPoolChange, (int32_t poolType, int32_t entityId, uint8_t deleted))
/* 43 */ PLUGIN_CALLBACK(void, OnServerPerformanceReport, (int32_t count, const char** descriptions, uint64_t* timesMicroseconds))
