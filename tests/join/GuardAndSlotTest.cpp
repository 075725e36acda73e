// The connection guards and the player slots of the function table, in process.
#include "PlayerFixture.h"

#include "core/handlers/ConnectionHandlers.h"
#include "core/functions/PluginFuncTable.h"
#include "plugin/PluginResult.h"

namespace
{
using GuardTest = PlayerFixture;
using PlayerSlotTest = PlayerFixture;

// The guards return true when they refuse a sender, and its slot then reads CONNECTION_NONE; false
// lets the message through. The later tests call the plugin function table directly. Some of its
// functions return a PluginError, while others return a plain value and leave the reason in
// g_PluginLastError, which has to be read before another call changes it.
TEST_F(GuardTest, JoinGuardPassesOnlyConnectingSlots)
{
    EXPECT_TRUE(KickUnlessConnecting(3)); // dropped by the sweep already: no record
    EXPECT_EQ(g_pCore->GetConnectionState(3), CONNECTION_NONE);
    g_pCore->SetConnectionState(3, CONNECTION_CONNECTING);
    EXPECT_FALSE(KickUnlessConnecting(3));
    // The slot is still connecting, so the guard for joined players refuses it and clears the
    // state.
    EXPECT_TRUE(KickUnlessJoined(3));
    EXPECT_EQ(g_pCore->GetConnectionState(3), CONNECTION_NONE);
    EXPECT_TRUE(KickUnlessConnecting(200));
}

TEST_F(GuardTest, GuardsOfAJoinedSlotDeleteItsPlayerOnASecondJoin)
{
    Make(1, "Joined");
    // Make only fills the pool here, so the state is set by hand; the refused second join must
    // clear both.
    g_pCore->SetConnectionState(1, CONNECTION_JOINED);
    EXPECT_FALSE(KickUnlessJoined(1));
    EXPECT_TRUE(KickUnlessConnecting(1));
    EXPECT_EQ(Pool().Get(1), nullptr);
    EXPECT_EQ(g_pCore->GetConnectionState(1), CONNECTION_NONE);
}

TEST_F(GuardTest, ConnectionEventsSetAndClearTheSlot)
{
    HandleConnected(4, 19, nullptr, 0);
    EXPECT_EQ(g_pCore->GetConnectionState(4), CONNECTION_CONNECTING);
    // The exact comparison relies on the core's tick count not moving between the event and this
    // line.
    EXPECT_EQ(g_pCore->GetConnectDeadline(4), g_pCore->GetTickCount() + 2500);
    Make(4, "Leaver");
    HandleDisconnected(4, 21, nullptr, 0);
    EXPECT_EQ(Pool().Get(4), nullptr);
    EXPECT_EQ(g_pCore->GetConnectionState(4), CONNECTION_NONE);
    HandleDisconnected(4, 22, nullptr, 0); // again: nothing left to do
}

// Plain TEST, without the fixture, leaves g_pCore null.
TEST(PlayerSlotsWithoutCore, EverySlotIsDeniedBeforeTheServerExists)
{
    const PluginFuncs* f = GetFilledPluginFuncs();
    char szBuffer[8] = "zzz";
    EXPECT_EQ(f->IsPlayerConnected(0), 0);
    // A result of 0 is also the answer for an empty slot; only the error tells the two apart,
    // since an empty slot leaves it at 0.
    EXPECT_EQ(g_PluginLastError, (u32)PluginError::RequestDenied);
    EXPECT_EQ(f->GetPlayerName(0, szBuffer, sizeof(szBuffer)), PluginError::RequestDenied);
    EXPECT_STREQ(szBuffer, "zzz");
    EXPECT_EQ(f->KickPlayer(0), PluginError::RequestDenied);
    EXPECT_EQ(f->BanIP("1.2.3.4"), PluginError::RequestDenied);
    EXPECT_EQ(f->GetPlayerIdFromName("x"), -1);
    EXPECT_EQ(g_PluginLastError, (u32)PluginError::RequestDenied);
}

TEST_F(PlayerSlotTest, MissingPlayersAndArguments)
{
    const PluginFuncs* f = GetFilledPluginFuncs();
    EXPECT_EQ(f->IsPlayerConnected(-1), 0);
    EXPECT_EQ(f->IsPlayerConnected(100), 0);
    EXPECT_EQ(f->IsPlayerConnected(0), 0);
    // Slots out of range and empty slots are ordinary answers for IsPlayerConnected, not errors.
    EXPECT_EQ(g_PluginLastError, 0u);
    EXPECT_EQ(f->IsPlayerAdmin(0), 0);
    EXPECT_EQ(g_PluginLastError, (u32)PluginError::NoSuchEntity);
    EXPECT_EQ(f->GetPlayerKey(0), 0u);
    EXPECT_EQ(g_PluginLastError, (u32)PluginError::NoSuchEntity);
    char szBuffer[24] = "zzz";
    EXPECT_EQ(f->GetPlayerName(3, szBuffer, sizeof(szBuffer)), PluginError::NoSuchEntity);
    EXPECT_STREQ(szBuffer, "zzz");
    // Slot 3 is empty too, so this result shows that the null buffer is reported ahead of the
    // missing player.
    EXPECT_EQ(f->GetPlayerName(3, nullptr, 24), PluginError::NullArgument);
    EXPECT_EQ(f->GetPlayerIP(3, szBuffer, sizeof(szBuffer)), PluginError::NoSuchEntity);
    // GetPlayerIP empties the buffer on failure, whereas GetPlayerName above left "zzz" in place.
    EXPECT_EQ(szBuffer[0], '\0');
    EXPECT_EQ(f->GetPlayerIP(3, nullptr, 24), PluginError::NullArgument);
    EXPECT_EQ(f->GetPlayerUniqueId(3, szBuffer, sizeof(szBuffer)), PluginError::NoSuchEntity);
    EXPECT_EQ(f->GetPlayerUniqueId2(3, szBuffer, sizeof(szBuffer)), PluginError::NoSuchEntity);
    EXPECT_EQ(f->GetPlayerIdFromName("x"), -1);
    EXPECT_EQ(f->GetPlayerIdFromName(nullptr), -1);
    // A null name counts as not found and sets no error, unlike the null addresses below.
    EXPECT_EQ(g_PluginLastError, 0u);
    EXPECT_EQ(f->SetPlayerName(3, nullptr), PluginError::NullArgument);
    EXPECT_EQ(f->SetPlayerName(3, "abc"), PluginError::NoSuchEntity);
    EXPECT_EQ(f->KickPlayer(0), PluginError::NoSuchEntity);
    EXPECT_EQ(f->BanPlayer(0), PluginError::NoSuchEntity);
    EXPECT_EQ(f->BanIP(nullptr), PluginError::NullArgument);
    EXPECT_EQ(f->BanIP("1.2.3.4 5"), PluginError::ArgumentOutOfRange);
    EXPECT_EQ(f->UnbanIP(nullptr), 0);
    EXPECT_EQ(g_PluginLastError, (u32)PluginError::NullArgument);
    EXPECT_EQ(f->IsIPBanned(nullptr), 0);
    EXPECT_EQ(g_PluginLastError, (u32)PluginError::NullArgument);
}

TEST_F(PlayerSlotTest, JoinedPlayer)
{
    const PluginFuncs* f = GetFilledPluginFuncs();
    Make(2, "Player");
    EXPECT_EQ(f->IsPlayerConnected(2), 1);
    EXPECT_EQ(f->GetPlayerKey(2), 258u);
    EXPECT_EQ(f->GetPlayerIdFromName("Player"), 2);
    // Lookup by name is case sensitive, while the clash test in SetPlayerName is not: "OTHER" is
    // refused below because of "Other" in slot 3.
    EXPECT_EQ(f->GetPlayerIdFromName("player"), -1);
    EXPECT_EQ(f->SetPlayerAdmin(2, 7), PluginError::None);
    // Admin was set to 7 but reads back as 1.
    EXPECT_EQ(f->IsPlayerAdmin(2), 1);
    char szBuffer[24];
    EXPECT_EQ(f->GetPlayerName(2, szBuffer, 4), PluginError::BufferTooSmall);
    // A size of 4 holds three characters and the terminator, so the cut name is still a valid
    // string.
    EXPECT_STREQ(szBuffer, "Pla");
    EXPECT_EQ(f->GetPlayerName(2, szBuffer, 0), PluginError::BufferTooSmall);
    EXPECT_EQ(f->GetPlayerUniqueId(2, szBuffer, sizeof(szBuffer)), PluginError::None);
    EXPECT_STREQ(szBuffer, "uid");
    EXPECT_EQ(f->GetPlayerUniqueId2(2, szBuffer, 3), PluginError::BufferTooSmall);
    EXPECT_STREQ(szBuffer, "ui");
    EXPECT_EQ(f->SetPlayerName(2, std::string(24, 'n').c_str()), PluginError::InputTooLarge);
    // A refused rename must leave the old name in place.
    EXPECT_STREQ(Pool().Get(2)->GetName(), "Player");
    Make(3, "Other");
    EXPECT_EQ(f->SetPlayerName(2, "OTHER"), PluginError::InvalidName);
    EXPECT_EQ(f->SetPlayerName(2, "X"), PluginError::InvalidName);
    EXPECT_EQ(f->SetPlayerName(2, "Renamed"), PluginError::None);
    EXPECT_STREQ(Pool().Get(2)->GetName(), "Renamed");
    EXPECT_EQ(f->KickPlayer(2), PluginError::None);
    // The kick takes effect within the call, with no later tick needed.
    EXPECT_EQ(f->IsPlayerConnected(2), 0);
}
} // namespace
