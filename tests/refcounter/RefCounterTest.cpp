/*
 * Checks the lock count that decides when an entity dies, the scope lock built on it, and the list
 * links. The entity tests hand an entity a counter on the test's stack, which its destructor
 * raises, then lock, mark and unlock it and read the counter. A marked entity goes when its count
 * reaches 0; without the mark, a count of 0 leaves it alive. The list tests link named members to
 * a head and compare each walk as one string.
 */
#include "refcounter/EntityLock.h"
#include "math/ListLink.h"
#include "refcounter/RefCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An entity that counts its destructions, so a test sees exactly when (and how often) it died.
class CCountedEntity : public IRefCounter
{
public:
    explicit CCountedEntity(int* pDestroyed) : m_pDestroyed(pDestroyed) {}
    ~CCountedEntity() override { ++*m_pDestroyed; }

private:
    // Points at a counter that must outlive the entity; it lives outside the entity so that it can
    // still be read after the destruction.
    int* m_pDestroyed;
};

TEST(RefCounter, StartsUnlockedAndUnmarked)
{
    int nDestroyed = 0;
    CCountedEntity* pEntity = new CCountedEntity(&nDestroyed);
    EXPECT_EQ(pEntity->GetLockCount(), 0);
    EXPECT_FALSE(pEntity->IsMarkedForDelete());
    EXPECT_FALSE(pEntity->IsDeleted());
    delete pEntity;
    EXPECT_EQ(nDestroyed, 1);
}

TEST(RefCounter, UnlockOfLiveEntityNeverDestroys)
{
    int nDestroyed = 0;
    // A stack object will do only because the entity is never marked: the unlock that reaches 0
    // must then not delete it.
    CCountedEntity entity(&nDestroyed);
    entity.Lock();
    entity.Lock();
    EXPECT_FALSE(entity.Unlock());
    EXPECT_FALSE(entity.Unlock());
    EXPECT_EQ(entity.GetLockCount(), 0);
    EXPECT_EQ(nDestroyed, 0);
}

TEST(RefCounter, LastUnlockOfMarkedEntityDestroysItOnce)
{
    int nDestroyed = 0;
    CCountedEntity* pEntity = new CCountedEntity(&nDestroyed);
    pEntity->Lock();
    pEntity->Lock();
    pEntity->MarkForDelete();
    EXPECT_FALSE(pEntity->Unlock()); // an earlier unlock only counts down
    EXPECT_EQ(nDestroyed, 0);
    EXPECT_TRUE(pEntity->Unlock()); // the one that reaches 0 destroys
    EXPECT_EQ(nDestroyed, 1);
}

TEST(RefCounter, UnlockDuringDestructionDoesNotDestroyAgain)
{
    int nDestroyed = 0;
    CCountedEntity* pEntity = new CCountedEntity(&nDestroyed);
    pEntity->MarkForDelete();
    pEntity->MarkDeleted(); // destruction under way (a destructor raising notices locks the entity)
    pEntity->Lock();
    EXPECT_FALSE(pEntity->Unlock());
    EXPECT_EQ(nDestroyed, 0);
    delete pEntity;
}

TEST(RefCounterDeathTest, UnlockWithoutLockStopsTheProcess)
{
    // The threadsafe style runs the test binary again for the child process instead of carrying on
    // from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int nDestroyed = 0;
    CCountedEntity entity(&nDestroyed);
    EXPECT_DEATH(entity.Unlock(), "m_nLockCounter > 0");
}

TEST(EntityLock, HoldsForItsScopeAndTheLastReleaseDestroys)
{
    int nDestroyed = 0;
    CCountedEntity* pEntity = new CCountedEntity(&nDestroyed);
    {
        // The count goes to 1 here, 2 with inner, back to 1 when inner's scope ends, and 0 at the
        // explicit release, which destroys.
        CEntityLock outer(pEntity);
        {
            CEntityLock inner(pEntity);
            pEntity->MarkForDelete();
            EXPECT_TRUE(inner.IsGone());
        }
        EXPECT_EQ(nDestroyed, 0);
        EXPECT_TRUE(outer.Release());
        EXPECT_TRUE(outer.WasDestroyed());
        EXPECT_EQ(nDestroyed, 1);
        EXPECT_FALSE(outer.Release()); // a second release touches nothing
    }
    EXPECT_EQ(nDestroyed, 1);
}

