#include "RelayBots.h"
#include "RelayBotsWire.h"
#include "SoakPickups.h"

#include "netclient/JoinClient.h"
#include "netclient/WireBytes.h"
#include "network/Network.h"

#include "BitStream.h"
#include "MessageIdentifiers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int LOCAL_HOSTS = 10;          // bots spread over 127.0.0.1 to 127.0.0.10
constexpr int CONNECT_STAGGER_MS = 15;   // the library answers only a few handshakes per address at once
constexpr int PUMP_INTERVAL_US = 1000;
constexpr f32 WALK_SPEED = 3.0f;         // units per second along each bot's circle
constexpr f64 STAMP_UNIT_US = 10.0;      // the heading counts 10 us steps; 2^24 of them fit a float exactly
constexpr u32 STAMP_MODULUS = 1u << 24;
constexpr u32 LATENCY_BUCKETS = 50000;   // 10 us each, up to 500 ms; the last takes everything above
constexpr u32 UNMATCHED_STEPS = 1000000; // a relay 10 s old is no relay of this run
constexpr f32 CLAIM_REACH = 8.0f;        // the server takes claims from up to 10 units; sync lags a little
constexpr int STUCK_MS = 20000;          // a join, spawn or entry step that takes this long has failed
constexpr int QUIT_CLOSE_MS = 5000;      // the server closes a connection at once after its quit message

thread_local CSyncBot* t_pReceiving = nullptr;

// The driver's door of a vehicle with doors: the approach codes the client sends for it.
constexpr u8 ENTRY_CODE_A = 15;
constexpr u8 ENTRY_CODE_B = 1;
constexpr u8 ENTRY_DRIVER_SEAT = 18;

std::string LocalHost(int nBot)
{
    return "127.0.0." + std::to_string(1 + nBot % LOCAL_HOSTS);
}

// Each counter has one writer, its bot's thread; the readers only sum.
template <class T>
void Bump(std::atomic<T>& counter)
{
    counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// What the library's own id of a connection's end says about it.
ESwarmLoss LossOfLibraryId(i32 nLibraryId)
{
    switch (nLibraryId)
    {
    case ID_DISCONNECTION_NOTIFICATION:
        return LOSS_NOTICE;
    case ID_CONNECTION_LOST:
        return LOSS_TIMEOUT;
    case ID_NO_FREE_INCOMING_CONNECTIONS:
        return LOSS_SERVER_FULL;
    case ID_CONNECTION_ATTEMPT_FAILED:
    case ID_CONNECTION_BANNED:
    case ID_INVALID_PASSWORD:
    case ID_INCOMPATIBLE_PROTOCOL_VERSION:
    case ID_IP_RECENTLY_CONNECTED:
    case ID_ALREADY_CONNECTED:
        return LOSS_CONNECT_FAILED;
    default:
        return LOSS_OTHER;
    }
}
} // namespace

/// Relay latencies of the bots of one pumping thread, 10 us per bucket.
class CLatencyHistogram
{
public:
    CLatencyHistogram() : m_Buckets(LATENCY_BUCKETS) {}
    void Add(u32 nSteps)
    {
        if (!m_bRecording.load(std::memory_order_relaxed))
            return;
        if (nSteps >= UNMATCHED_STEPS)
        {
            Bump(m_qwUnmatched);
            return;
        }
        Bump(m_Buckets[std::min(nSteps, LATENCY_BUCKETS - 1)]);
    }
    void SetRecording(bool bRecording) { m_bRecording.store(bRecording); }
    u32 Bucket(u32 i) const { return m_Buckets[i].load(std::memory_order_relaxed); }
    u64 Unmatched() const { return m_qwUnmatched.load(std::memory_order_relaxed); }

private:
    std::vector<std::atomic<u32>> m_Buckets;
    std::atomic<u64> m_qwUnmatched{0};
    std::atomic<bool> m_bRecording{false};
};

/// One bot. Everything but its counters belongs to the thread that pumps it.
class CSyncBot
{
public:
    enum EState : int
    {
        IDLE,
        CONNECTING,
        JOINING,
        CHOOSING,
        SPAWNING,
        ENTERING,
        SYNCING,
        LOST,
        LEAVING, // quit sent, waiting for the server to close
        AWAY,    // no connection; connects again at the start time
        DEAD,    // death reported; asks for its class again at the step time
    };

