// Bots for the relay benchmark: real clients of the network layer's client mode, a few per
// pumping thread, that get in (connect; against the game server also join and spawn), then send
// on-foot sync at a steady rate while moving inside a circle (and, when the configuration asks for
// it, chat lines and commands), and read everything that arrives. A share of them can drive instead:
// after the spawn each asks to enter a vehicle of its own and, once let in, sends driver sync.
// For the soak run they can also come and go (leave, then a full new join and spawn), die and spawn
// again, and claim the pickups streamed in near them; all of that is off unless asked for.
// Each sync carries its send time in the heading (a driver's in its vehicle's horizontal sync
// angle), which the server keeps, so the relayed copies tell how long the relay took.
#pragma once

#include "SoakLosses.h"

#include "platform/Types.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

/// The bots fall silent this long after they were made, whatever the caller does, so a run that is
/// never stopped does not load the machine for ever. Longer than the longest soak.
constexpr int RELAY_BOTS_MAX_SECONDS = 3700;

struct SSwarmConfig
{
    int nBots = 100;
    f32 fRadius = 50.0f; // every bot stays within this distance of the centre
    f32 fCentreX = -657.786f;
    f32 fCentreY = 762.576f;
    f32 fCentreZ = 11.601f;
    int nSyncHz = 30; // 0: no sync at all
    // Bots 0 to nDrivers - 1 (joined only) drive: bot i enters vehicle i + 1 at the driver's seat.
    int nDrivers = 0;
    int nThreads = 4;
    // Chat: every period each syncing bot sends this many chat lines and as many commands; in step,
    // all bots send at the same moment, else each at its own place in the period.
    int nChatPeriodMs = 0; // 0: no chat
    int nChatLines = 1;
    bool bChatInStep = false;
    // Churn: every period this many of the bots leave (each in turn, half with a quit message and half
    // by closing the connection) and join again after the delay. 0: nobody leaves.
    int nLeavePeriodMs = 0;
    int nLeavesPerPeriod = 0;
    int nRejoinDelayMs = 3000;
    // A bot disconnected or kicked without leaving, or stuck in the join or spawn, starts again after
    // the rejoin delay; otherwise it stays lost.
    bool bRejoinAfterLoss = false;
    // Every period each bot reports its death once (each at its own place in the period), then asks
    // for its class and spawns again after the delay. 0: no deaths.
    int nDeathPeriodMs = 0;
    int nRespawnDelayMs = 2000;
    // Every period each bot on foot claims the nearest pickup streamed in to it within reach. 0: none.
    int nClaimPeriodMs = 0;
};


/// What the bots have sent and received so far.
struct SSwarmTally
{
    u64 qwSyncsSent = 0;
    u64 qwSyncsReceived = 0; // on-foot and driver syncs of other players
    u64 qwDriverSyncsReceived = 0; // of them the driver syncs
    u64 qwMessages = 0;      // every message
    u64 qwBytes = 0;         // their ids and payloads
    u64 qwChatsSent = 0;     // chat lines; as many commands went with them
    u64 qwChatsReceived = 0; // chat lines of any player, the bot's own included
    u64 qwJoins = 0;           // join requests accepted
    u64 qwSpawns = 0;          // spawns reported after the server allowed them
    u64 qwLeaves = 0;          // leaves the bots chose
    u64 qwDeaths = 0;          // deaths reported
    u64 qwClaims = 0;          // pickup claims sent
    u64 qwPickupsIn = 0;       // pickup stream-ins received
    u64 qwPickupRefreshes = 0; // pickup refreshes received (a pickup with a respawn time was picked)
    u64 qwVehicleEntries = 0;  // entries the server let through
    u64 qwLosses[LOSS_KINDS] = {};
    u64 qwLongestRejoinMs = 0; // from a leave to the next accepted join, the longest of any bot
    /// The connections lost: disconnects and kicks the bots did not ask for.
    u64 Disconnects() const { return LossCount(0, LOSS_LAST_DISCONNECT); }
    /// Connections, joins and entries refused, and steps that did not end.
    u64 Refusals() const { return LossCount(LOSS_LAST_DISCONNECT + 1, LOSS_KINDS - 1); }

private:
    u64 LossCount(int nFirst, int nLast) const
    {
        u64 qwTotal = 0;
        for (int i = nFirst; i <= nLast && i < LOSS_KINDS; ++i)
            qwTotal += qwLosses[i];
        return qwTotal;
    }
};

class CSyncBot;
class CLatencyHistogram;

class CRelayBots
{
public:
    explicit CRelayBots(const SSwarmConfig& config);
    /// Stops the pumping and closes every connection.
    ~CRelayBots();
    CRelayBots(const CRelayBots&) = delete;
    CRelayBots& operator=(const CRelayBots&) = delete;

    /// Starts the bots toward the server on the port: with bJoin they join and spawn, else they
    /// only connect. True once every bot sends sync, false when that took longer than the time-out.
    bool Enter(u16 wPort, bool bJoin, int nTimeoutMs);
    /// Soak use: starts the bots as Enter does and returns at once.
    bool Start(u16 wPort, bool bJoin);
    /// How many bots send sync now, and how many of them drive.
    int Syncing() const;
    int Driving() const;
    SSwarmTally Tally() const;
    /// Relay latencies and the senders heard are kept only from StartLatency to StopLatency.
    void StartLatency();
    void StopLatency();
    /// The latency at the fraction (0 to 1) of the kept ones, in microseconds; -1 without any.
    double LatencyUs(double dFraction) const;
    /// How many other bots each bot heard from, on average.
    double SendersHeard() const;
    /// Relayed syncs whose stamp was no send time of this run.
    u64 Unmatched() const;

private:
    void Pump(int nThread);

    SSwarmConfig m_Config;
    std::vector<std::unique_ptr<CLatencyHistogram>> m_Histograms; // one per pumping thread
    std::vector<std::unique_ptr<CSyncBot>> m_Bots;
    std::vector<std::thread> m_Threads;
    std::atomic<bool> m_bPumping{false};
};
