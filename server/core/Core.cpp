/*
 * Builds the server in a fixed order, runs its frames and takes it down again. The constructor
 * starts from the defaults, takes in the command line and configuration, loads plugins and
 * content, opens the network and then creates the pools. Process reads the time, handles packets
 * and, while the running flag is set, steps the world and the plugins; it ends by publishing a
 * snapshot for the query answers. The frame's timers work from m_dwTickCount, and profile times
 * gather in m_qwProfileTime until the next report clears them.
 */
#include "Core.h"

#include "content/CustomWeaponLoader.h"
#include "content/VehicleModelLoader.h"
#include "core/Globals.h"
#include "core/handlers/ConnectionHandlers.h"
#include "core/ProcessExit.h"
#include "core/ProfileScope.h"
#include "core/QueryResponder.h"
#include "network/Network.h"
#include "platform/Clock.h"
#include "plugin/PluginManager.h"
#include "store/ServerFileList.h"
#include "util/Log.h"
#include "util/Timer.h"
#include "world/KeyBinds.h"
#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/Streamer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

const char* const g_szProfileSlotNames[PROFILE_SLOT_COUNT] = {
    "Streaming", "Vehicle proximity checks", "Processing players", "Processing vehicles",
    "Processing pickups", "Processing objects", "Packet processing", "Plugin frame event",
    "unused", "unused",
};

/// Both streamer cycles begin at most once a second.
constexpr u32 STREAMER_CYCLE_INTERVAL = 1000;

// Shared by the whole process, not held per CCore, so a replaced source stays in force for cores
// built later.
static TickSourceFn s_pfnTickSource = PlatformGetTickCount;

// The previous counter value is a static shared by all callers: a second call within a frame would
// shorten the delta the next frame sees. The first call sets that value just before reading the
// counter again, so it gives nearly 0.
f32 GetFrameDeltaSeconds()
{
    static bool s_bInitialised = false;
    static u64 s_qwFrequency = 0;
    static u64 s_qwPrevious = 0;
    if (!s_bInitialised)
    {
        s_qwFrequency = PlatformGetCounterFrequency();
        s_qwPrevious = PlatformGetCounter();
        s_bInitialised = true;
    }
    u64 qwNow = PlatformGetCounter();
    // The counters are subtracted as integers first, so a large counter value loses no precision
    // in the conversion to f64.
    f64 dSeconds = (f64)(qwNow - s_qwPrevious) / (f64)s_qwFrequency;
    s_qwPrevious = qwNow;
    return (f32)dSeconds;
}

CCore::CCore(DefaultsOnly)
{
    SetDefaults();
}

CCore::CCore(int argc, char** argv) : CCore(DefaultsOnly{})
{
    ParseCommandLine(argc, argv);
    ReadConfig();
    ApplyAppendName();
    // The plugins' init exports run now: before the network, the pools and g_pCore exist.
    if (g_pPluginManager)
        g_pPluginManager->LoadPlugins(m_szPlugins);
    // No client can be told yet: the network does not exist.
    ClearAllKeyBinds();
    // The store is indexed once and kept for the process.
    g_pServerFileList = new CServerFileList("./store");
    // Both loaders work from the store's file list, so they must follow its creation; a null store
    // would load no vehicle models.
    LoadCustomWeapons(g_pServerFileList);
    LoadCustomVehicleModels(GetVehicleModelTable(), g_pServerFileList);

    // Browsers may ask as soon as the socket is open; they get the settings until the first frame.
    PublishQuerySnapshot();
    StartNetwork();
    // Must follow StartNetwork: the entries go to the library through g_pNetwork, and without one
    // each would be dropped silently.
    LoadBanList();
    RegisterConnectionHandlers(g_pNetwork);
    CreatePlayerPool();
    CreateVehiclePool();
    CreatePickupPool();
    CreateObjectPool();
    CreateRadioStreamPool();
    CreateCheckpointPool();

    printf("** Started DRUX 0.4 Server **\n");
    printf(" Port: %d\n Max players: %d\n\n", m_nPort, m_nMaxPlayers);

    memset(m_qwProfileTime, 0, sizeof(m_qwProfileTime));
    // Starts the first report interval here. Left at 0, it would be measured from the tick
    // source's zero, and a report could fall due on the first frame.
    m_dwLastPerfReport = s_pfnTickSource();
    CreateStreamer();

    SetRunning(1);
    PublishQuerySnapshot();
}

void CCore::CreatePlayerPool()
{
    m_World.CreatePlayerPool();
}

void CCore::CreateVehiclePool()
{
    m_World.CreateVehiclePool();
}

void CCore::CreatePickupPool()
{
    m_World.CreatePickupPool();
}

void CCore::CreateObjectPool()
{
    m_World.CreateObjectPool();
}

void CCore::CreateCheckpointPool()
{
    m_World.CreateCheckpointPool();
}

void CCore::CreateRadioStreamPool()
{
    m_World.CreateRadioStreamPool();
}