    CSyncBot(int nIndex, const SSwarmConfig& config, Clock::time_point origin, CLatencyHistogram* pHistogram)
        : m_nIndex(nIndex), m_Config(config), m_Origin(origin), m_pHistogram(pHistogram)
    {
        // Radii spread so the bots cover the circle evenly; the golden angle keeps them apart.
        m_fOrbit = config.fRadius * std::sqrt(((f32)nIndex + 0.5f) / (f32)std::max(1, config.nBots));
        m_fPhase = 2.39996f * (f32)nIndex;
        m_fAngularSpeed = m_fOrbit > 1.0f ? WALK_SPEED / m_fOrbit : 0.0f;
        // The soak events of the bots fall evenly over their periods.
        const int nBots = std::max(1, config.nBots);
        m_LeaveInterval = std::chrono::milliseconds(
            config.nLeavesPerPeriod > 0 ? (i64)config.nLeavePeriodMs * nBots / config.nLeavesPerPeriod : 0);
        m_NextLeave = origin + m_LeaveInterval * (nIndex + 1) / nBots;
        m_NextDeath = origin + std::chrono::milliseconds((i64)config.nDeathPeriodMs * (2 * nIndex + 1) / (2 * nBots));
        m_NextClaim = origin + std::chrono::milliseconds((i64)config.nClaimPeriodMs * nIndex / nBots);
    }

    /// Sets where and when the bot starts connecting; called before its thread pumps it.
    void Schedule(u16 wPort, bool bJoin, Clock::time_point start)
    {
        m_wPort = wPort;
        m_bJoin = bJoin;
        m_Start = start;
    }

    void Tick(Clock::time_point now)
    {
        if ((State() == IDLE || State() == AWAY) && now >= m_Start)
            StartConnecting();
        if (!m_pNetwork)
            return;
        t_pReceiving = this;
        m_pNetwork->Process();
        t_pReceiving = nullptr;
        // The connection is dropped here, not inside its own dispatch.
        if (m_nCloseDelayMs >= 0)
        {
            CloseAndWait(now, m_nCloseDelayMs);
            return;
        }
        TickSoak(now);
        if (State() == SYNCING && m_Config.nSyncHz > 0 && now >= m_NextSync)
            SendSync(now);
        if (State() == SYNCING && m_Config.nChatPeriodMs > 0 && now >= m_NextChat)
            SendChat(now);
    }

    /// Closes the connection and the library peer (the peer's shutdown waits a little).
    void Close() { m_pNetwork.reset(); }

    EState State() const { return (EState)m_nState.load(std::memory_order_relaxed); }
    bool IsDriving() const { return State() == SYNCING && m_bDriving; }
    void AddTo(SSwarmTally& tally) const
    {
        tally.qwSyncsSent += m_qwSyncsSent.load(std::memory_order_relaxed);
        tally.qwSyncsReceived += m_qwSyncsReceived.load(std::memory_order_relaxed);
        tally.qwDriverSyncsReceived += m_qwDriverSyncsReceived.load(std::memory_order_relaxed);
        tally.qwMessages += m_qwMessages.load(std::memory_order_relaxed);
        tally.qwBytes += m_qwBytes.load(std::memory_order_relaxed);
        tally.qwChatsSent += m_qwChatsSent.load(std::memory_order_relaxed);
        tally.qwChatsReceived += m_qwChatsReceived.load(std::memory_order_relaxed);
        tally.qwJoins += m_qwJoins.load(std::memory_order_relaxed);
        tally.qwSpawns += m_qwSpawns.load(std::memory_order_relaxed);
        tally.qwLeaves += m_qwLeaves.load(std::memory_order_relaxed);
        tally.qwDeaths += m_qwDeaths.load(std::memory_order_relaxed);
        tally.qwClaims += m_qwClaims.load(std::memory_order_relaxed);
        tally.qwPickupsIn += m_qwPickupsIn.load(std::memory_order_relaxed);
        tally.qwPickupRefreshes += m_qwPickupRefreshes.load(std::memory_order_relaxed);
        tally.qwVehicleEntries += m_qwVehicleEntries.load(std::memory_order_relaxed);
        for (int i = 0; i < LOSS_KINDS; ++i)
            tally.qwLosses[i] += m_qwLosses[i].load(std::memory_order_relaxed);
        tally.qwLongestRejoinMs = std::max(tally.qwLongestRejoinMs, m_qwLongestRejoinMs.load(std::memory_order_relaxed));
    }

