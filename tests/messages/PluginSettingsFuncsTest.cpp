// The table slots of the settings, world state, messages, effects and spawn classes, called through the
// real function table against a server object with its defaults: results, last-error codes and effects.
#include "core/Core.h"
#include "core/Globals.h"
#include "core/functions/PluginFuncTable.h"
#include "plugin/PluginResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace
{
// Gives each test a fresh server object, so the defaults hold whatever an earlier test changed. No
// client is connected: sends to all are judged by their result code alone, and any single player
// id counts as missing.
class PluginSettingsFuncs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pCore = new CCore(CCore::DefaultsOnly{});
        g_pCore = m_pCore;
        f = GetFilledPluginFuncs();
    }
    void TearDown() override
    {
        // The global is cleared before the object goes, so no table slot can reach a deleted
        // server through it.
        g_pCore = nullptr;
        delete m_pCore;
    }
    u32 LastError() const { return g_PluginLastError; }

    CCore* m_pCore = nullptr;
    const PluginFuncs* f = nullptr;
};

/// One call and the code it must leave; the call's own result must equal the code for PluginError slots.
struct ErrorCase
{
    const char* szWhat;
    // A std::function rather than a plain function pointer, because the cases that fill szBuffer
    // capture it.
    std::function<u32(const PluginFuncs*)> call;
    u32 dwExpected;
};

// Turns the scoped enum into the number kept in g_PluginLastError, so one expected value serves
// both comparisons.
u32 Code(PluginError eResult) { return (u32)eResult; }
} // namespace

