#include "refcounter/EntityPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

namespace {

class CTestEntity;
typedef CEntityPool<CTestEntity, 4, 1> CTestPool; // ids 1..4, like the vehicle pool's offset ids

constexpr i32 TEST_POOL_TYPE = 2;

struct Notice
{
    i32 nType;
    i32 nId;
    u8 bDeleted;
    bool bStillInSlot; // during the notice the entity is still found by Get
    bool operator==(const Notice& o) const
    {
        return std::tie(nType, nId, bDeleted, bStillInSlot) == std::tie(o.nType, o.nId, o.bDeleted, o.bStillInSlot);
    }
};

CTestPool* g_pTestPool = nullptr;
std::vector<Notice> g_Notices;
std::function<void(i32, i32, u8)> g_fnOnNotice; // what a "plugin" does when it hears the notice
int g_nDestroyed = 0;

void RecordNotice(i32 nType, i32 nId, u8 bDeleted)
{
    g_Notices.push_back({nType, nId, bDeleted, g_pTestPool->Get(nId) != nullptr});
    if (g_fnOnNotice)
        g_fnOnNotice(nType, nId, bDeleted);
}

// Follows the destruction order of an entity: notice, unlink, release the slot last.
class CTestEntity : public IRefCounter
{
public:
    CTestEntity(i32 nId, int nValue) : m_nId(nId), m_nValue(nValue) { g_pTestPool->LinkNode(this, &m_PoolLink); }
    ~CTestEntity() override
    {
        g_pTestPool->NotifyChange(m_nId, true);
        g_pTestPool->UnlinkNode(&m_PoolLink);
        g_pTestPool->ReleaseSlot(m_nId);
        ++g_nDestroyed;
    }
    i32 GetPoolId() const { return m_nId; }
    int GetValue() const { return m_nValue; }
    // The shape of every setter: a marked entity ignores changes.
    void SetValue(int nValue)
    {
        if (IsMarkedForDelete())
            return;
        m_nValue = nValue;
    }

private:
    i32 m_nId;
    int m_nValue;
    CListLink m_PoolLink;
};

class EntityPoolTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Notices.clear();
        g_fnOnNotice = nullptr;
        g_nDestroyed = 0;
        g_pTestPool = &m_Pool;
    }
    void TearDown() override
    {
        g_fnOnNotice = nullptr;
        m_Pool.DeleteAll();
        g_pTestPool = nullptr;
    }
    std::vector<i32> WalkIds()
    {
        std::vector<i32> ids;
        m_Pool.ForEach([&](CTestEntity* p) { ids.push_back(p->GetPoolId()); });
        return ids;
    }

    CTestPool m_Pool{TEST_POOL_TYPE, RecordNotice};
};

TEST_F(EntityPoolTest, CreateTakesTheLowestFreeIdAndNotifies)
{
    EXPECT_EQ(m_Pool.Create(10), 1);
    EXPECT_EQ(m_Pool.Create(20), 2);
    EXPECT_EQ(m_Pool.Create(30), 3);
    ASSERT_NE(m_Pool.Get(2), nullptr);
    EXPECT_EQ(m_Pool.Get(2)->GetValue(), 20);
    std::vector<Notice> expected = {{TEST_POOL_TYPE, 1, 0, true}, {TEST_POOL_TYPE, 2, 0, true}, {TEST_POOL_TYPE, 3, 0, true}};
    EXPECT_EQ(g_Notices, expected);

    EXPECT_TRUE(m_Pool.Delete(2));
    EXPECT_EQ(m_Pool.Get(2), nullptr);
    EXPECT_EQ(g_nDestroyed, 1);
    // The deletion notice comes while the entity is still in its slot.
    EXPECT_EQ(g_Notices.back(), (Notice{TEST_POOL_TYPE, 2, 1, true}));
    EXPECT_EQ(m_Pool.Create(40), 2); // the freed slot is reused, lowest first
    EXPECT_EQ(m_Pool.Create(50), 4);
}

