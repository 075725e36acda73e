// A world host for the spawn tests: it records the player events in order, answers from a class table
// the test fills, and can delete the player inside any event to show the server stops using it.
#pragma once

#include "world/Player.h"
#include "world/PlayerPool.h"
#include "NullWorldHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

/// Exact comparison: the positions under test are stored as given or clamped to exact bounds.
inline ::testing::AssertionResult SameVector(const CVector& a, const CVector& b)
{
    if (a.x == b.x && a.y == b.y && a.z == b.z)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

class CSpawnHost : public CNullWorldHost
{
public:
    void NotifyPlayerRequestClass(CPlayer* p, i32 nClass) override { Add("requestclass", p, {nClass}); }
    bool NotifyPlayerRequestSpawn(CPlayer* p) override
    {
        Add("requestspawn", p, {});
        return m_bAllowSpawn;
    }
    void NotifyPlayerSpawn(CPlayer* p) override { Add("spawn", p, {}); }
    void NotifyPlayerDeath(CPlayer* p, CPlayer* pKiller, i32 nReason, i32 nBodyPart) override
    {
        Add("death", p, {SlotOf(pKiller), nReason, nBodyPart});
    }
    void NotifyPlayerSpectate(CPlayer* p, CPlayer* pTarget) override { Add("spectate", p, {SlotOf(pTarget)}); }
    void NotifyPlayerStateChange(CPlayer* p, i32 nOld, i32 nNew) override { Add("state", p, {nOld, nNew}); }
    void NotifyPlayerUpdate(CPlayer* p, i32 nType) override { Add("update", p, {nType}); }
    bool GetUseClasses() const override { return m_bUseClasses; }
    i32 GetPlayerClassCount() override
    {
        ++m_nCountQueries;
        if (m_nClassCount == 0)
            AddClass(0, 0, 0xFFAA5500, CVector(-657.786f, 762.576f, 11.601f), 0.0f, 17, 100);
        return m_nClassCount;
    }
    const CPlayerClass* GetPlayerClass(i32 nIndex) override
    {
        return m_bHideClasses ? nullptr : CNullWorldHost::GetPlayerClass(nIndex);
    }
    CVector GetSpawnPlayerPosition() const override { return CVector(10.0f, 20.0f, 30.0f); }
    CVector GetSpawnCameraPosition() const override { return CVector(11.0f, 21.0f, 31.0f); }
    CVector GetSpawnCameraLookAt() const override { return CVector(12.0f, 22.0f, 32.0f); }

    /// A class as a plugin adds it; weapons of 0 are none.
    void AddClass(u8 byTeam, u8 bySkin, u32 dwColour, const CVector& vecPosition, f32 fAngle, u8 byWeapon = 0,
                  u16 wAmmo = 0)
    {
        CPlayerClass& cls = m_Classes[m_nClassCount++];
        cls.byTeam = byTeam;
        cls.bySkin = bySkin;
        cls.dwColour = dwColour;
        cls.SetPosition(vecPosition);
        cls.fAngle = fAngle;
        cls.byWeapons[0] = byWeapon;
        cls.wAmmo[0] = wAmmo;
        cls.byWeapons[1] = cls.byWeapons[2] = 0;
        cls.wAmmo[1] = cls.wAmmo[2] = 0;
    }

    /// The events since the last clear, as "event slot args...".
    std::vector<std::string> m_Calls;
    bool m_bUseClasses = true;
    bool m_bAllowSpawn = true;
    bool m_bHideClasses = false;
    int m_nCountQueries = 0;
    /// Called after an event is recorded, with its name and player (a test deletes the player here).
    std::function<void(const std::string&, CPlayer*)> m_fnOnEvent;

private:
    static i32 SlotOf(CPlayer* p) { return p ? (i32)p->GetSlot() : -1; }
    void Add(const char* szEvent, CPlayer* p, std::vector<i32> args)
    {
        std::string strCall = std::string(szEvent) + " " + std::to_string(p->GetSlot());
        for (i32 nArg : args)
            strCall += " " + std::to_string(nArg);
        m_Calls.push_back(strCall);
        if (m_fnOnEvent)
            m_fnOnEvent(szEvent, p);
    }
};
