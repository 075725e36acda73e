// Every slot whose function is not built yet: bound to its own stub, which changes nothing, reports
// RequestDenied and returns the slot's failure value.
#include "core/functions/PluginFuncTable.h"
#include "plugin/PluginResult.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <type_traits>

namespace {

// Slots built so far; every other slot must still be its stub.
const std::set<std::string> kBuiltSlots = {
    "GetServerVersion", "SetPluginExports", "GetPluginCount", "GetPluginInfo", "FindPlugin",
    "GetPluginExports", "SendPluginCommand", "GetServerTime", "LogMessage", "GetLastPluginError",
    "SendClientMessage", "ShutdownServer",
    // settings, messages, world state, effects, spawn classes: 1, 11, 13 to 21, 23 to 50, 70 to 73
    "GetServerSettings", "SetServerName", "GetServerName", "SetServerMaxPlayers", "GetServerMaxPlayers",
    "SetServerPassword", "GetServerPassword", "SetServerGameModeText", "GetServerGameModeText", "SetServerOption",
    "GetServerOption", "SetWorldBounds", "GetWorldBounds", "SetWorldFadeSettings", "GetWorldFadeSettings",
    "SetWorldTimeRate", "GetWorldTimeRate", "SetWorldHour", "GetWorldHour", "SetWorldMinute", "GetWorldMinute",
    "SetWorldStateByte", "GetWorldStateByte", "SetWorldFloatSetting1", "GetWorldFloatSetting1",
    "SetWorldFloatSetting2", "GetWorldFloatSetting2", "SetWorldFloatSetting3", "GetWorldFloatSetting3",
    "SetWorldFloatSetting4", "GetWorldFloatSetting4", "SetWorldByteSetting", "GetWorldByteSetting",
    "SetVehicleRespawnHeight", "GetVehicleRespawnHeight", "SendClientData", "SendGameMessage", "CreateExplosion",
    "PlayWorldSound", "AddPlayerClass", "SetSpawnPlayerPosition", "SetSpawnCameraPosition", "SetSpawnCameraLookAt",
    // hidden map objects, key binds, markers, radio streams: 51 to 53, 60 to 69
    "HideMapObject", "ShowMapObject", "ShowAllMapObjects", "GetKeyBindUnusedSlot", "GetKeyBindData",
    "RegisterKeyBind", "RemoveKeyBind", "RemoveAllKeyBinds", "CreateMarker", "DeleteMarker", "GetMarkerInfo",
    "AddRadioStream", "RemoveRadioStream",
    // weapon data: 54 to 59
    "SetWeaponDataValue", "GetWeaponDataValue", "ResetWeaponDataValue", "IsWeaponDataValueModified", "ResetWeaponData",
    "ResetAllWeaponData",
    // players: 74 to 89
    "IsPlayerAdmin", "SetPlayerAdmin", "GetPlayerIP", "GetPlayerUniqueId", "GetPlayerUniqueId2", "KickPlayer",
    "BanPlayer", "BanIP", "UnbanIP", "IsIPBanned", "GetPlayerIdFromName", "IsPlayerConnected", "GetPlayerKey",
    "GetPlayerName", "SetPlayerName",
    // player streaming: 86
    "IsPlayerStreamedForPlayer",
    // forced spawn and class selection, spectating: 107, 108, 164
    "ForcePlayerSpawn", "ForcePlayerSelect", "SetPlayerSpectateTarget",
    // worlds: 93 to 98
    "SetPlayerWorld", "GetPlayerWorld", "SetPlayerSecondaryWorld", "GetPlayerSecondaryWorld", "GetPlayerUniqueWorld",
    "IsPlayerWorldCompatible",
    // look: 100 to 105, 116, 117, 124, 125, 133, 134, 156 to 159
    "SetPlayerTeam", "GetPlayerTeam", "SetPlayerSkin", "GetPlayerSkin", "SetPlayerColour", "GetPlayerColour",
    "SetPlayerStatusByte", "GetPlayerStatusByte", "SetPlayerFlagByte", "GetPlayerFlagByte", "SetPlayerAlpha",
    "GetPlayerAlpha", "SetPlayerCameraPosition", "RestorePlayerCamera", "IsPlayerCameraLocked", "SetPlayerSequence",
    // state: 90 to 92, 99, 106, 109 to 115, 118 to 123, 162, 163
    "GetPlayerState", "SetPlayerOption", "GetPlayerOption", "GetPlayerClass", "IsPlayerSpawned",
    "ForceAllPlayersSelect", "IsPlayerClientFlagOn", "GivePlayerMoney", "SetPlayerMoney", "GetPlayerMoney",
    "SetPlayerScore", "GetPlayerScore", "GetPlayerPing", "GetPlayerReportedValue", "SetPlayerHealth",
    "GetPlayerHealth", "SetPlayerArmour", "GetPlayerArmour", "IsPlayerAway", "GetPlayerSpectateTarget",
    // position and the last sync: 126 to 132, 135 to 140, 160, 161
    "SetPlayerPosition", "GetPlayerPosition", "SetPlayerSpeed", "GetPlayerSpeed", "AddPlayerSpeed",
    "SetPlayerHeading", "GetPlayerHeading", "GetPlayerAimPosition", "GetPlayerAimDirection", "IsPlayerSyncBit0",
    "IsPlayerSyncBit1", "GetPlayerAction", "GetPlayerGameKeys", "GetPlayerStandingOnVehicle",
    "GetPlayerStandingOnObject",
    // into and out of the vehicle, in-vehicle status, seat and vehicle id: 141 to 145
    "PutPlayerInVehicle", "RemovePlayerFromVehicle", "GetPlayerInVehicleStatus", "GetPlayerInVehicleSlot", "GetPlayerVehicleId",
    // weapons: 146 to 155
    "GivePlayerWeapon", "SetPlayerWeapon", "GetPlayerWeapon", "GetPlayerWeaponAmmo", "SetPlayerWeaponSlot",
    "GetPlayerWeaponSlot", "GetPlayerWeaponAtSlot", "GetPlayerAmmoAtSlot", "RemovePlayerWeapon",
    "RemoveAllPlayerWeapons",
    // redirect and the other kinds' existence: 165, 166
    "RedirectPlayerToServer", "CheckEntityExists",
    // vehicles: 167, 168
    "CreateVehicle", "DeleteVehicle",
    // vehicles: 169 to 213
    "SetVehicleOption", "GetVehicleOption", "GetVehicleSyncSource", "GetVehicleSyncType",
    "IsVehicleStreamedForPlayer", "SetVehicleWorld", "GetVehicleWorld", "GetVehicleModel", "GetVehicleOccupant",
    "RespawnVehicle", "SetVehicleFlagByte", "GetVehicleFlagByte", "ExplodeVehicle", "IsVehicleWrecked",
    "SetVehiclePosition", "GetVehiclePosition", "SetVehicleRotation", "SetVehicleRotationEuler",
    "GetVehicleRotation", "GetVehicleRotationEuler", "SetVehicleSpeed", "GetVehicleSpeed", "SetVehicleTurnSpeed",
    "GetVehicleTurnSpeed", "SetVehicleSpawnPosition", "GetVehicleSpawnPosition", "SetVehicleSpawnRotation",
    "SetVehicleSpawnRotationEuler", "GetVehicleSpawnRotation", "GetVehicleSpawnRotationEuler",
    "SetVehicleIdleRespawnTimer", "GetVehicleIdleRespawnTimer", "SetVehicleHealth", "GetVehicleHealth",
    "SetVehicleColour", "GetVehicleColour", "SetVehiclePartStatus", "GetVehiclePartStatus", "SetVehicleTyreStatus",
    "GetVehicleTyreStatus", "SetVehicleDamageData", "GetVehicleDamageData", "SetVehicleRadio", "GetVehicleRadio",
    "GetVehicleSyncAngles",
    // handling rules: 214 to 224
    "ResetAllVehicleHandlings", "ExistsHandlingRule", "SetHandlingRule", "GetHandlingRule", "ResetHandlingRule",
    "ResetHandling", "ExistsInstHandlingRule", "SetInstHandlingRule", "GetInstHandlingRule",
    "ResetInstHandlingRule", "ResetInstHandling",
    // checkpoints: 241 to 253
    "CreateCheckpoint", "DeleteCheckpoint", "IsCheckpointStreamedForPlayer", "IsCheckpointSphere",
    "SetCheckpointWorld", "GetCheckpointWorld", "SetCheckpointColour", "GetCheckpointColour",
    "SetCheckpointPosition", "GetCheckpointPosition", "SetCheckpointRadius", "GetCheckpointRadius",
    "GetCheckpointOwner",
    // pickups: 225 to 240
    "CreatePickup", "DeletePickup", "IsPickupStreamedForPlayer", "SetPickupWorld", "GetPickupWorld", "SetPickupAlpha",
    "GetPickupAlpha", "SetPickupAutomatic", "IsPickupAutomatic", "SetPickupAutoTimer", "GetPickupAutoTimer",
    "RefreshPickup", "SetPickupPosition", "GetPickupPosition", "GetPickupModel", "GetPickupQuantity",
    // objects: 254 to 261, 272 to 275
    "CreateObject", "DeleteObject", "IsObjectStreamedForPlayer", "GetObjectModel", "SetObjectWorld",
    "GetObjectWorld", "SetObjectAlpha", "GetObjectAlpha", "SetObjectFlagBit0", "IsObjectFlagBit0Set",
    "SetObjectFlagBit1", "IsObjectFlagBit1Set",
    // object motion: 262 to 271
    "MoveObjectTo", "MoveObjectBy", "SetObjectPosition", "GetObjectPosition", "RotateObjectTo", "RotateObjectToEuler",
    "RotateObjectBy", "RotateObjectByEuler", "GetObjectRotation", "GetObjectRotationEuler",
};

// The six creating functions fail with -1; every other integer with 0.
const std::set<std::string> kCreators = {
    "CreateMarker", "AddPlayerClass", "CreateVehicle", "CreatePickup", "CreateCheckpoint", "CreateObject",
};

// Out-parameters point here; a stub must leave every byte as it was.
constexpr unsigned char SENTINEL = 0xA5;
// Every pointer argument of a call gets this same address, so a write through any one of them
// shows up here. The alignment suits pointers to wider types such as double.
alignas(16) unsigned char g_byScratch[256];

// Makes a placeholder for one parameter: the scratch buffer for a pointer, zero or false for
// anything else. The buffer holds no zero byte while filled with the sentinel, so a text argument
// made this way has no terminator; it fits only functions that do not read their arguments.
template <class T>
T ArgumentFor()
{
    if constexpr (std::is_pointer_v<T>)
        return (T)(void*)g_byScratch;
    else
        return T{};
}

// Deduces the return type and the parameter list from the function pointer and expands one
// placeholder for each parameter, so slots of any signature can be called without writing their
// arguments out.
template <class R, class... A>
R CallStub(R (*pfn)(A...))
{
    return pfn(ArgumentFor<A>()...);
}

// Slots that end in an ellipsis, such as LogMessage, have a different function type and do not
// match the overload above. Only their fixed parameters are filled; no variable arguments are
// passed.
template <class R, class... A>
R CallStub(R (*pfn)(A..., ...))
{
    return pfn(ArgumentFor<A>()...);
}

// Picks the expected value from the return type at compile time. The type alone cannot settle
// int32_t, so there the name decides: CreateVehicle is in kCreators and must give -1, while an
// int32_t slot not listed there must give 0. A new creating function therefore needs its name in
// that set.
template <class R>
void ExpectFailureValue(const std::string& strName, R result)
{
    if constexpr (std::is_same_v<R, PluginError>)
        EXPECT_EQ(result, PluginError::RequestDenied) << strName;
    else if constexpr (std::is_same_v<R, int32_t>)
        EXPECT_EQ(result, kCreators.count(strName) ? -1 : 0) << strName;
    else
        EXPECT_EQ(result, R{}) << strName; // false, 0, 0.0 or NULL
}

// Calls one slot with placeholder arguments and checks its return value, its last-error code and
// that the scratch buffer is untouched. The function pointer is checked with ASSERT, which leaves
// this helper before a null one could be called. The name goes into each message, since all slots
// share these lines.
template <class Fn>
void ExpectStubBehaviour(const std::string& strName, Fn pfn)
{
    ASSERT_NE(pfn, nullptr) << strName;
    // Refilled for each slot, so that a write by one stub is not blamed on the next.
    memset(g_byScratch, SENTINEL, sizeof(g_byScratch));
    // Starting from 0 means the 8 expected below, the code of RequestDenied, has to be set by this
    // very call.
    g_PluginLastError = 0;
    ExpectFailureValue(strName, CallStub(pfn));
    EXPECT_EQ(g_PluginLastError, 8u) << strName;
    // ASSERT stops at the first changed byte, so a stub that writes gives one message instead of
    // one for each byte.
    for (unsigned char by : g_byScratch)
        ASSERT_EQ(by, SENTINEL) << strName << " wrote through an out-parameter";
}

} // namespace

