// CCore: the one server object. It holds the settings, owns the world (pools, streamer, clock), the
// connection table and the network layer, and runs the frames.
#pragma once

#include "core/AddressBans.h"
#include "core/ConnectionTable.h"
#include "core/CoreWorldHost.h"
#include "math/Vector.h"
#include "math/WorldBox.h"
#include "platform/Types.h"
#include "world/PlayerClass.h"
#include "world/World.h"
#include "world/WorldData.h"

#include <memory>

class CStreamer;
class CPlayerPool;
class CVehiclePool;
class CObject;
class CObjectPool;
class CPickup;
class CCheckpoint;
class CPickupPool;
class CCheckpointPool;
class CVehicleModelTable;
class CRadioStreamPool;
class CPlayer;
class CVehicle;
class CNetwork;
struct QuerySnapshot;

constexpr i32 MAX_PLAYER_CLASSES = 50;
constexpr u32 PROFILE_SLOT_COUNT = 10;
constexpr u32 PROFILE_REPORT_COUNT = 8;

enum ProfileSlot : u32
{
    PROFILE_STREAMING = 0,
    PROFILE_VEHICLE_PROXIMITY = 1,
    PROFILE_PLAYERS = 2,
    PROFILE_VEHICLES = 3,
    PROFILE_PICKUPS = 4,
    PROFILE_OBJECTS = 5,
    PROFILE_PACKETS = 6,
    PROFILE_PLUGIN_FRAME = 7,
};

/// Names of the profile slots, as the performance report passes them.
extern const char* const g_szProfileSlotNames[PROFILE_SLOT_COUNT];

/// Seconds since the previous call, from the high-resolution counter.
f32 GetFrameDeltaSeconds();

/// The slot of the player, or SEND_TO_ALL for null.
i32 SlotOrAll(const CPlayer* pPlayer);

typedef u32 (*TickSourceFn)();

class CCore
{
public:
    /// Builds the whole server from the command line and the configuration files.
    CCore(int argc, char** argv);
    ~CCore();

    /// Only the defaults: no files read, nothing started. For tests of the settings.
    struct DefaultsOnly {};
    explicit CCore(DefaultsOnly);

    /// One frame.
    void Process();
    /// Hands the server's state to the query responder (end of construction and of every frame);
    /// does nothing when neither the settings' nor the player pool's change count moved since.
    void PublishQuerySnapshot();

    // Lifecycle and frame timing.
    void SetRunning(u8 bRunning) { m_bRunning = bRunning; }
    u8 IsRunning() const { return m_bRunning; }
    void UpdateTickCount();
    u32 GetTickCount() const { return m_dwTickCount; }
    bool HasTimeElapsed(u32 dwStart, u32 dwDuration) const;
    u64 GetMicroseconds() const;
    void AddProfileTime(u32 dwSlot, u64 qwMicroseconds);
    const u64* GetProfileTimes() const { return m_qwProfileTime; }
    /// Replaces the operating system's tick (tests drive timers across the 32-bit wrap).
    static void SetTickSource(TickSourceFn pfnSource);

    // Command line and configuration files.
    void ParseCommandLine(int argc, char** argv);
    void ReadConfig();
    void ReadConfigFile(const char* szFileName);
    void ParseConfigLine(char* szLine);
    void ApplyAppendName();

    // Text settings: getters copy into (buffer, size) and give true when the text fitted whole.
    bool GetServerName(char* szBuffer, u32 nSize) const;
    bool GetMapName(char* szBuffer, u32 nSize) const;
    bool GetGameModeText(char* szBuffer, u32 nSize) const;
    bool GetPassword(char* szBuffer, u32 nSize) const;
    bool GetAdminPassword(char* szBuffer, u32 nSize) const;
    void GetBindHost(char* szBuffer, u32 nSize) const;
    const char* GetVersion() const { return m_szVersion; }
    // The stored texts themselves, for the server's own readers.
    const char* GetServerNameStr() const { return m_szServerName; }
    const char* GetMapNameStr() const { return m_szMapName; }
    const char* GetGameModeStr() const { return m_szGameModeText; }
    const char* GetPluginsStr() const { return m_szPlugins; }
    const char* GetBindHostStr() const { return m_szBindHost; }
    const char* GetPasswordStr() const { return m_szPassword; }
    const char* GetAdminPasswordStr() const { return m_szAdminPassword; }
    bool SetServerName(const char* szName);
    bool SetPassword(const char* szPassword);
    bool SetGameModeText(const char* szText);
    bool SetMapName(const char* szName);
    bool SetAdminPassword(const char* szPassword);
    bool SetVersion(const char* szVersion);

