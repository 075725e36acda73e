// The public header: the same layout in C and C++, and the slot and callback order a plugin relies on.
#include "plugin/DruxPlugin.h"

#include "HeaderC.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

// The interface's slot order, written out independently of the list the header is built from.
const char* const kSlotNames[] = {
    "GetServerVersion", "GetServerSettings", "SetPluginExports", "GetPluginCount", "GetPluginInfo",
    "FindPlugin", "GetPluginExports", "SendPluginCommand", "GetServerTime", "LogMessage",
    "GetLastPluginError", "SendClientData", "SendClientMessage", "SendGameMessage", "SetServerName",
    "GetServerName", "SetServerMaxPlayers", "GetServerMaxPlayers", "SetServerPassword", "GetServerPassword",
    "SetServerGameModeText", "GetServerGameModeText", "ShutdownServer", "SetServerOption", "GetServerOption",
    "SetWorldBounds", "GetWorldBounds", "SetWorldFadeSettings", "GetWorldFadeSettings", "SetWorldTimeRate",
    "GetWorldTimeRate", "SetWorldHour", "GetWorldHour", "SetWorldMinute", "GetWorldMinute",
    "SetWorldStateByte", "GetWorldStateByte", "SetWorldFloatSetting1", "GetWorldFloatSetting1",
    "SetWorldFloatSetting2", "GetWorldFloatSetting2", "SetWorldFloatSetting3", "GetWorldFloatSetting3",
    "SetWorldFloatSetting4", "GetWorldFloatSetting4", "SetWorldByteSetting", "GetWorldByteSetting",
    "SetVehicleRespawnHeight", "GetVehicleRespawnHeight", "CreateExplosion", "PlayWorldSound",
    "HideMapObject", "ShowMapObject", "ShowAllMapObjects", "SetWeaponDataValue", "GetWeaponDataValue",
    "ResetWeaponDataValue", "IsWeaponDataValueModified", "ResetWeaponData", "ResetAllWeaponData",
    "GetKeyBindUnusedSlot", "GetKeyBindData", "RegisterKeyBind", "RemoveKeyBind", "RemoveAllKeyBinds",
    "CreateMarker", "DeleteMarker", "GetMarkerInfo", "AddRadioStream", "RemoveRadioStream", "AddPlayerClass",
    "SetSpawnPlayerPosition", "SetSpawnCameraPosition", "SetSpawnCameraLookAt", "IsPlayerAdmin",
    "SetPlayerAdmin", "GetPlayerIP", "GetPlayerUniqueId", "GetPlayerUniqueId2", "KickPlayer", "BanPlayer",
    "BanIP", "UnbanIP", "IsIPBanned", "GetPlayerIdFromName", "IsPlayerConnected", "IsPlayerStreamedForPlayer",
    "GetPlayerKey", "GetPlayerName", "SetPlayerName", "GetPlayerState", "SetPlayerOption", "GetPlayerOption",
    "SetPlayerWorld", "GetPlayerWorld", "SetPlayerSecondaryWorld", "GetPlayerSecondaryWorld",
    "GetPlayerUniqueWorld", "IsPlayerWorldCompatible", "GetPlayerClass", "SetPlayerTeam", "GetPlayerTeam",
    "SetPlayerSkin", "GetPlayerSkin", "SetPlayerColour", "GetPlayerColour", "IsPlayerSpawned",
    "ForcePlayerSpawn", "ForcePlayerSelect", "ForceAllPlayersSelect", "IsPlayerClientFlagOn",
    "GivePlayerMoney", "SetPlayerMoney", "GetPlayerMoney", "SetPlayerScore", "GetPlayerScore",
    "SetPlayerStatusByte", "GetPlayerStatusByte", "GetPlayerPing", "GetPlayerReportedValue",
    "SetPlayerHealth", "GetPlayerHealth", "SetPlayerArmour", "GetPlayerArmour", "SetPlayerFlagByte",
    "GetPlayerFlagByte", "SetPlayerPosition", "GetPlayerPosition", "SetPlayerSpeed", "GetPlayerSpeed",
    "AddPlayerSpeed", "SetPlayerHeading", "GetPlayerHeading", "SetPlayerAlpha", "GetPlayerAlpha",
    "GetPlayerAimPosition", "GetPlayerAimDirection", "IsPlayerSyncBit0", "IsPlayerSyncBit1",
    "GetPlayerAction", "GetPlayerGameKeys", "PutPlayerInVehicle", "RemovePlayerFromVehicle",
    "GetPlayerInVehicleStatus", "GetPlayerInVehicleSlot", "GetPlayerVehicleId", "GivePlayerWeapon",
    "SetPlayerWeapon", "GetPlayerWeapon", "GetPlayerWeaponAmmo", "SetPlayerWeaponSlot", "GetPlayerWeaponSlot",
    "GetPlayerWeaponAtSlot", "GetPlayerAmmoAtSlot", "RemovePlayerWeapon", "RemoveAllPlayerWeapons",
    "SetPlayerCameraPosition", "RestorePlayerCamera", "IsPlayerCameraLocked", "SetPlayerSequence",
    "GetPlayerStandingOnVehicle", "GetPlayerStandingOnObject", "IsPlayerAway", "GetPlayerSpectateTarget",
    "SetPlayerSpectateTarget", "RedirectPlayerToServer", "CheckEntityExists", "CreateVehicle",
    "DeleteVehicle", "SetVehicleOption", "GetVehicleOption", "GetVehicleSyncSource", "GetVehicleSyncType",
    "IsVehicleStreamedForPlayer", "SetVehicleWorld", "GetVehicleWorld", "GetVehicleModel",
    "GetVehicleOccupant", "RespawnVehicle", "SetVehicleFlagByte", "GetVehicleFlagByte", "ExplodeVehicle",
    "IsVehicleWrecked", "SetVehiclePosition", "GetVehiclePosition", "SetVehicleRotation",
    "SetVehicleRotationEuler", "GetVehicleRotation", "GetVehicleRotationEuler", "SetVehicleSpeed",
    "GetVehicleSpeed", "SetVehicleTurnSpeed", "GetVehicleTurnSpeed", "SetVehicleSpawnPosition",
    "GetVehicleSpawnPosition", "SetVehicleSpawnRotation", "SetVehicleSpawnRotationEuler",
    "GetVehicleSpawnRotation", "GetVehicleSpawnRotationEuler", "SetVehicleIdleRespawnTimer",
    "GetVehicleIdleRespawnTimer", "SetVehicleHealth", "GetVehicleHealth", "SetVehicleColour",
    "GetVehicleColour", "SetVehiclePartStatus", "GetVehiclePartStatus", "SetVehicleTyreStatus",
    "GetVehicleTyreStatus", "SetVehicleDamageData", "GetVehicleDamageData", "SetVehicleRadio",
    "GetVehicleRadio", "GetVehicleSyncAngles", "ResetAllVehicleHandlings", "ExistsHandlingRule",
    "SetHandlingRule", "GetHandlingRule", "ResetHandlingRule", "ResetHandling", "ExistsInstHandlingRule",
    "SetInstHandlingRule", "GetInstHandlingRule", "ResetInstHandlingRule", "ResetInstHandling",
    "CreatePickup", "DeletePickup", "IsPickupStreamedForPlayer", "SetPickupWorld", "GetPickupWorld",
    "SetPickupAlpha", "GetPickupAlpha", "SetPickupAutomatic", "IsPickupAutomatic", "SetPickupAutoTimer",
    "GetPickupAutoTimer", "RefreshPickup", "SetPickupPosition", "GetPickupPosition", "GetPickupModel",
    "GetPickupQuantity", "CreateCheckpoint", "DeleteCheckpoint", "IsCheckpointStreamedForPlayer",
    "IsCheckpointSphere", "SetCheckpointWorld", "GetCheckpointWorld", "SetCheckpointColour",
    "GetCheckpointColour", "SetCheckpointPosition", "GetCheckpointPosition", "SetCheckpointRadius",
    "GetCheckpointRadius", "GetCheckpointOwner", "CreateObject", "DeleteObject", "IsObjectStreamedForPlayer",
    "GetObjectModel", "SetObjectWorld", "GetObjectWorld", "SetObjectAlpha", "GetObjectAlpha", "MoveObjectTo",
    "MoveObjectBy", "SetObjectPosition", "GetObjectPosition", "RotateObjectTo", "RotateObjectToEuler",
    "RotateObjectBy", "RotateObjectByEuler", "GetObjectRotation", "GetObjectRotationEuler",
    "SetObjectFlagBit0", "IsObjectFlagBit0Set", "SetObjectFlagBit1", "IsObjectFlagBit1Set",
};