    /// How many other bots' syncs it received since the last ForgetSenders.
    int SendersHeard() const
    {
        int nHeard = 0;
        for (const std::atomic<u64>& word : m_qwHeard)
            nHeard += __builtin_popcountll(word.load(std::memory_order_relaxed));
        return nHeard;
    }
    void ForgetSenders()
    {
        for (std::atomic<u64>& word : m_qwHeard)
            word.store(0, std::memory_order_relaxed);
    }

    static void OnMessage(i32, i32 nMessageId, const u8* pData, u32 nLength)
    {
        if (t_pReceiving)
            t_pReceiving->Receive(nMessageId, pData, nLength);
    }

private:
    void SetState(EState eState)
    {
        m_nState.store(eState, std::memory_order_relaxed);
        m_StateSince = Clock::now();
    }

    // The longest time from a leave to the next accepted join.
    void NoteRejoin()
    {
        if (m_LeftAt == Clock::time_point())
            return;
        const u64 qwMs = (u64)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_LeftAt).count();
        m_LeftAt = Clock::time_point();
        if (qwMs > m_qwLongestRejoinMs.load(std::memory_order_relaxed))
            m_qwLongestRejoinMs.store(qwMs, std::memory_order_relaxed);
    }

    // Something the bot did not choose (an end, a refusal, a step that did not finish), counted once:
    // false when the bot is already lost, away or closing.
    bool CountLoss(ESwarmLoss eLoss, i32 nLibraryId)
    {
        if (State() == LOST || State() == AWAY || m_nCloseDelayMs >= 0)
            return false;
        Bump(m_qwLosses[eLoss]);
        if (m_Config.bRejoinAfterLoss)
        {
            // The soak run wants to find the cause, so each one says when and where it happened.
            const double dSeconds = std::chrono::duration<double>(Clock::now() - m_Origin).count();
            fprintf(stderr, "bot %d: %s (library id %d) at %.1f s in state %d after %.1f s there\n", m_nIndex,
                    SwarmLossName(eLoss), (int)nLibraryId, dSeconds, (int)State(),
                    std::chrono::duration<double>(Clock::now() - m_StateSince).count());
        }
        return true;
    }

    // An end the bot did not choose: counted once; the bot starts again later when asked to, else it
    // stays lost as the relay benchmark expects.
    void Lose(ESwarmLoss eLoss, i32 nLibraryId = -1)
    {
        if (!CountLoss(eLoss, nLibraryId))
            return;
        if (m_Config.bRejoinAfterLoss)
            m_nCloseDelayMs = m_Config.nRejoinDelayMs;
        else
            SetState(LOST);
    }

    void CloseAndWait(Clock::time_point now, int nDelayMs)
    {
        m_pNetwork.reset();
        m_Pickups.Clear();
        m_bDriving = false;
        m_nCloseDelayMs = -1;
        m_Start = now + std::chrono::milliseconds(nDelayMs);
        SetState(AWAY);
    }

    bool IsStepping() const
    {
        const EState eState = State();
        return eState == CONNECTING || eState == JOINING || eState == CHOOSING || eState == SPAWNING ||
               eState == ENTERING || eState == LEAVING;
    }

    // Leaving, dying, claiming and the time-outs of the steps, each only when configured.
    void TickSoak(Clock::time_point now)
    {
        if (m_Config.bRejoinAfterLoss && IsStepping() &&
            now - m_StateSince > std::chrono::milliseconds(State() == LEAVING ? QUIT_CLOSE_MS : STUCK_MS))
            Lose(LOSS_STUCK);
        if (State() == DEAD && now >= m_NextStep)
            Choose();
        if (State() != SYNCING)
            return;
        if (m_LeaveInterval.count() > 0 && now >= m_NextLeave)
            Leave(now);
        else if (m_Config.nDeathPeriodMs > 0 && now >= m_NextDeath)
            Die(now);
        else if (m_Config.nClaimPeriodMs > 0 && !m_bDriving && now >= m_NextClaim)
            Claim(now);
    }

    static Clock::time_point NextDue(Clock::time_point due, Clock::duration period, Clock::time_point now)
    {
        due += period;
        return due < now ? now + period : due;
    }

    // Every other leave is a quit message the server answers by closing; the others just close.
    void Leave(Clock::time_point now)
    {
        m_NextLeave = NextDue(m_NextLeave, m_LeaveInterval, now);
        Bump(m_qwLeaves);
        m_LeftAt = now;
        if ((m_qwLeaves.load(std::memory_order_relaxed) + (u64)m_nIndex) % 2 == 0)
        {
            CloseAndWait(now, m_Config.nRejoinDelayMs);
            return;
        }
        Send(ClientMsg::ID_QUIT, {1});
        SetState(LEAVING);
    }

    void Die(Clock::time_point now)
    {
        m_NextDeath = NextDue(m_NextDeath, std::chrono::milliseconds(m_Config.nDeathPeriodMs), now);
        Send(ClientMsg::ID_DIED, {0, 255, 3}); // no killer
        Bump(m_qwDeaths);
        m_bDriving = false;
        m_NextStep = now + std::chrono::milliseconds(m_Config.nRespawnDelayMs);
        SetState(DEAD);
    }

    void Claim(Clock::time_point now)
    {
        m_NextClaim = NextDue(m_NextClaim, std::chrono::milliseconds(m_Config.nClaimPeriodMs), now);
        const i32 nKey = m_Pickups.Nearest(m_fX, m_fY, CLAIM_REACH);
        if (nKey < 0)
            return;
        Send(ClientMsg::ID_PICKUP_PICK, U32Bytes((u32)nKey));
        Bump(m_qwClaims);
    }

    void StartConnecting()
    {
        m_pNetwork.reset(new CNetwork());
        for (i32 nId = FIRST_HANDLER_ID; nId <= LAST_HANDLER_ID; ++nId)
            m_pNetwork->RegisterHandler(nId, OnMessage);
        const std::string strLocal = LocalHost(m_nIndex);
        const bool bStarted = m_pNetwork->StartClient("127.0.0.1", m_wPort, "", strLocal.c_str());
        SetState(CONNECTING);
        if (!bStarted)
            Lose(LOSS_CONNECT_FAILED);
    }

    void Send(ClientMsg eId, const std::vector<u8>& payload)
    {
        RakNet::BitStream stream;
        CNetwork::WriteMessageIdAlways(&stream, (i32)eId);
        if (!payload.empty())
            stream.Write((const char*)payload.data(), (unsigned int)payload.size());
        m_pNetwork->Send(-1, &stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0);
    }

    void Receive(i32 nMessageId, const u8* pData, u32 nLength)
    {
        Bump(m_qwMessages);
        m_qwBytes.store(m_qwBytes.load(std::memory_order_relaxed) + nLength + (nMessageId < 256 ? 1 : 2),
                        std::memory_order_relaxed);
        // Connection events carry the library's own ids, all below the handler range.
        if (nMessageId < FIRST_HANDLER_ID)
        {
            if (nMessageId == ID_CONNECTION_REQUEST_ACCEPTED && State() == CONNECTING)
                OnConnected();
            else if (nMessageId != ID_CONNECTION_REQUEST_ACCEPTED && State() == LEAVING)
                m_nCloseDelayMs = m_Config.nRejoinDelayMs; // the end of its own leave
            else if (nMessageId != ID_CONNECTION_REQUEST_ACCEPTED)
                Lose(LossOfLibraryId(nMessageId), nMessageId);
            return;
        }
        switch (nMessageId)
        {
        case (i32)ServerMsg::ID_ONFOOT_SYNC:
            OnRelayedSync(pData, nLength);
            break;
        case (i32)ServerMsg::ID_DRIVER_SYNC:
            OnRelayedDriverSync(pData, nLength);
            break;
        case (i32)ServerMsg::ID_PLAYER_ENTER_VEHICLE:
            if (State() == ENTERING && nLength >= 6 && ReadU32(pData) == m_dwKey &&
                (u16)(pData[4] << 8 | pData[5]) == VehicleId())
                Entered();
            break;
        case (i32)ServerMsg::ID_ENTER_VEHICLE_DENIED:
            if (State() == ENTERING && nLength >= 4 && ReadU32(pData) == m_dwKey)
                EntryDenied();
            break;
        case (i32)ServerMsg::ID_KICK_NOTICE:
            Lose(LOSS_KICK_NOTICE);
            break;
        case (i32)ServerMsg::ID_JOIN_REJECTED:
            Lose(LOSS_JOIN_REJECTED);
            break;
        case (i32)ServerMsg::ID_PICKUP_STREAM_IN:
            if (m_Pickups.StreamIn(pData, nLength))
                Bump(m_qwPickupsIn);
            break;
        case (i32)ServerMsg::ID_PICKUP_STREAM_OUT:
            m_Pickups.StreamOut(pData, nLength);
            break;
        case (i32)ServerMsg::ID_PICKUP_ALPHA:
            m_Pickups.Alpha(pData, nLength);
            break;
        case (i32)ServerMsg::ID_PICKUP_REFRESH:
            m_Pickups.Refresh(pData, nLength);
            Bump(m_qwPickupRefreshes);
            break;
        case (i32)ServerMsg::ID_CHAT_MESSAGE:
            Bump(m_qwChatsReceived);
            break;
        case (i32)ServerMsg::ID_JOIN_ACCEPTED:
            if (State() == JOINING && nLength >= 4)
            {
                m_dwKey = ReadU32(pData);
                Bump(m_qwJoins);
                NoteRejoin();
                Choose();
            }
            break;
        case (i32)ServerMsg::ID_REQUEST_DONE:
            if (State() == CHOOSING)
                RequestSpawn();
            break;
        case (i32)ServerMsg::ID_SPAWN_ALLOWED:
            if (State() == SPAWNING)
                Spawned();
            break;
        default:
            break;
        }
    }

    void OnConnected()
    {
        if (!m_bJoin)
        {
            StartSyncing();
            return;
        }
        JoinFields fields;
        fields.strName = "Bot" + std::to_string(100 + m_nIndex);
        Send(ClientMsg::ID_JOIN_REQUEST, BuildJoinRequest(fields));
        SetState(JOINING);
    }

    void Choose()
    {
        Send(ClientMsg::ID_REQUEST_CLASS, {0}); // the class the server offers first
        SetState(CHOOSING);
    }

    void RequestSpawn()
    {
        Send(ClientMsg::ID_REQUEST_SPAWN, {});
        SetState(SPAWNING);
    }

    void Spawned()
    {
        Send(ClientMsg::ID_SPAWNED, {});
        Bump(m_qwSpawns);
        if (m_nIndex < m_Config.nDrivers)
            RequestEntry();
        else
            StartSyncing();
    }

    u16 VehicleId() const { return (u16)(m_nIndex + 1); }

    void RequestEntry()
    {
        const u16 wVehicle = VehicleId();
        Send(ClientMsg::ID_ENTER_VEHICLE_REQUEST,
             {(u8)(wVehicle >> 8), (u8)wVehicle, ENTRY_CODE_A, ENTRY_CODE_B, ENTRY_DRIVER_SEAT});
        SetState(ENTERING);
    }

    // Let in: the entry ends with the first driver sync; the client says its approach is done.
    void Entered()
    {
        Send(ClientMsg::ID_ENTER_VEHICLE_DONE, {});
        Bump(m_qwVehicleEntries);
        m_bDriving = true;
        StartSyncing();
    }

    // Refused: the relay benchmark's bot is lost; the soak's walks instead.
    void EntryDenied()
    {
        if (!CountLoss(LOSS_ENTRY_DENIED, -1))
            return;
        if (m_Config.bRejoinAfterLoss)
            StartSyncing();
        else
            SetState(LOST);
    }

    void StartSyncing()
    {
        // Each bot takes its own place in the send period, as real clients fall.
        const auto period = std::chrono::microseconds(1000000 / std::max(1, m_Config.nSyncHz));
        m_NextSync = Clock::now() + period * m_nIndex / std::max(1, m_Config.nBots);
        const auto chatPeriod = std::chrono::milliseconds(std::max(1, m_Config.nChatPeriodMs));
        m_NextChat = m_Config.bChatInStep ? m_Origin + chatPeriod * (1 + (Clock::now() - m_Origin) / chatPeriod)
                                          : Clock::now() + chatPeriod * m_nIndex / std::max(1, m_Config.nBots);
        SetState(SYNCING);
    }

    /// A text of the length a player types, with a u16 length in front as the client sends it.
    static std::vector<u8> SizedText(const std::string& strText)
    {
        std::vector<u8> payload = {(u8)(strText.size() >> 8), (u8)strText.size()};
        payload.insert(payload.end(), strText.begin(), strText.end());
        return payload;
    }

    void SendChat(Clock::time_point now)
    {
        const auto period = std::chrono::milliseconds(m_Config.nChatPeriodMs);
        if (std::chrono::duration_cast<std::chrono::seconds>(now - m_Origin).count() >= RELAY_BOTS_MAX_SECONDS)
            return;
        m_NextChat += period;
        if (m_NextChat < now)
            m_NextChat += period * (1 + (now - m_NextChat) / period); // fell behind: keep the step, no burst
        for (int i = 0; i < m_Config.nChatLines; ++i)
        {
            const std::string strLine = std::to_string(m_qwChatsSent.load(std::memory_order_relaxed));
            Send(ClientMsg::ID_CHAT, SizedText("anyone up for a race to the docks? line " + strLine));
            Send(ClientMsg::ID_COMMAND, SizedText("/goto docks " + strLine));
            Bump(m_qwChatsSent);
        }
    }

    u32 StampNow(Clock::time_point now) const
    {
        const f64 dUs = (f64)std::chrono::duration_cast<std::chrono::microseconds>(now - m_Origin).count();
        return (u32)(dUs / STAMP_UNIT_US) % STAMP_MODULUS;
    }

    void SendSync(Clock::time_point now)
    {
        const auto period = std::chrono::microseconds(1000000 / std::max(1, m_Config.nSyncHz));
        if (std::chrono::duration_cast<std::chrono::seconds>(now - m_Origin).count() >= RELAY_BOTS_MAX_SECONDS)
            return;
        m_NextSync += period;
        if (m_NextSync < now)
            m_NextSync = now + period; // fell behind: no burst to catch up
        const f32 fSeconds = (f32)std::chrono::duration_cast<std::chrono::microseconds>(now - m_Origin).count() / 1e6f;
        const f32 fAngle = m_fPhase + m_fAngularSpeed * fSeconds;
        if (m_bDriving)
        {
            SendDriverSync(now, fAngle);
            return;
        }
        SOnFootRecord record = {};
        record.fPosition[0] = m_Config.fCentreX + m_fOrbit * std::cos(fAngle);
        record.fPosition[1] = m_Config.fCentreY + m_fOrbit * std::sin(fAngle);
        record.fPosition[2] = m_Config.fCentreZ;
        m_fX = record.fPosition[0];
        m_fY = record.fPosition[1];
        record.fHeading = (f32)StampNow(now);
        record.fSpeed[0] = -WALK_SPEED * std::sin(fAngle) / 50.0f; // units per frame of the game
        record.fSpeed[1] = WALK_SPEED * std::cos(fAngle) / 50.0f;
        record.byHealth = 100;

        u8 wire[4 + sizeof(SOnFootRecord)] = {}; // the acknowledged counter stays 0
        Reverse(wire + 4, reinterpret_cast<const u8*>(&record), sizeof(record));
        RakNet::BitStream stream;
        CNetwork::WriteMessageIdAlways(&stream, (i32)ClientMsg::ID_ONFOOT_SYNC);
        stream.Write((const char*)wire, (unsigned int)sizeof(wire));
        m_pNetwork->Send(-1, &stream, HIGH_PRIORITY, UNRELIABLE_SEQUENCED, 0);
        Bump(m_qwSyncsSent);
    }

    // The vehicle moves along the bot's circle; its record carries the stamp.
    void SendDriverSync(Clock::time_point now, f32 fAngle)
    {
        SDriverRecord driver = {};
        driver.wVehicleId = VehicleId();
        driver.byHealth = 100;
        SVehicleRecord vehicle = {};
        vehicle.fPosition[0] = m_Config.fCentreX + m_fOrbit * std::cos(fAngle);
        vehicle.fPosition[1] = m_Config.fCentreY + m_fOrbit * std::sin(fAngle);
        vehicle.fPosition[2] = m_Config.fCentreZ;
        vehicle.fSpeed[0] = -WALK_SPEED * std::sin(fAngle) / 50.0f;
        vehicle.fSpeed[1] = WALK_SPEED * std::cos(fAngle) / 50.0f;
        vehicle.fRotation[3] = 1.0f;
        vehicle.fHealth = 1000.0f;
        vehicle.fSyncAngleH = (f32)StampNow(now);

        u8 wire[4 + sizeof(SDriverRecord) + sizeof(SVehicleRecord)] = {}; // the acknowledged counter stays 0
        Reverse(wire + 4, reinterpret_cast<const u8*>(&driver), sizeof(driver));
        Reverse(wire + 4 + sizeof(driver), reinterpret_cast<const u8*>(&vehicle), sizeof(vehicle));
        RakNet::BitStream stream;
        CNetwork::WriteMessageIdAlways(&stream, (i32)ClientMsg::ID_DRIVER_SYNC);
        stream.Write((const char*)wire, (unsigned int)sizeof(wire));
        m_pNetwork->Send(-1, &stream, HIGH_PRIORITY, UNRELIABLE_SEQUENCED, 0);
        Bump(m_qwSyncsSent);
    }

    // A relayed sync from the slot with the sender's stamp.
    void CountRelayed(u8 bySlot, f32 fStamp)
    {
        Bump(m_qwSyncsReceived);
        m_qwHeard[bySlot / 64].fetch_or(1ull << (bySlot % 64), std::memory_order_relaxed);
        const u32 nStamp = (std::isfinite(fStamp) && fStamp >= 0.0f && fStamp < (f32)STAMP_MODULUS) ? (u32)fStamp
                                                                                                     : STAMP_MODULUS;
        const u32 nNow = StampNow(Clock::now());
        m_pHistogram->Add(nStamp == STAMP_MODULUS ? UNMATCHED_STEPS : (nNow - nStamp) % STAMP_MODULUS);
    }

    // Slot, then the reversed record; the heading holds the sender's stamp.
    void OnRelayedSync(const u8* pData, u32 nLength)
    {
        if (nLength < 1 + sizeof(SOnFootRecord))
            return;
        SOnFootRecord record;
        Reverse(reinterpret_cast<u8*>(&record), pData + 1, sizeof(record));
        CountRelayed(pData[0], record.fHeading);
    }

    // Slot, the driver's record, then the vehicle's, each reversed.
    void OnRelayedDriverSync(const u8* pData, u32 nLength)
    {
        if (nLength < 1 + sizeof(SDriverRecord) + sizeof(SVehicleRecord))
            return;
        Bump(m_qwDriverSyncsReceived);
        SVehicleRecord vehicle;
        Reverse(reinterpret_cast<u8*>(&vehicle), pData + 1 + sizeof(SDriverRecord), sizeof(vehicle));
        CountRelayed(pData[0], vehicle.fSyncAngleH);
    }

    int m_nIndex;
    SSwarmConfig m_Config;
    Clock::time_point m_Origin;
    CLatencyHistogram* m_pHistogram;
    f32 m_fOrbit = 0.0f;
    f32 m_fPhase = 0.0f;
    f32 m_fAngularSpeed = 0.0f;
    u16 m_wPort = 0;
    bool m_bJoin = false;
    bool m_bDriving = false;
    u32 m_dwKey = 0;
    Clock::time_point m_Start;
    Clock::time_point m_NextSync;
    Clock::time_point m_NextChat;
    std::unique_ptr<CNetwork> m_pNetwork;
    std::atomic<int> m_nState{IDLE};
    std::atomic<u64> m_qwSyncsSent{0};
    std::atomic<u64> m_qwSyncsReceived{0};
    std::atomic<u64> m_qwDriverSyncsReceived{0};
    std::atomic<u64> m_qwMessages{0};
    std::atomic<u64> m_qwBytes{0};
    std::atomic<u64> m_qwChatsSent{0};
    std::atomic<u64> m_qwChatsReceived{0};
    std::atomic<u64> m_qwHeard[4] = {}; // one bit per sender slot
    // The soak's behaviours.
    Clock::time_point m_StateSince;
    Clock::time_point m_LeftAt;
    Clock::time_point m_NextStep;
    Clock::duration m_LeaveInterval{};
    Clock::time_point m_NextLeave;
    Clock::time_point m_NextDeath;
    Clock::time_point m_NextClaim;
    int m_nCloseDelayMs = -1; // not -1: close after the dispatch, connect again after this delay
    f32 m_fX = 0.0f;          // the last place sent on foot
    f32 m_fY = 0.0f;
    CSoakPickups m_Pickups;
    std::atomic<u64> m_qwJoins{0};
    std::atomic<u64> m_qwSpawns{0};
    std::atomic<u64> m_qwLeaves{0};
    std::atomic<u64> m_qwDeaths{0};
    std::atomic<u64> m_qwClaims{0};
    std::atomic<u64> m_qwPickupsIn{0};
    std::atomic<u64> m_qwPickupRefreshes{0};
    std::atomic<u64> m_qwVehicleEntries{0};
    std::atomic<u64> m_qwLosses[LOSS_KINDS] = {};
    std::atomic<u64> m_qwLongestRejoinMs{0};
};

