/*
 * Tests the settings a CCore holds after construction, the limits its setters and getters apply,
 * and the lookup tables for weapon and body part names. Each fixture test starts from a core with
 * defaults only and checks both sides of a limit: the last value that fits and the first that does
 * not. Text that is too long is stored cut and reported as false, numbers and positions are
 * clamped, and slots or indexes out of range are refused without changing anything.
 */
#include "core/Core.h"
#include "messages/NameTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

// The world blocks are packed: their fields are read into values before comparing.
static u32 OptionFlags(const CCore& core)
{
    // Returned by value, so callers compare a copy and no reference is bound to a packed field.
    return core.GetWorldSettings().dwOptionFlags;
}

class CoreSettings : public testing::Test
{
protected:
    CCore m_core{CCore::DefaultsOnly{}};
};

TEST_F(CoreSettings, Defaults)
{
    char szBuffer[128];
    EXPECT_EQ(m_core.GetMaxPlayers(), 50);
    EXPECT_EQ(m_core.GetPort(), 8192);
    EXPECT_TRUE(m_core.GetServerName(szBuffer, sizeof(szBuffer)));
    EXPECT_STREQ(szBuffer, "DRUX Server");
    EXPECT_TRUE(m_core.GetMapName(szBuffer, sizeof(szBuffer)));
    EXPECT_STREQ(szBuffer, "Corvanna");
    EXPECT_TRUE(m_core.GetGameModeText(szBuffer, sizeof(szBuffer)));
    EXPECT_STREQ(szBuffer, "Default");
    EXPECT_STREQ(m_core.GetVersion(), "04rel004");
    EXPECT_FALSE(m_core.IsPassworded());
    EXPECT_TRUE(m_core.GetAdminPassword(szBuffer, sizeof(szBuffer)));
    EXPECT_STREQ(szBuffer, "");
    EXPECT_EQ(OptionFlags(m_core), 0x2620u);
    EXPECT_EQ(m_core.GetWorldTime().byHour, 12);
    u32 dwColour = m_core.GetFadeSettings().dwColour; // packed: read into a local
    EXPECT_EQ(dwColour, 0xC8C8C8u);
    EXPECT_EQ(m_core.GetWorldBounds()[0], 1550.0f);
    EXPECT_EQ(m_core.GetWorldBounds()[3], -1950.0f);
    EXPECT_EQ(m_core.GetVehicleRespawnHeight(), 200.0f);
    EXPECT_EQ(m_core.GetSpawnCameraPosition().x, 477.508f);
    EXPECT_EQ(m_core.IsRunning(), 0);

    const bool bDefaults[22] = {false, false, false, false, false, true, false, false, false, true, true,
                                false, false, false, true, true, true, false, true, false, false, false};
    for (int i = 0; i < 22; ++i)
    {
        // Primed with the opposite of the default, so the check passes only if GetOption really
        // writes its result.
        bool bOn = !bDefaults[i];
        EXPECT_TRUE(m_core.GetOption(i, &bOn));
        EXPECT_EQ(bOn, bDefaults[i]) << "option " << i;
    }
    bool bOn;
    // Valid options are 0 to 21, so 22 and -1 are the nearest indexes outside.
    EXPECT_FALSE(m_core.GetOption(22, &bOn));
    EXPECT_FALSE(m_core.GetOption(-1, &bOn));
}

TEST_F(CoreSettings, TextGettersReportCuts)
{
    // Room for four characters and the terminator: DRUX Server comes back as DRUX, still
    // terminated, with false to report the cut.
    char szSmall[5];
    EXPECT_FALSE(m_core.GetServerName(szSmall, sizeof(szSmall)));
    EXPECT_STREQ(szSmall, "DRUX");
    // A null buffer or a size of zero gives false, as there is nowhere to put even the terminator.
    EXPECT_FALSE(m_core.GetServerName(nullptr, 64));
    EXPECT_FALSE(m_core.GetServerName(szSmall, 0));
}

