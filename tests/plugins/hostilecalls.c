/* A hostile test plugin: at start-up it calls every slot of the function table with bad arguments
 * (null pointers, ids below, at and past the pools' ends, ids of entities it made and deleted, NaN
 * and infinities, empty, odd and over-long texts), then once for a live entity of each kind with null
 * out-pointers, puts back what would lock clients out, and logs
 *   "[hostilecalls] swept N"
 * The server must survive every call; ShutdownServer is the one slot it leaves alone.
 * Then it makes one entity of each kind that its own creation notice deletes, and keeps vehicles,
 * a pickup, an object and a checkpoint beside the spawn, logging
 *   "[hostilecalls] made VEHICLE PICKUP OBJECT CHECKPOINT"
 * Every callback that names an entity deletes it (twice) and asks after it (the entry request only
 * for odd vehicles); a player whose name is "k" and a player callback's short name (kconnect,
 * kspawn, kmessage, ...) is kicked inside it, and "ksweep" has every slot called for it at its spawn:
 *   "[hostilecalls] delete CALLBACK POOL ID", "[hostilecalls] kick TRAP" */
#include "plugin/DruxPlugin.h"
#include "TestPlugin.h"

#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdint.h>

// Stress-tests the server's function table from inside its own callbacks. Start-up sweeps bad
// numbers and texts through the slots, restores chosen settings, then leaves a few entities near
// the spawn for clients to touch. From then on the server drives the code: notices about entities
// lead to DeleteEntity, and many player notices lead to KickIfNamed, so the server sees ids die
// while it is still handling them. All of it works through one shared function-table pointer, set
// at plugin init before a callback is registered. The log lines are the only results, since return
// values of the swept calls are dropped.
static PluginFuncs* s_pFuncs;

/* Longer than any buffer the server keeps for a text. */
static char s_szLong[8192];

// These values are used as more than ids: CallEverySlot also passes them as option numbers, buffer
// sizes, colours and flags. The small ones may well name something real, so a sweep can change
// live state and not just be refused.
static const int32_t s_anIds[] = {INT_MIN, -1, 0, 50, 100, 1000, 2000, 3000, INT_MAX};
// Follows the table's length, now 9, and sizes both s_abOption and the id list in Sweep, so a new
// id can be added to the table without another edit.
#define ID_COUNT (sizeof(s_anIds) / sizeof(s_anIds[0]))
/* One entity of each kind: vehicle, pickup, object, checkpoint, marker. */
#define KIND_COUNT 5