TEST_F(EntityPoolTest, FullPoolCreatesNothingAndRaisesNoNotice)
{
    for (int i = 0; i < CTestPool::SLOT_COUNT; ++i)
        EXPECT_EQ(m_Pool.Create(i), i + 1);
    g_Notices.clear();
    EXPECT_EQ(m_Pool.Create(99), -1);
    EXPECT_TRUE(g_Notices.empty());
}

TEST_F(EntityPoolTest, GetOutsideTheRangeIsNull)
{
    m_Pool.Create(1);
    for (i32 nId : {-1, 0, 5, CTestPool::SLOT_COUNT + 1, INT32_MIN, INT32_MAX})
        EXPECT_EQ(m_Pool.Get(nId), nullptr) << nId;
    EXPECT_FALSE(m_Pool.Delete(-1));
    EXPECT_FALSE(m_Pool.Delete(3)); // free slot
    m_Pool.ReleaseSlot(-7);         // out of range: ignored
    EXPECT_NE(m_Pool.Get(1), nullptr);
}

TEST_F(EntityPoolTest, DeletingALockedEntityOnlyMarksItUntilTheLastUnlock)
{
    i32 nId = m_Pool.Create(7);
    CTestEntity* pEntity = m_Pool.Get(nId);
    CEntityLock first(pEntity);
    CEntityLock second(pEntity);

    EXPECT_FALSE(m_Pool.Delete(nId));
    EXPECT_EQ(m_Pool.Get(nId), pEntity); // still there, marked
    EXPECT_TRUE(pEntity->IsMarkedForDelete());
    pEntity->SetValue(8);
    EXPECT_EQ(pEntity->GetValue(), 7); // its setters change nothing
    EXPECT_FALSE(m_Pool.Delete(nId)); // a second delete changes nothing either
    EXPECT_EQ(g_nDestroyed, 0);
    EXPECT_EQ(g_Notices.size(), 1u);

    EXPECT_FALSE(second.Release());
    EXPECT_EQ(g_nDestroyed, 0);
    EXPECT_TRUE(first.Release());
    EXPECT_EQ(g_nDestroyed, 1);
    EXPECT_EQ(m_Pool.Get(nId), nullptr);
    EXPECT_EQ(g_Notices.back(), (Notice{TEST_POOL_TYPE, nId, 1, true}));
}

TEST_F(EntityPoolTest, DeleteFromTheEntitysOwnDeletionNoticeDoesNothing)
{
    i32 nId = m_Pool.Create(1);
    int nInnerResults = 0;
    g_fnOnNotice = [&](i32, i32 nNoticeId, u8 bDeleted) {
        if (!bDeleted)
            return;
        EXPECT_FALSE(m_Pool.Delete(nNoticeId));
        // The entity is still readable, and ignores changes.
        CTestEntity* p = m_Pool.Get(nNoticeId);
        ASSERT_NE(p, nullptr);
        p->SetValue(99);
        EXPECT_EQ(p->GetValue(), 1);
        ++nInnerResults;
    };
    EXPECT_TRUE(m_Pool.Delete(nId));
    EXPECT_EQ(nInnerResults, 1);
    EXPECT_EQ(g_nDestroyed, 1);
    EXPECT_EQ(g_Notices.size(), 2u);
}

TEST_F(EntityPoolTest, CreateFromADeletionNoticeDoesNotTakeTheDyingSlot)
{
    i32 nId = m_Pool.Create(1);
    i32 nCreated = 0;
    g_fnOnNotice = [&](i32, i32, u8 bDeleted) {
        if (bDeleted && !nCreated)
            nCreated = m_Pool.Create(2);
    };
    EXPECT_TRUE(m_Pool.Delete(nId));
    EXPECT_EQ(nCreated, 2);
    EXPECT_EQ(m_Pool.Get(1), nullptr);
    EXPECT_NE(m_Pool.Get(2), nullptr);
}

