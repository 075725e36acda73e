// What the world asks of the server around it. Declared here, implemented by the core, handed to the
// world object, so the world reaches neither the server object nor the plugins directly.
#pragma once

#include "math/Vector.h"
#include "network/ConnectionId.h"
#include "platform/Types.h"

class CObject;
class CPickup;
class CPlayer;
class CVehicle;
struct CPlayerClass;

/// The pool codes the world's own tables report their changes under.
enum WorldPoolType : i32
{
    WORLD_POOL_VEHICLES = 1,
    WORLD_POOL_OBJECTS = 2,
    WORLD_POOL_PICKUPS = 3,
    WORLD_POOL_RADIO_STREAM = 4,
    WORLD_POOL_MARKER = 7,
    WORLD_POOL_CHECKPOINTS = 8,
};

/// Main thread only. Every call happens at the point of the player's life its comment names.
class IWorldHost
{
public:
    virtual ~IWorldHost() = default;

    /// Who is connected in the slot, as a new player keeps it for its whole life.
    virtual CConnectionId GetConnectionId(i32 nSlot) const = 0;
    /// The frame's millisecond tick (a new player's first sync time).
    virtual u32 GetTickCount() const = 0;
    /// The server's default for a new player's chat option bit.
    virtual bool GetDefaultChatFlag() const = 0;
    /// First thing a new player's client learns: message 175.
    virtual void SendJoinAccepted(CPlayer* pPlayer) = 0;
    /// Right after its options: the world blocks (settings, time, fade, tick) to the new player.
    virtual void SendWorldState(CPlayer* pPlayer) = 0;
    /// Last step of the join: the connect log line and notice.
    virtual void AnnounceConnect(CPlayer* pPlayer) = 0;
    /// First step of the departure: the disconnect log line and notice.
    virtual void AnnounceDisconnect(CPlayer* pPlayer, u8 byReason) = 0;
    /// The player pool's pass carries out a pending kick.
    virtual void KickPlayer(i32 nSlot, bool bSilent) = 0;

    // The plugins' player events.
    /// The pool made the player and stored it.
    virtual void NotifyPlayerConnect(CPlayer* pPlayer) = 0;
    /// The player has left every list but still holds its slot.
    virtual void NotifyPlayerDisconnect(CPlayer* pPlayer, u8 byReason) = 0;
    /// The player's name changed and everybody was told.
    virtual void NotifyPlayerNameChange(CPlayer* pPlayer, const char* szOldName, const char* szNewName) = 0;
    /// An entity of a pool or a table was made (bDeleted 0) or removed (1), as its kind orders it.
    virtual void NotifyEntityPoolChange(i32 nPoolType, i32 nId, u8 bDeleted) = 0;
    /// A client reported the keys of a registered bind pressed, or released for a bind that allows it.
    virtual void NotifyPlayerKeyBindDown(CPlayer* pPlayer, i32 nBindId) = 0;
    virtual void NotifyPlayerKeyBindUp(CPlayer* pPlayer, i32 nBindId) = 0;

    // Class selection, spawning, death and spectating.
    /// The plugins' answer is not used by the class request.
    virtual void NotifyPlayerRequestClass(CPlayer* pPlayer, i32 nClass) = 0;
    /// False once any plugin refuses the spawn.
    virtual bool NotifyPlayerRequestSpawn(CPlayer* pPlayer) = 0;
    virtual void NotifyPlayerSpawn(CPlayer* pPlayer) = 0;
    /// The killer may be null.
    virtual void NotifyPlayerDeath(CPlayer* pPlayer, CPlayer* pKiller, i32 nReason, i32 nBodyPart) = 0;
    /// The target may be null (spectating ended).
    virtual void NotifyPlayerSpectate(CPlayer* pPlayer, CPlayer* pTarget) = 0;

    // Sync intake.
    /// 0 on foot, 1 aim, 2 driver, 3 passenger.
    virtual void NotifyPlayerUpdate(CPlayer* pPlayer, i32 nType) = 0;
    virtual void NotifyPlayerStateChange(CPlayer* pPlayer, i32 nOldState, i32 nNewState) = 0;
    virtual void NotifyPlayerGameKeysChange(CPlayer* pPlayer, u32 dwOldKeys, u32 dwNewKeys) = 0;
    virtual void NotifyPlayerActionChange(CPlayer* pPlayer, i32 nOldAction, i32 nNewAction) = 0;
    virtual void NotifyPlayerSyncBit0Change(CPlayer* pPlayer, u8 bValue) = 0;
    virtual void NotifyPlayerSyncBit1Change(CPlayer* pPlayer, u8 bValue) = 0;
    virtual void NotifyPlayerAwayChange(CPlayer* pPlayer, u8 bAway) = 0;

