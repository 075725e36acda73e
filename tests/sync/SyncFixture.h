// The world alone with a recording host whose tick the test steers, and fake vehicles and objects for
// the streamer to find: what the sync intake and the player pass ask of the host, in order.
#pragma once

#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/Streamer.h"
#include "world/SyncRecords.h"
#include "world/World.h"
#include "../world_host/NullWorldHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class CSyncRecordingHost : public CNullWorldHost
{
public:
    u32 GetTickCount() const override { return m_dwTick; }
    bool IsAntiCheatDisabled() const override { return m_bAntiCheatOff; }
    void LogTableMessage(const char* szText) override { m_Lines.push_back(szText); }
    void KickPlayer(i32 nSlot, bool) override
    {
        Add("kick", nSlot);
        if (m_pPool)
            m_pPool->Delete(nSlot, DISCONNECT_KICKED);
    }
    void NotifyPlayerUpdate(CPlayer* p, i32 nType) override { Add("update", p->GetSlot(), nType); }
    void NotifyPlayerStateChange(CPlayer* p, i32 nOld, i32 nNew) override { Add("state", p->GetSlot(), nOld, nNew); }
    void NotifyPlayerGameKeysChange(CPlayer* p, u32 dwOld, u32 dwNew) override
    {
        Add("keys", p->GetSlot(), (i32)dwOld, (i32)dwNew);
    }
    void NotifyPlayerActionChange(CPlayer* p, i32 nOld, i32 nNew) override { Add("action", p->GetSlot(), nOld, nNew); }
    void NotifyPlayerSyncBit0Change(CPlayer* p, u8 b) override { Add("bit0", p->GetSlot(), b); }
    void NotifyPlayerSyncBit1Change(CPlayer* p, u8 b) override { Add("bit1", p->GetSlot(), b); }
    void NotifyPlayerAwayChange(CPlayer* p, u8 b) override { Add("away", p->GetSlot(), b); }

    /// Only the calls whose name starts with the prefix.
    std::vector<std::string> Calls(const std::string& strPrefix) const
    {
        std::vector<std::string> out;
        for (const std::string& strCall : m_Calls)
            if (strCall.rfind(strPrefix, 0) == 0)
                out.push_back(strCall);
        return out;
    }

    std::vector<std::string> m_Calls;
    std::vector<std::string> m_Lines;
    u32 m_dwTick = 100000;
    bool m_bAntiCheatOff = false;
    CPlayerPool* m_pPool = nullptr;

private:
    void Add(const char* szWhat, i32 nSlot, i32 a = -1, i32 b = -1)
    {
        std::string strCall = std::string(szWhat) + " " + std::to_string(nSlot);
        if (a >= 0)
            strCall += " " + std::to_string(a);
        if (b >= 0)
            strCall += " " + std::to_string(b);
        m_Calls.push_back(strCall);
    }
};

/// An entity a player can stand on: a fixed pose.
template <class TBase>
class CFakeSurface : public TBase
{
public:
    CFakeSurface(i32 nId, const CVector& vecPosition, const CQuaternion& quatRotation)
        : m_nId(nId), m_vecPosition(vecPosition), m_quatRotation(quatRotation)
    {
    }
    i32 GetStreamId() const override { return m_nId; }
    CVector GetStreamPosition() override { return m_vecPosition; }
    i32 GetStreamWorld() const override { return 1; }
    void SendStreamIn(CPlayer*) override {}
    void SendStreamOut(CPlayer*) override {}

protected:
    i32 m_nId;
    CVector m_vecPosition;
    CQuaternion m_quatRotation;
};

class CFakeVehicle : public CFakeSurface<IStreamedVehicle>
{
public:
    using CFakeSurface::CFakeSurface;
    CQuaternion GetStreamRotation() const override { return m_quatRotation; }
    u8 GetDriverSlot() const override { return STREAMED_NO_SLOT; }
    u8 GetPassengerSlot(u32) const override { return STREAMED_NO_SLOT; }
    u8 GetSyncSource() const override { return STREAMED_NO_SLOT; }
    u32 GetSyncType() const override { return 0; }
    void ElectSyncSource() override {}
    void ClearSyncSource() override {}
    bool ConsiderUnoccupiedSyncSource(i32, f32) override { return false; }
};

class CFakeObject : public CFakeSurface<IStreamedObject>
{
public:
    using CFakeSurface::CFakeSurface;
    CQuaternion GetStreamRotation() override { return m_quatRotation; }
};

/// A pool of one kind keyed by id.
template <class TEntity>
class CFakeSource : public IStreamedSource<TEntity>
{
public:
    TEntity* GetStreamed(i32 nId) const override
    {
        auto it = m_Entities.find(nId);
        return it == m_Entities.end() ? nullptr : it->second;
    }
    void ForEachStreamed(void (*pfnVisit)(TEntity*, void*), void* pContext) override
    {
        for (auto& entry : m_Entities)
            pfnVisit(entry.second, pContext);
    }
    std::map<i32, TEntity*> m_Entities;
};

/// The world alone with the test's host: a pool and a streamer, and players made by name.
template <class THost>
class WorldFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_World.CreatePlayerPool();
        m_World.CreateStreamer(1000, 1000); // hands the streamer the pool
    }
    CPlayerPool& Pool() { return *m_World.GetPlayerPool(); }
    CStreamer& Streamer() { return *m_World.GetStreamer(); }

    /// A player in the slot, owned by the pool; null when the pool refused it.
    CPlayer* Make(u32 nSlot, const char* szName)
    {
        char szCopy[32];
        snprintf(szCopy, sizeof(szCopy), "%s", szName);
        return Pool().Create(nSlot, szCopy, "u", "v") ? Pool().Get(nSlot) : nullptr;
    }

    THost m_Host;
    CWorld m_World{&m_Host};
};

class SyncFixture : public WorldFixture<CSyncRecordingHost>
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        m_Host.m_pPool = m_World.GetPlayerPool();
    }
    /// A spawned player with the host's records cleared.
    CPlayer* MakeSpawned(u32 nSlot, const char* szName)
    {
        CPlayer* pPlayer = Make(nSlot, szName);
        if (pPlayer)
            pPlayer->SetSpawned();
        m_Host.m_Calls.clear();
        return pPlayer;
    }
    /// An on-foot record as a client at rest reports it: full health, no weapon.
    static OnFootSyncData OnFoot(f32 x = 0.0f, f32 y = 0.0f, f32 z = 3.0f)
    {
        OnFootSyncData data{};
        data.vecPosition = CVector(x, y, z);
        data.byHealth = 100;
        return data;
    }
};
