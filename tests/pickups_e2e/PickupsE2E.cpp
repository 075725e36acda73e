/*
 * Runs the pickup steps by handing the shared step base a description of the plugin, its two line
 * prefixes and a message filter, and adds claims and event checks to it. Events are read from the
 * server's printed lines, and m_nSeenEvents counts those already dealt with. SetUp and
 * ClearMessages move that count to the end of the lines; ExpectEvents compares what follows it and
 * then moves it on.
 */
#include "PickupsE2E.h"

#include "netclient/LoopbackPump.h"

namespace pickups_e2e
{
namespace
{
const char kEventPrefix[] = "[pickup-event] ";

/// The event lines printed so far, each from after the prefix.
std::vector<std::string> EventLines(const CServerProcess& server)
{
    std::vector<std::string> events;
    // The sizeof counts the closing zero of the array, hence the - 1.
    for (const std::string& strLine : LinesWith(server.Lines(), kEventPrefix))
        events.push_back(strLine.substr(strLine.find(kEventPrefix) + sizeof(kEventPrefix) - 1));
    return events;
}
} // namespace

const char kAt[] = "-657 762 11";
const char kMissingInfo[] = "model 0 1 quantity 0 1 world 0 1 alpha 0 1 auto 0 1 timer 0 1 pos 0.00 0.00 0.00 1";

bool IsPickupMessage(i32 nId)
{
    // The five pickup messages have consecutive ids, 216 to 220; the money message, 184, lies
    // apart.
    return (nId >= kStreamIn && nId <= kRefresh) || nId == kSetMoney;
}

namespace
{
const PluginStepKind kPickups = {
    "pickups", DRUX_PICKUPS_PLUGIN, "[pickups] ", "[pickup-event] ",
    IsPickupMessage, "pickup messages",
    true /* id lists */, false /* streamed in */, true /* cleared */};
} // namespace

PickupsE2E::PickupsE2E() : CPluginStepE2E(kPickups) {}

void PickupsE2E::SetUp()
{
    // The base runs first, so that the events printed while it starts up are counted as seen.
    CPluginStepE2E::SetUp();
    m_nSeenEvents = EventLines(m_Server).size();
}

void PickupsE2E::ClearMessages()
{
    CPluginStepE2E::ClearMessages();
    m_nSeenEvents = EventLines(m_Server).size();
}

void PickupsE2E::Claim(PickupPlayer& who, i32 nKey, const std::vector<Expected>& toA,
                       const std::vector<Expected>& toB)
{
    who.client.SendMessage(177, KeyBytes(nKey));
    ExpectNext("claim " + std::to_string(nKey), toA, toB);
}

void PickupsE2E::ExpectEvents(const std::vector<std::string>& expected)
{
    const size_t nWant = m_nSeenEvents + expected.size();
    // Both clients are handed to the wait so that they are served while it lasts.
    PollUntil(kWaitMs, [&] { return EventLines(m_Server).size() >= nWant; }, {&m_A.client, &m_B.client});
    const std::vector<std::string> events = EventLines(m_Server);
    // Takes all lines past the seen ones, so a surplus event fails the comparison too. The min
    // keeps the start inside the list.
    const std::vector<std::string> got(events.begin() + (long)std::min(m_nSeenEvents, events.size()), events.end());
    EXPECT_EQ(got, expected);
    m_nSeenEvents = events.size();
}

ByteVec KeyBytes(i32 nKey)
{
    // The cast keeps the bits, so key -1 goes out as 0xFFFFFFFF.
    return U32Bytes((u32)nKey);
}

ByteVec StreamInBytes(i32 nKey, u16 wModel, i32 nQuantity, float x, float y, float z, u8 byAlpha)
{
    return KeyBytes(nKey) + U16Bytes(wModel) + U32Bytes((u32)nQuantity) + VectorBytes(x, y, z) + ByteVec{byAlpha};
}
} // namespace pickups_e2e