    // Numbers and flags.
    i32 GetMaxPlayers() const { return m_nMaxPlayers; }
    void SetMaxPlayers(i32 nMaxPlayers);
    i32 GetMaxPlayersCap() const { return m_nMaxPlayersCap; }
    i32 GetPort() const { return m_nPort; }
    bool IsPassworded() const { return m_szPassword[0] != '\0'; }
    u8 IsAntiCheatDisabled() const { return m_bAntiCheatDisabled; }
    u8 GetAllowRunAsRoot() const { return m_bAllowRunAsRoot; }
    u8 GetConnectionState(i32 nSlot) const { return m_Connections.GetState(nSlot); }
    void SetConnectionState(i32 nSlot, u8 byState) { m_Connections.SetState(nSlot, byState); }
    u32 GetConnectDeadline(i32 nSlot) const { return m_Connections.GetDeadline(nSlot); }
    void SetConnectDeadline(i32 nSlot, u32 dwDeadline) { m_Connections.SetDeadline(nSlot, dwDeadline); }
    f32 GetVehicleRespawnHeight() const { return m_fVehicleRespawnHeight; }
    void SetVehicleRespawnHeight(f32 fHeight) { m_fVehicleRespawnHeight = fHeight; }
    const f32* GetWorldBounds() const { return m_fWorldBounds; }
    void SetWorldBounds(f32 fMaxX, f32 fMinX, f32 fMaxY, f32 fMinY);
    void SetSpawnPlayerPosition(f32 x, f32 y, f32 z);
    void SetSpawnCameraPosition(f32 x, f32 y, f32 z);
    void SetSpawnCameraLookAt(f32 x, f32 y, f32 z);
    const CVector& GetSpawnPlayerPosition() const { return m_vecSpawnPlayerPos; }
    const CVector& GetSpawnCameraPosition() const { return m_vecSpawnCameraPos; }
    const CVector& GetSpawnCameraLookAt() const { return m_vecSpawnCameraLookAt; }
    i32 AddPlayerClass(const CPlayerClass& playerClass);
    i32 GetPlayerClassCount() const { return m_nPlayerClassCount; }
    CPlayerClass* GetPlayerClass(i32 nIndex);

    // Server options 0 to 21: bit options through the option flags, 15 to 18 as bytes.
#define OPTION_BIT(n, bit) \
    bool GetOption##n() const { return GetOptionFlag(bit); } \
    void SetOption##n(bool bOn) { SetOptionFlag(bit, bOn); }
#include "core/ServerOptions.h"
#undef OPTION_BIT
    bool GetOptionFlag(u32 dwBit) const { return m_World.GetClock().GetOptionFlag(dwBit); }
    void SetOptionFlag(u32 dwBit, bool bOn) { m_World.GetClock().SetOptionFlag(dwBit, bOn); }
    u8 GetJoinMessages() const { return m_bJoinMessages; }
    void SetJoinMessages(u8 bOn) { m_bJoinMessages = bOn; }
    u8 GetDeathMessages() const { return m_bDeathMessages; }
    void SetDeathMessages(u8 bOn) { m_bDeathMessages = bOn; }
    u8 GetDefaultChatFlag() const { return m_bDefaultChatFlag; }
    void SetDefaultChatFlag(u8 bOn) { m_bDefaultChatFlag = bOn; }
    u8 GetUseClasses() const { return m_bUseClasses; }
    void SetUseClasses(u8 bOn) { m_bUseClasses = bOn; }
    /// Option by number 0 to 21; false for any other number.
    bool GetOption(i32 nOption, bool* pbOn) const;
    bool SetOption(i32 nOption, bool bOn);

    // World blocks, stored exactly as they are sent, by the world's clock.
    const WorldSettingsData& GetWorldSettings() const { return Clock().GetWorldSettings(); }
    const WorldTimeData& GetWorldTime() const { return Clock().GetWorldTime(); }
    const FadeSettingsData& GetFadeSettings() const { return Clock().GetFadeSettings(); }
    f32 GetWorldFloatSetting1() const { return GetWorldSettings().fSetting1; }
    f32 GetWorldFloatSetting2() const { return GetWorldSettings().fSetting2; }
    f32 GetWorldFloatSetting3() const { return GetWorldSettings().fSetting3; }
    f32 GetWorldFloatSetting4() const { return GetWorldSettings().fSetting4; }
    u8 GetWorldByteSetting() const { return GetWorldSettings().bySetting; }
    void SetWorldFloatSetting1(f32 fValue) { Clock().SetWorldFloatSetting1(fValue); }
    void SetWorldFloatSetting2(f32 fValue) { Clock().SetWorldFloatSetting2(fValue); }
    void SetWorldFloatSetting3(f32 fValue) { Clock().SetWorldFloatSetting3(fValue); }
    void SetWorldFloatSetting4(f32 fValue) { Clock().SetWorldFloatSetting4(fValue); }
    void SetWorldByteSetting(u8 byValue) { Clock().SetWorldByteSetting(byValue); }
    u8 GetHour() const { return GetWorldTime().byHour; }
    u8 GetMinute() const { return GetWorldTime().byMinute; }
    u8 GetWorldStateByte() const { return GetWorldTime().byWorldState; }
    void SetHour(u8 byHour) { Clock().SetHour(byHour); }
    void SetMinute(u8 byMinute) { Clock().SetMinute(byMinute); }
    void SetWorldStateByte(u8 byState) { Clock().SetWorldStateByte(byState); }
    u32 GetTimeRate() const { return Clock().GetTimeRate(); }
    void SetTimeRate(u32 nRate) { Clock().SetTimeRate(nRate); }
    void GetFadeSettings(FadeSettingsData* pOut) const;
    void SetFadeSettings(const FadeSettingsData& fade) { Clock().SetFadeSettings(fade); }
    u32 GetServerTick() const { return Clock().GetServerTick(); }
    /// One step of the game clock and the periodic time and tick messages.
    void ProcessClock() { Clock().Process(); }