// The callbacks' order, also written out by hand. A name's index is its slot: index 0 belongs at
// byte 8 of PluginCallbacks and index 43 at 8 * 44 = 352. A callback added to the header's list
// needs its name here at the same position, and the totals 44 and 360 in the tests and the C
// asserts move with it.
const char* const kCallbackNames[] = {
    "OnServerInitialise", "OnServerShutdown", "OnServerFrame", "OnPluginCommand", "OnIncomingConnection",
    "OnClientData", "OnPlayerConnect", "OnPlayerDisconnect", "OnPlayerRequestClass", "OnPlayerRequestSpawn",
    "OnPlayerSpawn", "OnPlayerDeath", "OnPlayerUpdate", "OnPlayerRequestEnterVehicle", "OnPlayerEnterVehicle",
    "OnPlayerExitVehicle", "OnPlayerNameChange", "OnPlayerStateChange", "OnPlayerActionChange",
    "OnPlayerSyncBit0Change", "OnPlayerSyncBit1Change", "OnPlayerGameKeysChange", "OnPlayerClientFlagOn",
    "OnPlayerClientFlagOff", "OnPlayerAwayChange", "OnPlayerMessage", "OnPlayerCommand",
    "OnPlayerPrivateMessage", "OnPlayerKeyBindDown", "OnPlayerKeyBindUp", "OnPlayerSpectate",
    "OnPlayerTextReport", "OnVehicleUpdate", "OnVehicleExplode", "OnVehicleRespawn", "OnObjectShot",
    "OnObjectTouched", "OnPickupPickAttempt", "OnPickupPicked", "OnPickupRespawn", "OnCheckpointEntered",
    "OnCheckpointExited", "OnEntityPoolChange", "OnServerPerformanceReport",
};