TEST(EntityLock, ReleaseAndTestGoneCoversMarkedAndDestroyed)
{
    int nDestroyed = 0;
    CCountedEntity* pEntity = new CCountedEntity(&nDestroyed);
    {
        // Locks end in reverse order, so at the closing brace the already released one does
        // nothing and this one takes the count from 1 to 0.
        CEntityLock held(pEntity);
        CEntityLock lock(pEntity);
        EXPECT_FALSE(lock.IsGone());
        pEntity->MarkForDelete();
        EXPECT_TRUE(lock.ReleaseAndTestGone()); // marked, still held by the other lock
        EXPECT_FALSE(lock.WasDestroyed());
        EXPECT_EQ(nDestroyed, 0);
    }
    EXPECT_EQ(nDestroyed, 1);

    CCountedEntity live(&nDestroyed);
    CEntityLock lock(&live);
    EXPECT_FALSE(lock.ReleaseAndTestGone());

    CEntityLock none(nullptr);
    EXPECT_FALSE(none.IsGone());
    EXPECT_FALSE(none.ReleaseAndTestGone());
}

struct CNamed
{
    explicit CNamed(const char* szName) : m_strName(szName) {}
    std::string m_strName;
    CListLink m_Link;
};

// Joins the names in walk order, so one comparison checks both membership and order.
std::string WalkNames(CListLink* pHead)
{
    std::string strNames;
    WalkList<CNamed>(pHead, [&](CNamed* p) { strNames += p->m_strName; });
    return strNames;
}

TEST(ListLink, EmptyHeadAndUnlinkedLink)
{
    CListLink head;
    // An empty head points at itself, whereas a link in no list holds null pointers.
    head.InitHead();
    EXPECT_TRUE(head.IsEmptyHead());
    EXPECT_EQ(head.m_pPrev, &head);
    CListLink link;
    EXPECT_FALSE(link.IsLinked());
    UnlinkEntityNode(&link); // in no list: nothing happens
    EXPECT_EQ(link.m_pOwner, nullptr);
    EXPECT_EQ(link.m_pPrev, nullptr);
    EXPECT_EQ(link.m_pNext, nullptr);
    EXPECT_EQ(WalkNames(&head), "");
}

TEST(ListLink, WalkIsNewestFirstAndSurvivesUnlinkingTheVisitedMember)
{
    CListLink head;
    head.InitHead();
    CNamed a("A"), b("B"), c("C");
    LinkNode(&head, &a, &a.m_Link);
    LinkNode(&head, &b, &b.m_Link);
    LinkNode(&head, &c, &c.m_Link);
    // Moving b to the front here would make the walk BCA.
    LinkNode(&head, &b, &b.m_Link); // already linked: unchanged
    EXPECT_EQ(WalkNames(&head), "CBA");

    std::string strVisited;
    // B leaves the list during its own visit, so the walk cannot depend on B's link after the
    // callback if it is to reach A.
    WalkList<CNamed>(&head, [&](CNamed* p) {
        strVisited += p->m_strName;
        if (p == &b)
            UnlinkEntityNode(&b.m_Link);
    });
    EXPECT_EQ(strVisited, "CBA");
    EXPECT_EQ(WalkNames(&head), "CA");
    EXPECT_FALSE(b.m_Link.IsLinked());

    UnlinkEntityNode(&c.m_Link);
    UnlinkEntityNode(&a.m_Link);
    EXPECT_TRUE(head.IsEmptyHead());
}

} // namespace
