/*
 * Runs a real server with the entry plugin, drives two clients against it and turns what comes
 * back into values a test can compare. SetUp comes first and leaves both clients spawned, with the
 * vehicles streamed in and their message lists empty. An entry request is answered by a message to
 * the client, while a player's state is asked of the plugin: A sends a command and the reply is
 * picked out of the server's lines by comparing counts. The sync senders only send, so a caller
 * has to wait for the effect itself.
 */
#include "EntryE2E.h"

#include "harness/PluginCommand.h"
#include "math/WireBlock.h"
#include "netclient/LoopbackPump.h"

#include <cstring>

namespace entry_e2e
{
namespace
{
constexpr i32 kEnterRequestId = 170;
constexpr i32 kVehicleStreamInId = 233;
// Leads the payload of all three sync messages, ahead of their records.
constexpr u32 kAllSetsApplied = 0xFFFFFFFFu;
const char kLinePrefix[] = "[entry] ";

// Records land in the order of the calls, so a payload of several records is built by appending
// them one after another.
template <typename T>
void AppendRecord(ByteVec& bytes, const T& record)
{
    // An offset and not a pointer, because the resize may move the buffer.
    size_t nAt = bytes.size();
    bytes.resize(nAt + sizeof(T));
    WriteReversedRecord(bytes.data() + nAt, record);
}
} // namespace

void EntryE2E::SetUp()
{
    ASSERT_TRUE(StartWithPlugin(m_Server, "vehicle_entry", DRUX_VEHICLE_ENTRY_PLUGIN));
    ASSERT_TRUE(JoinAndSpawnAlphaBravo(m_A.client, m_A.dwKey, m_B.client, m_B.dwKey, m_Server.Port(), kWaitMs));
    ASSERT_TRUE(PollUntil(
        kWaitMs,
        [&] {
            return m_A.client.Count(156) >= 1 && m_B.client.Count(156) >= 1 &&
                   m_A.client.Count(kVehicleStreamInId) >= 3 && m_B.client.Count(kVehicleStreamInId) >= 3;
        },
        {&m_A.client, &m_B.client}))
        << "the players and the vehicles did not stream in";
    // Lets late stream-in messages arrive before the lists are cleared; otherwise they would be
    // counted by the test.
    Quiet(300);
    m_A.client.ClearMessages();
    m_B.client.ClearMessages();
}

NetMessage EntryE2E::RequestEntry(EntryPlayer& who, u16 wVehicleId, u8 byCodeA, u8 byCodeB, u8 bySelector)
{
    // An answer to an earlier request would otherwise be taken for this one.
    who.client.ClearMessages();
    who.client.SendMessage(kEnterRequestId, U16Bytes(wVehicleId) + ByteVec{byCodeA, byCodeB, bySelector});
    NetMessage answer;
    PollUntil(
        kWaitMs,
        [&] {
            for (const NetMessage& message : who.client.Messages())
                if (message.nId == 162 || message.nId == 163)
                {
                    answer = message;
                    return true;
                }
            return false;
        },
        {&m_A.client, &m_B.client});
    return answer;
}

int EntryE2E::CountLines(const std::string& strStart) const
{
    return m_Server.CountLines(kLinePrefix + strStart);
}

std::string EntryE2E::NextLine(const std::string& strStart, int nBefore)
{
    std::string strLine =
        NextPluginLine(m_Server, kLinePrefix + strStart, nBefore, {&m_A.client, &m_B.client}, kWaitMs);
    // The empty string of a time-out is returned as it is, since substr past its end would throw.
    return strLine.empty() ? strLine : strLine.substr(strlen(kLinePrefix));
}

std::string EntryE2E::Command(const std::string& strCommand, const std::string& strReply)
{
    // Counted before sending, so that a reply logged at once still counts as new.
    int nBefore = CountLines(strReply);
    SendPluginCommand(m_A.client, strCommand);
    return NextLine(strReply, nBefore);
}

std::string EntryE2E::State(const EntryPlayer& who)
{
    // The space at the end keeps slot 1 from matching a line for slot 10.
    return Command("state " + Slot(who), "state " + Slot(who) + " ");
}

void EntryE2E::SendDriverSync(EntryPlayer& who, u16 wVehicleId, const CVector& vecPosition)
{
    ByteVec payload = U32Bytes(kAllSetsApplied);
    DriverSyncData driver{0, wVehicleId, 0, 100, 0, 0};
    alignas(4) VehicleSyncData vehicle{};
    vehicle.vecPosition = vecPosition;
    vehicle.quatRotation = CQuaternion();
    vehicle.fHealth = 1000.0f;
    AppendRecord(payload, driver);
    AppendRecord(payload, vehicle);
    // May be lost on the way, so callers that need the effect send it repeatedly.
    who.client.SendMessage(149, payload, UNRELIABLE_SEQUENCED);
}

void EntryE2E::SendPassengerSync(EntryPlayer& who, u16 wVehicleId, u8 bySeatByte)
{
    ByteVec payload = U32Bytes(kAllSetsApplied);
    AppendRecord(payload, PassengerSyncData{wVehicleId, 100, 0, bySeatByte});
    who.client.SendMessage(150, payload, UNRELIABLE_SEQUENCED);
}

void EntryE2E::SendOnFootSync(EntryPlayer& who, const CVector& vecPosition)
{
    ByteVec payload = U32Bytes(kAllSetsApplied);
    OnFootSyncData onFoot{};
    onFoot.vecPosition = vecPosition;
    onFoot.byHealth = 100;
    AppendRecord(payload, onFoot);
    who.client.SendMessage(147, payload, UNRELIABLE_SEQUENCED);
}

void EntryE2E::Quiet(int nMs)
{
    PumpAll({&m_A.client, &m_B.client}, nMs);
}
} // namespace entry_e2e
