// A plugin that deletes vehicles from inside a vehicle notice: the pass goes on with the vehicles
// that are left and never touches a destroyed one (the sanitizer build checks the latter).
#include "VehicleFixture.h"

#include <set>

namespace
{
constexpr u32 START = 100000;

class VehicleCallbackDeletion : public VehicleFixture
{
protected:
    /// Vehicles 1 to 3, all wrecked at the start: the pass after the delay respawns them newest first.
    void AddThreeWrecks()
    {
        m_Host.m_dwTick = START;
        for (i32 i = 0; i < 3; ++i)
        {
            CVehicle* pVehicle = AddVehicle(CVector(100.0f * i, 0.0f, 5.0f));
            ASSERT_NE(pVehicle, nullptr);
            ASSERT_TRUE(pVehicle->Explode(-1, true));
        }
        m_Host.m_Notices.clear();
    }
    /// On the notice, deletes each vehicle of the list.
    void DeleteOn(const std::string& strNotice, std::vector<i32> ids)
    {
        m_Host.m_Reaction = [this, strNotice, ids](const std::string& strSeen, CVehicle*) {
            if (strSeen == strNotice)
                for (i32 nId : ids)
                    Vehicles().Delete(nId);
        };
    }
    std::set<i32> LiveIds()
    {
        std::set<i32> ids;
        for (i32 nId = 1; nId <= 3; ++nId)
            if (Vehicles().Get(nId))
                ids.insert(nId);
        return ids;
    }
};
} // namespace

TEST_F(VehicleCallbackDeletion, DeletingAnyVehicleFromARespawnNoticeOfThePass)
{
    struct Case
    {
        std::vector<i32> deleted;
        std::vector<std::string> notices; // after the first respawn notice
        std::set<i32> left;
    };
    const Case cases[] = {
        {{3}, {"deleted 3", "respawn 2", "respawn 1"}, {1, 2}}, // itself
        {{2}, {"deleted 2", "respawn 1"}, {1, 3}},              // the next one of the walk
        {{1}, {"deleted 1", "respawn 2"}, {2, 3}},              // the last one
        {{1, 2, 3}, {"deleted 1", "deleted 2", "deleted 3"}, {}},
    };
    for (const Case& c : cases)
    {
        AddThreeWrecks();
        DeleteOn("respawn 3", c.deleted);
        FrameAt(START + 5001);
        std::vector<std::string> expected = {"respawn 3"};
        expected.insert(expected.end(), c.notices.begin(), c.notices.end());
        EXPECT_EQ(m_Host.Notices(), expected) << c.deleted.size();
        EXPECT_EQ(LiveIds(), c.left);
        m_Host.m_Reaction = nullptr;
        for (i32 nId : c.left)
            EXPECT_EQ(Vehicles().Get(nId)->GetRespawnCount(), 1) << nId;
        Vehicles().DeleteAll();
    }
}

TEST_F(VehicleCallbackDeletion, DeletingTheVehicleFromItsExplosionNotice)
{
    CVehicle* pVehicle = AddVehicle();
    ASSERT_NE(pVehicle, nullptr);
    DeleteOn("explode 1", {1});
    EXPECT_TRUE(pVehicle->Explode(-1, true));
    EXPECT_EQ(Vehicles().Get(1), nullptr);
    EXPECT_EQ(m_Host.Notices(), (std::vector<std::string>{"created 1", "explode 1", "deleted 1"}));
    FrameAt(START + 6000);
}

TEST_F(VehicleCallbackDeletion, DeletingTheVehicleFromTheNoticeOfAPluginRespawn)
{
    CVehicle* pVehicle = AddVehicle();
    ASSERT_NE(AddVehicle(CVector(300.0f, 0.0f, 5.0f)), nullptr);
    ASSERT_NE(pVehicle, nullptr);
    pVehicle->Respawn();
    DeleteOn("respawn 1", {1});
    FrameAt(START + 10);
    EXPECT_EQ(LiveIds(), std::set<i32>{2});
    EXPECT_EQ(m_Host.Notices("respawn"), std::vector<std::string>{"respawn 1"});
}