void CCore::CreateStreamer()
{
    m_World.CreateStreamer(STREAMER_CYCLE_INTERVAL, STREAMER_CYCLE_INTERVAL);
}

CCore::~CCore()
{
    printf("** Shutting down server **\n");
    // The players still send their departure, so the pools go before the network layer.
    m_World.DestroyAll();
    // The process's network may be another one by now (tests); only our own is let go.
    bool bOurs = g_pNetwork == m_pNetwork.get();
    // bOurs has to be worked out before this reset, because m_pNetwork.get() gives null
    // afterwards.
    m_pNetwork.reset();
    if (bOurs)
        g_pNetwork = nullptr;
}

void CCore::StartNetwork()
{
    // Set before the server starts, so query datagrams have their handler from the moment the port
    // opens.
    CNetwork::SetDatagramFilter(ProcessQueryPacket);
    m_pNetwork.reset(new CNetwork());
    g_pNetwork = m_pNetwork.get();
    if (!g_pNetwork->StartServer(m_nMaxPlayers, m_nPort, m_szPassword, m_szBindHost))
    {
        LogPrintf("Unable to start server on host: %s port: %d. Port in use?", m_szBindHost, m_nPort);
        ExitClosingFiles(1);
    }
}

/// The player count and names for the query answers.
void CCore::AddPlayersToSnapshot(QuerySnapshot& snapshot) const
{
    if (!GetPlayerPool())
        return;
    // The player's slot is also the index in the snapshot, so gaps stay as gaps. The loop stops at
    // the smaller of the two slot counts to stay inside the snapshot's arrays.
    for (i32 i = 0; i < MAX_CONNECTIONS && i < (i32)QUERY_SLOT_COUNT; ++i)
    {
        const CPlayer* pPlayer = GetPlayerPool()->Get((u32)i);
        if (!pPlayer)
            continue;
        snapshot.abPlayerPresent[i] = 1;
        SafeStrCopyFits(snapshot.szPlayerNames[i], pPlayer->GetName(), sizeof(snapshot.szPlayerNames[i]));
    }
}

void CCore::PublishQuerySnapshot()
{
    // Nothing the answers show changes without bumping one of the two counts.
    const u64 qwVersion = ((u64)m_dwQueryChangeCount << 32) | (GetPlayerPool() ? GetPlayerPool()->GetChangeCount() : 0);
    // The settings count fills the upper 32 bits and the pool's count the lower: counts 3 and 7
    // give 0x0000000300000007. The flag is needed for the first call, when both counts may be 0
    // and so equal the initial version.
    if (m_bQueryPublished && qwVersion == m_qwPublishedQueryVersion)
        return;
    m_qwPublishedQueryVersion = qwVersion;
    m_bQueryPublished = 1;
    QuerySnapshot snapshot;
    // AddPlayersToSnapshot skips empty slots, so these zeroes are what marks them as having no
    // player.
    memset(&snapshot, 0, sizeof(snapshot));
    SafeStrCopyFits(snapshot.szVersion, m_szVersion, sizeof(snapshot.szVersion));
    snapshot.bPassworded = IsPassworded() ? 1 : 0;
    snapshot.wMaxPlayers = (u16)m_nMaxPlayers;
    SafeStrCopyFits(snapshot.szServerName, m_szServerName, sizeof(snapshot.szServerName));
    SafeStrCopyFits(snapshot.szGameMode, m_szGameModeText, sizeof(snapshot.szGameMode));
    SafeStrCopyFits(snapshot.szMapName, m_szMapName, sizeof(snapshot.szMapName));
    AddPlayersToSnapshot(snapshot);
    g_QueryResponder.Publish(snapshot);
}

void CCore::SetDefaults()
{
    m_nMaxPlayers = 50;
    m_nPort = 8192;
    m_szPassword[0] = '\0';
    SafeStrCopyFits(m_szServerName, "DRUX Server", sizeof(m_szServerName));
    SafeStrCopyFits(m_szMapName, "Corvanna", sizeof(m_szMapName));
    SafeStrCopyFits(m_szGameModeText, "Default", sizeof(m_szGameModeText));
    m_szAdminPassword[0] = '\0';
    m_szPlugins[0] = '\0';
    m_szBindHost[0] = '\0';
    m_bRunning = 0;
    m_Connections = CConnectionTable();
    m_dwLastConnectSweep = 0;
    m_bUseClasses = 1;
    m_nPlayerClassCount = 0;
    // Two pairs, the larger bound first: 1550 and -2350, then 1950 and -1950, each spanning 3900.
    m_fWorldBounds[0] = 1550.0f;
    m_fWorldBounds[1] = -2350.0f;
    m_fWorldBounds[2] = 1950.0f;
    m_fWorldBounds[3] = -1950.0f;
    m_fVehicleRespawnHeight = 200.0f;
    m_bDeathMessages = 1;
    m_bJoinMessages = 1;
    m_bDefaultChatFlag = 0;
    memset(m_qwProfileTime, 0, sizeof(m_qwProfileTime));
    m_dwLastPerfReport = 0;
    m_dwQueryChangeCount = 0;
    m_qwPublishedQueryVersion = 0;
    m_bQueryPublished = 0;
    SafeStrCopyFits(m_szVersion, "04rel004", sizeof(m_szVersion));
    m_nMaxPlayersCap = 100;
    m_nCmdLinePort = 0;
    m_bCmdLineBindIp = 0;
    m_bCmdLineAppendName = 0;
    m_szCmdLineBindIp[0] = '\0';
    m_szAppendName[0] = '\0';
    m_bCmdLineNoAntiCheat = 0;
    m_bAllowRunAsRoot = 0;
    m_bAntiCheatDisabled = 0;
    m_vecSpawnPlayerPos = CVector(475.755f, -1717.149f, 63.102f);
    m_vecSpawnCameraPos = CVector(477.508f, -1720.071f, 65.049f);
    m_vecSpawnCameraLookAt = CVector(475.755f, -1717.149f, 63.102f);

    // m_dwTickCount has no initialiser, so it is indeterminate until this call.
    UpdateTickCount();
    Clock().Reset();
}