    // The world blocks to one player, or to every player with null.
    void SendWorldSettings(CPlayer* pPlayer);
    void SendWorldTime(CPlayer* pPlayer);
    void SendFadeSettings(CPlayer* pPlayer);
    void SendServerTick(CPlayer* pPlayer);
    /// The server name (message 174) to all players.
    void SendServerName();
    u32 GetLastTimeSend() const { return Clock().GetLastTimeSend(); }
    u32 GetLastTickSend() const { return Clock().GetLastTickSend(); }

    // Server messages to players: to one player, or to every connection with null.
    void SendClientMessage(CPlayer* pPlayer, u32 dwColour, const char* szText);
    void SendGameMessage(CPlayer* pPlayer, i32 nType, const char* szText);
    /// False, and nothing sent, for a block over MAX_SERVER_DATA_SIZE.
    bool SendClientData(CPlayer* pPlayer, const void* pData, u32 nSize);
    /// The connect log line and, with join messages on, the notice to all. Called by the player's constructor.
    void SendConnectMessage(CPlayer* pPlayer);
    /// The disconnect log line and notice, worded by the DisconnectReason. Called by the player's destructor.
    void SendDisconnectMessage(CPlayer* pPlayer, u8 byReason);
    /// The death notice to all, unless death messages are off.
    void SendDeathMessage(CPlayer* pVictim, CPlayer* pKiller, i32 nReason, i32 nBodyPart);
    /// A server notice (colour 0xB0B0B0FF) to every connection, through the function table.
    void SendNoticeToAll(const char* szFormat, ...) __attribute__((format(printf, 2, 3)));

    // Area effects: message 201 or 202 to the players near a point.
    void CreateExplosion(i32 nWorld, i32 nType, f32 x, f32 y, f32 z, CPlayer* pResponsible, u8 byFlag);
    /// An explosion at an offset from the vehicle (turned by its rotation), to the players near that
    /// point in the vehicle's world: those that stream the vehicle get the offset and its id, the
    /// others the world point.
    void CreateExplosionOnVehicle(CVehicle* pVehicle, i32 nType, f32 fOffsetX, f32 fOffsetY, f32 fOffsetZ,
                                  CPlayer* pResponsible);
    void PlaySound(i32 nWorld, i32 nSound, f32 x, f32 y, f32 z);
    typedef void (*PlayerVisitFn)(CPlayer* pPlayer, void* pContext);
    /// The players an area effect reaches: those filed in the grid cells covering the square of the
    /// radius around (x, y), not marked for deletion, whose world test passes for the world.
    void ForEachPlayerInArea(i32 nWorld, f32 x, f32 y, f32 fRadius, PlayerVisitFn pfnVisit, void* pContext);

    /// Start-up steps that make the player pool, the radio streams and the streamer (also for tests of
    /// a defaults-only core).
    void CreatePlayerPool();
    void CreateVehiclePool();
    void CreatePickupPool();
    void CreateObjectPool();
    void CreateRadioStreamPool();
    void CreateCheckpointPool();
    void CreateStreamer();