TEST(PluginStubs, EveryStubDeniesAndReturnsItsFailureValue)
{
    const PluginFuncs* pStubs = GetPluginStubFuncs();
    EXPECT_EQ(pStubs->structSize, sizeof(PluginFuncs));
    int nSlots = 0;
// The list header invokes PLUGIN_SLOT once for each slot, so the macro body runs as one block of
// statements per slot; #name is the slot's name as text and pStubs->name the pointer. Undefining
// the macro afterwards lets the next test give it another body.
#define PLUGIN_SLOT(ret, name, args, fail) \
    ExpectStubBehaviour(#name, pStubs->name); \
    ++nSlots;
#include "plugin/PluginFuncList.h"
#undef PLUGIN_SLOT
    // Guards the list itself: a slot dropped or added would otherwise pass unnoticed, because the
    // loop only sees what the list holds. Change this count together with the list.
    EXPECT_EQ(nSlots, 276);
}

TEST(PluginStubs, EachSlotHasAStubOfItsOwn)
{
    const PluginFuncs* pStubs = GetPluginStubFuncs();
    std::set<const void*> stubs;
// A set keeps equal addresses once, so two slots sharing a stub would leave 275 entries. Stubs
// need separate addresses because the next test tells bound slots from unbound ones by comparing
// pointers.
#define PLUGIN_SLOT(ret, name, args, fail) stubs.insert(reinterpret_cast<const void*>(pStubs->name));
#include "plugin/PluginFuncList.h"
#undef PLUGIN_SLOT
    EXPECT_EQ(stubs.size(), 276u);
}

TEST(PluginStubs, FilledTableBindsBuiltSlotsAndStubsTheRest)
{
    const PluginFuncs* pFuncs = GetFilledPluginFuncs();
    const PluginFuncs* pStubs = GetPluginStubFuncs();
    // With 8-byte pointers the 276 slots take 2208 bytes, and the remaining 8 hold structSize with
    // its padding.
    EXPECT_EQ(pFuncs->structSize, 2216u);
    // A second call must hand back the same table, not another copy.
    EXPECT_EQ(GetFilledPluginFuncs(), pFuncs);
    // Collects the built names that really occur in the list. Comparing it with kBuiltSlots at the
    // end catches a misspelled or removed name, which would match no slot and so never be tested.
    std::set<std::string> seenBuilt;
// A built slot is only compared with its stub and never called, since placeholder arguments are
// not fit for a real function. A slot missing from kBuiltSlots must still be the stub and behave
// like one, so binding a new function fails here until its name is added.
#define PLUGIN_SLOT(ret, name, args, fail)                                 \
    ASSERT_NE(pFuncs->name, nullptr) << #name;                             \
    if (kBuiltSlots.count(#name))                                          \
    {                                                                      \
        EXPECT_NE(pFuncs->name, pStubs->name) << #name " is still a stub"; \
        seenBuilt.insert(#name);                                           \
    }                                                                      \
    else                                                                   \
    {                                                                      \
        EXPECT_EQ(pFuncs->name, pStubs->name) << #name " is bound";        \
        ExpectStubBehaviour(#name, pFuncs->name);                          \
    }
#include "plugin/PluginFuncList.h"
#undef PLUGIN_SLOT
    EXPECT_EQ(seenBuilt, kBuiltSlots);
}

TEST(PluginStubs, FillPluginFuncsMatchesTheSharedTable)
{
    PluginFuncs funcs;
    // memcmp compares every byte, any padding included. The fill makes a slot that FillPluginFuncs
    // left unset differ from the shared table instead of matching by chance.
    memset(&funcs, 0xCC, sizeof(funcs));
    FillPluginFuncs(&funcs);
    EXPECT_EQ(memcmp(&funcs, GetFilledPluginFuncs(), sizeof(funcs)), 0);
}
