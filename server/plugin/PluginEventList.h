// The plugin events, one row per callback slot, in slot order, each with its lock and stop rule.
// CPluginManager declares and defines its Notify operations from this list.
//
// This file can be included several times: define PLUGIN_EVENT(result, name, rule, params, first, second,
// hook, args) first.
//   result  void, or bool for an answer combined over the plugins (false once any plugin returned 0)
//   name    Notify<name> raises the callback On<name>
//   rule    the lock and stop rule (PluginEventRules, in PluginDispatch.h)
//   params  the Notify operation's parameters
//   first   the entity the rule names first, second the one it names second (CPluginEntityRef{} for none)
//   hook    a statement run after each plugin's call
//   args    the callback's arguments
#ifndef PLUGIN_EVENT
#error define PLUGIN_EVENT(result, name, rule, params, first, second, hook, args) before including this list
#endif

#define PLUGIN_EVENT_NO_ENTITY CPluginEntityRef{}
#define PLUGIN_EVENT_NO_HOOK (void)0

/* 0: false as soon as one plugin refuses; later plugins are not called. Raised by main after CCore. */
PLUGIN_EVENT(bool, ServerInitialise, PLUGIN_RULE_INITIALISE, (),
             PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, ())
/* 1: main, after the loop ends. */
PLUGIN_EVENT(void, ServerShutdown, PLUGIN_RULE_NO_ENTITY, (),
             PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, ())
/* 2: every frame while the server runs, with the frame's elapsed seconds. */
PLUGIN_EVENT(void, ServerFrame, PLUGIN_RULE_NO_ENTITY, (f32 fElapsedSeconds),
             PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (fElapsedSeconds))
/* 3: SendPluginCommand, to every plugin, the sender included; always true. */
PLUGIN_EVENT(bool, PluginCommand, PLUGIN_RULE_NO_ENTITY, (u32 dwCommandId, const char* szText),
             PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (dwCommandId, szText))
/* 4: the join handler; every plugin is called. A plugin may rewrite the name buffer, which is terminated
 * again after each call so the join never reads past it. */
PLUGIN_EVENT(bool, IncomingConnection, PLUGIN_RULE_NO_ENTITY,
             (char* szName, u32 nNameSize, const char* szPassword, const char* szAddress),
             PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_ENTITY, TerminateText(szName, nNameSize),
             (szName, nNameSize, szPassword, szAddress))
/* 5: client data; the player is held once around the walk, which never stops early. */
PLUGIN_EVENT(void, ClientData, PLUGIN_RULE_ONCE_AROUND, (CPluginEntityRef player, const u8* pData, u32 nLength),
             player, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (player.GetId(), pData, nLength))
/* 6: CPlayerPool::Create. */
PLUGIN_EVENT(void, PlayerConnect, PLUGIN_RULE_PER_CALL, (CPluginEntityRef player),
             player, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (player.GetId()))
/* 7: the player's destructor; every plugin hears it. */
PLUGIN_EVENT(void, PlayerDisconnect, PLUGIN_RULE_PER_CALL_UNTIL_DESTROYED, (CPluginEntityRef player, u8 byReason),
             player, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (player.GetId(), byReason))
/* 8: class request; the answer is not used by the raiser. */
PLUGIN_EVENT(bool, PlayerRequestClass, PLUGIN_RULE_PER_CALL, (CPluginEntityRef player, i32 nClass),
             player, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (player.GetId(), nClass))
/* 9: spawn request; a refusal stops the spawn. */
PLUGIN_EVENT(bool, PlayerRequestSpawn, PLUGIN_RULE_PER_CALL, (CPluginEntityRef player),
             player, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (player.GetId()))
/* 10: spawn completed. */
PLUGIN_EVENT(void, PlayerSpawn, PLUGIN_RULE_PER_CALL, (CPluginEntityRef player),
             player, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (player.GetId()))
/* 11: death report; the killer (or none, -1) is held once around the walk. */
PLUGIN_EVENT(void, PlayerDeath, PLUGIN_RULE_PER_CALL_SECOND_ONCE,
             (CPluginEntityRef player, CPluginEntityRef killer, i32 nReason, i32 nBodyPart),
             player, killer, PLUGIN_EVENT_NO_HOOK, (player.GetId(), killer.GetId(), nReason, nBodyPart))
/* 12: sync intake (0 on foot, 1 aim, 2 driver, 3 passenger). */
PLUGIN_EVENT(void, PlayerUpdate, PLUGIN_RULE_PER_CALL, (CPluginEntityRef player, i32 nType),
             player, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (player.GetId(), nType))