    // Chat, private messages, commands and the client flag.
    /// False once any plugin refuses the chat line.
    virtual bool NotifyPlayerMessage(CPlayer* pPlayer, const char* szText) = 0;
    /// The plugins' combined answer, which the command does not use.
    virtual bool NotifyPlayerCommand(CPlayer* pPlayer, const char* szText) = 0;
    /// False once any plugin refuses the private message; the recipient goes by its slot.
    virtual bool NotifyPlayerPrivateMessage(CPlayer* pPlayer, i32 nRecipientSlot, const char* szText) = 0;
    /// The client's flag turned on or off.
    virtual void NotifyPlayerClientFlagOn(CPlayer* pPlayer) = 0;
    virtual void NotifyPlayerClientFlagOff(CPlayer* pPlayer) = 0;
    /// A coloured client message line (203) to the player alone.
    virtual void SendClientMessage(CPlayer* pPlayer, u32 dwColour, const char* szText) = 0;

    // The server's settings and services the players use.
    /// A line through the plugin function table's log function (console and log file).
    virtual void LogTableMessage(const char* szText) = 0;
    virtual bool IsAntiCheatDisabled() const = 0;
    virtual bool GetUseClasses() const = 0;
    /// The class count; with none defined, first adds the default class (the result is then 1).
    virtual i32 GetPlayerClassCount() = 0;
    /// The class of the index, or null.
    virtual const CPlayerClass* GetPlayerClass(i32 nIndex) = 0;
    virtual CVector GetSpawnPlayerPosition() const = 0;
    virtual CVector GetSpawnCameraPosition() const = 0;
    virtual CVector GetSpawnCameraLookAt() const = 0;
    /// The death notice line to all players (when the server shows death messages).
    virtual void SendDeathMessage(CPlayer* pVictim, CPlayer* pKiller, i32 nReason, i32 nBodyPart) = 0;
    /// The profile clock and accumulators of the performance report.
    virtual u64 GetMicroseconds() const = 0;
    virtual void AddProfileTime(u32 dwSlot, u64 qwMicroseconds) = 0;

    // The scoreboard's view of the connections.
    /// The slot's last ping in ms; -1 without a connection.
    virtual i32 GetPlayerPing(i32 nSlot) const = 0;
    /// The slot's IPv4 address word, first octet in the lowest byte; 0 without a connection.
    virtual u32 GetPlayerAddress(i32 nSlot) const = 0;

    // Projectiles: the explosions they end in and the vehicles they are fired from.
    /// An explosion at a world point, to the players near it.
    virtual void CreateExplosion(i32 nWorld, i32 nType, f32 x, f32 y, f32 z, CPlayer* pResponsible, u8 byFlag) = 0;
    /// An explosion at an offset from the vehicle, to the players near it.
    virtual void CreateExplosionOnVehicle(i32 nVehicleId, i32 nType, f32 x, f32 y, f32 z, CPlayer* pResponsible) = 0;
    /// The vehicle's model; -1 when there is no such vehicle.
    virtual i32 GetVehicleModel(i32 nVehicleId) const = 0;

    // Vehicles: the plugins' vehicle and entry events, and the settings the vehicles follow.
    /// 0 driver sync, 1 unoccupied sync, 2 position, 4 health, 5 colours, 6 rotation.
    virtual void NotifyVehicleUpdate(CVehicle* pVehicle, i32 nType) = 0;
    virtual void NotifyVehicleExplode(CVehicle* pVehicle) = 0;
    virtual void NotifyVehicleRespawn(CVehicle* pVehicle) = 0;
    /// False once any plugin refuses the entry; seat 0 the driver, n + 1 passenger seat n.
    virtual bool NotifyPlayerRequestEnterVehicle(CPlayer* pPlayer, CVehicle* pVehicle, i32 nSeat) = 0;
    virtual void NotifyPlayerEnterVehicle(CPlayer* pPlayer, CVehicle* pVehicle, i32 nSeat) = 0;
    virtual void NotifyPlayerExitVehicle(CPlayer* pPlayer, CVehicle* pVehicle) = 0;
    /// Above this height (and below -50) an unused vehicle respawns.
    virtual f32 GetVehicleRespawnHeight() const = 0;
    /// A coloured client message line (203) to every player, through the plugin function table's
    /// client-message function.
    virtual void SendClientMessageToAll(u32 dwColour, const char* szText) = 0;

    // Objects and pickups: the plugins' events of shots, touches and claims.
    virtual void NotifyObjectShot(CObject* pObject, CPlayer* pPlayer, i32 nWeapon) = 0;
    virtual void NotifyObjectTouched(CObject* pObject, CPlayer* pPlayer) = 0;
    /// False once any plugin refuses the pick.
    virtual bool NotifyPickupPickAttempt(CPickup* pPickup, CPlayer* pPlayer) = 0;
    virtual void NotifyPickupPicked(CPickup* pPickup, CPlayer* pPlayer) = 0;
};
