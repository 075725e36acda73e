// What the sync tests against the real server share: the server with the sync test plugin, clients
// that join and spawn, the sync messages they send and the relayed messages they receive.
#pragma once

#include "RelayedSync.h"

#include "harness/ServerProcess.h"
#include "netclient/JoinClient.h"
#include "netclient/LoopbackPump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace sync_e2e
{
typedef std::vector<u8> ByteVec;

// Distance-driven streaming is re-evaluated once per streamer cycle; these leave room for a loaded
// machine and the sanitizer build.
constexpr int STREAM_WAIT_MS = 5000;
constexpr int MESSAGE_WAIT_MS = 3000;
// Echoed as the acknowledged set counter: every server set counts as applied.
constexpr u32 ALL_SETS_APPLIED = 0xFFFFFFFFu;
// Where every client spawns with the default class.
const CVector SPAWN_POSITION(-657.786f, 762.576f, 11.601f);

inline ServerOptions SyncOptions()
{
    ServerOptions opts;
    opts.strServerCfg = "plugins sync\n";
    opts.copies.emplace_back("plugins/sync.so", DRUX_SYNC_PLUGIN);
    return opts;
}

template <typename T>
inline void AppendRecord(ByteVec& bytes, const T& record)
{
    size_t nAt = bytes.size();
    bytes.resize(nAt + sizeof(T));
    WriteReversedRecord(bytes.data() + nAt, record);
}

inline ByteVec Counter(u32 dwCounter)
{
    return {(u8)(dwCounter >> 24), (u8)(dwCounter >> 16), (u8)(dwCounter >> 8), (u8)dwCounter};
}

/// A client at rest where it spawned, with full health and its fists.
inline OnFootSyncData AtRest(const CVector& vecPosition = SPAWN_POSITION)
{
    OnFootSyncData onFoot{};
    onFoot.vecPosition = vecPosition;
    onFoot.fHeading = 90.0f;
    onFoot.vecSpeed = CVector(0.5f, -0.25f, 0.0f);
    onFoot.wGameKeys = 0x0008;
    onFoot.byHealth = 100;
    onFoot.byAction = 1;
    onFoot.bySyncByte = 7;
    return onFoot;
}

inline void SendOnFoot(CTestClient& client, const OnFootSyncData& onFoot, u32 dwCounter = ALL_SETS_APPLIED)
{
    ByteVec payload = Counter(dwCounter);
    AppendRecord(payload, onFoot);
    client.SendMessage(147, payload, UNRELIABLE_SEQUENCED);
}

inline void SendAim(CTestClient& client, const OnFootSyncData& onFoot, const AimSyncData& aim)
{
    ByteVec payload = Counter(ALL_SETS_APPLIED);
    AppendRecord(payload, onFoot);
    AppendRecord(payload, aim);
    client.SendMessage(148, payload, UNRELIABLE_SEQUENCED);
}

inline ByteVec Relayed(u8 bySlot, const OnFootSyncData& onFoot, const AimSyncData* pAim = nullptr)
{
    ByteVec bytes = {bySlot};
    AppendRecord(bytes, onFoot);
    if (pAim)
        AppendRecord(bytes, *pAim);
    return bytes;
}

/// The sync messages (147 to 150) about the slot the client has received so far.
inline std::vector<NetMessage> SyncAbout(const CTestClient& client, u8 bySlot)
{
    std::vector<NetMessage> out;
    for (const NetMessage& message : client.Messages())
        if (message.nId >= 147 && message.nId <= 150 && !message.payload.empty() && message.payload[0] == bySlot)
            out.push_back(message);
    return out;
}

/// A joined client and its slot.
struct SyncClient
{
    CTestClient client;
    u8 bySlot = 0;
    std::string strName;
};

inline bool JoinAs(SyncClient& who, u16 wPort, const std::string& strName)
{
    NetMessage accepted;
    who.strName = strName;
    if (!Join(who.client, wPort, strName, &accepted) || accepted.payload.size() < 4)
        return false;
    who.bySlot = accepted.payload[3]; // the key's low byte, big-endian on the wire
    return true;
}

/// Class selection, the spawn request, and the spawn once the server allowed it.
inline bool Spawn(SyncClient& who)
{
    return SpawnWithFirstClass(who.client, MESSAGE_WAIT_MS);
}

class SyncE2E : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Server.StartAndWait(SyncOptions())); }

    /// A and B joined and spawned at the same place, so each has the other streamed in, and quiet.
    void SpawnPair()
    {
        ASSERT_TRUE(JoinAs(m_A, m_Server.Port(), "Alpha"));
        ASSERT_TRUE(JoinAs(m_B, m_Server.Port(), "Bravo"));
        ASSERT_TRUE(Spawn(m_A));
        ASSERT_TRUE(Spawn(m_B));
        ASSERT_TRUE(m_A.client.WaitFor(156, STREAM_WAIT_MS)); // B streamed in for A
        ASSERT_TRUE(m_B.client.WaitFor(156, STREAM_WAIT_MS));
        PumpAll({&m_A.client, &m_B.client}, 300);
        m_A.client.ClearMessages();
        m_B.client.ClearMessages();
    }

    /// The next sync message about B that A receives.
    bool NextSyncAboutB(NetMessage& out, int nTimeoutMs = MESSAGE_WAIT_MS)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
        size_t nSeen = 0;
        while (std::chrono::steady_clock::now() < end)
        {
            PumpAll({&m_A.client, &m_B.client}, 5);
            std::vector<NetMessage> about = SyncAbout(m_A.client, m_B.bySlot);
            if (about.size() > nSeen)
            {
                out = about[nSeen];
                m_A.client.ClearMessages();
                return true;
            }
        }
        return false;
    }

    CServerProcess m_Server;
    SyncClient m_A;
    SyncClient m_B;
};

} // namespace sync_e2e