/* One call of every slot; const texts get the text, every other pointer is null. */
static void CallEverySlot(int32_t i, double f, const char* sz)
{
    // The single number i plays every integer role, narrowed by casts where a slot takes less: -1
    // becomes 255 as a byte and 4294967295 as a size, and 1000 becomes 232 as a byte. The size
    // slots therefore get a null buffer together with a huge length. Where sz is passed twice, the
    // first is the format and the second its argument. A slot added to the table needs its own
    // line here, and if its effect could keep clients from joining, RestoreSettings has to undo
    // it.
    PluginFuncs* F = s_pFuncs;
    (void)F->GetServerVersion();
    (void)F->GetServerSettings(NULL);
    (void)F->SetPluginExports(i, NULL, (uint32_t)i);
    (void)F->GetPluginCount();
    (void)F->GetPluginInfo(i, NULL);
    (void)F->FindPlugin(sz);
    (void)F->GetPluginExports(i, NULL);
    (void)F->SendPluginCommand((uint32_t)i, sz, sz);
    (void)F->GetServerTime();
    (void)F->LogMessage(sz, sz);
    (void)F->GetLastPluginError();
    (void)F->SendClientData(i, NULL, (uint32_t)i);
    (void)F->SendClientMessage(i, (uint32_t)i, sz, sz);
    (void)F->SendGameMessage(i, i, sz, sz);
    (void)F->SetServerName(sz);
    (void)F->GetServerName(NULL, (uint32_t)i);
    (void)F->SetServerMaxPlayers((uint32_t)i);
    (void)F->GetServerMaxPlayers();
    (void)F->SetServerPassword(sz);
    (void)F->GetServerPassword(NULL, (uint32_t)i);
    (void)F->SetServerGameModeText(sz);
    (void)F->GetServerGameModeText(NULL, (uint32_t)i);
    (void)F->SetServerOption(i, (uint8_t)i);
    (void)F->GetServerOption(i);
    (void)F->SetWorldBounds(f, f, f, f);
    (void)F->GetWorldBounds(NULL, NULL, NULL, NULL);
    (void)F->SetWorldFadeSettings((uint32_t)i, (uint32_t)i, f, f, (uint32_t)i, (uint32_t)i, (uint32_t)i);
    (void)F->GetWorldFadeSettings(NULL, NULL, NULL, NULL, NULL, NULL, NULL);
    (void)F->SetWorldTimeRate(i);
    (void)F->GetWorldTimeRate();
    (void)F->SetWorldHour(i);
    (void)F->GetWorldHour();
    (void)F->SetWorldMinute(i);
    (void)F->GetWorldMinute();
    (void)F->SetWorldStateByte(i);
    (void)F->GetWorldStateByte();
    (void)F->SetWorldFloatSetting1(f);
    (void)F->GetWorldFloatSetting1();
    (void)F->SetWorldFloatSetting2(f);
    (void)F->GetWorldFloatSetting2();
    (void)F->SetWorldFloatSetting3(f);
    (void)F->GetWorldFloatSetting3();
    (void)F->SetWorldFloatSetting4(f);
    (void)F->GetWorldFloatSetting4();
    (void)F->SetWorldByteSetting(i);
    (void)F->GetWorldByteSetting();
    (void)F->SetVehicleRespawnHeight(f);
    (void)F->GetVehicleRespawnHeight();
    (void)F->CreateExplosion(i, i, f, f, f, i, (uint8_t)i);
    (void)F->PlayWorldSound(i, i, f, f, f);
    (void)F->HideMapObject(i, i, i, i);
    (void)F->ShowMapObject(i, i, i, i);
    (void)F->ShowAllMapObjects();
    (void)F->SetWeaponDataValue(i, i, f);
    (void)F->GetWeaponDataValue(i, i);
    (void)F->ResetWeaponDataValue(i, i);
    (void)F->IsWeaponDataValueModified(i, i);
    (void)F->ResetWeaponData(i);
    (void)F->ResetAllWeaponData();
    (void)F->GetKeyBindUnusedSlot();
    (void)F->GetKeyBindData(i, NULL, NULL, NULL, NULL);
    (void)F->RegisterKeyBind(i, (uint8_t)i, i, i, i);
    (void)F->RemoveKeyBind(i);
    (void)F->RemoveAllKeyBinds();
    (void)F->CreateMarker(i, i, f, f, f, i, (uint32_t)i, i);
    (void)F->DeleteMarker(i);
    (void)F->GetMarkerInfo(i, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
    (void)F->AddRadioStream(i, sz, sz, (uint8_t)i);
    (void)F->RemoveRadioStream(i);
    (void)F->AddPlayerClass(i, (uint32_t)i, i, f, f, f, f, i, i, i, i, i, i);
    (void)F->SetSpawnPlayerPosition(f, f, f);
    (void)F->SetSpawnCameraPosition(f, f, f);
    (void)F->SetSpawnCameraLookAt(f, f, f);
    (void)F->IsPlayerAdmin(i);
    (void)F->SetPlayerAdmin(i, (uint8_t)i);
    (void)F->GetPlayerIP(i, NULL, (uint32_t)i);
    (void)F->GetPlayerUniqueId(i, NULL, (uint32_t)i);
    (void)F->GetPlayerUniqueId2(i, NULL, (uint32_t)i);
    (void)F->KickPlayer(i);
    (void)F->BanPlayer(i);
    (void)F->BanIP(sz);
    (void)F->UnbanIP(sz);
    (void)F->IsIPBanned(sz);
    (void)F->GetPlayerIdFromName(sz);
    (void)F->IsPlayerConnected(i);
    (void)F->IsPlayerStreamedForPlayer(i, i);
    (void)F->GetPlayerKey(i);
    (void)F->GetPlayerName(i, NULL, (uint32_t)i);
    (void)F->SetPlayerName(i, sz);
    (void)F->GetPlayerState(i);
    (void)F->SetPlayerOption(i, i, (uint8_t)i);
    (void)F->GetPlayerOption(i, i);
    (void)F->SetPlayerWorld(i, i);
    (void)F->GetPlayerWorld(i);
    (void)F->SetPlayerSecondaryWorld(i, i);
    (void)F->GetPlayerSecondaryWorld(i);
    (void)F->GetPlayerUniqueWorld(i);
    (void)F->IsPlayerWorldCompatible(i, i);
    (void)F->GetPlayerClass(i);
    (void)F->SetPlayerTeam(i, i);
    (void)F->GetPlayerTeam(i);
    (void)F->SetPlayerSkin(i, i);
    (void)F->GetPlayerSkin(i);
    (void)F->SetPlayerColour(i, (uint32_t)i);
    (void)F->GetPlayerColour(i);
    (void)F->IsPlayerSpawned(i);
    (void)F->ForcePlayerSpawn(i);
    (void)F->ForcePlayerSelect(i);
    (void)F->ForceAllPlayersSelect();
    (void)F->IsPlayerClientFlagOn(i);
    (void)F->GivePlayerMoney(i, i);
    (void)F->SetPlayerMoney(i, i);
    (void)F->GetPlayerMoney(i);
    (void)F->SetPlayerScore(i, i);
    (void)F->GetPlayerScore(i);
    (void)F->SetPlayerStatusByte(i, i);
    (void)F->GetPlayerStatusByte(i);
    (void)F->GetPlayerPing(i);
    (void)F->GetPlayerReportedValue(i);
    (void)F->SetPlayerHealth(i, f);
    (void)F->GetPlayerHealth(i);
    (void)F->SetPlayerArmour(i, f);
    (void)F->GetPlayerArmour(i);
    (void)F->SetPlayerFlagByte(i, i);
    (void)F->GetPlayerFlagByte(i);
    (void)F->SetPlayerPosition(i, f, f, f);
    (void)F->GetPlayerPosition(i, NULL, NULL, NULL);
    (void)F->SetPlayerSpeed(i, f, f, f);
    (void)F->GetPlayerSpeed(i, NULL, NULL, NULL);
    (void)F->AddPlayerSpeed(i, f, f, f);
    (void)F->SetPlayerHeading(i, f);
    (void)F->GetPlayerHeading(i);
    (void)F->SetPlayerAlpha(i, i, (uint32_t)i);
    (void)F->GetPlayerAlpha(i);
    (void)F->GetPlayerAimPosition(i, NULL, NULL, NULL);
    (void)F->GetPlayerAimDirection(i, NULL, NULL, NULL);
    (void)F->IsPlayerSyncBit0(i);
    (void)F->IsPlayerSyncBit1(i);
    (void)F->GetPlayerAction(i);
    (void)F->GetPlayerGameKeys(i);
    (void)F->PutPlayerInVehicle(i, i, i, (uint8_t)i, (uint8_t)i);
    (void)F->RemovePlayerFromVehicle(i);
    (void)F->GetPlayerInVehicleStatus(i);
    (void)F->GetPlayerInVehicleSlot(i);
    (void)F->GetPlayerVehicleId(i);
    (void)F->GivePlayerWeapon(i, i, i);
    (void)F->SetPlayerWeapon(i, i, i);
    (void)F->GetPlayerWeapon(i);
    (void)F->GetPlayerWeaponAmmo(i);
    (void)F->SetPlayerWeaponSlot(i, i);
    (void)F->GetPlayerWeaponSlot(i);
    (void)F->GetPlayerWeaponAtSlot(i, i);
    (void)F->GetPlayerAmmoAtSlot(i, i);
    (void)F->RemovePlayerWeapon(i, i);
    (void)F->RemoveAllPlayerWeapons(i);
    (void)F->SetPlayerCameraPosition(i, f, f, f, f, f, f);
    (void)F->RestorePlayerCamera(i);
    (void)F->IsPlayerCameraLocked(i);
    (void)F->SetPlayerSequence(i, i, i);
    (void)F->GetPlayerStandingOnVehicle(i);
    (void)F->GetPlayerStandingOnObject(i);
    (void)F->IsPlayerAway(i);
    (void)F->GetPlayerSpectateTarget(i);
    (void)F->SetPlayerSpectateTarget(i, i);
    (void)F->RedirectPlayerToServer(i, sz, (uint32_t)i, sz, sz, sz);
    (void)F->CheckEntityExists(i, i);
    (void)F->CreateVehicle(i, i, f, f, f, f, i, i);
    (void)F->DeleteVehicle(i);
    (void)F->SetVehicleOption(i, i, (uint8_t)i);
    (void)F->GetVehicleOption(i, i);
    (void)F->GetVehicleSyncSource(i);
    (void)F->GetVehicleSyncType(i);
    (void)F->IsVehicleStreamedForPlayer(i, i);
    (void)F->SetVehicleWorld(i, i);
    (void)F->GetVehicleWorld(i);
    (void)F->GetVehicleModel(i);
    (void)F->GetVehicleOccupant(i, i);
    (void)F->RespawnVehicle(i);
    (void)F->SetVehicleFlagByte(i, i);
    (void)F->GetVehicleFlagByte(i);
    (void)F->ExplodeVehicle(i);
    (void)F->IsVehicleWrecked(i);
    (void)F->SetVehiclePosition(i, f, f, f, (uint8_t)i);
    (void)F->GetVehiclePosition(i, NULL, NULL, NULL);
    (void)F->SetVehicleRotation(i, f, f, f, f);
    (void)F->SetVehicleRotationEuler(i, f, f, f);
    (void)F->GetVehicleRotation(i, NULL, NULL, NULL, NULL);
    (void)F->GetVehicleRotationEuler(i, NULL, NULL, NULL);
    (void)F->SetVehicleSpeed(i, f, f, f, (uint8_t)i, (uint8_t)i);
    (void)F->GetVehicleSpeed(i, NULL, NULL, NULL, (uint8_t)i);
    (void)F->SetVehicleTurnSpeed(i, f, f, f, (uint8_t)i, (uint8_t)i);
    (void)F->GetVehicleTurnSpeed(i, NULL, NULL, NULL, (uint8_t)i);
    (void)F->SetVehicleSpawnPosition(i, f, f, f);
    (void)F->GetVehicleSpawnPosition(i, NULL, NULL, NULL);
    (void)F->SetVehicleSpawnRotation(i, f, f, f, f);
    (void)F->SetVehicleSpawnRotationEuler(i, f, f, f);
    (void)F->GetVehicleSpawnRotation(i, NULL, NULL, NULL, NULL);
    (void)F->GetVehicleSpawnRotationEuler(i, NULL, NULL, NULL);
    (void)F->SetVehicleIdleRespawnTimer(i, (uint32_t)i);
    (void)F->GetVehicleIdleRespawnTimer(i);
    (void)F->SetVehicleHealth(i, f);
    (void)F->GetVehicleHealth(i);
    (void)F->SetVehicleColour(i, i, i);
    (void)F->GetVehicleColour(i, NULL, NULL);
    (void)F->SetVehiclePartStatus(i, i, i);
    (void)F->GetVehiclePartStatus(i, i);
    (void)F->SetVehicleTyreStatus(i, i, i);
    (void)F->GetVehicleTyreStatus(i, i);
    (void)F->SetVehicleDamageData(i, (uint32_t)i);
    (void)F->GetVehicleDamageData(i);
    (void)F->SetVehicleRadio(i, i);
    (void)F->GetVehicleRadio(i);
    (void)F->GetVehicleSyncAngles(i, NULL, NULL);
    (void)F->ResetAllVehicleHandlings();
    (void)F->ExistsHandlingRule(i, i);
    (void)F->SetHandlingRule(i, i, f);
    (void)F->GetHandlingRule(i, i);
    (void)F->ResetHandlingRule(i, i);
    (void)F->ResetHandling(i);
    (void)F->ExistsInstHandlingRule(i, i);
    (void)F->SetInstHandlingRule(i, i, f);
    (void)F->GetInstHandlingRule(i, i);
    (void)F->ResetInstHandlingRule(i, i);
    (void)F->ResetInstHandling(i);
    (void)F->CreatePickup(i, i, i, f, f, f, i, (uint8_t)i);
    (void)F->DeletePickup(i);
    (void)F->IsPickupStreamedForPlayer(i, i);
    (void)F->SetPickupWorld(i, i);
    (void)F->GetPickupWorld(i);
    (void)F->SetPickupAlpha(i, i);
    (void)F->GetPickupAlpha(i);
    (void)F->SetPickupAutomatic(i, (uint8_t)i);
    (void)F->IsPickupAutomatic(i);
    (void)F->SetPickupAutoTimer(i, (uint32_t)i);
    (void)F->GetPickupAutoTimer(i);
    (void)F->RefreshPickup(i);
    (void)F->SetPickupPosition(i, f, f, f);
    (void)F->GetPickupPosition(i, NULL, NULL, NULL);
    (void)F->GetPickupModel(i);
    (void)F->GetPickupQuantity(i);
    (void)F->CreateCheckpoint(i, i, (uint8_t)i, f, f, f, i, i, i, i, f);
    (void)F->DeleteCheckpoint(i);
    (void)F->IsCheckpointStreamedForPlayer(i, i);
    (void)F->IsCheckpointSphere(i);
    (void)F->SetCheckpointWorld(i, i);
    (void)F->GetCheckpointWorld(i);
    (void)F->SetCheckpointColour(i, i, i, i, i);
    (void)F->GetCheckpointColour(i, NULL, NULL, NULL, NULL);
    (void)F->SetCheckpointPosition(i, f, f, f);
    (void)F->GetCheckpointPosition(i, NULL, NULL, NULL);
    (void)F->SetCheckpointRadius(i, f);
    (void)F->GetCheckpointRadius(i);
    (void)F->GetCheckpointOwner(i);
    (void)F->CreateObject(i, i, f, f, f, i);
    (void)F->DeleteObject(i);
    (void)F->IsObjectStreamedForPlayer(i, i);
    (void)F->GetObjectModel(i);
    (void)F->SetObjectWorld(i, i);
    (void)F->GetObjectWorld(i);
    (void)F->SetObjectAlpha(i, i, (uint32_t)i);
    (void)F->GetObjectAlpha(i);
    (void)F->MoveObjectTo(i, f, f, f, i);
    (void)F->MoveObjectBy(i, f, f, f, i);
    (void)F->SetObjectPosition(i, f, f, f);
    (void)F->GetObjectPosition(i, NULL, NULL, NULL);
    (void)F->RotateObjectTo(i, f, f, f, f, i);
    (void)F->RotateObjectToEuler(i, f, f, f, i);
    (void)F->RotateObjectBy(i, f, f, f, f, i);
    (void)F->RotateObjectByEuler(i, f, f, f, i);
    (void)F->GetObjectRotation(i, NULL, NULL, NULL, NULL);
    (void)F->GetObjectRotationEuler(i, NULL, NULL, NULL);
    (void)F->SetObjectFlagBit0(i, (uint8_t)i);
    (void)F->IsObjectFlagBit0Set(i);
    (void)F->SetObjectFlagBit1(i, (uint8_t)i);
    (void)F->IsObjectFlagBit1Set(i);
}

/* The server options the sweep may have turned, kept to be put back. */
static uint8_t s_abOption[ID_COUNT];

// Has to run before the first CallEverySlot, because that call overwrites the player limit and an
// option. The limit goes back through the pointer, while the options stay in s_abOption, where
// entry k belongs to s_anIds[k]. They remain there after start-up, and SweepLivePlayer relies on
// them later.
static void SaveSettings(int32_t* pnMaxPlayers)
{
    *pnMaxPlayers = s_pFuncs->GetServerMaxPlayers();
    // Ids that are no valid option are read as well; whatever the server answers for them is
    // stored and later handed back under the same id.
    for (unsigned k = 0; k < ID_COUNT; ++k)
        s_abOption[k] = s_pFuncs->GetServerOption(s_anIds[k]);
}

// Undoes only the player limit, the password and the options listed in s_anIds. Other swept
// settings, such as the server name, the world hour or the world bounds, keep whatever the last
// accepted call gave them. Calling it before Sweep has saved the options would write zeros over
// them.
static void RestoreSettings(int32_t nMaxPlayers)
{
    // The limit is read as a signed number but set as an unsigned one, hence the cast; a limit
    // that is not negative passes through unchanged.
    s_pFuncs->SetServerMaxPlayers((uint32_t)nMaxPlayers);
    // The password is not saved beforehand, so a fixed value is set here and one configured
    // earlier does not come back.
    s_pFuncs->SetServerPassword("");
    for (unsigned k = 0; k < ID_COUNT; ++k)
        s_pFuncs->SetServerOption(s_anIds[k], s_abOption[k]);
}

/* Makes one entity of each kind into pnIds (KIND_COUNT ids), and deletes it when asked, so the sweep
 * also names freed ids. */
static void MakeIds(int32_t* pnIds, int bDelete)
{
    // Everything is created on the same spot, the test spawn point, so the entities overlap each
    // other.
    const float x = TEST_SPAWN_X, y = TEST_SPAWN_Y, z = TEST_SPAWN_Z;
    // The order vehicle, pickup, object, checkpoint, marker is the contract for pnIds: the deletes
    // below match ids to kinds by position alone. Results are stored unchecked, so a failed
    // creation puts its error result in the list and it is swept like any other id.
    pnIds[0] = s_pFuncs->CreateVehicle(130, 1, x, y, z, 0.0f, 1, 1);
    pnIds[1] = s_pFuncs->CreatePickup(366, 1, 10, x, y, z, 255, 1);
    pnIds[2] = s_pFuncs->CreateObject(380, 1, x, y, z, 255);
    pnIds[3] = s_pFuncs->CreateCheckpoint(-1, 1, 1, x, y, z, 255, 0, 0, 255, 2.0f);
    pnIds[4] = s_pFuncs->CreateMarker(-1, 1, x, y, z, 1, 0xFFFFFFFFu, 0);
    // The creation notice may already have deleted these entities, as MakeEntities arranges; the
    // calls below then name dead ids.
    if (bDelete)
    {
        s_pFuncs->DeleteVehicle(pnIds[0]);
        s_pFuncs->DeletePickup(pnIds[1]);
        s_pFuncs->DeleteObject(pnIds[2]);
        s_pFuncs->DeleteCheckpoint(pnIds[3]);
        s_pFuncs->DeleteMarker(pnIds[4]);
    }
}

// Runs two passes, the first over fixed and freed ids with every number, the second over live
// entities with one bad combination. Settings are saved before the first pass and restored after
// the second, so nothing that calls CallEverySlot belongs outside that span.
static void Sweep(void)
{
    // NaN and the infinities survive narrowing to float, and -FLT_MAX is the lowest finite float,
    // so a slot gets the intended value whether it takes a float or a double. The plain 0.0 lets
    // an id and a text be tried without a bad number beside them.
    const double adFloat[] = {NAN, INFINITY, -INFINITY, -FLT_MAX, 0.0};
    // These texts also serve as format strings, so a percent sign has to be written twice; a
    // single one would start a conversion with no matching argument.
    const char* aszText[] = {NULL, "", s_szLong, "\x01\xff\t\r\n%%"};
    // Holds exactly 9 table ids followed by 5 freed ones, 14 in all.
    int32_t anIds[ID_COUNT + KIND_COUNT];
    unsigned nIds = 0;
    for (; nIds < ID_COUNT; ++nIds)
        anIds[nIds] = s_anIds[nIds];
    // The fresh ids land right behind the table's, in entries 9 to 13, and their entities are
    // deleted before the sweep begins.
    MakeIds(anIds + nIds, 1);
    nIds += KIND_COUNT;
    int32_t nMaxPlayers;
    // Must stay ahead of the loops: after the first CallEverySlot the original values are gone.
    SaveSettings(&nMaxPlayers);
    unsigned nSweeps = 0;
    // Makes 14 times 5, or 70, sweeps. The text index moves with both counters, so each id meets
    // all four texts and the pairing of text and number shifts from id to id: id 0 takes texts 0,
    // 1, 2, 3, 0 and id 1 takes 1, 2, 3, 0, 1.
    for (unsigned i = 0; i < nIds; ++i)
        for (unsigned f = 0; f < sizeof(adFloat) / sizeof(adFloat[0]); ++f, ++nSweeps)
            CallEverySlot(anIds[i], adFloat[f], aszText[(i + f) % 4]);
    // Live entities with null out-pointers and bad values; the sweep's own deletes end each one.
    int32_t anLive[KIND_COUNT];
    // A second set is needed because the first was deleted on creation; this one is left alive for
    // CallEverySlot to act on.
    MakeIds(anLive, 0);
    // Each id goes to the slots of all kinds, not just its own, so a vehicle's id is also tried as
    // a player, a pickup and so on. These 5 sweeps bring the logged total to 75.
    for (unsigned i = 0; i < KIND_COUNT; ++i, ++nSweeps)
        CallEverySlot(anLive[i], NAN, NULL);
    RestoreSettings(nMaxPlayers);
    s_pFuncs->LogMessage("[hostilecalls] swept %u", nSweeps);
}

/* Deletes the entity whatever state it is in, again, and asks after it; logs
 * "[hostilecalls] delete WHERE POOL ID". */
static void DeleteEntity(int32_t nPool, int32_t nId, const char* szWhere)
{
    // Logged ahead of the deletes, so the line comes before any lines from notices that the
    // deletes set off.
    s_pFuncs->LogMessage("[hostilecalls] delete %s %d %d", szWhere, (int)nPool, (int)nId);
    // The first round meets the entity in whatever state the callback left it, and the second
    // repeats the same calls on an id that should be dead by then.
    for (int k = 0; k < 2; ++k)
    {
        switch (nPool)
        {
        case EntityPoolType_Vehicle:
            s_pFuncs->DeleteVehicle(nId);
            (void)s_pFuncs->GetVehicleModel(nId);
            break;
        case EntityPoolType_Object:
            s_pFuncs->DeleteObject(nId);
            (void)s_pFuncs->GetObjectModel(nId);
            break;
        case EntityPoolType_Pickup:
            s_pFuncs->DeletePickup(nId);
            (void)s_pFuncs->GetPickupModel(nId);
            break;
        case EntityPoolType_Checkpoint:
            s_pFuncs->DeleteCheckpoint(nId);
            (void)s_pFuncs->GetCheckpointOwner(nId);
            break;
        // Markers and radio streams get no question of their own here, only the general existence
        // check after the switch.
        case EntityPoolType_Marker:
            s_pFuncs->DeleteMarker(nId);
            break;
        case EntityPoolType_RadioStream:
            s_pFuncs->RemoveRadioStream(nId);
            break;
        // An unknown pool number deletes nothing but is still passed to the existence check in
        // both rounds.
        default:
            break;
        }
        (void)s_pFuncs->CheckEntityExists(nPool, nId);
    }
}

/* While set, every entity is deleted inside the notice of its creation. */
static int s_bDeleteOnCreate;

// With deleted set, the entity is deleted once more from inside its own deletion notice. That
// re-enters the delete slot for the same id, so the recursion ends only if the server does not
// announce one deletion twice. A creation notice is ignored unless s_bDeleteOnCreate is set.
static void OnEntityPoolChange(int32_t poolType, int32_t entityId, uint8_t deleted)
{
    if (deleted || s_bDeleteOnCreate)
        DeleteEntity(poolType, entityId, deleted ? "deleted" : "created");
}

// Comes after Sweep, whose delete calls name fixed numbers that could hit the entities kept here.
// No marker is kept, as no callback in this plugin is triggered by a player reaching one.
static void MakeEntities(void)
{
    const float x = TEST_SPAWN_X, y = TEST_SPAWN_Y, z = TEST_SPAWN_Z;
    int32_t anFreed[KIND_COUNT];
    // Set only around this MakeIds call. Each creation slot then returns an id whose entity may
    // already be gone, and MakeIds deletes it again. The flag must be cleared before the creations
    // below, or those entities would not outlive their own notices.
    s_bDeleteOnCreate = 1;
    MakeIds(anFreed, 1);
    s_bDeleteOnCreate = 0;
    int32_t nVehicle = -1;
    // Four vehicles stand in a row, at x, x + 3, x + 6 and x + 9. Entry requests treat odd and
    // even ids differently, and if the ids are consecutive there are two of each. Only the last id
    // is kept, and that is the one logged.
    for (int k = 0; k < 4; ++k)
        nVehicle = s_pFuncs->CreateVehicle(130, 1, x + 3.0f * (float)k, y + 4.0f, z, 0.0f, 1, 1);
    // The pickup, object and checkpoint stand 2 units from the spawn point, each on a different
    // side, so a player can reach one without starting on top of it.
    int32_t nPickup = s_pFuncs->CreatePickup(366, 1, 10, x + 2.0f, y, z, 255, 1);
    int32_t nObject = s_pFuncs->CreateObject(380, 1, x, y + 2.0f, z, 255);
    int32_t nCheckpoint = s_pFuncs->CreateCheckpoint(-1, 1, 1, x, y - 2.0f, z, 255, 0, 0, 255, 2.0f);
    s_pFuncs->LogMessage("[hostilecalls] made %d %d %d %d", (int)nVehicle, (int)nPickup, (int)nObject,
                         (int)nCheckpoint);
}

/* Kicks the player inside the callback when its name is "k" and the trap's name. */
static void KickIfNamed(int32_t playerId, const char* szTrap)
{
    // Filled only when GetPlayerName succeeds. The result is tested first and the other tests are
    // skipped on failure, so an unset buffer is never read. The match is exact and case-sensitive:
    // "kspawn" gives "spawn" after its first letter and fits that trap, while "kspawn2" fits none.
    char szName[64];
    if (s_pFuncs->GetPlayerName(playerId, szName, sizeof(szName)) != PluginError_None || szName[0] != 'k' ||
        strcmp(szName + 1, szTrap) != 0)
        return;
    s_pFuncs->LogMessage("[hostilecalls] kick %s", szTrap);
    // The second kick, the state query and the message all name a player who is already being
    // removed. If the kick calls OnPlayerDisconnect at once, a player named for another trap is
    // not kicked again there, because the trap name differs.
    s_pFuncs->KickPlayer(playerId);
    s_pFuncs->KickPlayer(playerId);
    (void)s_pFuncs->GetPlayerState(playerId);
    s_pFuncs->SendClientMessage(playerId, 0xFFFFFFFFu, "gone");
}

static void OnPlayerConnect(int32_t playerId)
{
    KickIfNamed(playerId, "connect");
}

static void OnPlayerDisconnect(int32_t playerId, uint8_t reason)
{
    (void)reason;
    // Here the kick arrives while the player is already leaving, so the server must not answer it
    // with another disconnect notice, or this would recurse.
    KickIfNamed(playerId, "disconnect");
}

static uint8_t OnPlayerRequestClass(int32_t playerId, int32_t classIndex)
{
    (void)classIndex;
    // The result stays 1 even when the player has just been kicked, so the server gets a normal
    // answer for someone who may be gone.
    KickIfNamed(playerId, "class");
    return 1;
}

static uint8_t OnPlayerRequestSpawn(int32_t playerId)
{
    KickIfNamed(playerId, "request");
    return 1;
}

/* Every slot for a spawned player, whose kick and ban end it; the server's settings, and the ban
 * of the loopback address, are put back after. Logs "[hostilecalls] swept player ID". */
static void SweepLivePlayer(int32_t playerId)
{
    // Both values are read afresh, since they may have changed after start-up. The option needs
    // its own copy because the player's id serves as the option number and need not be in s_anIds.
    int32_t nMaxPlayers = s_pFuncs->GetServerMaxPlayers();
    uint8_t bOption = s_pFuncs->GetServerOption(playerId);
    // The player's id also goes to the entity slots, so a vehicle, pickup, object or checkpoint
    // with the same number is asked to be deleted too. Keep this in mind when a test combines this
    // player with the entities beside the spawn.
    CallEverySlot(playerId, NAN, NULL);
    s_pFuncs->SetServerOption(playerId, bOption);
    // Writes back the option values saved at start-up, after the player's own option. For an id
    // that is also in s_anIds, such as 0, the start-up value is therefore the one that stays.
    RestoreSettings(nMaxPlayers);
    s_pFuncs->UnbanIP("127.0.0.1");
    s_pFuncs->LogMessage("[hostilecalls] swept player %d", (int)playerId);
}

static void OnPlayerSpawn(int32_t playerId)
{
    char szName[64];
    // The name "ksweep" matches no trap, as no callback passes "sweep", so this player reaches the
    // sweep without being kicked by an earlier callback.
    if (s_pFuncs->GetPlayerName(playerId, szName, sizeof(szName)) == PluginError_None && strcmp(szName, "ksweep") == 0)
        SweepLivePlayer(playerId);
    // Reads the name again instead of reusing szName, because the sweep may have changed or
    // removed the player.
    KickIfNamed(playerId, "spawn");
}

static void OnPlayerUpdate(int32_t playerId, int32_t updateType)
{
    (void)updateType;
    KickIfNamed(playerId, "update");
}

static void OnPlayerStateChange(int32_t playerId, int32_t oldState, int32_t newState)
{
    (void)oldState;
    (void)newState;
    KickIfNamed(playerId, "state");
}

static uint8_t OnPlayerMessage(int32_t playerId, const char* text)
{
    (void)text;
    KickIfNamed(playerId, "message");
    return 1;
}

static uint8_t OnPlayerCommand(int32_t playerId, const char* text)
{
    (void)text;
    KickIfNamed(playerId, "command");
    return 1;
}

static uint8_t OnPlayerRequestEnterVehicle(int32_t playerId, int32_t vehicleId, int32_t seat)
{
    (void)seat;
    // The kick comes before the delete, so a player named for this trap is removed while the
    // vehicle still exists. For an odd vehicle the delete then follows inside the same request.
    KickIfNamed(playerId, "entry");
    // Even vehicles live on to be entered and driven, and die in those notices.
    if (vehicleId % 2)
        DeleteEntity(EntityPoolType_Vehicle, vehicleId, "PlayerRequestEnterVehicle");
    // Returned whether or not the vehicle was just deleted, so the server's own code after the
    // callback has to cope with a dead id.
    return 1;
}

static void OnPlayerEnterVehicle(int32_t playerId, int32_t vehicleId, int32_t seat)
{
    (void)playerId;
    (void)seat;
    // Deletes the vehicle while the server is still reporting that a player got in, so the
    // occupant's vehicle disappears beneath it.
    DeleteEntity(EntityPoolType_Vehicle, vehicleId, "PlayerEnterVehicle");
}

static void OnPlayerExitVehicle(int32_t playerId, int32_t vehicleId)
{
    (void)playerId;
    DeleteEntity(EntityPoolType_Vehicle, vehicleId, "PlayerExitVehicle");
}

static void OnVehicleUpdate(int32_t vehicleId, int32_t updateType)
{
    (void)updateType;
    // Does not look at the update type, so the first update reported for a vehicle, of whatever
    // kind, ends it.
    DeleteEntity(EntityPoolType_Vehicle, vehicleId, "VehicleUpdate");
}

// Registered for both explosion and respawn. Both log the same callback name, so the log alone
// does not tell which of the two happened.
static void OnVehicleGone(int32_t vehicleId)
{
    DeleteEntity(EntityPoolType_Vehicle, vehicleId, "VehicleGone");
}

static void OnObjectShot(int32_t objectId, int32_t playerId, int32_t weaponId)
{
    (void)weaponId;
    // When the shooter is named for this trap, both parties to the notice are removed: first the
    // player, then the object.
    KickIfNamed(playerId, "shot");
    DeleteEntity(EntityPoolType_Object, objectId, "ObjectShot");
}

static void OnObjectTouched(int32_t objectId, int32_t playerId)
{
    (void)playerId;
    DeleteEntity(EntityPoolType_Object, objectId, "ObjectTouched");
}

static uint8_t OnPickupPickAttempt(int32_t pickupId, int32_t playerId)
{
    KickIfNamed(playerId, "attempt");
    // The pickup is deleted before the attempt is answered with 1. Should the server then go on to
    // report it as picked, OnPickupPicked receives an id that is already dead.
    DeleteEntity(EntityPoolType_Pickup, pickupId, "PickupPickAttempt");
    return 1;
}

static void OnPickupPicked(int32_t pickupId, int32_t playerId)
{
    (void)playerId;
    DeleteEntity(EntityPoolType_Pickup, pickupId, "PickupPicked");
}

static void OnPickupRespawn(int32_t pickupId)
{
    // Removes the pickup at the moment the server brings it back, so the delete meets it halfway
    // through that change.
    DeleteEntity(EntityPoolType_Pickup, pickupId, "PickupRespawn");
}

static void OnCheckpointEntered(int32_t checkpointId, int32_t playerId)
{
    KickIfNamed(playerId, "entered");
    // The checkpoint goes while the player stands in it. A later exit notice for it, if the server
    // sends one, would name a dead id, which OnCheckpointExited deletes again.
    DeleteEntity(EntityPoolType_Checkpoint, checkpointId, "CheckpointEntered");
}

static void OnCheckpointExited(int32_t checkpointId, int32_t playerId)
{
    (void)playerId;
    DeleteEntity(EntityPoolType_Checkpoint, checkpointId, "CheckpointExited");
}

static uint8_t OnServerInitialise(void)
{
    // Fills all but the last byte, which static storage has already set to zero and which ends the
    // text. This must come before Sweep, as until then the buffer holds no characters and the
    // over-long text would not be tested.
    memset(s_szLong, 'x', sizeof(s_szLong) - 1);
    // The callbacks are already registered by now, so notices sent during the sweep reach
    // OnEntityPoolChange and lead to nested deletes.
    Sweep();
    MakeEntities();
    return 1;
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    // Comes first because every callback below reads s_pFuncs without checking it. The sweep
    // itself waits for OnServerInitialise; nothing is created or deleted here.
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnEntityPoolChange = OnEntityPoolChange;
    pCallbacks->OnPlayerConnect = OnPlayerConnect;
    pCallbacks->OnPlayerDisconnect = OnPlayerDisconnect;
    pCallbacks->OnPlayerRequestClass = OnPlayerRequestClass;
    pCallbacks->OnPlayerRequestSpawn = OnPlayerRequestSpawn;
    pCallbacks->OnPlayerSpawn = OnPlayerSpawn;
    pCallbacks->OnPlayerUpdate = OnPlayerUpdate;
    pCallbacks->OnPlayerStateChange = OnPlayerStateChange;
    pCallbacks->OnPlayerMessage = OnPlayerMessage;
    pCallbacks->OnPlayerCommand = OnPlayerCommand;
    pCallbacks->OnPlayerRequestEnterVehicle = OnPlayerRequestEnterVehicle;
    pCallbacks->OnPlayerEnterVehicle = OnPlayerEnterVehicle;
    pCallbacks->OnPlayerExitVehicle = OnPlayerExitVehicle;
    pCallbacks->OnVehicleUpdate = OnVehicleUpdate;
    // One handler serves this entry and the next, as both pass just the vehicle's id.
    pCallbacks->OnVehicleExplode = OnVehicleGone;
    pCallbacks->OnVehicleRespawn = OnVehicleGone;
    pCallbacks->OnObjectShot = OnObjectShot;
    pCallbacks->OnObjectTouched = OnObjectTouched;
    pCallbacks->OnPickupPickAttempt = OnPickupPickAttempt;
    pCallbacks->OnPickupPicked = OnPickupPicked;
    pCallbacks->OnPickupRespawn = OnPickupRespawn;
    pCallbacks->OnCheckpointEntered = OnCheckpointEntered;
    pCallbacks->OnCheckpointExited = OnCheckpointExited;
    return 1;
}