// One member of a function or callback table as the header declares it. Entries stay in list
// order, so the index in the vector is the slot number, and the offset can be checked against it.
struct SlotEntry
{
    std::string strName;
    // Bytes from the start of the table as this C++ compiler places them, 8 for the first slot.
    size_t nOffset;
};

// Expands the header's function list once more, with PLUGIN_SLOT defined to record an entry. Names
// and order come from the list while offsets come from the compiled struct, so a list entry with
// no member of that name in PluginFuncs does not compile.
std::vector<SlotEntry> FuncSlotsFromHeader()
{
    std::vector<SlotEntry> slots;
// Only name is used: #name makes the string and offsetof looks up the member. The other three
// parameters must stay because the list entries pass four operands. The definition has to precede
// the include that expands it, and the #undef keeps it from reaching later code.
#define PLUGIN_SLOT(ret, name, args, fail) slots.push_back({#name, offsetof(PluginFuncs, name)});
#include "plugin/PluginFuncList.h"
#undef PLUGIN_SLOT
    return slots;
}

// Works like FuncSlotsFromHeader on the callback list, whose entries have three operands because
// there is no fail value.
std::vector<SlotEntry> CallbackSlotsFromHeader()
{
    std::vector<SlotEntry> slots;
#define PLUGIN_CALLBACK(ret, name, args) slots.push_back({#name, offsetof(PluginCallbacks, name)});
#include "plugin/PluginCallbackList.h"
#undef PLUGIN_CALLBACK
    return slots;
}

// Compares a table read from the header with a handwritten list. Names and offsets need separate
// checks: two entries swapped in the header's list move the struct members along with them, so the
// offsets still rise in steps of 8 and only the written names reveal the swap.
void ExpectOrder(const std::vector<SlotEntry>& slots, const char* const* pszNames, size_t nNames)
{
    // A fatal assertion returns from this helper, so with unequal lengths the loop cannot index
    // past the end of either list. It does not end the calling test by itself.
    ASSERT_EQ(slots.size(), nNames);
    for (size_t n = 0; n < nNames; ++n)
    {
        EXPECT_EQ(slots[n].strName, pszNames[n]) << "slot " << n;
        // Slot 0 starts one pointer in, at 8, and slot 275 at 8 * 276 = 2208. An extra member in
        // the struct pushes back the slots behind it, so the first failure shows where it sits.
        EXPECT_EQ(slots[n].nOffset, sizeof(void*) * (n + 1)) << "slot " << n << " " << pszNames[n];
    }
}

} // namespace

// Holds the C compiler's figures against fixed numbers and against this compiler's own. The fixed
// numbers catch a change that both languages share, and the sizeof and offsetof comparisons catch
// a difference between the two.
TEST(PluginHeader, CAndCppAgreeOnTheLayout)
{
    // Zeroed so that a field the C side leaves unfilled reads as 0, which matches none of the
    // values expected below.
    PluginLayout c{};
    GetPluginLayoutC(&c);
    EXPECT_EQ(c.nInfoSize, 48u);
    EXPECT_EQ(c.nSettingsSize, 144u);
    EXPECT_EQ(c.nCallbacksSize, 360u);
    EXPECT_EQ(c.nFuncsSize, 2216u);
    EXPECT_EQ(c.nInfoSize, sizeof(PluginInfo));
    EXPECT_EQ(c.nSettingsSize, sizeof(ServerSettings));
    EXPECT_EQ(c.nCallbacksSize, sizeof(PluginCallbacks));
    EXPECT_EQ(c.nFuncsSize, sizeof(PluginFuncs));
    EXPECT_EQ(c.nFirstFuncOffset, 8u);
    // The last slot is at 2208, and its 8 bytes end the table at 2216, the size checked above.
    // Appending a function means naming the new last member both here and in the C file.
    EXPECT_EQ(c.nLastFuncOffset, offsetof(PluginFuncs, IsObjectFlagBit1Set));
    EXPECT_EQ(c.nFirstCallbackOffset, 8u);
    // The same sum for the callbacks: 352 + 8 = 360.
    EXPECT_EQ(c.nLastCallbackOffset, offsetof(PluginCallbacks, OnServerPerformanceReport));
    // The counts are constants of the header, not measured from the structs, so they are checked
    // separately. They fit the sizes: (2216 - 8) / 8 = 276 and (360 - 8) / 8 = 44.
    EXPECT_EQ(c.nFuncCount, 276u);
    EXPECT_EQ(c.nCallbackCount, 44u);
}