TEST_F(EntityPoolTest, ListIsWalkedNewestFirst)
{
    m_Pool.Create(0);
    m_Pool.Create(0);
    m_Pool.Create(0);
    EXPECT_EQ(WalkIds(), (std::vector<i32>{3, 2, 1}));
    m_Pool.Delete(2);
    m_Pool.Create(0); // takes id 2 again, but is now the newest
    EXPECT_EQ(WalkIds(), (std::vector<i32>{2, 3, 1}));
}

TEST_F(EntityPoolTest, DeleteAllDestroysLockedEntitiesInIdOrder)
{
    m_Pool.Create(0);
    m_Pool.Create(0);
    m_Pool.Create(0);
    CTestEntity* pLocked = m_Pool.Get(2);
    pLocked->Lock(); // shutdown ignores locks (none are held in practice)
    g_Notices.clear();
    int nInnerDeletes = 0;
    g_fnOnNotice = [&](i32, i32 nNoticeId, u8) {
        EXPECT_FALSE(m_Pool.Delete(nNoticeId));
        ++nInnerDeletes;
    };
    m_Pool.DeleteAll();
    EXPECT_EQ(g_nDestroyed, 3);
    EXPECT_EQ(nInnerDeletes, 3);
    std::vector<Notice> expected = {{TEST_POOL_TYPE, 1, 1, true}, {TEST_POOL_TYPE, 2, 1, true}, {TEST_POOL_TYPE, 3, 1, true}};
    EXPECT_EQ(g_Notices, expected);
    EXPECT_TRUE(WalkIds().empty());
    for (i32 nId = CTestPool::FIRST_ID; nId <= CTestPool::LAST_ID; ++nId)
        EXPECT_EQ(m_Pool.Get(nId), nullptr);
}

TEST_F(EntityPoolTest, SnapshotPassSurvivesDeletingOtherEntities)
{
    for (int i = 0; i < 4; ++i)
        m_Pool.Create(i);
    std::vector<i32> visited;
    m_Pool.ForEachSnapshot([&](CTestEntity* p) {
        visited.push_back(p->GetPoolId());
        if (p->GetPoolId() == 4)
        {
            EXPECT_FALSE(m_Pool.Delete(4)); // itself: held by the pass, so only marked
            EXPECT_TRUE(m_Pool.Delete(3));  // the next one in the walk: gone at once, then skipped
        }
    });
    EXPECT_EQ(visited, (std::vector<i32>{4, 2, 1}));
    EXPECT_EQ(m_Pool.Get(4), nullptr); // destroyed when the pass released it
    EXPECT_EQ(m_Pool.Get(3), nullptr);
    EXPECT_EQ(g_nDestroyed, 2);
}

TEST_F(EntityPoolTest, SnapshotPassGoesNewestFirstAlsoWhenAnIdIsTakenAgain)
{
    for (int i = 0; i < 4; ++i)
        m_Pool.Create(i);
    m_Pool.Delete(2);
    ASSERT_EQ(m_Pool.Create(9), 2); // the lowest free id, and now the newest
    std::vector<i32> visited;
    m_Pool.ForEachSnapshot([&](CTestEntity* p) { visited.push_back(p->GetPoolId()); });
    EXPECT_EQ(visited, (std::vector<i32>{2, 4, 3, 1}));
    EXPECT_EQ(visited, WalkIds()); // the list's own order
}

TEST(EntityPoolNoNotice, PoolWithoutNoticeFunctionRaisesNothing)
{
    struct CPlain : IRefCounter
    {
        CPlain(i32 nId) : m_nId(nId) {}
        i32 GetPoolId() const { return m_nId; }
        i32 m_nId;
    };
    // Entities that do not release their slot themselves are still cleaned up by DeleteAll.
    CEntityPool<CPlain, 2> pool(0, nullptr);
    EXPECT_EQ(pool.Create(), 0);
    EXPECT_EQ(pool.Create(), 1);
    EXPECT_EQ(pool.Create(), -1);
}

} // namespace

