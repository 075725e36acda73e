// The anti-cheat checks of the intake: health and armour rises, weapons the server never gave, and
// the server-set counter that keeps stale reports from overwriting a server change.
#include "SyncFixture.h"

#include "world/CustomWeapons.h"

namespace
{
using AntiCheat = SyncFixture;

/// Reports health and armour through an on-foot sync echoing the counter.
void Report(CPlayer* pPlayer, u32 dwCounter, u8 byHealth, u8 byArmour)
{
    OnFootSyncData data{};
    data.byHealth = byHealth;
    data.byArmour = byArmour;
    pPlayer->UpdateAcknowledgedCounter(dwCounter);
    pPlayer->OnFootSync(&data, false);
}

TEST_F(AntiCheat, AServerSetHoldsUntilEchoedOrThreeSecondsOld)
{
    CPlayer* pPlayer = MakeSpawned(4, "Gated");
    pPlayer->SetHealth(50, true); // the server's set, with its counter
    const u32 dwSet = 1; // the first counter a player hands out
    u32 dwSetTick = m_Host.m_dwTick;

    for (u8 byReport : {100, 10})
    {
        Report(pPlayer, dwSet - 1, byReport, 0);
        EXPECT_EQ(pPlayer->GetHealth(), 50);
    }
    m_Host.m_dwTick = dwSetTick + 3000; // not yet more than 3000 ms
    Report(pPlayer, 0, 10, 0);
    EXPECT_EQ(pPlayer->GetHealth(), 50);
    EXPECT_TRUE(m_Host.m_Lines.empty());

    Report(pPlayer, dwSet, 40, 0);
    EXPECT_EQ(pPlayer->GetHealth(), 40);
    Report(pPlayer, dwSet, 60, 0);
    EXPECT_EQ(pPlayer->GetHealth(), 40);
    EXPECT_EQ(m_Host.m_Lines, (std::vector<std::string>{"Kicking player 'Gated' (4), health increased from 40 to 60."}));

    // Without any echo, a set older than 3000 ms no longer holds the report back.
    CPlayer* pLate = MakeSpawned(5, "Late");
    u32 dwLateSet = pLate->NextSetCounter(SET_KIND_ARMOUR);
    EXPECT_EQ(dwLateSet, 1u);
    m_Host.m_dwTick += 3001;
    Report(pLate, 0, 30, 0);
    EXPECT_EQ(pLate->GetHealth(), 30);
}

struct RiseCase
{
    const char* szWhat;
    u8 byHealth, byArmour; // reported while the player stands at 80 health, 0 armour
    bool bAntiCheatOff;
    std::vector<std::string> lines;
    u8 byStoredHealth;
};

TEST_F(AntiCheat, HealthAndArmourMayOnlyFall)
{
    const RiseCase cases[] = {
        {"fall", 70, 0, false, {}, 70},
        {"same", 80, 0, false, {}, 80},
        {"health rise", 100, 0, false, {"Kicking player 'Cheater' (7), health increased from 80 to 100."}, 80},
        {"armour rise", 80, 10, false, {"Kicking player 'Cheater' (7), armour increased from 0 to 10."}, 80},
        {"both",
         95,
         5,
         false,
         {"Kicking player 'Cheater' (7), health increased from 80 to 95.",
          "Kicking player 'Cheater' (7), armour increased from 0 to 5."},
         80},
        {"checks off", 100, 50, true, {}, 80},
    };
    for (const RiseCase& c : cases)
    {
        CPlayer* pPlayer = MakeSpawned(7, "Cheater");
        ASSERT_NE(pPlayer, nullptr) << c.szWhat;
        m_Host.m_bAntiCheatOff = c.bAntiCheatOff;
        Report(pPlayer, 0, 80, 0);
        m_Host.m_Lines.clear();
        Report(pPlayer, 0, c.byHealth, c.byArmour);
        EXPECT_EQ(m_Host.m_Lines, c.lines) << c.szWhat;
        EXPECT_EQ(pPlayer->GetHealth(), c.byStoredHealth) << c.szWhat;
        EXPECT_EQ(pPlayer->GetArmour(), 0) << c.szWhat;
        EXPECT_EQ(pPlayer->GetPendingAction(), c.lines.empty() ? PENDING_NONE : PENDING_KICK) << c.szWhat;
        // The rest of the sync is still taken in.
        EXPECT_EQ(pPlayer->GetPendingRelay(), SYNC_RELAY_ON_FOOT) << c.szWhat;
        Pool().Delete(7, DISCONNECT_QUIT);
    }
}

struct WeaponCase
{
    const char* szWhat;
    u8 byWeapon;
    u16 wAmmo;
    bool bSetPending; // a weapons set the client has not echoed, under 3000 ms old
    const char* szLine; // null: none
    u8 byCurrentWeapon;
    u16 wCurrentAmmo;
};

TEST_F(AntiCheat, OnlyTheServerGivesWeaponsAndAmmunition)
{
    const u32 nSniperSlot = (u32)GetWeaponSlot(34);
    const WeaponCase cases[] = {
        {"never given, empty", 24, 0, false, nullptr, 0, 5}, // back to the fists and their 5
        {"never given, loaded", 24, 50, false, "Kicking player 'Armed' (3), acquired weapon 24.", 0, 5},
        {"never given, set pending", 24, 50, true, nullptr, 0, 0}, // the server's empty slot wins
        {"fists may count up", 0, 10, false, nullptr, 0, 10},
        {"exempt weapon", 34, 999, false, nullptr, 34, 999},
        {"no slot at all", 200, 5, false, nullptr, 0, 5},
    };
    for (const WeaponCase& c : cases)
    {
        CPlayer* pPlayer = MakeSpawned(3, "Armed");
        ASSERT_NE(pPlayer, nullptr) << c.szWhat;
        OnFootSyncData data = OnFoot();
        data.wAmmo = 5;
        pPlayer->OnFootSync(&data, false); // fists with 5 rounds first
        if (c.bSetPending)
            pPlayer->NextSetCounter(SET_KIND_WEAPONS);
        m_Host.m_Lines.clear();
        data.byWeapon = c.byWeapon;
        data.wAmmo = c.wAmmo;
        pPlayer->OnFootSync(&data, false);
        EXPECT_EQ(m_Host.m_Lines, c.szLine ? std::vector<std::string>{c.szLine} : std::vector<std::string>{})
            << c.szWhat;
        EXPECT_EQ(pPlayer->GetWeapon(), c.byCurrentWeapon) << c.szWhat;
        EXPECT_EQ(pPlayer->GetAmmo(), c.wCurrentAmmo) << c.szWhat;
        EXPECT_EQ(pPlayer->GetPendingAction(), c.szLine ? PENDING_KICK : PENDING_NONE) << c.szWhat;
        Pool().Delete(3, DISCONNECT_QUIT);
    }
    // The exempt weapon went into its own slot.
    CPlayer* pPlayer = MakeSpawned(3, "Armed");
    OnFootSyncData data = OnFoot();
    data.byWeapon = 34;
    data.wAmmo = 999;
    pPlayer->OnFootSync(&data, false);
    EXPECT_EQ(pPlayer->GetWeaponSlot(), nSniperSlot);
    EXPECT_EQ(pPlayer->GetWeaponAtSlot(nSniperSlot), 34);
    EXPECT_EQ(pPlayer->GetAmmoAtSlot(nSniperSlot), 999);
    // A slot without ammunition loses its weapon at the next check.
    data.wAmmo = 0;
    pPlayer->OnFootSync(&data, false);
    EXPECT_EQ(pPlayer->GetWeaponAtSlot(nSniperSlot), 34);
    data.byWeapon = 0;
    pPlayer->OnFootSync(&data, false);
    EXPECT_EQ(pPlayer->GetWeaponAtSlot(nSniperSlot), 0);
}
struct AmmoCase
{
    const char* szWhat;
    u16 wFirst;  // reported first, after the server gave weapon 17 with 100 rounds
    u16 wSecond; // reported next
    const char* szLine;
    u16 wStored; // the slot's ammunition afterwards
};

TEST_F(AntiCheat, AmmunitionOfAGivenWeaponMayOnlyFall)
{
    const u32 nSlot = (u32)GetWeaponSlot(17);
    const AmmoCase cases[] = {
        {"falls", 100, 60, nullptr, 60},
        {"rises at once", 150, 100, "Kicking player 'Shooter' (2), weapon 17 ammo increased from 100 to 150.", 100},
        {"rises later", 60, 61, "Kicking player 'Shooter' (2), weapon 17 ammo increased from 60 to 61.", 60},
    };
    for (const AmmoCase& c : cases)
    {
        CPlayer* pPlayer = MakeSpawned(2, "Shooter");
        ASSERT_NE(pPlayer, nullptr) << c.szWhat;
        pPlayer->SetWeapon(17, 100, false);
        OnFootSyncData data = OnFoot();
        data.byWeapon = 17;
        pPlayer->UpdateAcknowledgedCounter(0xFFFFFFFFu);
        for (u16 wAmmo : {c.wFirst, c.wSecond})
        {
            data.wAmmo = wAmmo;
            pPlayer->OnFootSync(&data, false);
        }
        EXPECT_EQ(m_Host.m_Lines, c.szLine ? std::vector<std::string>{c.szLine} : std::vector<std::string>{})
            << c.szWhat;
        EXPECT_EQ(pPlayer->GetAmmoAtSlot(nSlot), c.wStored) << c.szWhat;
        EXPECT_EQ(pPlayer->GetAmmo(), c.wStored) << c.szWhat;
        EXPECT_EQ(pPlayer->GetWeapon(), 17) << c.szWhat;
        m_Host.m_Lines.clear();
        Pool().Delete(2, DISCONNECT_QUIT);
    }
}

TEST_F(AntiCheat, WhileAWeaponSetIsUnappliedTheServersWeaponsWin)
{
    CPlayer* pPlayer = MakeSpawned(2, "Waiting");
    pPlayer->SetWeapon(17, 100, false);
    OnFootSyncData data = OnFoot();
    data.byWeapon = 17;
    data.wAmmo = 999; // a stale report from before the set
    pPlayer->OnFootSync(&data, false);
    EXPECT_TRUE(m_Host.m_Lines.empty());
    EXPECT_EQ(pPlayer->GetAmmoAtSlot((u32)GetWeaponSlot(17)), 100);
    EXPECT_EQ(pPlayer->GetAmmo(), 100);
}
} // namespace