// A compiled plugin has these byte positions built in. The size checks alone would miss two fields
// of equal width trading places, which is why the offsets are pinned as well.
TEST(PluginHeader, RecordFieldOffsets)
{
    EXPECT_EQ(offsetof(PluginInfo, structSize), 0u);
    EXPECT_EQ(offsetof(PluginInfo, pluginId), 4u);
    EXPECT_EQ(offsetof(PluginInfo, name), 8u);
    // The name spans bytes 8 to 39, 32 in all. A caller whose record is only 40 bytes long
    // therefore ends exactly before the version fields.
    EXPECT_EQ(offsetof(PluginInfo, pluginVersion), 40u);
    EXPECT_EQ(offsetof(PluginInfo, apiMajorVersion), 44u);
    EXPECT_EQ(offsetof(PluginInfo, apiMinorVersion), 46u);
    EXPECT_EQ(offsetof(ServerSettings, serverName), 4u);
    // The server name takes the 128 bytes from 4 to 131. Changing its length would move the three
    // fields that follow and the total of 144.
    EXPECT_EQ(offsetof(ServerSettings, maxPlayers), 132u);
    EXPECT_EQ(offsetof(ServerSettings, port), 136u);
    EXPECT_EQ(offsetof(ServerSettings, flags), 140u);
}

TEST(PluginHeader, FunctionSlotsInInterfaceOrder)
{
    // The array gets its length from its initialisers, so adding or dropping a name stops the
    // build here. That keeps the literal 276 passed below from reading beyond the names.
    static_assert(sizeof(kSlotNames) / sizeof(kSlotNames[0]) == 276, "the names list has 276 entries");
    ExpectOrder(FuncSlotsFromHeader(), kSlotNames, 276);
}

TEST(PluginHeader, CallbackSlotsInInterfaceOrder)
{
    // Guards the literal 44 in the same way. ExpectOrder then compares that number with the length
    // of the header's list, so a change on one side only is noticed.
    static_assert(sizeof(kCallbackNames) / sizeof(kCallbackNames[0]) == 44, "the names list has 44 entries");
    ExpectOrder(CallbackSlotsFromHeader(), kCallbackNames, 44);
}

// Plugins carry these values as compiled numbers, and GetLastPluginError reports its code as a
// plain number. Inserting an enumerator in the middle would renumber those behind it, while
// plugins already built would keep the old meaning.
TEST(PluginHeader, EnumValues)
{
    EXPECT_EQ(static_cast<uint32_t>(PluginError::None), 0u);
    EXPECT_EQ(static_cast<uint32_t>(PluginError::NoSuchEntity), 1u);
    EXPECT_EQ(static_cast<uint32_t>(PluginError::BufferTooSmall), 2u);
    EXPECT_EQ(static_cast<uint32_t>(PluginError::InputTooLarge), 3u);
    EXPECT_EQ(static_cast<uint32_t>(PluginError::ArgumentOutOfRange), 4u);
    EXPECT_EQ(static_cast<uint32_t>(PluginError::NullArgument), 5u);
    EXPECT_EQ(static_cast<uint32_t>(PluginError::PoolFull), 6u);
    EXPECT_EQ(static_cast<uint32_t>(PluginError::InvalidName), 7u);
    EXPECT_EQ(static_cast<uint32_t>(PluginError::RequestDenied), 8u);
    // The C file asserts the same width, so a result returned through a slot has one size in both
    // languages.
    EXPECT_EQ(sizeof(PluginError), 4u);
    EXPECT_EQ(static_cast<int32_t>(EntityPoolType::Vehicle), 1);
    EXPECT_EQ(static_cast<int32_t>(EntityPoolType::Object), 2);
    EXPECT_EQ(static_cast<int32_t>(EntityPoolType::Pickup), 3);
    EXPECT_EQ(static_cast<int32_t>(EntityPoolType::RadioStream), 4);
    EXPECT_EQ(static_cast<int32_t>(EntityPoolType::Marker), 7);
    // The C assert pins this value too, under the name EntityPoolType_Checkpoint, since C has no
    // scoped enumerators.
    EXPECT_EQ(static_cast<int32_t>(EntityPoolType::Checkpoint), 8);
}
