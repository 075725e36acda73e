// What the vehicle entry tests against the real server share: the server with the entry test plugin
// (three vehicles by the spawn point), two spawned clients that stream each other and the vehicles,
// the plugin's lines, and the entry and sync messages the clients send.
#pragma once

#include "harness/PluginStepE2E.h"
#include "harness/ServerProcess.h"
#include "math/Vector.h"
#include "messages/SyncRecords.h"
#include "netclient/JoinClient.h"
#include "netclient/WireBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace entry_e2e
{
typedef std::vector<u8> ByteVec;

/// Generous for an AddressSanitizer build on a loaded machine.
constexpr int kWaitMs = 8000;
/// How long the clients listen for messages that must not come.
constexpr int kQuietMs = 600;
/// Where every client spawns with the default class.
const CVector kSpawn(-657.786f, 762.576f, 11.601f);
/// The plugin's vehicles: two with doors, one without.
constexpr u16 kCar = 1;
constexpr u16 kOtherCar = 2;
constexpr u16 kOpen = 3;

/// A joined, spawned client with its key.
typedef CStepPlayer EntryPlayer;

class EntryE2E : public ::testing::Test
{
protected:
    /// The server with the plugin; A and B joined and spawned, each streaming the other and the three
    /// vehicles, with their messages cleared.
    void SetUp() override;

    /// The client asks to enter; its own 162 or 163 is returned (id 0 when none came).
    NetMessage RequestEntry(EntryPlayer& who, u16 wVehicleId, u8 byCodeA, u8 byCodeB, u8 bySelector);
    /// The plugin's next line that starts with the text after "[entry] ", waited for; the count of
    /// such lines before the call is taken from nBefore. Empty on time-out.
    std::string NextLine(const std::string& strStart, int nBefore);
    int CountLines(const std::string& strStart) const;
    /// "[entry] state P STATUS SLOT VEHICLE" for the player, through the plugin.
    std::string State(const EntryPlayer& who);
    /// A command to the plugin from A; the first line it logs that starts with the reply's start.
    std::string Command(const std::string& strCommand, const std::string& strReply);
    void SendDriverSync(EntryPlayer& who, u16 wVehicleId, const CVector& vecPosition);
    void SendPassengerSync(EntryPlayer& who, u16 wVehicleId, u8 bySeatByte);
    void SendOnFootSync(EntryPlayer& who, const CVector& vecPosition);
    /// Both clients listen a while.
    void Quiet(int nMs = kQuietMs);
    std::string Slot(const EntryPlayer& who) const { return std::to_string(who.GetSlot()); }

    CServerProcess m_Server;
    EntryPlayer m_A;
    EntryPlayer m_B;
};

} // namespace entry_e2e
