// Objects in a world whose messages real clients receive over loopback: the viewer (slot 0) and the
// near player (slot 1) stand where the objects are made, the far player (slot 2) out of range. The
// host records the pool notices and the shot and touch notices, and may act inside them.
#pragma once

#include "../spawn/SpawnHost.h" // SameVector
#include "../sync/LoopbackSpawnFixture.h"

#include "netclient/WireBytes.h"
#include "world/ObjectPool.h"

#include <functional>
#include <string>
#include <vector>

class CObjectHost : public CSyncRecordingHost
{
public:
    void NotifyEntityPoolChange(i32 nPoolType, i32 nId, u8 bDeleted) override
    {
        m_Calls.push_back("pool " + std::to_string(nPoolType) + " " + std::to_string(nId) + " " +
                          std::to_string(bDeleted));
        if (m_fnOnPoolChange)
            m_fnOnPoolChange(nId, bDeleted);
    }
    void NotifyObjectShot(CObject* pObject, CPlayer* pPlayer, i32 nWeapon) override
    {
        m_Calls.push_back("shot " + std::to_string(pObject->GetId()) + " " + std::to_string(pPlayer->GetSlot()) + " " +
                          std::to_string(nWeapon));
        if (m_fnOnReport)
            m_fnOnReport(pObject);
    }
    void NotifyObjectTouched(CObject* pObject, CPlayer* pPlayer) override
    {
        m_Calls.push_back("touch " + std::to_string(pObject->GetId()) + " " + std::to_string(pPlayer->GetSlot()));
        if (m_fnOnReport)
            m_fnOnReport(pObject);
    }
    /// Run inside every pool notice (id, deleted) and every shot or touch notice: a plugin that acts there.
    std::function<void(i32, u8)> m_fnOnPoolChange;
    std::function<void(CObject*)> m_fnOnReport;
};

class ObjectFixture : public LoopbackSpawnFixture<CObjectHost>
{
protected:
    static constexpr u16 MODEL = 1337;
    static constexpr u16 WORLD = 1;

    void SetUp() override
    {
        WorldFixture::SetUp();
        m_Host.m_pPool = m_World.GetPlayerPool();
        m_World.CreateObjectPool();
        ASSERT_NO_FATAL_FAILURE(StartSpawnedPlayers());
        Collect(); // the joins
        m_Host.m_Calls.clear();
    }
    void TearDown() override
    {
        m_Host.m_fnOnPoolChange = nullptr;
        m_Host.m_fnOnReport = nullptr;
        LoopbackWorldFixture::TearDown();
    }

    CObjectPool& Objects() { return *m_World.GetObjectPool(); }
    /// A new object beside the viewer and the near player; its id or -1.
    i32 CreateNear(u8 byAlpha = 255) { return Objects().Create(MODEL, WORLD, 11.0f, 11.0f, 3.0f, byAlpha); }
    /// The host's notices of the kind since the last clear.
    std::vector<std::string> Notices(const char* szPrefix) const { return m_Host.Calls(szPrefix); }
};

/// A rotation on the wire: w, z, y, x.
inline std::vector<u8> QuaternionBytes(const CQuaternion& quat)
{
    return FloatBytes(quat.w) + FloatBytes(quat.z) + FloatBytes(quat.y) + FloatBytes(quat.x);
}

inline std::vector<u8> PositionBytes(const CVector& vec)
{
    return VectorBytes(vec.x, vec.y, vec.z);
}