// Where two arguments are bad at once, the cases also fix which check wins: a null text is
// reported before a missing player (5, not 1), and a bad explosion type before a missing player
// (4, not 1).
TEST_F(PluginSettingsFuncs, ErrorCodesOfEveryCheck)
{
    char szBuffer[8];
    // The numeric cases sit on the edges of the accepted ranges: options up to 21, explosion types
    // 0 to 11, sounds 0 to 9941 and 50000 to 99999. A NaN coordinate is accepted. The default
    // password is empty, so a buffer of 1 byte is enough for it, while size 0 for the name is
    // already too small. All cases run in order on one server object, so a setter that succeeds
    // stays in effect for the later ones.
    const ErrorCase cases[] = {
        {"settings NULL", [](const PluginFuncs* p) { return Code(p->GetServerSettings(nullptr)); }, 5},
        {"client data NULL", [](const PluginFuncs* p) { return Code(p->SendClientData(-1, nullptr, 1)); }, 5},
        {"client data no player", [](const PluginFuncs* p) { return Code(p->SendClientData(5, "a", 1)); }, 1},
        {"client data id 100", [](const PluginFuncs* p) { return Code(p->SendClientData(100, "a", 1)); }, 1},
        {"client data all", [](const PluginFuncs* p) { return Code(p->SendClientData(-1, "a", 1)); }, 0},
        {"client message all", [](const PluginFuncs* p) { return Code(p->SendClientMessage(-1, 0, "hi")); }, 0},
        {"client message id 100", [](const PluginFuncs* p) { return Code(p->SendClientMessage(100, 0, "hi")); }, 1},
        {"client message NULL", [](const PluginFuncs* p) { return Code(p->SendClientMessage(-1, 0, nullptr)); }, 5},
        {"game message NULL first", [](const PluginFuncs* p) { return Code(p->SendGameMessage(7, 0, nullptr)); }, 5},
        {"game message no player", [](const PluginFuncs* p) { return Code(p->SendGameMessage(7, 0, "x")); }, 1},
        {"game message all", [](const PluginFuncs* p) { return Code(p->SendGameMessage(-1, 0, "%d", 5)); }, 0},
        {"name NULL", [](const PluginFuncs* p) { return Code(p->SetServerName(nullptr)); }, 5},
        {"password NULL", [](const PluginFuncs* p) { return Code(p->SetServerPassword(nullptr)); }, 5},
        {"mode text NULL", [](const PluginFuncs* p) { return Code(p->SetServerGameModeText(nullptr)); }, 5},
        {"get name NULL", [](const PluginFuncs* p) { return Code(p->GetServerName(nullptr, 5)); }, 5},
        {"get name size 0", [&](const PluginFuncs* p) { return Code(p->GetServerName(szBuffer, 0)); }, 2},
        {"get name cut", [&](const PluginFuncs* p) { return Code(p->GetServerName(szBuffer, 5)); }, 2},
        {"get password", [&](const PluginFuncs* p) { return Code(p->GetServerPassword(szBuffer, 1)); }, 0},
        {"get mode NULL", [](const PluginFuncs* p) { return Code(p->GetServerGameModeText(nullptr, 1)); }, 5},
        {"max players 150", [](const PluginFuncs* p) { return Code(p->SetServerMaxPlayers(150)); }, 4},
        {"max players -1", [](const PluginFuncs* p) { return Code(p->SetServerMaxPlayers(0xFFFFFFFF)); }, 4},
        {"max players 0", [](const PluginFuncs* p) { return Code(p->SetServerMaxPlayers(0)); }, 0},
        {"option 22", [](const PluginFuncs* p) { return Code(p->SetServerOption(22, 1)); }, 4},
        {"option -1", [](const PluginFuncs* p) { return Code(p->SetServerOption(-1, 1)); }, 4},
        {"option 21", [](const PluginFuncs* p) { return Code(p->SetServerOption(21, 0)); }, 0},
        {"explosion type 12", [](const PluginFuncs* p) { return Code(p->CreateExplosion(1, 12, 0, 0, 0, -1, 0)); }, 4},
        {"explosion type -1", [](const PluginFuncs* p) { return Code(p->CreateExplosion(1, -1, 0, 0, 0, -1, 0)); }, 4},
        {"explosion type before player",
         [](const PluginFuncs* p) { return Code(p->CreateExplosion(1, 12, 0, 0, 0, 5, 0)); }, 4},
        {"explosion type 11", [](const PluginFuncs* p) { return Code(p->CreateExplosion(1, 11, 0, 0, 0, -1, 0)); }, 0},
        {"explosion no player", [](const PluginFuncs* p) { return Code(p->CreateExplosion(1, 0, 0, 0, 0, 5, 0)); }, 1},
        {"sound 0", [](const PluginFuncs* p) { return Code(p->PlayWorldSound(1, 0, 0, 0, 0)); }, 0},
        {"sound 9941", [](const PluginFuncs* p) { return Code(p->PlayWorldSound(1, 9941, 0, 0, 0)); }, 0},
        {"sound 50000", [](const PluginFuncs* p) { return Code(p->PlayWorldSound(1, 50000, 0, 0, 0)); }, 0},
        {"sound 99999", [](const PluginFuncs* p) { return Code(p->PlayWorldSound(1, 99999, 0, 0, 0)); }, 0},
        {"sound NaN", [](const PluginFuncs* p) { return Code(p->PlayWorldSound(1, 1, NAN, 0, 0)); }, 0},
        {"sound 9942", [](const PluginFuncs* p) { return Code(p->PlayWorldSound(1, 9942, 0, 0, 0)); }, 4},
        {"sound 49999", [](const PluginFuncs* p) { return Code(p->PlayWorldSound(1, 49999, 0, 0, 0)); }, 4},
        {"sound 100000", [](const PluginFuncs* p) { return Code(p->PlayWorldSound(1, 100000, 0, 0, 0)); }, 4},
        {"sound -1", [](const PluginFuncs* p) { return Code(p->PlayWorldSound(1, -1, 0, 0, 0)); }, 4},
    };
    for (const ErrorCase& c : cases)
    {
        // 77 is none of the expected codes, so a slot that forgets to store its code is caught,
        // and so is a success that fails to reset it to 0.
        g_PluginLastError = 77;
        u32 dwResult = c.call(f);
        EXPECT_EQ(dwResult, c.dwExpected) << c.szWhat;
        EXPECT_EQ(LastError(), c.dwExpected) << c.szWhat;
    }
}