/* 13: entry request; a refusal stops the entry. */
PLUGIN_EVENT(bool, PlayerRequestEnterVehicle, PLUGIN_RULE_TWO_PER_CALL,
             (CPluginEntityRef player, CPluginEntityRef vehicle, i32 nSeat),
             player, vehicle, PLUGIN_EVENT_NO_HOOK, (player.GetId(), vehicle.GetId(), nSeat))
/* 14: driver or passenger entry completed. */
PLUGIN_EVENT(void, PlayerEnterVehicle, PLUGIN_RULE_TWO_PER_CALL,
             (CPluginEntityRef player, CPluginEntityRef vehicle, i32 nSeat),
             player, vehicle, PLUGIN_EVENT_NO_HOOK, (player.GetId(), vehicle.GetId(), nSeat))
/* 15: removal from the vehicle, also from the player's or the vehicle's destructor. */
PLUGIN_EVENT(void, PlayerExitVehicle, PLUGIN_RULE_EXIT_VEHICLE, (CPluginEntityRef player, CPluginEntityRef vehicle),
             player, vehicle, PLUGIN_EVENT_NO_HOOK, (player.GetId(), vehicle.GetId()))
/* 16: CPlayer::SetName; held once around the walk. */
PLUGIN_EVENT(void, PlayerNameChange, PLUGIN_RULE_ONCE_AROUND,
             (CPluginEntityRef player, const char* szOldName, const char* szNewName),
             player, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (player.GetId(), szOldName, szNewName))
/* 17: CPlayer::SetState. */
PLUGIN_EVENT(void, PlayerStateChange, PLUGIN_RULE_PER_CALL, (CPluginEntityRef player, i32 nOldState, i32 nNewState),
             player, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (player.GetId(), nOldState, nNewState))
/* 18: on-foot sync. */
PLUGIN_EVENT(void, PlayerActionChange, PLUGIN_RULE_PER_CALL, (CPluginEntityRef player, i32 nOldAction, i32 nNewAction),
             player, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (player.GetId(), nOldAction, nNewAction))
/* 19: on-foot sync; the value reaches plugins as exactly 0 or 1. */
PLUGIN_EVENT(void, PlayerSyncBit0Change, PLUGIN_RULE_PER_CALL, (CPluginEntityRef player, u8 bValue),
             player, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (player.GetId(), ToFlag(bValue)))
/* 20: on-foot sync; the value reaches plugins as exactly 0 or 1. */
PLUGIN_EVENT(void, PlayerSyncBit1Change, PLUGIN_RULE_PER_CALL, (CPluginEntityRef player, u8 bValue),
             player, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (player.GetId(), ToFlag(bValue)))
/* 21: on-foot and driver sync (16-bit keys, zero-extended). */
PLUGIN_EVENT(void, PlayerGameKeysChange, PLUGIN_RULE_PER_CALL, (CPluginEntityRef player, u32 dwOldKeys, u32 dwNewKeys),
             player, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (player.GetId(), dwOldKeys, dwNewKeys))
/* 22: CPlayer::SetClientFlag. */
PLUGIN_EVENT(void, PlayerClientFlagOn, PLUGIN_RULE_PER_CALL, (CPluginEntityRef player),
             player, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (player.GetId()))
/* 23: CPlayer::SetClientFlag. */
PLUGIN_EVENT(void, PlayerClientFlagOff, PLUGIN_RULE_PER_CALL, (CPluginEntityRef player),
             player, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (player.GetId()))
/* 24: the player pass and sync arrival; 1 became away, 0 back. */
PLUGIN_EVENT(void, PlayerAwayChange, PLUGIN_RULE_PER_CALL, (CPluginEntityRef player, u8 bAway),
             player, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (player.GetId(), ToFlag(bAway)))
/* 25: chat; a refusal stops the line. */
PLUGIN_EVENT(bool, PlayerMessage, PLUGIN_RULE_PER_CALL, (CPluginEntityRef player, const char* szText),
             player, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (player.GetId(), szText))
/* 26: command text; the answer is not used by the raiser. */
PLUGIN_EVENT(bool, PlayerCommand, PLUGIN_RULE_PER_CALL, (CPluginEntityRef player, const char* szText),
             player, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (player.GetId(), szText))
/* 27: private message; the recipient is passed by id and not held. */
PLUGIN_EVENT(bool, PlayerPrivateMessage, PLUGIN_RULE_PER_CALL,
             (CPluginEntityRef player, i32 nRecipientId, const char* szText),
             player, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (player.GetId(), nRecipientId, szText))
/* 28: key-bind handler. */
PLUGIN_EVENT(void, PlayerKeyBindDown, PLUGIN_RULE_PER_CALL, (CPluginEntityRef player, i32 nBindId),
             player, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (player.GetId(), nBindId))
/* 29: key-bind handler. */
PLUGIN_EVENT(void, PlayerKeyBindUp, PLUGIN_RULE_PER_CALL, (CPluginEntityRef player, i32 nBindId),
             player, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (player.GetId(), nBindId))