    // The world's objects (null until their subsystems exist).
    CWorld& GetWorld() { return m_World; }
    CPlayerPool* GetPlayerPool() const { return m_World.GetPlayerPool(); }
    CVehiclePool* GetVehiclePool() const { return m_World.GetVehiclePool(); }
    /// The vehicle of the id, or null (none, an id outside 1 to 1000, or no pool yet).
    CVehicle* FindVehicle(i32 nVehicleId) const;
    CObjectPool* GetObjectPool() const { return m_World.GetObjectPool(); }
    CPickupPool* GetPickupPool() const { return m_World.GetPickupPool(); }
    CCheckpointPool* GetCheckpointPool() const { return m_World.GetCheckpointPool(); }
    /// The entity of the id, or null (none, an id outside its pool, or no pool yet).
    CObject* FindObject(i32 nObjectId) const;
    CPickup* FindPickup(i32 nPickupId) const;
    CCheckpoint* FindCheckpoint(i32 nCheckpointId) const;
    CRadioStreamPool* GetRadioStreamPool() const { return m_World.GetRadioStreamPool(); }
    CStreamer* GetStreamer() const { return m_World.GetStreamer(); }
    CVehicleModelTable* GetVehicleModelTable() { return m_World.GetVehicleModelTable(); }
    const CVehicleModelTable* GetVehicleModelTable() const { return m_World.GetVehicleModelTable(); }

    /// Keeps a position inside the fixed world box; non-finite components become 0.
    static void ClampToWorld(CVector& vec);

    // Bans: the library's ban list, filled from and mirrored in the ban list file (CAddressBans).
    void LoadBanList() { m_Bans.Load(); }
    bool BanAddress(const char* szAddress) { return m_Bans.Ban(szAddress); }
    bool UnbanAddress(const char* szAddress) { return m_Bans.Unban(szAddress); }
    bool IsIPBanned(const char* szAddress) const { return m_Bans.IsBanned(szAddress); }

    // Removing connections.
    /// Deletes the slot's player (kick notice first unless silent), closes the connection (silently
    /// when asked) and clears the slot's connection state.
    void KickPlayer(i32 nSlot, bool bSilent);
    /// Bans the slot's player's address, then removes it as a kick with the ban notice.
    void BanPlayer(i32 nSlot);
    /// Message 175 to the new player: key, world bounds, server name, player name, content list.
    void SendJoinAccepted(CPlayer* pPlayer);
    /// A connection arrived: the slot is connecting and must send its join request in time.
    void StartJoinDeadline(i32 nSlot);

private:
    void SetDefaults();
    CWorldClock& Clock() { return m_World.GetClock(); }
    const CWorldClock& Clock() const { return m_World.GetClock(); }
    /// Creates and starts the network layer; a failure ends the process with status 1.
    void StartNetwork();
    void ProcessConnectSweep();
    /// Closes the slot's connection and clears its connection state and join deadline.
    void CloseSlot(i32 nSlot, bool bSilent);
    /// The pools' per-frame passes, each timed into its profile slot: players, vehicles, pickups, objects.
    void ProcessPools();
    void AddPlayersToSnapshot(QuerySnapshot& snapshot) const;
    /// Called by every change to a setting the query answers show.
    void NoteQueryChange() { ++m_dwQueryChangeCount; }
    void ProcessPerformanceReport();
    void ProcessPluginFrame(f32 fElapsedSeconds);

    i32 m_nMaxPlayers;
    i32 m_nPort;
    char m_szPassword[64];
    char m_szServerName[128];
    char m_szMapName[64];
    char m_szGameModeText[64];
    char m_szAdminPassword[64];
    char m_szPlugins[256];
    char m_szBindHost[64];
    u8 m_bRunning;
    std::unique_ptr<CNetwork> m_pNetwork; // g_pNetwork points at it while it exists
    CCoreWorldHost m_WorldHost{*this};
    CWorld m_World{&m_WorldHost};
    CConnectionTable m_Connections;
    CAddressBans m_Bans;
    u32 m_dwLastConnectSweep;
    u8 m_bUseClasses;
    i32 m_nPlayerClassCount;
    CPlayerClass m_PlayerClasses[MAX_PLAYER_CLASSES];
    f32 m_fWorldBounds[4];
    f32 m_fVehicleRespawnHeight;
    u8 m_bDeathMessages;
    u8 m_bJoinMessages;
    u8 m_bDefaultChatFlag;
    u64 m_qwProfileTime[PROFILE_SLOT_COUNT];
    u32 m_dwLastPerfReport;
    u32 m_dwTickCount;
    u32 m_dwQueryChangeCount;       // with the pool's change count: the version the query answers show
    u64 m_qwPublishedQueryVersion;
    u8 m_bQueryPublished;
    char m_szVersion[12];
    i32 m_nMaxPlayersCap;
    i32 m_nCmdLinePort;
    u8 m_bCmdLineBindIp;
    u8 m_bCmdLineAppendName;
    char m_szCmdLineBindIp[64];
    char m_szAppendName[64];
    u8 m_bCmdLineNoAntiCheat;
    u8 m_bAllowRunAsRoot;
    u8 m_bAntiCheatDisabled;
    CVector m_vecSpawnPlayerPos;
    CVector m_vecSpawnCameraPos;
    CVector m_vecSpawnCameraLookAt;
};