TEST_F(PluginSettingsFuncs, EverySlotNeedsTheServerObject)
{
    // Only the global is cleared; TearDown still deletes the object through m_pCore.
    g_pCore = nullptr;
    ServerSettings settings = {};
    float fValue = 7.0f;
    EXPECT_EQ(f->GetServerSettings(&settings), PluginError::RequestDenied);
    EXPECT_EQ(f->SetServerName("x"), PluginError::RequestDenied);
    // A slot that returns a plain value has no room for an error, so it answers 0 and only the
    // last-error code 8 tells this from a real 0.
    EXPECT_EQ(f->GetServerMaxPlayers(), 0);
    EXPECT_EQ(LastError(), 8u);
    EXPECT_EQ(f->GetServerOption(5), 0);
    EXPECT_EQ(f->GetWorldFloatSetting1(), 0.0f);
    EXPECT_EQ(LastError(), 8u);
    EXPECT_EQ(f->GetWorldBounds(&fValue, nullptr, nullptr, nullptr), PluginError::RequestDenied);
    // A refused getter leaves the caller's variable as it was.
    EXPECT_EQ(fValue, 7.0f);
    // Here -1 marks the failure, because 0 is a valid class index.
    EXPECT_EQ(f->AddPlayerClass(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(LastError(), 8u);
    EXPECT_EQ(f->SendGameMessage(-1, 0, "x"), PluginError::RequestDenied);
    EXPECT_EQ(f->PlayWorldSound(0, 1, 0, 0, 0), PluginError::RequestDenied);
}

TEST_F(PluginSettingsFuncs, SettingsRecordAndTexts)
{
    ServerSettings settings;
    // Filled with a pattern first, so a field that the call fails to write cannot pass for a 0 or
    // a proper text.
    memset(&settings, 0xEE, sizeof(settings));
    // The caller fills in the size before the call, and it has to come back unchanged.
    settings.structSize = 144;
    EXPECT_EQ(f->GetServerSettings(&settings), PluginError::None);
    EXPECT_EQ(settings.structSize, 144u);
    EXPECT_STREQ(settings.serverName, "DRUX Server");
    EXPECT_EQ(settings.maxPlayers, 50u);
    EXPECT_EQ(settings.port, 8192u);
    EXPECT_EQ(settings.flags, 0u);

    char szBuffer[200];
    // 5 bytes hold 4 characters and the terminator: the start of "DRUX Server" is still delivered,
    // ended properly, together with the error.
    EXPECT_EQ(f->GetServerName(szBuffer, 5), PluginError::BufferTooSmall);
    EXPECT_STREQ(szBuffer, "DRUX");
    EXPECT_EQ(f->SetServerName(std::string(127, 'a').c_str()), PluginError::None);
    // 127 characters is the longest name taken without an error. A longer one is reported but
    // still stored, cut to 127: the different letters show that the b's replaced the a's.
    EXPECT_EQ(f->SetServerName(std::string(128, 'b').c_str()), PluginError::InputTooLarge);
    EXPECT_EQ(f->GetServerName(szBuffer, sizeof(szBuffer)), PluginError::None);
    EXPECT_EQ(std::string(szBuffer), std::string(127, 'b'));
    // The same rule for the password, with 63 characters as the limit: 64 gives the error, and the
    // first 63 are in force afterwards.
    EXPECT_EQ(f->SetServerPassword(std::string(64, 'p').c_str()), PluginError::InputTooLarge);
    EXPECT_EQ(f->GetServerPassword(szBuffer, sizeof(szBuffer)), PluginError::None);
    EXPECT_EQ(std::string(szBuffer), std::string(63, 'p'));
    EXPECT_TRUE(m_pCore->IsPassworded());
    EXPECT_EQ(f->SetServerGameModeText("Mode"), PluginError::None);
    EXPECT_EQ(f->GetServerGameModeText(szBuffer, sizeof(szBuffer)), PluginError::None);
    EXPECT_STREQ(szBuffer, "Mode");
}

TEST_F(PluginSettingsFuncs, PlayerLimit)
{
    // An argument that is too high is reported and still applied as the maximum: 150 gives code 4
    // and a limit of 100. 0 counts as valid but becomes 1. The row with 20 moves the limit away
    // from 100, so the last row proves that 100 itself is accepted and applied.
    const struct { u32 dwArgument; u32 dwCode; i32 nApplied; } cases[] = {
        {150, 4, 100}, {0, 0, 1}, {0xFFFFFFFF, 4, 100}, {20, 0, 20}, {100, 0, 100},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ((u32)f->SetServerMaxPlayers(c.dwArgument), c.dwCode) << c.dwArgument;
        EXPECT_EQ(f->GetServerMaxPlayers(), c.nApplied) << c.dwArgument;
        // The successful read resets the code, even after a setter that left 4. A caller has to
        // look at the setter's code before making another call.
        EXPECT_EQ(LastError(), 0u);
    }
}

TEST_F(PluginSettingsFuncs, Options)
{
    // The options that are on by default are as important here as those that are off, since a new
    // option wired to the wrong flag would show up as a swapped default.
    const struct { int nOption; u8 bDefault; } defaults[] = {
        {0, 0}, {5, 1}, {9, 1}, {10, 1}, {11, 0}, {14, 1}, {15, 1}, {16, 1}, {17, 0}, {18, 1}, {21, 0},
    };
    for (const auto& c : defaults)
    {
        EXPECT_EQ(f->GetServerOption(c.nOption), c.bDefault) << c.nOption;
        EXPECT_EQ(LastError(), 0u);
    }
    EXPECT_EQ(f->GetServerOption(22), 0);
    // An option out of range reads as 0, just like one that is off; only the code 4 tells them
    // apart.
    EXPECT_EQ(LastError(), 4u);
    EXPECT_EQ(f->SetServerOption(11, 1), PluginError::None);
    EXPECT_EQ(f->GetServerOption(11), 1);
    // Default flags 0x2620 plus 0x4000 for option 11. The unary plus makes a copy, because
    // EXPECT_EQ takes references and a packed field cannot be bound to one.
    EXPECT_EQ(+m_pCore->GetWorldSettings().dwOptionFlags, 0x6620u);
    EXPECT_EQ(f->SetServerOption(18, 0), PluginError::None);
    EXPECT_EQ(f->GetServerOption(18), 0);
    EXPECT_EQ(f->SetServerOption(15, 0), PluginError::None);
    // Option 15 and the server's join message setting are one and the same value, so clearing the
    // option is seen through the other getter.
    EXPECT_EQ(m_pCore->GetJoinMessages(), 0);
}

TEST_F(PluginSettingsFuncs, WorldBoundsAndFadeSettings)
{
    float afBounds[4] = {};
    // The order is maximum before minimum, x before y: 1550 and -2350 for x, then 1950 and -1950
    // for y. SetWorldBounds takes its arguments in the same order.
    EXPECT_EQ(f->GetWorldBounds(&afBounds[0], &afBounds[1], &afBounds[2], &afBounds[3]), PluginError::None);
    EXPECT_EQ(afBounds[0], 1550.0f);
    EXPECT_EQ(afBounds[1], -2350.0f);
    EXPECT_EQ(afBounds[2], 1950.0f);
    EXPECT_EQ(afBounds[3], -1950.0f);
    EXPECT_EQ(f->SetWorldBounds(1000, -1000, 500, -500), PluginError::None);
    float fMinY = 0.0f;
    // A null pointer means that the caller does not want that value; it is skipped, not treated as
    // an error.
    EXPECT_EQ(f->GetWorldBounds(nullptr, nullptr, nullptr, &fMinY), PluginError::None);
    EXPECT_EQ(fMinY, -500.0f);
    EXPECT_EQ(f->GetWorldBounds(&afBounds[0], &afBounds[1], &afBounds[2], &afBounds[3]), PluginError::None);
    EXPECT_EQ(afBounds[0], 1000.0f);
    EXPECT_EQ(afBounds[1], -1000.0f);
    EXPECT_EQ(afBounds[2], 500.0f);

    u32 v1 = 0, v2 = 0, colour = 0, v6 = 0, v7 = 0;
    float v3 = 0, v4 = 0;
    // The arguments run in the order of the structure's fields, with the colour fifth, behind the
    // two floats; the network message carries them the other way round.
    EXPECT_EQ(f->GetWorldFadeSettings(&v1, &v2, &v3, &v4, &colour, &v6, &v7), PluginError::None);
    EXPECT_EQ(v1, 4096u);
    EXPECT_EQ(v2, 2048u);
    EXPECT_EQ(v3, 2.0f);
    EXPECT_EQ(v4, 3.0f);
    EXPECT_EQ(colour, 0xC8C8C8u);
    EXPECT_EQ(v6, 4000u);
    EXPECT_EQ(v7, 2000u);
    EXPECT_EQ(f->SetWorldFadeSettings(1, 2, 3.5f, 4.5f, 5, 6, 7), PluginError::None);
    EXPECT_EQ(f->GetWorldFadeSettings(&v1, nullptr, &v3, nullptr, &colour, nullptr, &v7), PluginError::None);
    EXPECT_EQ(v1, 1u);
    EXPECT_EQ(v3, 3.5f);
    EXPECT_EQ(colour, 5u);
    EXPECT_EQ(v7, 7u);
    EXPECT_EQ(+m_pCore->GetFadeSettings().fValue4, 4.5f); // packed fields are read by value
}

TEST_F(PluginSettingsFuncs, ClockAndWorldValuesAreClamped)
{
    EXPECT_EQ(f->GetWorldHour(), 12);
    EXPECT_EQ(f->GetWorldMinute(), 0);
    EXPECT_EQ(f->GetWorldStateByte(), 0);
    EXPECT_EQ(f->GetWorldTimeRate(), 0);
    EXPECT_EQ(f->GetWorldByteSetting(), 0);
    // These three setters clamp to a byte, 0 to 255, and not to a clock range: hour 30 stays 30,
    // 300 becomes 255 and negative values become 0.
    const struct { int nArgument; int nStored; } byteCases[] = {{30, 30}, {-1, 0}, {-5, 0}, {300, 255}, {23, 23}};
    for (const auto& c : byteCases)
    {
        f->SetWorldHour(c.nArgument);
        EXPECT_EQ(f->GetWorldHour(), c.nStored) << c.nArgument;
        f->SetWorldMinute(c.nArgument);
        EXPECT_EQ(f->GetWorldMinute(), c.nStored) << c.nArgument;
        f->SetWorldStateByte(c.nArgument);
        EXPECT_EQ(f->GetWorldStateByte(), c.nStored) << c.nArgument;
    }
    // Both setters limit the argument to 0 to 65535, but the byte setting then keeps only the low
    // 8 bits. So 300 reads back as 300 - 256 = 44 and 1000 as 1000 - 768 = 232, while 70000 is
    // first limited to 65535, whose low byte is 255; without that step it would be 112.
    const struct { int nArgument; int nRate; int nByte; } wideCases[] = {
        {70000, 65535, 255}, {-5, 0, 0}, {300, 300, 44}, {1000, 1000, 232},
    };
    for (const auto& c : wideCases)
    {
        EXPECT_EQ(f->SetWorldTimeRate(c.nArgument), PluginError::None);
        EXPECT_EQ(f->GetWorldTimeRate(), c.nRate) << c.nArgument;
        EXPECT_EQ(f->SetWorldByteSetting(c.nArgument), PluginError::None);
        EXPECT_EQ(f->GetWorldByteSetting(), c.nByte) << c.nArgument;
    }
    // The rate from the last row, read from the server object itself to show that the slot really
    // changed it.
    EXPECT_EQ(m_pCore->GetTimeRate(), 1000u);
}

TEST_F(PluginSettingsFuncs, FloatSettingsAndRespawnHeight)
{
    // Exact comparison is fine here: the values are stored and returned as floats without
    // arithmetic.
    EXPECT_EQ(f->GetWorldFloatSetting1(), 0.008f);
    EXPECT_EQ(f->GetWorldFloatSetting2(), 1.0f);
    EXPECT_EQ(f->GetWorldFloatSetting3(), 6.0f);
    EXPECT_EQ(f->GetWorldFloatSetting4(), 10000.0f);
    EXPECT_EQ(f->GetVehicleRespawnHeight(), 200.0f);
    f->SetWorldFloatSetting1(1.5f);
    f->SetWorldFloatSetting2(2.5f);
    f->SetWorldFloatSetting3(3.5f);
    f->SetWorldFloatSetting4(4.5f);
    // The respawn height is taken as given, even below zero.
    EXPECT_EQ(f->SetVehicleRespawnHeight(-3.0f), PluginError::None);
    EXPECT_EQ(m_pCore->GetWorldFloatSetting1(), 1.5f);
    EXPECT_EQ(m_pCore->GetWorldFloatSetting2(), 2.5f);
    EXPECT_EQ(m_pCore->GetWorldFloatSetting3(), 3.5f);
    EXPECT_EQ(f->GetWorldFloatSetting4(), 4.5f);
    EXPECT_EQ(f->GetVehicleRespawnHeight(), -3.0f);
    EXPECT_EQ(LastError(), 0u);
}

TEST_F(PluginSettingsFuncs, SpawnClasses)
{
    // Each row has just one value outside 0 to 255, so every one of the five checks has to refuse
    // on its own.
    const struct { int nTeam, nSkin, nWeapon1, nWeapon2, nWeapon3; } bad[] = {
        {256, 0, 0, 0, 0}, {0, -1, 0, 0, 0}, {0, 0, 256, 0, 0}, {0, 0, 0, -7, 0}, {0, 0, 0, 0, 300},
    };
    for (const auto& c : bad)
    {
        EXPECT_EQ(f->AddPlayerClass(c.nTeam, 0, c.nSkin, 0, 0, 0, 0, c.nWeapon1, 0, c.nWeapon2, 0, c.nWeapon3, 0), -1);
        EXPECT_EQ(LastError(), 4u);
    }
    // A refused class takes no slot, which is why the first valid one below gets index 0.
    EXPECT_EQ(m_pCore->GetPlayerClassCount(), 0);
    // Weapons and ammunition are treated differently: a weapon out of range refuses the class, but
    // ammunition is clamped to 16 bits, so 70000 is stored as 65535 and -4 as 0. The arguments
    // after the angle are three pairs of weapon and ammunition.
    EXPECT_EQ(f->AddPlayerClass(3, 0xFFAA5500, 7, 1.0f, 2.0f, 3.0f, 0.5f, 17, 70000, 255, -4, 0, 100), 0);
    EXPECT_EQ(LastError(), 0u);
    const CPlayerClass* pClass = m_pCore->GetPlayerClass(0);
    ASSERT_NE(pClass, nullptr);
    EXPECT_EQ(+pClass->byTeam, 3);
    EXPECT_EQ(+pClass->bySkin, 7);
    EXPECT_EQ(+pClass->dwColour, 0xFFAA5500u);
    EXPECT_EQ(pClass->GetPosition().y, 2.0f);
    EXPECT_EQ(+pClass->fAngle, 0.5f);
    EXPECT_EQ(+pClass->byWeapons[0], 17);
    EXPECT_EQ(+pClass->byWeapons[1], 255);
    EXPECT_EQ(+pClass->wAmmo[0], 65535);
    EXPECT_EQ(+pClass->wAmmo[1], 0);
    EXPECT_EQ(+pClass->wAmmo[2], 100);
    // Index 0 is already taken, so the 49 classes added here bring the total to 50, and each call
    // must return the next index.
    for (int i = 1; i < 50; ++i)
        EXPECT_EQ(f->AddPlayerClass(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), i);
    // The 51st class is refused with -1 and code 6, which sets a full table apart from a bad
    // argument, code 4.
    EXPECT_EQ(f->AddPlayerClass(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(LastError(), 6u);
}

TEST_F(PluginSettingsFuncs, SpawnScreenPositionsAreClampedToTheWorld)
{
    EXPECT_EQ(f->SetSpawnPlayerPosition(1.0f, 2.0f, 3.0f), PluginError::None);
    EXPECT_EQ(m_pCore->GetSpawnPlayerPosition().z, 3.0f);
    EXPECT_EQ(f->SetSpawnCameraPosition(4.0f, 5.0f, 6.0f), PluginError::None);
    EXPECT_EQ(m_pCore->GetSpawnCameraPosition().x, 4.0f);
    EXPECT_EQ(f->SetSpawnCameraLookAt(NAN, 8.0f, 9.0f), PluginError::None);
    EXPECT_EQ(m_pCore->GetSpawnCameraLookAt().x, 0.0f); // a non-finite component becomes 0
    EXPECT_EQ(m_pCore->GetSpawnCameraLookAt().y, 8.0f);
    f->SetSpawnPlayerPosition(1.0e9f, 0.0f, 0.0f);
    // Only checks that the huge coordinate was reduced, so the test does not depend on the exact
    // edge of the world.
    EXPECT_LT(m_pCore->GetSpawnPlayerPosition().x, 1.0e9f);
}

TEST_F(PluginSettingsFuncs, FormattedGameMessageIsCut)
{
    std::string strLong(9000, 'g');
    // The limit applies to the text after formatting: the format itself is two characters, but its
    // result of 9000 is too long. 8191 characters still pass without an error.
    EXPECT_EQ(f->SendGameMessage(-1, 1, "%s", strLong.c_str()), PluginError::InputTooLarge);
    EXPECT_EQ(f->SendGameMessage(-1, 1, "%s", std::string(8191, 'g').c_str()), PluginError::None);
}