/* 30: CPlayer::SetSpectateTarget; the target (or none, -1) is held once around the walk. */
PLUGIN_EVENT(void, PlayerSpectate, PLUGIN_RULE_PER_CALL_SECOND_ONCE, (CPluginEntityRef player, CPluginEntityRef target),
             player, target, PLUGIN_EVENT_NO_HOOK, (player.GetId(), target.GetId()))
/* 31: text-report handler; held once around the walk. */
PLUGIN_EVENT(void, PlayerTextReport, PLUGIN_RULE_ONCE_AROUND, (CPluginEntityRef player, const char* szText),
             player, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (player.GetId(), szText))
/* 32: vehicle processing and the vehicle setters. */
PLUGIN_EVENT(void, VehicleUpdate, PLUGIN_RULE_PER_CALL, (CPluginEntityRef vehicle, i32 nType),
             vehicle, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (vehicle.GetId(), nType))
/* 33: CVehicle::Explode. */
PLUGIN_EVENT(void, VehicleExplode, PLUGIN_RULE_PER_CALL, (CPluginEntityRef vehicle),
             vehicle, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (vehicle.GetId()))
/* 34: vehicle processing. */
PLUGIN_EVENT(void, VehicleRespawn, PLUGIN_RULE_PER_CALL, (CPluginEntityRef vehicle),
             vehicle, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (vehicle.GetId()))
/* 35: CObject::OnShot; the player is held once around the walk. */
PLUGIN_EVENT(void, ObjectShot, PLUGIN_RULE_PER_CALL_SECOND_ONCE,
             (CPluginEntityRef object, CPluginEntityRef player, i32 nWeapon),
             object, player, PLUGIN_EVENT_NO_HOOK, (object.GetId(), player.GetId(), nWeapon))
/* 36: CObject::OnTouched; the player is held once around the walk. */
PLUGIN_EVENT(void, ObjectTouched, PLUGIN_RULE_PER_CALL_SECOND_ONCE, (CPluginEntityRef object, CPluginEntityRef player),
             object, player, PLUGIN_EVENT_NO_HOOK, (object.GetId(), player.GetId()))
/* 37: CPickup::PickUp; a refusal stops the pick-up. */
PLUGIN_EVENT(bool, PickupPickAttempt, PLUGIN_RULE_TWO_PER_CALL_PLAYER_SECOND,
             (CPluginEntityRef pickup, CPluginEntityRef player),
             pickup, player, PLUGIN_EVENT_NO_HOOK, (pickup.GetId(), player.GetId()))
/* 38: CPickup::PickUp. */
PLUGIN_EVENT(void, PickupPicked, PLUGIN_RULE_TWO_PER_CALL_PLAYER_SECOND, (CPluginEntityRef pickup, CPluginEntityRef player),
             pickup, player, PLUGIN_EVENT_NO_HOOK, (pickup.GetId(), player.GetId()))
/* 39: kept for the slot; nothing raises it. */
PLUGIN_EVENT(void, PickupRespawn, PLUGIN_RULE_PER_CALL, (CPluginEntityRef pickup),
             pickup, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (pickup.GetId()))
/* 40: checkpoint report handler; the player is held once around the walk. */
PLUGIN_EVENT(void, CheckpointEntered, PLUGIN_RULE_PER_CALL_SECOND_ONCE,
             (CPluginEntityRef checkpoint, CPluginEntityRef player),
             checkpoint, player, PLUGIN_EVENT_NO_HOOK, (checkpoint.GetId(), player.GetId()))
/* 41: checkpoint report handler; the player is held once around the walk. */
PLUGIN_EVENT(void, CheckpointExited, PLUGIN_RULE_PER_CALL_SECOND_ONCE,
             (CPluginEntityRef checkpoint, CPluginEntityRef player),
             checkpoint, player, PLUGIN_EVENT_NO_HOOK, (checkpoint.GetId(), player.GetId()))
/* 42: creation (0) and deletion (1) in the entity pools and the marker and radio-stream tables. */
PLUGIN_EVENT(void, EntityPoolChange, PLUGIN_RULE_NO_ENTITY, (i32 nPoolType, i32 nId, u8 bDeleted),
             PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (nPoolType, nId, ToFlag(bDeleted)))
/* 43: every 30000 ms, the named timings in microseconds. */
PLUGIN_EVENT(void, ServerPerformanceReport, PLUGIN_RULE_NO_ENTITY,
             (i32 nCount, const char** pszDescriptions, u64* pqwTimes),
             PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_ENTITY, PLUGIN_EVENT_NO_HOOK, (nCount, pszDescriptions, pqwTimes))

#undef PLUGIN_EVENT_NO_ENTITY
#undef PLUGIN_EVENT_NO_HOOK