CRelayBots::CRelayBots(const SSwarmConfig& config) : m_Config(config)
{
    m_Config.nThreads = std::max(1, std::min(m_Config.nThreads, m_Config.nBots));
    const Clock::time_point origin = Clock::now();
    for (int i = 0; i < m_Config.nThreads; ++i)
        m_Histograms.emplace_back(new CLatencyHistogram());
    for (int i = 0; i < m_Config.nBots; ++i)
        m_Bots.emplace_back(new CSyncBot(i, m_Config, origin, m_Histograms[i % m_Config.nThreads].get()));
}

CRelayBots::~CRelayBots()
{
    m_bPumping.store(false);
    for (std::thread& thread : m_Threads)
        thread.join();
}

bool CRelayBots::Start(u16 wPort, bool bJoin)
{
    if (!m_Threads.empty())
        return false;
    const Clock::time_point now = Clock::now();
    for (size_t i = 0; i < m_Bots.size(); ++i)
        m_Bots[i]->Schedule(wPort, bJoin, now + std::chrono::milliseconds(CONNECT_STAGGER_MS * (int)i));
    m_bPumping.store(true);
    for (int i = 0; i < m_Config.nThreads; ++i)
        m_Threads.emplace_back([this, i] { Pump(i); });
    return true;
}

