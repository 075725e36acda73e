// The vehicle pool: ids 1 to 1000 lowest free first, the models it refuses, the world and radio a
// new vehicle gets, and its notices.
#include "VehicleFixture.h"

#include <set>

namespace
{
class VehiclePool : public VehicleFixture
{
};
} // namespace

// The models run from 130 to 159, clear of the refused ones, so a failed creation can only come
// from the ids. Once all 1000 are taken Create() gives -1 and raises no notice; after 7 is
// deleted, it is the only free id and is handed out again.
TEST_F(VehiclePool, FillsIds1To1000AndReusesTheLowestFreeId)
{
    std::set<i32> stations;
    for (i32 nExpected = 1; nExpected <= 1000; ++nExpected)
    {
        const i32 nId = Vehicles().Create(130 + nExpected % 30, 1, 0.0f, 0.0f, 3.0f, 0.0f, 0, 0);
        ASSERT_EQ(nId, nExpected);
        stations.insert(Vehicles().Get(nId)->GetRadio());
    }
    // Construction never hands out station 9: what would be 9 is 10.
    EXPECT_EQ(stations.count(9), 0u);
    for (i32 nStation : stations)
        EXPECT_TRUE(nStation <= 8 || nStation == 10) << nStation;
    EXPECT_EQ(stations.count(10), 1u) << "1000 draws of rand() % 10 give a 9 at least once";

    EXPECT_EQ(Vehicles().Create(130, 1, 0.0f, 0.0f, 3.0f, 0.0f, 0, 0), -1);
    EXPECT_EQ(m_Host.Notices("created").size(), 1000u);
    EXPECT_TRUE(Vehicles().Delete(7));
    EXPECT_EQ(Vehicles().Get(7), nullptr);
    EXPECT_EQ(m_Host.Notices("deleted"), std::vector<std::string>{"deleted 7"});
    EXPECT_EQ(Vehicles().Create(131, 1, 0.0f, 0.0f, 3.0f, 0.0f, 0, 0), 7);
    EXPECT_EQ(Vehicles().Get(7)->GetModel(), 131);
}

TEST_F(VehiclePool, RefusedModelsMakeNothingAndRaiseNoNotice)
{
    for (i32 nModel : {129, 165, 180, 181, 237, 6400, 0, -1})
        EXPECT_EQ(Vehicles().Create(nModel, 1, 0.0f, 0.0f, 3.0f, 0.0f, 0, 0), -1) << nModel;
    EXPECT_TRUE(m_Host.Notices().empty());
    // Getting id 1 shows that the refusals before it used up no id.
    EXPECT_EQ(Vehicles().Create(236, 1, 0.0f, 0.0f, 3.0f, 0.0f, 0, 0), 1);
}

TEST_F(VehiclePool, LookupsOutsideTheIdsGiveNull)
{
    ASSERT_NE(AddVehicle(), nullptr);
    // 65537 cut to 16 bits would be 1, the id of the vehicle just added, so a lookup that narrowed
    // its argument would wrongly find it.
    for (i32 nId : {0, -1, 1001, 65536 + 1})
        EXPECT_EQ(Vehicles().Get(nId), nullptr) << nId;
    EXPECT_FALSE(Vehicles().Delete(0));
    EXPECT_FALSE(Vehicles().Delete(1001));
}

TEST_F(VehiclePool, WorldsBelowOneBecomeWorldOne)
{
    struct Case
    {
        i32 nWorld;
        u16 wExpected;
    };
    // 0 and -5 are raised to 1; 1 and 7 pass through unchanged.
    const Case cases[] = {{0, 1}, {-5, 1}, {1, 1}, {7, 7}};
    for (const Case& c : cases)
    {
        const i32 nId = Vehicles().Create(130, c.nWorld, 0.0f, 0.0f, 3.0f, 0.0f, 0, 0);
        ASSERT_GT(nId, 0);
        EXPECT_EQ(Vehicles().Get(nId)->GetWorld(), c.wExpected) << c.nWorld;
    }
}