TEST_F(CoreSettings, TextSettersCutAtTheirField)
{
    std::string str127(127, 'n');
    EXPECT_TRUE(m_core.SetServerName(str127.c_str()));
    EXPECT_EQ(std::string(m_core.GetServerNameStr()), str127);
    // The false result does not mean the call was ignored. The first 127 characters replace the
    // earlier name.
    EXPECT_FALSE(m_core.SetServerName(std::string(128, 'm').c_str()));
    EXPECT_EQ(std::string(m_core.GetServerNameStr()), std::string(127, 'm'));

    EXPECT_TRUE(m_core.SetPassword("secret"));
    EXPECT_TRUE(m_core.IsPassworded());
    EXPECT_FALSE(m_core.SetMapName(std::string(64, 'a').c_str()));
    EXPECT_EQ(std::string(m_core.GetMapNameStr()).size(), 63u);
    EXPECT_TRUE(m_core.SetVersion("12345678901"));
    // The version field holds 11 characters, so the twelfth is dropped.
    EXPECT_FALSE(m_core.SetVersion("123456789012"));
    EXPECT_STREQ(m_core.GetVersion(), "12345678901");
}

TEST_F(CoreSettings, MaxPlayersIsClampedToOneAndTheCap)
{
    m_core.SetMaxPlayers(0);
    EXPECT_EQ(m_core.GetMaxPlayers(), 1);
    m_core.SetMaxPlayers(500);
    EXPECT_EQ(m_core.GetMaxPlayers(), 100);
}

TEST_F(CoreSettings, OptionBitsChangeOnlyTheirBit)
{
    // Option 5 is on by default, so setting it again must not change the flags. Clearing it takes
    // away 0x20 and leaves 0x2600.
    m_core.SetOption5(true);
    EXPECT_EQ(OptionFlags(m_core), 0x2620u);
    m_core.SetOption5(false);
    EXPECT_EQ(OptionFlags(m_core), 0x2600u);
    // An option's number is not its bit position: 11 and 12 together add 0x4800, and option 21
    // below is read back as 0x20000.
    m_core.SetOption11(true);
    m_core.SetOption12(true);
    EXPECT_EQ(OptionFlags(m_core), 0x2600u | 0x4000u | 0x800u);
    EXPECT_TRUE(m_core.SetOption(21, true));
    EXPECT_TRUE(m_core.GetOptionFlag(0x20000));
    EXPECT_TRUE(m_core.SetOption(16, false));
    EXPECT_EQ(m_core.GetDeathMessages(), 0);
    EXPECT_FALSE(m_core.SetOption(22, true));
}

TEST_F(CoreSettings, ConnectionStateCoversAllHundredSlots)
{
    // The player limit does not shrink the state table, so slot 99 still works with a limit of 10.
    m_core.SetMaxPlayers(10);
    m_core.SetConnectionState(99, CONNECTION_JOINED);
    EXPECT_EQ(m_core.GetConnectionState(99), CONNECTION_JOINED);
    // 3 is not accepted as a state, so the slot keeps its earlier one.
    m_core.SetConnectionState(5, 3);
    EXPECT_EQ(m_core.GetConnectionState(5), CONNECTION_NONE);
    // Writes outside 0 to 99 are dropped, and reads there give CONNECTION_NONE.
    m_core.SetConnectionState(100, CONNECTION_JOINED);
    m_core.SetConnectionState(-1, CONNECTION_JOINED);
    EXPECT_EQ(m_core.GetConnectionState(100), CONNECTION_NONE);
    EXPECT_EQ(m_core.GetConnectionState(-1), CONNECTION_NONE);
}

