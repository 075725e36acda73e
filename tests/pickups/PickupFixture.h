// Pickups in a world with players and a streamer, a host whose frame tick the test steers and that
// records the pickup notices in order. Like the plugin dispatch, the host holds the pickup and then
// the player locked while it runs the test's reaction to a notice, so a deletion there only marks
// them and the last unlock is what destroys them.
#pragma once

#include "../sync/SyncFixture.h"

#include "refcounter/EntityLock.h"
#include "world/Pickup.h"
#include "world/PickupPool.h"

#include <functional>
#include <string>
#include <vector>

class CPickupHost : public CSyncRecordingHost
{
public:
    /// Runs inside a pick notice with its pickup and player (both held locked).
    typedef std::function<void(CPickup* pPickup, CPlayer* pPlayer)> Reaction;

    void NotifyEntityPoolChange(i32 nPoolType, i32 nId, u8 bDeleted) override
    {
        if (nPoolType == WORLD_POOL_PICKUPS)
            m_Calls.push_back((bDeleted ? "deleted " : "created ") + std::to_string(nId));
    }
    bool NotifyPickupPickAttempt(CPickup* pPickup, CPlayer* pPlayer) override
    {
        Raise("attempt", pPickup, pPlayer, m_fnOnAttempt);
        return m_bAllow;
    }
    void NotifyPickupPicked(CPickup* pPickup, CPlayer* pPlayer) override
    {
        Raise("picked", pPickup, pPlayer, m_fnOnPicked);
    }

    bool m_bAllow = true;
    Reaction m_fnOnAttempt;
    Reaction m_fnOnPicked;

private:
    void Raise(const char* szWhat, CPickup* pPickup, CPlayer* pPlayer, const Reaction& fnReact)
    {
        m_Calls.push_back(std::string(szWhat) + " " + std::to_string(pPickup->GetId()) + " " +
                          std::to_string(pPlayer->GetSlot()));
        CEntityLock pickupLock(pPickup);
        CEntityLock playerLock(pPlayer);
        if (fnReact)
            fnReact(pPickup, pPlayer);
    }
};

class PickupFixture : public WorldFixture<CPickupHost>
{
protected:
    static constexpr i32 HEALTH_MODEL = 366;

    void SetUp() override
    {
        WorldFixture::SetUp();
        m_Host.m_pPool = m_World.GetPlayerPool();
        m_World.CreatePickupPool();
    }
    void TearDown() override
    {
        m_Host.m_fnOnAttempt = nullptr;
        m_Host.m_fnOnPicked = nullptr;
        m_World.DestroyAll();
    }

    CPickupPool& Pickups() { return *m_World.GetPickupPool(); }
    /// A pickup in world 1 at the point; null when the pool refused it.
    CPickup* AddPickup(const CVector& vecAt, i32 nModel = HEALTH_MODEL, i32 nQuantity = 30, u8 byAutomatic = 1)
    {
        return Pickups().Get(Pickups().Create(nModel, 1, nQuantity, vecAt.x, vecAt.y, vecAt.z, 255, byAutomatic));
    }
    /// A spawned player standing at the point, full health, nothing recorded yet; null on refusal.
    CPlayer* AddPlayer(u32 nSlot, const CVector& vecAt)
    {
        CPlayer* pPlayer = Make(nSlot, ("player" + std::to_string(nSlot)).c_str());
        if (!pPlayer)
            return nullptr;
        pPlayer->UpdatePosition(vecAt.x, vecAt.y, vecAt.z);
        pPlayer->SetSpawned();
        m_Host.m_Calls.clear();
        return pPlayer;
    }
    /// One frame's pickup pass at the tick.
    void FrameAt(u32 dwTick)
    {
        m_Host.m_dwTick = dwTick;
        Pickups().Process();
    }
    /// The pick notices heard since the last clear, in order.
    std::vector<std::string> PickNotices() const
    {
        std::vector<std::string> out;
        for (const std::string& strCall : m_Host.m_Calls)
            if (strCall.rfind("attempt", 0) == 0 || strCall.rfind("picked", 0) == 0)
                out.push_back(strCall);
        return out;
    }
};
