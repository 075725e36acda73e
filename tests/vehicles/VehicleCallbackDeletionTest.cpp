// A plugin that deletes vehicles from inside a vehicle notice: the pass goes on with the vehicles
// that are left and never touches a destroyed one (the sanitizer build checks the latter).
#include "VehicleFixture.h"

#include <set>

namespace
{
constexpr u32 START = 100000;

// Deletions run inside the host's notice through m_Host.m_Reaction. It holds one reaction at a
// time, so DeleteOn and DeletePlayerOn replace each other, and a reaction stays set until it is
// replaced or cleared.
class VehicleCallbackDeletion : public VehicleFixture
{
protected:
    /// Vehicles 1 to 3, all wrecked at the start: the pass after the delay respawns them newest first.
    void AddThreeWrecks()
    {
        // The clock is set before the explosions because the wreck delay runs from them; a frame
        // at START + 5001 is then just past the 5 seconds.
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
        // The text and the ids are captured by value, as the reaction runs long after this call
        // has returned. The notice must match in full, so the "deleted" notices raised by the
        // deletions do not set it off again.
        m_Host.m_Reaction = [this, strNotice, ids](const std::string& strSeen, CVehicle*) {
            if (strSeen == strNotice)
                for (i32 nId : ids)
                    Vehicles().Delete(nId);
        };
    }
    /// On the notice, deletes the player of the slot.
    void DeletePlayerOn(const std::string& strNotice, u32 nSlot)
    {
        m_Host.m_Reaction = [this, strNotice, nSlot](const std::string& strSeen, CVehicle*) {
            if (strSeen == strNotice)
                Players().Delete((i32)nSlot, DISCONNECT_QUIT);
        };
    }
    /// Vehicle 1 with a driver in slot 0 and a passenger in slot 1, wrecked at the start.
    void AddOccupiedWreck()
    {
        m_Host.m_dwTick = START;
        CVehicle* pVehicle = AddVehicle(CVector(100.0f, 200.0f, 10.0f));
        ASSERT_NE(pVehicle, nullptr);
        ASSERT_NE(AddDriver(0, pVehicle), nullptr);
        ASSERT_NE(AddPassenger(1, pVehicle), nullptr);
        ASSERT_TRUE(pVehicle->Explode(0, false));
        m_Host.m_Notices.clear();
    }
    bool Has(const std::string& strNotice) const
    {
        // The filter also returns longer notices, as "exit" yields "exit 0 1", so the first match
        // is compared as a whole.
        const std::vector<std::string> notices = m_Host.Notices(strNotice);
        return !notices.empty() && notices[0] == strNotice;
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
    // The walk runs 3, 2, 1 and the deletion happens in the notice of 3. Deleting 2 there leaves
    // "respawn 1" as the one respawn still to come; deleting all three ends the pass after the
    // "deleted" notices.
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
        // Vehicles still present were respawned exactly once: the deletion neither skipped one nor
        // made the walk visit it twice.
        for (i32 nId : c.left)
            EXPECT_EQ(Vehicles().Get(nId)->GetRespawnCount(), 1) << nId;
        // Clears the pool for the next case, which again expects its wrecks to get the ids 1 to 3.
        // The reaction was dropped beforehand.
        Vehicles().DeleteAll();
    }
}

TEST_F(VehicleCallbackDeletion, DeletingTheVehicleFromItsExplosionNotice)
{
    CVehicle* pVehicle = AddVehicle();
    ASSERT_NE(pVehicle, nullptr);
    DeleteOn("explode 1", {1});
    // The vehicle is destroyed inside this call, yet the explosion still counts as done. pVehicle
    // dangles from here on, so the next check looks it up by id.
    EXPECT_TRUE(pVehicle->Explode(-1, true));
    EXPECT_EQ(Vehicles().Get(1), nullptr);
    EXPECT_EQ(m_Host.Notices(), (std::vector<std::string>{"created 1", "explode 1", "deleted 1"}));
    // A frame past the wreck delay, run with the wreck already gone: nothing may still try to
    // respawn it.
    FrameAt(START + 6000);
}

TEST_F(VehicleCallbackDeletion, DeletingTheVehicleFromTheNoticeOfAPluginRespawn)
{
    CVehicle* pVehicle = AddVehicle();
    ASSERT_NE(AddVehicle(CVector(300.0f, 0.0f, 5.0f)), nullptr);
    ASSERT_NE(pVehicle, nullptr);
    // The notice of a plugin respawn waits for the next frame, which is why the reaction can be
    // set after this call. Vehicle 2 is there to show that the pass leaves it alone.
    pVehicle->Respawn();
    DeleteOn("respawn 1", {1});
    FrameAt(START + 10);
    EXPECT_EQ(LiveIds(), std::set<i32>{2});
    EXPECT_EQ(m_Host.Notices("respawn"), std::vector<std::string>{"respawn 1"});
}

TEST_F(VehicleCallbackDeletion, DeletingTheVehicleFromAnExitNoticeOfItsRespawn)
{
    AddOccupiedWreck();
    // The driver's exit is the first notice of the respawn, so the vehicle goes while the
    // passenger in slot 1 is still aboard.
    DeleteOn("exit 0 1", {1});
    FrameAt(START + 5001);
    EXPECT_EQ(Vehicles().Get(1), nullptr);
    EXPECT_EQ(m_Host.Notices()[0], "exit 0 1");
    EXPECT_TRUE(Has("deleted 1"));
    EXPECT_FALSE(Has("respawn 1")) << "the respawn stopped with the deletion";
    // The deletion itself put the passenger on foot.
    EXPECT_EQ(Players().Get(1)->GetVehicleId(), 0);
    EXPECT_EQ(Players().Get(0)->GetVehicleId(), 0);
}

TEST_F(VehicleCallbackDeletion, DeletingTheVehicleFromAnExitNoticeOfAPluginRespawn)
{
    // Nothing but the respawn itself holds the vehicle here.
    AddOccupiedWreck();
    DeleteOn("exit 0 1", {1});
    // No frame runs here: the exit notices come from inside Respawn, so the vehicle is deleted
    // while its own method is on the stack.
    Vehicles().Get(1)->Respawn();
    EXPECT_EQ(Vehicles().Get(1), nullptr);
    EXPECT_EQ(m_Host.Notices()[0], "exit 0 1");
    EXPECT_TRUE(Has("deleted 1"));
    EXPECT_EQ(Players().Get(1)->GetVehicleId(), 0);
}

TEST_F(VehicleCallbackDeletion, DeletingTheDriverFromItsExitNoticeOfTheRespawn)
{
    AddOccupiedWreck();
    // Here the player goes and the vehicle stays. The respawn has to carry on to the passenger's
    // exit and its own notice, and must not leave slot 0 behind as driver or sync source.
    DeletePlayerOn("exit 0 1", 0);
    FrameAt(START + 5001);
    EXPECT_EQ(Players().Get(0), nullptr);
    CVehicle* pVehicle = Vehicles().Get(1);
    ASSERT_NE(pVehicle, nullptr);
    EXPECT_EQ(pVehicle->GetRespawnCount(), 1);
    EXPECT_EQ(m_Host.Notices("exit"), (std::vector<std::string>{"exit 0 1", "exit 1 1"}));
    EXPECT_EQ(m_Host.Notices("respawn"), std::vector<std::string>{"respawn 1"});
    EXPECT_EQ(pVehicle->GetDriverSlot(), VEHICLE_NO_SLOT);
    EXPECT_EQ(pVehicle->GetSyncSource(), VEHICLE_NO_SLOT);
}

TEST_F(VehicleCallbackDeletion, DeletingFromTheDriverSyncNotice)
{
    struct Case
    {
        const char* szWhat;
        std::vector<i32> vehicles; // deleted in the notice; none: the driver is
        std::set<i32> left;
    };
    const Case cases[] = {
        {"itself", {2}, {1}},
        {"the next of the walk", {1}, {2}},
        {"its driver", {}, {1, 2}},
    };
    for (const Case& c : cases)
    {
        m_Host.m_dwTick = START;
        // Created first, so it is vehicle 1 and the driven one is vehicle 2. The newest-first walk
        // reaches 2 before 1, which makes 1 "the next of the walk".
        ASSERT_NE(AddVehicle(CVector(400.0f, 0.0f, 5.0f)), nullptr);
        CVehicle* pDriven = AddVehicle();
        ASSERT_NE(pDriven, nullptr);
        CPlayer* pDriver = AddDriver(0, pDriven);
        ASSERT_NE(pDriver, nullptr);
        // Leaves a driver update of vehicle 2 pending; the frame at START + 200 reports it as
        // "update 2 0", the notice that triggers the deletion.
        DriverSyncAt(START + 100, pDriver, pDriven, *pDriven->GetPosition(), false);
        ASSERT_TRUE(Vehicles().Get(1)->Explode(-1, true));
        Vehicles().Get(1)->Respawn(); // vehicle 1 has a notice of its own after vehicle 2's
        if (c.vehicles.empty())
            DeletePlayerOn("update 2 0", 0);
        else
            DeleteOn("update 2 0", c.vehicles);
        m_Host.m_Notices.clear();
        FrameAt(START + 200);
        EXPECT_EQ(LiveIds(), c.left) << c.szWhat;
        EXPECT_EQ(Players().Get(0) == nullptr, c.vehicles.empty()) << c.szWhat;
        // Vehicle 1's own respawn notice must come through whenever vehicle 1 survives, and must
        // be absent when it was the one deleted.
        EXPECT_EQ(Has("respawn 1"), c.left.count(1) == 1) << c.szWhat;
        m_Host.m_Reaction = nullptr;
        Vehicles().DeleteAll();
        // Slot 0 is filled again by the next case, so the players are removed along with the
        // vehicles.
        Players().DeleteAll();
    }
}

TEST_F(VehicleCallbackDeletion, DeletingTheVehicleFromItsUnoccupiedSyncNotice)
{
    CVehicle* pVehicle = AddVehicle();
    ASSERT_NE(pVehicle, nullptr);
    ASSERT_NE(AddPlayer(5, *pVehicle->GetPosition()), nullptr);
    pVehicle->Respawn(); // a respawn notice is due after the update's
    // ProcessSync is to accept the record as coming from the source, so slot 5 is made the source
    // first and checked.
    pVehicle->ConsiderUnoccupiedSyncSource(5, 2.0f);
    ASSERT_EQ(pVehicle->GetSyncSource(), 5);
    VehicleSyncData record{};
    record.vecPosition = CVector(101.0f, 200.0f, 10.0f);
    ASSERT_TRUE(pVehicle->ProcessSync(5, &record));
    m_Host.m_Notices.clear();
    DeleteOn("update 1 1", {1});
    FrameAt(START + 10);
    EXPECT_EQ(Vehicles().Get(1), nullptr);
    // Both notices were due in this frame. Deleting the vehicle in the update's notice cancels the
    // respawn notice, so "respawn 1" is missing from the list.
    EXPECT_EQ(m_Host.Notices(), (std::vector<std::string>{"update 1 1", "deleted 1"}));
}
