// An object's life: what it holds after construction and who is shown it, the order of its
// destruction, and the rule that a marked object ignores every change.
#include "ObjectFixture.h"

#include "refcounter/EntityLock.h"

namespace
{
using ObjectRecord = ObjectFixture;

// A freshly made object has no flags and no motion, so the last two bytes are zero and no time or
// target follows.
std::vector<u8> FreshStreamIn(u16 wId, u16 wModel, u8 byAlpha, const CVector& vecPosition)
{
    return U16Bytes(wId) + U16Bytes(wModel) + std::vector<u8>{byAlpha} + PositionBytes(vecPosition) +
           QuaternionBytes(CQuaternion()) + std::vector<u8>{0, 0};
}

TEST_F(ObjectRecord, ConstructionKeepsTheGivenValuesAndShowsTheObjectToThePlayersNear)
{
    // Inside its creation notice the object is in its slot and already shown.
    bool bFoundInNotice = false;
    bool bStreamedInNotice = false;
    // Create calls this before it returns, so the results are kept in locals and checked
    // afterwards.
    m_Host.m_fnOnPoolChange = [&](i32 nId, u8 bDeleted) {
        bFoundInNotice = !bDeleted && Objects().Get(nId) != nullptr;
        bStreamedInNotice = Streamer().IsObjectStreamedIn(Player(VIEWER), nId);
    };
    ASSERT_EQ(CreateNear(44), 0);
    // Checked before the second Create, whose notice overwrites both values: the viewer doesn't
    // stream that distant object, so bStreamedInNotice would turn false.
    EXPECT_TRUE(bFoundInNotice);
    EXPECT_TRUE(bStreamedInNotice);
    // Outside the world box: kept as given, not clamped.
    ASSERT_EQ(Objects().Create(7, WORLD, 5000.0f, -3000.0f, 30000.0f, 255), 1);
    EXPECT_EQ(Notices("pool "), (std::vector<std::string>{"pool 2 0 0", "pool 2 1 0"}));

    CObject* pFar = Objects().Get(1);
    EXPECT_TRUE(SameVector(pFar->GetPosition(), CVector(5000.0f, -3000.0f, 30000.0f)));
    CObject* pObject = Objects().Get(0);
    EXPECT_EQ(pObject->GetModel(), MODEL);
    EXPECT_EQ(pObject->GetWorld(), WORLD);
    EXPECT_EQ(pObject->GetAlpha(), 44);
    EXPECT_EQ(pObject->GetFlags(), 0);
    EXPECT_TRUE(SameVector(pObject->GetPosition(), CVector(11.0f, 11.0f, 3.0f)));
    const CQuaternion identity;
    EXPECT_EQ(QuaternionBytes(pObject->GetRotation()), QuaternionBytes(identity));
    EXPECT_EQ(QuaternionBytes(pObject->GetRotateTarget()), QuaternionBytes(identity));
    EXPECT_TRUE(SameVector(pObject->GetMoveTarget(), CVector()));
    for (u32 dwTime : {pObject->GetMoveStart(), pObject->GetMoveEnd(), pObject->GetMoveLast(),
                       pObject->GetRotateStart(), pObject->GetRotateEnd(), pObject->GetRotateLast()})
        EXPECT_EQ(dwTime, 0u);
    EXPECT_FALSE(pObject->IsMoving());
    EXPECT_FALSE(pObject->IsRotating());

    // The first Collect since both creations: a single 208 here also shows that the object outside
    // the world box was sent to nobody.
    std::vector<ReceivedList> got = Collect();
    const ExpectedList shown = {{208, FreshStreamIn(0, MODEL, 44, CVector(11.0f, 11.0f, 3.0f))}};
    ExpectReceived(got[VIEWER], shown, "viewer");
    ExpectReceived(got[NEAR], shown, "near");
    ExpectReceived(got[FAR], {}, "far");
}

TEST_F(ObjectRecord, DestructionStreamsOutThenNotifiesWhileTheObjectIsStillInItsSlot)
{
    ASSERT_EQ(CreateNear(), 0);
    Collect();
    m_Host.m_Calls.clear();
    // Each default is the opposite of what is expected, so the test fails if the notice never
    // runs.
    struct Seen
    {
        bool bFound = false;
        bool bMarked = false;
        bool bStillShown = true;
        u16 wModel = 0;
        bool bSecondDelete = true;
    } seen;
    m_Host.m_fnOnPoolChange = [&](i32 nId, u8 bDeleted) {
        CObject* pObject = bDeleted ? Objects().Get(nId) : nullptr;
        seen.bFound = pObject != nullptr;
        if (!pObject)
            return;
        seen.bMarked = pObject->IsMarkedForDelete();
        seen.bStillShown = Streamer().IsObjectStreamedIn(Player(VIEWER), nId);
        seen.wModel = pObject->GetModel();
        // A plugin deleting it again from the notice changes nothing.
        seen.bSecondDelete = Objects().Delete(nId);
    };
    // No lock is held, so the whole sequence runs inside this call: stream-out, notice, then the
    // slot is emptied.
    EXPECT_TRUE(Objects().Delete(0));
    EXPECT_TRUE(seen.bFound);
    EXPECT_TRUE(seen.bMarked);
    EXPECT_FALSE(seen.bStillShown);
    EXPECT_EQ(seen.wModel, MODEL);
    // False because the object is still in its slot at that moment; it doesn't mean that the outer
    // deletion failed.
    EXPECT_FALSE(seen.bSecondDelete);
    EXPECT_EQ(Objects().Get(0), nullptr);
    // One notice only: the nested Delete must not start a second destruction.
    EXPECT_EQ(Notices("pool "), std::vector<std::string>{"pool 2 0 1"});

    std::vector<ReceivedList> got = Collect();
    ExpectReceived(got[VIEWER], {{209, U16Bytes(0)}}, "viewer");
    ExpectReceived(got[NEAR], {{209, U16Bytes(0)}}, "near");
    ExpectReceived(got[FAR], {}, "far");
    // The freed id is the first one taken again.
    m_Host.m_fnOnPoolChange = nullptr;
    EXPECT_EQ(Objects().Create(MODEL, WORLD, 1500.0f, -1900.0f, 3.0f, 255), 0);
}

TEST_F(ObjectRecord, AMarkedObjectIgnoresEveryChangeAndIsShownToNobodyUntilItsLastLockGoes)
{
    ASSERT_EQ(CreateNear(), 0);
    Collect();
    m_Host.m_Calls.clear();
    CObject* pObject = Objects().Get(0);
    // Taken before Delete, the lock keeps the object alive: Delete then only marks it and returns
    // false.
    CEntityLock lock(pObject);
    EXPECT_FALSE(Objects().Delete(0));
    ASSERT_EQ(Objects().Get(0), pObject);
    EXPECT_TRUE(pObject->IsMarkedForDelete());

    // Each value differs from the stored one, and the viewer still streams the object, so without
    // the mark these calls would change, send or report something.
    pObject->SetAlpha(10, 1000);
    pObject->SetFlags(3);
    pObject->SetFlag(1, true);
    pObject->SetWorld(0);
    pObject->SendStreamIn(Player(FAR));
    pObject->OnShot(Player(VIEWER), 31);
    pObject->OnTouched(Player(VIEWER));
    EXPECT_EQ(pObject->GetAlpha(), 255);
    EXPECT_EQ(pObject->GetFlags(), 0);
    EXPECT_EQ(pObject->GetWorld(), WORLD);
    // No deletion notice yet either: marking is silent for the plugins and, as checked next, for
    // the players.
    EXPECT_TRUE(m_Host.m_Calls.empty());
    std::vector<ReceivedList> got = Collect();
    for (int i = 0; i < PLAYERS; ++i)
        ExpectReceived(got[i], {}, "while marked");

    // Dropping the last lock destroys the object inside this call, with the same stream-out and
    // notice as a plain Delete. pObject must not be used from here on.
    EXPECT_TRUE(lock.Release());
    EXPECT_EQ(Objects().Get(0), nullptr);
    EXPECT_EQ(Notices("pool "), std::vector<std::string>{"pool 2 0 1"});
    got = Collect();
    ExpectReceived(got[VIEWER], {{209, U16Bytes(0)}}, "viewer at the last unlock");
    ExpectReceived(got[NEAR], {{209, U16Bytes(0)}}, "near at the last unlock");
}

TEST_F(ObjectRecord, APluginDeletingTheObjectInsideItsCreationNoticeLeavesItGone)
{
    // Delete sends its own notice and so enters this function again with bDeleted set; the check
    // on bDeleted stops it from deleting twice.
    m_Host.m_fnOnPoolChange = [&](i32 nId, u8 bDeleted) {
        if (!bDeleted)
        {
            EXPECT_TRUE(Objects().Delete(nId));
        }
    };
    // The id is returned though the slot is already empty, so a caller can't take it as proof that
    // the object exists; it has to ask Get.
    EXPECT_EQ(CreateNear(), 0);
    EXPECT_EQ(Objects().Get(0), nullptr);
    EXPECT_EQ(Notices("pool "), (std::vector<std::string>{"pool 2 0 0", "pool 2 0 1"}));
    std::vector<ReceivedList> got = Collect();
    const ExpectedList shownAndGone = {{208, FreshStreamIn(0, MODEL, 255, CVector(11.0f, 11.0f, 3.0f))},
                                       {209, U16Bytes(0)}};
    ExpectReceived(got[VIEWER], shownAndGone, "viewer");
    ExpectReceived(got[NEAR], shownAndGone, "near");
}

TEST_F(ObjectRecord, AFullPoolRefusesWithoutANotice)
{
    // Out of everybody's range, so nothing is sent.
    for (i32 i = 0; i < OBJECT_SLOTS; ++i)
        ASSERT_EQ(Objects().Create(MODEL, WORLD, 1000.0f, -1500.0f, 3.0f, 255), i);
    // Drops the creation notices of the loop, so that the empty list below speaks for the refused
    // creation alone.
    m_Host.m_Calls.clear();
    EXPECT_EQ(Objects().Create(MODEL, WORLD, 1000.0f, -1500.0f, 3.0f, 255), -1);
    EXPECT_TRUE(m_Host.m_Calls.empty());
    EXPECT_EQ(Objects().Get(-1), nullptr);
    EXPECT_EQ(Objects().Get(OBJECT_SLOTS), nullptr);
    // This frees the only empty slot in a full pool, so the next creation must get 1234.
    EXPECT_TRUE(Objects().Delete(1234));
    EXPECT_EQ(Objects().Create(MODEL, WORLD, 1000.0f, -1500.0f, 3.0f, 255), 1234);
}
} // namespace