namespace {

std::vector<i32> LiveIds(const CTestPool& pool)
{
    std::vector<i32> ids;
    for (i32 i = 0; i < pool.GetLiveCount(); ++i)
        ids.push_back(pool.GetLiveId(i));
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

TEST_F(EntityPoolTest, LiveIdsAndSerialsFollowCreateAndEveryWayOfDestroying)
{
    i32 a = m_Pool.Create(1), b = m_Pool.Create(2), c = m_Pool.Create(3);
    EXPECT_EQ(LiveIds(m_Pool), (std::vector<i32>{a, b, c}));
    EXPECT_TRUE(m_Pool.Delete(b)); // at once
    EXPECT_EQ(LiveIds(m_Pool), (std::vector<i32>{a, c}));
    {
        CEntityLock lock(m_Pool.Get(a));
        EXPECT_FALSE(m_Pool.Delete(a)); // deferred: still live until the lock goes
        EXPECT_EQ(LiveIds(m_Pool), (std::vector<i32>{a, c}));
    }
    EXPECT_EQ(LiveIds(m_Pool), (std::vector<i32>{c}));
    EXPECT_EQ(m_Pool.Create(4), a); // the lowest free slot again, its serial one higher
    EXPECT_EQ(m_Pool.GetSerial(a), 2u);
    EXPECT_EQ(m_Pool.GetSerial(b), 1u);
    EXPECT_EQ(m_Pool.GetSerial(4), 0u);
    for (i32 nId : {-1, 0, CTestPool::LAST_ID + 1})
        EXPECT_EQ(m_Pool.GetSerial(nId), 0u) << nId;
    m_Pool.DeleteAll();
    EXPECT_TRUE(LiveIds(m_Pool).empty());
}

TEST_F(EntityPoolTest, WorkMarksStayOnLiveEntitiesOnly)
{
    i32 a = m_Pool.Create(1), b = m_Pool.Create(2);
    EXPECT_FALSE(m_Pool.HasAnyWork());
    const struct
    {
        i32 nId;
        bool bWork;
        bool bHasWorkAfter; // of nId
        bool bAnyAfter;
    } kSteps[] = {
        {a, true, true, true},
        {a, true, true, true}, // twice: still one mark
        {b, true, true, true},
        {a, false, false, true},
        {3, true, false, true},  // free slot: ignored
        {-1, true, false, true}, // outside the pool: ignored
        {b, false, false, false},
        {b, false, false, false},
    };
    for (const auto& step : kSteps)
    {
        m_Pool.SetHasWork(step.nId, step.bWork);
        EXPECT_EQ(m_Pool.HasWork(step.nId), step.bHasWorkAfter) << step.nId;
        EXPECT_EQ(m_Pool.HasAnyWork(), step.bAnyAfter) << step.nId;
    }
    // A destroyed entity takes its mark with it; its slot's next entity starts without one.
    m_Pool.SetHasWork(b, true);
    EXPECT_TRUE(m_Pool.Delete(b));
    EXPECT_FALSE(m_Pool.HasAnyWork());
    EXPECT_EQ(m_Pool.Create(5), b);
    EXPECT_FALSE(m_Pool.HasWork(b));
}

TEST(DenseIdSet, AddRemoveAndContainsInAnyOrder)
{
    CDenseIdSet<8> set;
    std::vector<bool> model(8, false);
    // Adds, repeats, out-of-range ids and removals from the middle, the end and the start.
    const struct
    {
        bool bAdd;
        i32 nId;
        bool bResult;
    } kSteps[] = {
        {true, 3, true},   {true, 3, false},  {true, 0, true},   {true, 7, true},   {true, 8, false},
        {true, -1, false}, {false, 3, true},  {false, 3, false}, {true, 5, true},   {false, 5, true},
        {false, 0, true},  {false, -2, false}, {true, 3, true},  {false, 7, true},  {false, 3, true},
    };
    for (const auto& step : kSteps)
    {
        EXPECT_EQ(step.bAdd ? set.Add(step.nId) : set.Remove(step.nId), step.bResult)
            << (step.bAdd ? "add " : "remove ") << step.nId;
        if (step.bResult)
            model[step.nId] = step.bAdd;
        i32 nExpected = 0;
        for (i32 i = 0; i < 8; ++i)
        {
            EXPECT_EQ(set.Contains(i), model[i]) << i;
            nExpected += model[i] ? 1 : 0;
        }
        ASSERT_EQ(set.GetCount(), nExpected);
        for (i32 i = 0; i < set.GetCount(); ++i)
            EXPECT_TRUE(model[set.GetAt(i)]) << set.GetAt(i);
    }
}

// Few entities with work are sorted, many are picked from the creation order: the same order.
TEST_F(EntityPoolTest, WorkPassOrderIsNewestFirstForFewAndForMany)
{
    for (int i = 0; i < 4; ++i)
        m_Pool.Create(i);
    // Creation order, oldest first: 1, 4, 3, 2.
    for (i32 nId : {3, 2})
    {
        EXPECT_TRUE(m_Pool.Delete(nId));
        EXPECT_EQ(m_Pool.Create(nId), nId);
    }
    const std::vector<std::vector<i32>> kMarked = {{4}, {1, 2}, {2, 1}, {1, 3, 4}, {4, 3, 2, 1}, {1, 2, 3, 4}};
    const std::vector<i32> kNewestFirst = {2, 3, 4, 1};
    for (const std::vector<i32>& marked : kMarked)
    {
        for (i32 nId = 1; nId <= 4; ++nId)
            m_Pool.SetHasWork(nId, false);
        for (i32 nId : marked)
            m_Pool.SetHasWork(nId, true);
        std::vector<i32> expected;
        for (i32 nId : kNewestFirst)
            if (std::find(marked.begin(), marked.end(), nId) != marked.end())
                expected.push_back(nId);
        std::vector<i32> visited;
        m_Pool.ForEachWithWork([&](CTestEntity* p) { visited.push_back(p->GetPoolId()); });
        EXPECT_EQ(visited, expected) << marked.size() << " marked";
    }
}

TEST_F(EntityPoolTest, WorkPassVisitsOnlyEntitiesWithWorkNewestFirst)
{
    for (int i = 0; i < 4; ++i)
        m_Pool.Create(i);
    EXPECT_TRUE(m_Pool.Delete(2));
    EXPECT_EQ(m_Pool.Create(9), 2); // slot 2 again, now the newest
    for (i32 nId : {1, 2, 4})
        m_Pool.SetHasWork(nId, true);

    std::vector<i32> visited;
    m_Pool.ForEachWithWork([&](CTestEntity* p) { visited.push_back(p->GetPoolId()); });
    EXPECT_EQ(visited, (std::vector<i32>{2, 4, 1})); // 3 has no work

    // A visit that deletes a later entity, and one that clears another's work: both are skipped.
    visited.clear();
    m_Pool.ForEachWithWork([&](CTestEntity* p) {
        visited.push_back(p->GetPoolId());
        if (p->GetPoolId() == 2)
        {
            m_Pool.Delete(4);
            m_Pool.SetHasWork(1, false);
        }
    });
    EXPECT_EQ(visited, (std::vector<i32>{2}));

    // A locked, marked entity keeps its work until it goes, but is no longer visited.
    CEntityLock lock(m_Pool.Get(2));
    EXPECT_FALSE(m_Pool.Delete(2));
    visited.clear();
    m_Pool.ForEachWithWork([&](CTestEntity* p) { visited.push_back(p->GetPoolId()); });
    EXPECT_TRUE(visited.empty());
    EXPECT_TRUE(m_Pool.HasWork(2));
    lock.Release();
    EXPECT_FALSE(m_Pool.HasAnyWork());
}
