// Which players an area effect reaches: the grid cells covering the square, the world test, and
// never a player marked for deletion.
#include "PlayerFixture.h"

#include "math/SpatialGrid.h"

#include <set>

namespace
{
void CollectSlot(CPlayer* pPlayer, void* pContext)
{
    static_cast<std::set<i32>*>(pContext)->insert(pPlayer->GetSlot());
}

class AreaFanOut : public PlayerFixture
{
protected:
    CPlayer* Place(u32 nSlot, const char* szName, f32 x, f32 y)
    {
        CPlayer* pPlayer = Make(nSlot, szName);
        if (pPlayer)
            pPlayer->GetGrid()->Insert(pPlayer, pPlayer->GetGridLink(), x, y);
        return pPlayer;
    }
    std::set<i32> Reached(i32 nWorld, f32 x, f32 y, f32 fRadius)
    {
        std::set<i32> slots;
        g_pCore->ForEachPlayerInArea(nWorld, x, y, fRadius, &CollectSlot, &slots);
        return slots;
    }
};
} // namespace

TEST_F(AreaFanOut, CoveringCellsWorldTestAndMarkedPlayers)
{
    ASSERT_NE(Place(0, "Centre", 0.0f, 0.0f), nullptr);
    ASSERT_NE(Place(1, "Edge", 159.0f, 0.0f), nullptr); // 159 away, but in a covering cell
    ASSERT_NE(Place(2, "Far", 400.0f, 0.0f), nullptr);
    ASSERT_NE(Make(3, "Unfiled"), nullptr); // not spawned: not in the grid
    CPlayer* pLeaving = Place(4, "Leaving", 10.0f, 10.0f);
    ASSERT_NE(pLeaving, nullptr);

    struct Case { i32 nWorld; std::set<i32> expected; };
    const Case cases[] = {
        {1, {0, 1, 4}},
        {0, {0, 1, 4}},
        {10001, {1}},
        {10002, {}}, // the far player's own world, but it is out of reach
        {7, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reached(c.nWorld, 0.0f, 0.0f, 150.0f), c.expected) << c.nWorld;

    pLeaving->Lock();
    Pool().Delete(4, 0);
    EXPECT_TRUE(pLeaving->IsMarkedForDelete());
    EXPECT_EQ(Reached(1, 0.0f, 0.0f, 150.0f), (std::set<i32>{0, 1}));
    pLeaving->Unlock();
}