bool CRelayBots::Enter(u16 wPort, bool bJoin, int nTimeoutMs)
{
    const Clock::time_point now = Clock::now();
    if (!Start(wPort, bJoin))
        return false;
    const Clock::time_point deadline = now + std::chrono::milliseconds(nTimeoutMs);
    while (Syncing() < m_Config.nBots && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return Syncing() == m_Config.nBots;
}

void CRelayBots::Pump(int nThread)
{
    const Clock::time_point stop = Clock::now() + std::chrono::seconds(RELAY_BOTS_MAX_SECONDS);
    Clock::time_point next = Clock::now();
    while (m_bPumping.load() && next < stop)
    {
        const Clock::time_point now = Clock::now();
        for (size_t i = (size_t)nThread; i < m_Bots.size(); i += (size_t)m_Config.nThreads)
            m_Bots[i]->Tick(now);
        next += std::chrono::microseconds(PUMP_INTERVAL_US);
        if (next < now)
            next = now;
        std::this_thread::sleep_until(next);
    }
    // The peers' shutdowns wait a little each; every thread closes its own bots at once.
    for (size_t i = (size_t)nThread; i < m_Bots.size(); i += (size_t)m_Config.nThreads)
        m_Bots[i]->Close();
}

int CRelayBots::Syncing() const
{
    int nSyncing = 0;
    for (const auto& pBot : m_Bots)
        nSyncing += pBot->State() == CSyncBot::SYNCING ? 1 : 0;
    return nSyncing;
}

int CRelayBots::Driving() const
{
    int nDriving = 0;
    for (const auto& pBot : m_Bots)
        nDriving += pBot->IsDriving() ? 1 : 0;
    return nDriving;
}

SSwarmTally CRelayBots::Tally() const
{
    SSwarmTally tally;
    for (const auto& pBot : m_Bots)
        pBot->AddTo(tally);
    return tally;
}

void CRelayBots::StartLatency()
{
    for (auto& pBot : m_Bots)
        pBot->ForgetSenders();
    for (auto& pHistogram : m_Histograms)
        pHistogram->SetRecording(true);
}

void CRelayBots::StopLatency()
{
    for (auto& pHistogram : m_Histograms)
        pHistogram->SetRecording(false);
}

double CRelayBots::LatencyUs(double dFraction) const
{
    std::vector<u64> merged(LATENCY_BUCKETS, 0);
    u64 qwTotal = 0;
    for (const auto& pHistogram : m_Histograms)
        for (u32 i = 0; i < LATENCY_BUCKETS; ++i)
        {
            merged[i] += pHistogram->Bucket(i);
            qwTotal += pHistogram->Bucket(i);
        }
    if (qwTotal == 0)
        return -1.0;
    const u64 qwRank = std::min(qwTotal - 1, (u64)(dFraction * (double)(qwTotal - 1) + 0.5));
    u64 qwSeen = 0;
    for (u32 i = 0; i < LATENCY_BUCKETS; ++i)
    {
        qwSeen += merged[i];
        if (qwSeen > qwRank)
            return ((double)i + 0.5) * STAMP_UNIT_US;
    }
    return (double)LATENCY_BUCKETS * STAMP_UNIT_US;
}

u64 CRelayBots::Unmatched() const
{
    u64 qwUnmatched = 0;
    for (const auto& pHistogram : m_Histograms)
        qwUnmatched += pHistogram->Unmatched();
    return qwUnmatched;
}

double CRelayBots::SendersHeard() const
{
    double dTotal = 0.0;
    for (const auto& pBot : m_Bots)
        dTotal += pBot->SendersHeard();
    return m_Bots.empty() ? 0.0 : dTotal / (double)m_Bots.size();
}