TEST_F(CoreSettings, PlayerClassesStopAtFifty)
{
    // One object is added fifty times: the result is the new index, 0 to 49, and -1 once the table
    // is full.
    CPlayerClass playerClass;
    playerClass.bySkin = 7;
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(m_core.AddPlayerClass(playerClass), i);
    EXPECT_EQ(m_core.AddPlayerClass(playerClass), -1);
    EXPECT_EQ(m_core.GetPlayerClassCount(), 50);
    ASSERT_NE(m_core.GetPlayerClass(49), nullptr);
    EXPECT_EQ(m_core.GetPlayerClass(49)->bySkin, 7);
    EXPECT_EQ(m_core.GetPlayerClass(50), nullptr);
    EXPECT_EQ(m_core.GetPlayerClass(-1), nullptr);
}

TEST_F(CoreSettings, SpawnScreenPositionsAreClamped)
{
    // x is cut to the edge of the world, while NAN, which has no nearest edge, becomes 0.
    m_core.SetSpawnPlayerPosition(5000.0f, 0.0f, NAN);
    EXPECT_EQ(m_core.GetSpawnPlayerPosition().x, 1550.0f);
    EXPECT_EQ(m_core.GetSpawnPlayerPosition().z, 0.0f);
}

TEST(ClampToWorld, CasesOfTheBox)
{
    const f32 fInf = std::numeric_limits<f32>::infinity();
    struct Case { CVector in, out; };
    // The box runs from -2350 to 1550 in x, -1950 to 1950 in y and -100 to 20000 in z. Values on
    // an edge stay as they are. Infinity is treated like NAN and becomes 0, not the nearest edge.
    const Case cases[] = {
        {CVector(NAN, 5000.0f, -fInf), CVector(0.0f, 1950.0f, 0.0f)},
        {CVector(-3000.0f, 0.0f, 30000.0f), CVector(-2350.0f, 0.0f, 20000.0f)},
        {CVector(fInf, -1950.0f, -100.0f), CVector(0.0f, -1950.0f, -100.0f)},
        {CVector(1.5f, -2000.0f, -101.0f), CVector(1.5f, -1950.0f, -100.0f)},
    };
    for (const Case& c : cases)
    {
        CVector vec = c.in;
        CCore::ClampToWorld(vec);
        EXPECT_EQ(vec.x, c.out.x);
        EXPECT_EQ(vec.y, c.out.y);
        EXPECT_EQ(vec.z, c.out.z);
    }
}

TEST(NameTables, WeaponsBodyPartsAndReasons)
{
    EXPECT_STREQ(GetWeaponName(0), "fists");
    EXPECT_STREQ(GetWeaponName(17), "a Colt 45");
    // 44 and 69 each have an entry while the number after them does not, so the table has a gap
    // inside as well as an end. The largest unsigned value must give unknown too, without reading
    // past the table.
    EXPECT_STREQ(GetWeaponName(44), "collision");
    EXPECT_STREQ(GetWeaponName(45), "unknown");
    EXPECT_STREQ(GetWeaponName(50), "water");
    EXPECT_STREQ(GetWeaponName(60), "helicopter blades");
    EXPECT_STREQ(GetWeaponName(69), "nothing");
    EXPECT_STREQ(GetWeaponName(70), "unknown");
    EXPECT_STREQ(GetWeaponName(0xFFFFFFFFu), "unknown");
    EXPECT_STREQ(GetBodyPartName(6), "to head");
    EXPECT_STREQ(GetBodyPartName(7), "hitting his car");
    EXPECT_STREQ(GetBodyPartName(8), "unknown");
    // The part number is signed, so a negative one has to be caught as well as one above 7.
    EXPECT_STREQ(GetBodyPartName(-1), "unknown");
    // The second list holds direct neighbours of 14 and 51, which shows that single reasons are
    // left out and not a range around them.
    for (int nReason : {14, 31, 39, 40, 41, 44, 51})
        EXPECT_FALSE(DeathReasonHasBodyPart(nReason)) << nReason;
    for (int nReason : {0, 13, 15, 50, 52, 255})
        EXPECT_TRUE(DeathReasonHasBodyPart(nReason)) << nReason;
}