void CCore::Process()
{
    f32 fElapsed = GetFrameDeltaSeconds();
    // One reading serves the whole frame, so checks made early and late in it compare against the
    // same tick unless UpdateTickCount is called again.
    UpdateTickCount();

    if (g_pNetwork)
    {
        // The enclosing block ends the profile object's life here, which keeps the report and the
        // connect sweep out of the packet time.
        CProfileScope profile(*this, PROFILE_PACKETS);
        g_pNetwork->Process();
        g_pNetwork->ReleaseMemoryAfterBurst(m_dwTickCount);
    }

    ProcessPerformanceReport();
    ProcessConnectSweep();

    // Only the world and plugin steps depend on the flag; packets, the performance report, the
    // connect sweep and the snapshot go on without it.
    if (m_bRunning)
    {
        ProcessPools();
        if (CStreamer* pStreamer = GetStreamer())
            pStreamer->Process();
        ProcessClock();
        // Key-bind changes of the whole frame go out once, before the plugins' frame.
        SendChangedKeyBinds();
        ProcessPluginFrame(fElapsed);
    }
    PublishQuerySnapshot();
}

static constexpr u32 PERFORMANCE_REPORT_INTERVAL = 30000;

void CCore::ProcessPerformanceReport()
{
    if (!IntervalPassed(m_dwTickCount, m_dwLastPerfReport, PERFORMANCE_REPORT_INTERVAL))
        return;
    // The plugins get copies, so what they write cannot reach the accumulators or the name table.
    const char* szNames[PROFILE_REPORT_COUNT];
    u64 qwTimes[PROFILE_REPORT_COUNT];
    // Copies the first 8 of the 10 slots; the last two, named "unused", are not reported.
    for (u32 i = 0; i < PROFILE_REPORT_COUNT; ++i)
    {
        szNames[i] = g_szProfileSlotNames[i];
        qwTimes[i] = m_qwProfileTime[i];
    }
    if (g_pPluginManager)
        g_pPluginManager->NotifyServerPerformanceReport(PROFILE_REPORT_COUNT, szNames, qwTimes);
    // Cleared even without a plugin manager, so a report covers only the time since the last
    // interval ended.
    memset(m_qwProfileTime, 0, sizeof(m_qwProfileTime));
    // The next interval runs from this frame's tick, not from the moment the report was due: one
    // due at 30000 but made at 30016 puts the next at about 60016.
    m_dwLastPerfReport = m_dwTickCount;
}

void CCore::ProcessPluginFrame(f32 fElapsedSeconds)
{
    if (!g_pPluginManager)
        return;
    CProfileScope profile(*this, PROFILE_PLUGIN_FRAME);
    g_pPluginManager->NotifyServerFrame(fElapsedSeconds);
}

void CCore::UpdateTickCount()
{
    m_dwTickCount = s_pfnTickSource();
}

// Null restores the platform's tick. A core keeps its stored tick until its next UpdateTickCount,
// so set the source before building a core that should start from it.
void CCore::SetTickSource(TickSourceFn pfnSource)
{
    s_pfnTickSource = pfnSource ? pfnSource : PlatformGetTickCount;
}

bool CCore::HasTimeElapsed(u32 dwStart, u32 dwDuration) const
{
    // Measures against the frame's stored tick, so the answer does not change while a long frame
    // runs.
    return DurationElapsed(m_dwTickCount, dwStart, dwDuration);
}

u64 CCore::GetMicroseconds() const
{
    return PlatformGetMicroseconds();
}

void CCore::AddProfileTime(u32 dwSlot, u64 qwMicroseconds)
{
    // A slot of 10 or more is ignored, which keeps the write inside the array.
    if (dwSlot < PROFILE_SLOT_COUNT)
        m_qwProfileTime[dwSlot] += qwMicroseconds;
}
