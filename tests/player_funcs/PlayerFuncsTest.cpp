// The player functions of the plugin table, called through the real table against a server object
// with players and no network: the checks in their order, their codes and failure values, the
// conversions and clamps the functions make, and what the getters read back.
#include "PlayerFixture.h"
#include "SlotCalls.h"

#include "core/functions/PluginFuncTable.h"
#include "plugin/PluginResult.h"
#include "world/CustomWeapons.h"
#include "world/MapMarkers.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace
{
// The markers and custom weapons are globals that outlive the server object, so a test has to
// empty them itself or it would see what an earlier one left.
void ResetTables()
{
    for (CMarker& marker : g_Markers)
        marker = CMarker{};
    ClearCustomWeapons();
}

class PlayerFuncs : public PlayerFixture
{
protected:
    // The order matters: the tables are emptied before the base fixture sets up the server object,
    // and the radio stream pool can only be made once g_pCore points to that object.
    void SetUp() override
    {
        ResetTables();
        PlayerFixture::SetUp();
        g_pCore->CreateRadioStreamPool();
        f = GetFilledPluginFuncs();
    }
    // The base fixture goes first, and the tables are emptied after it, so that nothing registered
    // here reaches the next test.
    void TearDown() override
    {
        PlayerFixture::TearDown();
        ResetTables();
    }
    /// The last error after the call, with a stale code in place before it.
    template <class TCall>
    u32 CodeOf(TCall&& fnCall)
    {
        // No call here is expected to give 99, so a function that forgets to write the last error
        // shows up as 99 instead of passing as 0.
        g_PluginLastError = 99;
        fnCall();
        return g_PluginLastError;
    }

    const PluginFuncs* f = nullptr;
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Every player slot of the table with arguments that would otherwise be accepted: SLOT_RESULT for a slot
// with a value of its own, SLOT_CODE for one whose result is its PluginError.
const SlotCall kPlayerCalls[] = {
    SLOT_RESULT(GetPlayerState),
    SLOT_CODE(SetPlayerOption, 0, 1),
    SLOT_RESULT(GetPlayerOption, 0),
    SLOT_RESULT(GetPlayerClass),
    SLOT_CODE(SetPlayerTeam, 3),
    SLOT_RESULT(GetPlayerTeam),
    SLOT_CODE(SetPlayerSkin, 5),
    SLOT_RESULT(GetPlayerSkin),
    SLOT_CODE(SetPlayerColour, 0x112233),
    SLOT_RESULT(GetPlayerColour),
    SLOT_RESULT(IsPlayerSpawned),
    SLOT_RESULT(IsPlayerClientFlagOn),
    SLOT_CODE(GivePlayerMoney, 5),
    SLOT_CODE(SetPlayerMoney, 5),
    SLOT_RESULT(GetPlayerMoney),
    SLOT_CODE(SetPlayerScore, 5),
    SLOT_RESULT(GetPlayerScore),
    SLOT_CODE(SetPlayerStatusByte, 1),
    SLOT_RESULT(GetPlayerStatusByte),
    SLOT_RESULT(GetPlayerPing),
    SLOT_RESULT(GetPlayerReportedValue),
    SLOT_CODE(SetPlayerHealth, 50.0f),
    SLOT_RESULT(GetPlayerHealth),
    SLOT_CODE(SetPlayerArmour, 50.0f),
    SLOT_RESULT(GetPlayerArmour),
    SLOT_CODE(SetPlayerFlagByte, 1),
    SLOT_RESULT(GetPlayerFlagByte),
    SLOT_CODE(SetPlayerPosition, 1, 2, 3),
    SLOT_CODE(SetPlayerSpeed, 1, 2, 3),
    SLOT_CODE(AddPlayerSpeed, 1, 2, 3),
    SLOT_CODE(SetPlayerHeading, 1.0f),
    SLOT_RESULT(GetPlayerHeading),
    SLOT_CODE(SetPlayerAlpha, 100, 10),
    SLOT_RESULT(GetPlayerAlpha),
    SLOT_RESULT(IsPlayerSyncBit0),
    SLOT_RESULT(IsPlayerSyncBit1),
    SLOT_RESULT(GetPlayerAction),
    SLOT_RESULT(GetPlayerGameKeys),
    SLOT_CODE(RemovePlayerFromVehicle),
    SLOT_RESULT(GetPlayerInVehicleStatus),
    SLOT_RESULT(GetPlayerInVehicleSlot),
    SLOT_RESULT(GetPlayerVehicleId),
    SLOT_CODE(GivePlayerWeapon, 24, 10),
    SLOT_CODE(SetPlayerWeapon, 24, 10),
    SLOT_RESULT(GetPlayerWeapon),
    SLOT_RESULT(GetPlayerWeaponAmmo),
    SLOT_CODE(SetPlayerWeaponSlot, 1),
    SLOT_RESULT(GetPlayerWeaponSlot),
    SLOT_RESULT(GetPlayerWeaponAtSlot, 1),
    SLOT_RESULT(GetPlayerAmmoAtSlot, 1),
    SLOT_CODE(RemovePlayerWeapon, 24),
    SLOT_CODE(RemoveAllPlayerWeapons),
    SLOT_CODE(SetPlayerCameraPosition, 1, 2, 3, 4, 5, 6),
    SLOT_CODE(RestorePlayerCamera),
    SLOT_RESULT(IsPlayerCameraLocked),
    SLOT_CODE(SetPlayerSequence, 1, 2),
    SLOT_RESULT(GetPlayerStandingOnVehicle),
    SLOT_RESULT(GetPlayerStandingOnObject),
    SLOT_RESULT(IsPlayerAway),
    SLOT_RESULT(GetPlayerSpectateTarget),
    SLOT_CODE(RedirectPlayerToServer, "127.0.0.1", 7777, "a", "b", "c"),
};

// These getters return their code and write through three pointers, so they don't fit the SlotCall
// table and get one of their own.
typedef PluginError (*VectorGetFn)(int32_t, float*, float*, float*);
struct VectorCall
{
    const char* szName;
    // Points to a member of the table, not to a function: f->*pSlot reads the function from the
    // table under test, so one loop can go through all of them.
    VectorGetFn PluginFuncs::*pSlot;
};
const VectorCall kVectorCalls[] = {
    {"GetPlayerPosition", &PluginFuncs::GetPlayerPosition},
    {"GetPlayerSpeed", &PluginFuncs::GetPlayerSpeed},
    {"GetPlayerAimPosition", &PluginFuncs::GetPlayerAimPosition},
    {"GetPlayerAimDirection", &PluginFuncs::GetPlayerAimDirection},
};

/// Every player slot, for the id, fails with the code and its failure value; vector getters zero
/// every output.
void ExpectEveryPlayerSlotFails(const PluginFuncs* f, int32_t nId, u32 dwCode)
{
    ExpectEveryCallFails(kPlayerCalls, f, nId, dwCode);
    for (const VectorCall& c : kVectorCalls)
    {
        // Non-zero starting values, so that the zeros expected below must have been written by the
        // failing call.
        float x = 7.0f, y = 7.0f, z = 7.0f;
        g_PluginLastError = 99;
        EXPECT_EQ((u32)(f->*c.pSlot)(nId, &x, &y, &z), dwCode) << c.szName << " id " << nId;
        // The code has to arrive both ways, as the return value and as the last error.
        EXPECT_EQ(g_PluginLastError, dwCode) << c.szName << " id " << nId;
        EXPECT_EQ(x, 0.0f) << c.szName;
        EXPECT_EQ(y, 0.0f) << c.szName;
        EXPECT_EQ(z, 0.0f) << c.szName;
        EXPECT_EQ((u32)(f->*c.pSlot)(nId, nullptr, &y, nullptr), dwCode) << c.szName << ": outputs may be NULL";
    }
}
} // namespace

TEST_F(PlayerFuncs, NoPlayerIsErrorOneForEverySlot)
{
    ASSERT_NE(Make(0, "Alpha"), nullptr); // another slot taken: only the named one counts
    for (int32_t nId : {3, -1, 100, INT32_MIN})
        ExpectEveryPlayerSlotFails(f, nId, (u32)PluginError::NoSuchEntity);
    // The no-player lookup comes before the other arguments' checks (team and skin excepted).
    EXPECT_EQ(CodeOf([&] { f->SetPlayerOption(3, 10, 1); }), 1u);
    // Option 10 would be error 4 for a player that exists; with slot 3 empty the answer is 1, so
    // the lookup came first. The next lines do the same with a bad weapon, bad weapon slots and a
    // missing host.
    EXPECT_EQ(CodeOf([&] { f->GetPlayerOption(3, 10); }), 1u);
    EXPECT_EQ(CodeOf([&] { f->GivePlayerWeapon(3, 35, 1); }), 1u);
    EXPECT_EQ(CodeOf([&] { f->SetPlayerWeaponSlot(3, 11); }), 1u);
    EXPECT_EQ(CodeOf([&] { f->GetPlayerAmmoAtSlot(3, 11); }), 1u);
    EXPECT_EQ(CodeOf([&] { f->RedirectPlayerToServer(3, nullptr, 1, nullptr, nullptr, nullptr); }), 1u);
    // Team and skin are the other way round: the value is tested before the player, so 300 and -1
    // give 4 even though slot 3 is empty.
    EXPECT_EQ(CodeOf([&] { f->SetPlayerTeam(3, 300); }), 4u);
    EXPECT_EQ(CodeOf([&] { f->SetPlayerSkin(3, -1); }), 4u);
}

TEST_F(PlayerFuncs, BeforeTheServerObjectEverySlotIsDenied)
{
    ASSERT_NE(Make(0, "Alpha"), nullptr);
    // The pointer is only set aside, not destroyed, and is put back at the end so that TearDown
    // finds the server object again.
    CCore* pCore = g_pCore;
    g_pCore = nullptr;
    // Player 0 exists, so nothing but the missing server object can cause the refusal.
    ExpectEveryPlayerSlotFails(f, 0, (u32)PluginError::RequestDenied);
    // These two functions take no player id, so the tables above don't cover them. The second
    // returns a plain 0, and only the last error tells that it was denied.
    EXPECT_EQ(f->ForceAllPlayersSelect(), PluginError::RequestDenied);
    EXPECT_EQ(f->CheckEntityExists(4, 11), 0);
    EXPECT_EQ(g_PluginLastError, (u32)PluginError::RequestDenied);
    g_pCore = pCore;
}

// Team and skin take 0 to 255, compared unsigned; the range is tested before the player.
TEST_F(PlayerFuncs, TeamAndSkinRange)
{
    ASSERT_NE(Make(0, "Alpha"), nullptr);
    // The cases share one player and build on each other: a refused value must leave the one
    // before it, so 256 and -1 still read 255, and 300 reads the 0 stored just before it. Changing
    // their order changes what nStored has to be.
    struct
    {
        int32_t nValue;
        PluginError eCode;
        int32_t nStored;
    } const cases[] = {{255, PluginError::None, 255}, {256, PluginError::ArgumentOutOfRange, 255},
                       {-1, PluginError::ArgumentOutOfRange, 255}, {0, PluginError::None, 0},
                       {300, PluginError::ArgumentOutOfRange, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(f->SetPlayerTeam(0, c.nValue), c.eCode) << c.nValue;
        EXPECT_EQ(f->GetPlayerTeam(0), c.nStored) << c.nValue;
        EXPECT_EQ(f->SetPlayerSkin(0, c.nValue), c.eCode) << c.nValue;
        EXPECT_EQ(f->GetPlayerSkin(0), c.nStored) << c.nValue;
    }
    // With a team in range the player is what fails, giving 1 where an out-of-range team gives 4
    // for the same empty slot.
    EXPECT_EQ(f->SetPlayerTeam(3, 3), PluginError::NoSuchEntity);
}

// The float is truncated toward zero and its low byte kept, without clamping; no i32 form gives 0.
TEST_F(PlayerFuncs, HealthAndArmourConversion)
{
    ASSERT_NE(Make(0, "Alpha"), nullptr);
    // 150.7 is cut to 150. 256 is 0x100, whose low byte is 0. -1 is 0xFFFFFFFF, whose low byte is
    // 255, and -0.5 is cut to 0 before any byte is taken. 3.0e9 lies above the i32 range, so it
    // gives 0 just as NaN and the infinities do.
    struct
    {
        float fValue;
        float fStored;
    } const cases[] = {
        {150.7f, 150.0f}, {256.0f, 0.0f}, {-1.0f, 255.0f}, {kNaN, 0.0f}, {kInf, 0.0f}, {-kInf, 0.0f},
        {99.9f, 99.0f}, {255.5f, 255.0f}, {-0.5f, 0.0f}, {3.0e9f, 0.0f},
        {2147483520.0f, 128.0f},  // the largest float below 2^31: 0x7FFFFF80
        {-2147483520.0f, 128.0f}, // 0x80000080
        {-2147483648.0f, 0.0f},   // exactly the smallest i32
        {-3.0e9f, 0.0f},
    };
    // Health and armour follow the same rule, so both go through every case.
    struct
    {
        const char* szName;
        PluginError (*pfnSet)(int32_t, float);
        float (*pfnGet)(int32_t);
    } const pairs[] = {
        {"health", f->SetPlayerHealth, f->GetPlayerHealth},
        {"armour", f->SetPlayerArmour, f->GetPlayerArmour},
    };
    for (const auto& pair : pairs)
        for (const auto& c : cases)
        {
            // Puts a value in place that no case expects, so a setter that stored nothing would be
            // caught even where the case before it had the same result.
            ASSERT_EQ(pair.pfnSet(0, 77.0f), PluginError::None);
            EXPECT_EQ(pair.pfnSet(0, c.fValue), PluginError::None) << pair.szName << " " << c.fValue;
            EXPECT_EQ(pair.pfnGet(0), c.fStored) << pair.szName << " " << c.fValue;
            // An odd value is not an error: even NaN leaves the code at 0.
            EXPECT_EQ(g_PluginLastError, 0u);
        }
}

// Options 0 to 7 are the named bits; 8 is the chat bit inverted, 9 a plain bit; others are 4.
TEST_F(PlayerFuncs, OptionsMapToTheirBits)
{
    CPlayer* pPlayer = Make(0, "Alpha");
    ASSERT_NE(pPlayer, nullptr);
    for (int32_t nOption = 0; nOption < 8; ++nOption)
    {
        const u16 wBit = PLAYER_OPTION_BITS[nOption];
        // Any non-zero toggle switches the option on, and the getter gives 1 for it: 7 goes in and
        // 1 comes out.
        for (u8 byToggle : {0, 1, 7})
        {
            EXPECT_EQ(f->SetPlayerOption(0, nOption, byToggle), PluginError::None);
            EXPECT_EQ(pPlayer->GetOptionFlag(wBit), byToggle != 0) << "option " << nOption;
            EXPECT_EQ(f->GetPlayerOption(0, nOption), byToggle != 0 ? 1 : 0) << "option " << nOption;
        }
    }
    // Switching option 8 on clears the chat bit, and the getter inverts it back, so a plugin reads
    // the 1 it wrote while the stored bit is 0.
    EXPECT_EQ(f->SetPlayerOption(0, 8, 1), PluginError::None);
    EXPECT_FALSE(pPlayer->GetOptionFlag(PLAYER_OPTION_CHAT));
    EXPECT_EQ(f->GetPlayerOption(0, 8), 1);
    EXPECT_EQ(f->SetPlayerOption(0, 8, 0), PluginError::None);
    EXPECT_TRUE(pPlayer->GetOptionFlag(PLAYER_OPTION_CHAT));
    EXPECT_EQ(f->GetPlayerOption(0, 8), 0);
    EXPECT_EQ(f->SetPlayerOption(0, 9, 1), PluginError::None);
    EXPECT_TRUE(pPlayer->GetOptionFlag(PLAYER_OPTION_9));
    EXPECT_EQ(f->GetPlayerOption(0, 9), 1);
    EXPECT_EQ(f->SetPlayerOption(0, 9, 0), PluginError::None);
    EXPECT_FALSE(pPlayer->GetOptionFlag(PLAYER_OPTION_9));

    // All flags are kept here, so the last check can show that a refused option touched no bit at
    // all, not just its own.
    const u16 wBefore = pPlayer->GetOptionFlags();
    for (int32_t nOption : {10, -1, INT32_MAX, INT32_MIN})
    {
        EXPECT_EQ(f->SetPlayerOption(0, nOption, 1), PluginError::ArgumentOutOfRange) << nOption;
        // A refused option reads 0, just like one that is off; only the last error tells them
        // apart.
        EXPECT_EQ(f->GetPlayerOption(0, nOption), 0) << nOption;
        EXPECT_EQ(g_PluginLastError, (u32)PluginError::ArgumentOutOfRange) << nOption;
    }
    EXPECT_EQ(pPlayer->GetOptionFlags(), wBefore);
}

// Slots 0 to 10 are accepted; the player holds 0 to 9, so 10 reads 0 and changes nothing.
TEST_F(PlayerFuncs, WeaponSlotRange)
{
    CPlayer* pPlayer = Make(0, "Alpha");
    ASSERT_NE(pPlayer, nullptr);
    // Weapon 24 belongs to slot 5, which is why the reads below look there.
    ASSERT_EQ(f->SetPlayerWeapon(0, 24, 30), PluginError::None);
    EXPECT_EQ(f->GetPlayerWeaponAtSlot(0, 5), 24);
    EXPECT_EQ(f->GetPlayerAmmoAtSlot(0, 5), 30);
    // With slot 5 selected, the getters for the current weapon must agree with those that name the
    // slot.
    ASSERT_EQ(f->SetPlayerWeaponSlot(0, 5), PluginError::None);
    EXPECT_EQ(f->GetPlayerWeaponSlot(0), 5);
    EXPECT_EQ(f->GetPlayerWeapon(0), 24);
    EXPECT_EQ(f->GetPlayerWeaponAmmo(0), 30);

    // 10 passes the range test and so gives code 0, although it holds no weapon; 11 and the
    // negative numbers are refused with 4. The getters return 0 either way.
    struct
    {
        int32_t nSlot;
        u32 dwCode;
    } const cases[] = {{10, 0}, {11, 4}, {-1, 4}, {INT32_MIN, 4}, {INT32_MAX, 4}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(f->GetPlayerWeaponAtSlot(0, c.nSlot), 0) << c.nSlot;
        EXPECT_EQ(g_PluginLastError, c.dwCode) << c.nSlot;
        EXPECT_EQ(f->GetPlayerAmmoAtSlot(0, c.nSlot), 0) << c.nSlot;
        EXPECT_EQ(g_PluginLastError, c.dwCode) << c.nSlot;
        EXPECT_EQ((u32)f->SetPlayerWeaponSlot(0, c.nSlot), c.dwCode) << c.nSlot;
        // Slot 10 is accepted without an error, yet it must not become the current slot, or
        // GetPlayerWeapon would no longer give 24.
        EXPECT_EQ(f->GetPlayerWeaponSlot(0), 5) << c.nSlot << ": the current slot stays";
        EXPECT_EQ(f->GetPlayerWeapon(0), 24) << c.nSlot;
    }
}

// Only ids IsValidWeapon takes: built-in 0 to 34 and 36, registered custom weapons.
TEST_F(PlayerFuncs, WeaponIdsAreChecked)
{
    ASSERT_NE(Make(0, "Alpha"), nullptr);
    // 35 is the gap between the built-in ids and 37 lies just past them. 150 and 250 are refused
    // here because nothing has been registered under them yet.
    for (int32_t nWeapon : {35, 37, 99, 150, 250, -1})
    {
        EXPECT_EQ(f->GivePlayerWeapon(0, nWeapon, 1), PluginError::ArgumentOutOfRange) << nWeapon;
        EXPECT_EQ(f->SetPlayerWeapon(0, nWeapon, 1), PluginError::ArgumentOutOfRange) << nWeapon;
    }
    // Once registered for slot 5, the id that was refused above is accepted, and the weapon lands
    // in that slot.
    ASSERT_TRUE(RegisterCustomWeapon(150, 5, 24));
    EXPECT_EQ(f->GivePlayerWeapon(0, 150, 10), PluginError::None);
    EXPECT_EQ(f->GetPlayerWeaponAtSlot(0, 5), 150);
    EXPECT_EQ(f->GivePlayerWeapon(0, 36, 10), PluginError::None); // valid, but has no slot: nothing held
    for (int32_t nSlot = 0; nSlot < 10; ++nSlot)
        EXPECT_NE(f->GetPlayerWeaponAtSlot(0, nSlot), 36) << nSlot;
    // Giving 35 was refused above, but taking it away succeeds, because removal doesn't test the
    // id.
    EXPECT_EQ(f->RemovePlayerWeapon(0, 35), PluginError::None); // any id is taken away
    EXPECT_EQ(f->RemovePlayerWeapon(0, 150), PluginError::None);
    EXPECT_EQ(f->GetPlayerWeaponAtSlot(0, 5), 0);
}

// Money wraps in 32 bits; the score is stored.
TEST_F(PlayerFuncs, MoneyWrapsAndScoreIsStored)
{
    ASSERT_NE(Make(0, "Alpha"), nullptr);
    // 2147483600 + 100 = 2147483700, which is past the largest i32; less 2^32 it is -2147483596.
    // Downwards, INT32_MIN - 1 wraps to INT32_MAX.
    struct
    {
        int32_t nStart;
        int32_t nGive;
        int32_t nResult;
    } const cases[] = {{2147483600, 100, -2147483596}, {INT32_MIN, -1, INT32_MAX}, {-5, 5, 0}, {100, -250, -150}};
    for (const auto& c : cases)
    {
        // Each case starts from an amount of its own, so unlike the team and skin cases they don't
        // depend on their order.
        ASSERT_EQ(f->SetPlayerMoney(0, c.nStart), PluginError::None);
        EXPECT_EQ(f->GivePlayerMoney(0, c.nGive), PluginError::None);
        EXPECT_EQ(f->GetPlayerMoney(0), c.nResult) << c.nStart << " + " << c.nGive;
    }
    EXPECT_EQ(f->SetPlayerScore(0, 7), PluginError::None);
    EXPECT_EQ(f->GetPlayerScore(0), 7);
    // A negative score is kept as it is.
    EXPECT_EQ(f->SetPlayerScore(0, -3), PluginError::None);
    EXPECT_EQ(f->GetPlayerScore(0), -3);
}

// What a fresh player reads, and what the getters give back after the setters.
TEST_F(PlayerFuncs, GettersReadWhatWasSet)
{
    CPlayer* pPlayer = Make(0, "Alpha");
    ASSERT_NE(pPlayer, nullptr);
    EXPECT_EQ(f->GetPlayerColour(0), 0xFFFFFFFFu); // never set
    // -1 means that there is no target; the last error of 0 marks it as an answer and not a
    // failure.
    EXPECT_EQ(f->GetPlayerSpectateTarget(0), -1);
    EXPECT_EQ(g_PluginLastError, 0u);
    EXPECT_EQ(f->GetPlayerStandingOnVehicle(0), -1);
    EXPECT_EQ(f->GetPlayerStandingOnObject(0), -1);
    EXPECT_EQ(f->GetPlayerPing(0), -1); // no connection behind it
    EXPECT_EQ(g_PluginLastError, 0u);
    EXPECT_EQ(f->GetPlayerState(0), PLAYER_STATE_NOT_SPAWNED);

    // The top byte is dropped: 0xAA112233 reads back as 0x00112233. Only the colour that was never
    // set shows a filled top byte above.
    EXPECT_EQ(f->SetPlayerColour(0, 0xAA112233u), PluginError::None);
    EXPECT_EQ(f->GetPlayerColour(0), 0x00112233u);
    EXPECT_EQ(f->SetPlayerStatusByte(0, 0x1FF), PluginError::None);
    EXPECT_EQ(f->GetPlayerStatusByte(0), 255);
    // 258 is 0x102 and its low byte, 2, is stored; clamping would have given 255.
    EXPECT_EQ(f->SetPlayerFlagByte(0, 258), PluginError::None);
    EXPECT_EQ(f->GetPlayerFlagByte(0), 2);
    // Alpha is clamped instead: 300 gives 255 and -5 gives 0, where the low bytes would have been
    // 44 and 251. The last argument is accepted even at its largest value.
    EXPECT_EQ(f->SetPlayerAlpha(0, 300, 0xFFFFFFFFu), PluginError::None);
    EXPECT_EQ(f->GetPlayerAlpha(0), 255);
    EXPECT_EQ(f->SetPlayerAlpha(0, -5, 0x80000000u), PluginError::None);
    EXPECT_EQ(f->GetPlayerAlpha(0), 0);
    EXPECT_EQ(f->SetPlayerHeading(0, 1.25f), PluginError::None);
    EXPECT_EQ(f->GetPlayerHeading(0), 1.25f);

    EXPECT_EQ(f->SetPlayerPosition(0, 10.0f, 20.0f, 30.0f), PluginError::None);
    float x = 0, y = 0, z = 0;
    EXPECT_EQ(f->GetPlayerPosition(0, &x, &y, &z), PluginError::None);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 20.0f);
    EXPECT_EQ(z, 30.0f);
    EXPECT_EQ(f->SetPlayerSpeed(0, 1.0f, 2.0f, 3.0f), PluginError::None);
    // Added to each component of the speed just set: 1 + 0.5 = 1.5, 2 + 0.5 = 2.5 and 3 - 1 = 2.
    EXPECT_EQ(f->AddPlayerSpeed(0, 0.5f, 0.5f, -1.0f), PluginError::None);
    // The position read above left 20 in y; clearing it shows that the 2.5 comes from the next
    // call.
    y = 0;
    EXPECT_EQ(f->GetPlayerSpeed(0, nullptr, &y, nullptr), PluginError::None); // only the outputs given
    EXPECT_EQ(y, 2.5f);
    EXPECT_EQ(f->GetPlayerSpeed(0, &x, &y, &z), PluginError::None);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(z, 2.0f);

    // Setting the camera position also locks the camera, and only the restore unlocks it again.
    EXPECT_EQ(f->SetPlayerCameraPosition(0, 1, 2, 3, 4, 5, 6), PluginError::None);
    EXPECT_EQ(f->IsPlayerCameraLocked(0), 1);
    EXPECT_EQ(f->RestorePlayerCamera(0), PluginError::None);
    EXPECT_EQ(f->IsPlayerCameraLocked(0), 0);
    // Neither number is tested for its range; this checks the returned code only.
    EXPECT_EQ(f->SetPlayerSequence(0, 258, -1), PluginError::None);
}

// On foot: no status, no seat (-1, where 0 would be the driver's), no vehicle; taking such a player out
// of a vehicle succeeds and does nothing, not even the return on foot that a position set makes.
TEST_F(PlayerFuncs, OnFootPlayerHasNoSeat)
{
    CPlayer* pPlayer = Make(0, "Alpha");
    ASSERT_NE(pPlayer, nullptr);
    // Places the player directly instead of through the plugin table, so that the state and
    // position compared at the end are untouched by a table function.
    pPlayer->UpdatePosition(10.0f, 20.0f, 30.0f);
    const i32 nState = pPlayer->GetState();
    // The outer CodeOf puts the stale 99 in place and returns the code, while the inner check
    // looks at the value. Both matter, since 0 or -1 is an answer here only if the code is 0.
    EXPECT_EQ(CodeOf([&] { EXPECT_EQ(f->GetPlayerInVehicleStatus(0), 0); }), 0u);
    EXPECT_EQ(CodeOf([&] { EXPECT_EQ(f->GetPlayerInVehicleSlot(0), -1); }), 0u);
    EXPECT_EQ(CodeOf([&] { EXPECT_EQ(f->GetPlayerVehicleId(0), 0); }), 0u);
    g_PluginLastError = 99;
    EXPECT_EQ(f->RemovePlayerFromVehicle(0), PluginError::None);
    EXPECT_EQ(g_PluginLastError, 0u);
    // An unchanged state and position show that the call did nothing beyond reporting success.
    EXPECT_EQ(pPlayer->GetState(), nState);
    EXPECT_EQ(pPlayer->GetPosition().x, 10.0f);
    EXPECT_EQ(pPlayer->GetPosition().z, 30.0f);
}

// Pool types 1, 2, 3, 4, 7 and 8; any other is 4. Whether or not the entity exists, the error is 0.
TEST_F(PlayerFuncs, CheckEntityExists)
{
    // A known type gives code 0 even while its pool doesn't exist, so the pool pointer has to be
    // tested before the lookup. Only the unknown types, 5, 6, 0, 9 and -1, give 4.
    struct
    {
        int32_t nType;
        int32_t nId;
        u8 bExists;
        u32 dwCode;
    } const before[] = {
        {1, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {8, 0, 0, 0}, // no pools of these kinds yet
        {4, 11, 0, 0}, {4, 10, 0, 0}, {7, 0, 0, 0},
        {5, 0, 0, 4}, {6, 0, 0, 4}, {0, 0, 0, 4}, {9, 0, 0, 4}, {-1, 0, 0, 4},
    };
    for (const auto& c : before)
    {
        g_PluginLastError = 99;
        EXPECT_EQ(f->CheckEntityExists(c.nType, c.nId), c.bExists) << c.nType << "," << c.nId;
        EXPECT_EQ(g_PluginLastError, c.dwCode) << c.nType << "," << c.nId;
    }
    // The stream gets the id it was asked for, 11; the other kinds hand out their own slots,
    // starting at 0.
    ASSERT_EQ(f->AddRadioStream(11, "name", "http://a", 1), PluginError::None);
    ASSERT_EQ(f->CreateMarker(0, 1, 0, 0, 0, 1, 0xFF, 5), 0);
    // SetUp makes only the radio stream pool, so these three must be made before anything can be
    // created in them.
    g_pCore->CreatePickupPool();
    g_pCore->CreateObjectPool();
    g_pCore->CreateCheckpointPool();
    ASSERT_EQ(f->CreateObject(1337, 1, 0, 0, 0, 255), 0);
    ASSERT_EQ(f->CreateObject(1337, 1, 0, 0, 0, 255), 1);
    // Leaves a free slot 0 below the taken slot 1, so the lookup has to test the slot itself and
    // not just compare the id with a count.
    ASSERT_EQ(f->DeleteObject(0), PluginError::None);
    ASSERT_EQ(f->CreatePickup(366, 1, 30, 0, 0, 0, 255, 1), 0);
    ASSERT_EQ(f->CreateCheckpoint(-1, 1, 1, 0, 0, 0, 255, 0, 0, 255, 5.0f), 0);
    struct
    {
        int32_t nType;
        int32_t nId;
        u8 bExists;
    } const after[] = {{4, 11, 1}, {4, 12, 0}, {7, 0, 1}, {7, 1, 0}, {7, -1, 0}, {7, 100, 0},
                       {2, 0, 0}, {2, 1, 1}, {2, 3000, 0}, {3, 0, 1}, {3, 1, 0}, {3, 2048, 0},
                       {8, 0, 1}, {8, 1999, 0}, {8, -1, 0}};
    for (const auto& c : after)
    {
        // The stale code proves that each call writes 0, for ids that don't exist or lie outside
        // the pool as well.
        g_PluginLastError = 99;
        EXPECT_EQ(f->CheckEntityExists(c.nType, c.nId), c.bExists) << c.nType << "," << c.nId;
        EXPECT_EQ(g_PluginLastError, 0u) << c.nType << "," << c.nId;
    }
}

TEST_F(PlayerFuncs, ForceAllPlayersSelect)
{
    g_PluginLastError = 99;
    EXPECT_EQ(f->ForceAllPlayersSelect(), PluginError::None); // no players: nothing to do
    EXPECT_EQ(g_PluginLastError, 0u);

    CPlayer* pFirst = Make(0, "Alpha");
    // Slot 7 leaves a gap after slot 0, so a pass that stopped at the first empty slot would miss
    // this player.
    CPlayer* pSecond = Make(7, "Bravo");
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    // Both must be spawned first, or the zeros read at the end would prove nothing.
    pFirst->SetSpawned();
    pSecond->SetSpawned();
    EXPECT_EQ(f->ForceAllPlayersSelect(), PluginError::None);
    EXPECT_EQ(f->IsPlayerSpawned(0), 0);
    EXPECT_EQ(f->IsPlayerSpawned(7), 0);
}

// The player is looked up before the host is tested.
TEST_F(PlayerFuncs, RedirectChecks)
{
    ASSERT_NE(Make(0, "Alpha"), nullptr);
    // The same missing host gives NullArgument for player 0 and NoSuchEntity for the empty slot 3,
    // which shows the order of the two tests.
    EXPECT_EQ(f->RedirectPlayerToServer(0, nullptr, 7777, "a", "b", "c"), PluginError::NullArgument);
    EXPECT_EQ(f->RedirectPlayerToServer(3, nullptr, 7777, "a", "b", "c"), PluginError::NoSuchEntity);
    EXPECT_EQ(f->RedirectPlayerToServer(3, "127.0.0.1", 7777, "a", "b", "c"), PluginError::NoSuchEntity);
    // Only the host is required; the three strings after the port may be null.
    EXPECT_EQ(f->RedirectPlayerToServer(0, "127.0.0.1", 7777, nullptr, nullptr, nullptr), PluginError::None);
}
