// An object's motion under a steered frame tick: where a move or rotation in progress stands, when
// the per-frame pass brings it up to date, how moves and turns given in a row add up, the clamps,
// the Euler reading, and that a marked object keeps still.
#include "ObjectMotionFixture.h"

#include "refcounter/EntityLock.h"

namespace
{
using ObjectMotion = ObjectMotionFixture;

// The test steers the tick with At and runs no frame pass, so the positions it sees are worked out
// when GetPosition is called.
TEST_F(ObjectMotion, AMoveIsInterpolatedToTheTickAndEndsOnItsTarget)
{
    CObject* pObject = AddObject();
    ASSERT_NE(pObject, nullptr);
    pObject->MoveTo(10.0f, 0.0f, 0.0f, 1000);
    EXPECT_TRUE(pObject->IsMoving());
    EXPECT_EQ(pObject->GetMoveStart(), kStart);
    EXPECT_EQ(pObject->GetMoveEnd(), kStart + 1000);

    struct Read
    {
        u32 dwOffset;
        f32 fX;
        bool bMoving;
    };
    // Start plus distance times elapsed over duration: at 250 ms, 0 + 10 * 250 / 1000 = 2.5. The
    // end tick is exclusive, so at 999 ms the move still runs and at exactly 1000 it is over. The
    // 1500 row shows that the object doesn't run on past its target.
    const Read reads[] = {{0, 0.0f, true},     {250, 2.5f, true},  {500, 5.0f, true},
                          {999, 9.99f, true},  {1000, 10.0f, false}, {1500, 10.0f, false}};
    for (const Read& read : reads)
    {
        SCOPED_TRACE(read.dwOffset);
        At(kStart + read.dwOffset);
        // The position is read before IsMoving on purpose: the read is what brings the move up to
        // date. The tolerance is there because values such as 9.99 have no exact float form.
        ExpectSameVector(pObject->GetPosition(), CVector(read.fX, 0.0f, 0.0f), 1e-5f);
        EXPECT_EQ(pObject->IsMoving(), read.bMoving);
    }
    EXPECT_TRUE(MoveIsOver(pObject));
}

TEST_F(ObjectMotion, AZeroOrNegativeDurationPlacesTheObjectAtOnce)
{
    // The last value is the lowest i32. It is written as a subtraction because 2147483648 doesn't
    // fit an int: as a wider literal it would give the braced list mixed types, and the loop
    // wouldn't compile. It also can't be negated within an i32, so it catches code that flips the
    // sign of a duration.
    for (i32 nDuration : {0, -5, -2147483647 - 1})
    {
        SCOPED_TRACE(nDuration);
        CObject* pObject = AddObject();
        ASSERT_NE(pObject, nullptr);
        pObject->MoveTo(7.0f, 8.0f, 9.0f, nDuration);
        EXPECT_TRUE(MoveIsOver(pObject));
        ExpectSameVector(pObject->GetPosition(), CVector(7.0f, 8.0f, 9.0f));
        // A quaternion of length 2 shows that the immediate path stores the rotation unchanged
        // instead of normalising it.
        pObject->RotateTo(0.0f, 0.0f, 0.0f, 2.0f, nDuration);
        EXPECT_TRUE(RotationIsOver(pObject));
        ExpectSameRotation(pObject->GetRotation(), CQuaternion(0.0f, 0.0f, 0.0f, 2.0f));
        // An immediate placement must leave nothing for the frame pass to do, neither from the
        // move nor from the rotation.
        EXPECT_FALSE(Objects().HasWork(pObject->GetId()));
        Objects().Delete(pObject->GetId());
    }
}

TEST_F(ObjectMotion, AMoveByDuringAMoveAddsItsOffsetToTheEarlierTarget)
{
    CObject* pObject = AddObject();
    ASSERT_NE(pObject, nullptr);
    pObject->MoveBy(10.0f, 0.0f, 0.0f, 1000);
    EXPECT_EQ(pObject->GetMoveTarget().x, 10.0f);

    At(kStart + 500);
    // Nothing reads the object between At and this call, so MoveBy itself has to bring the first
    // move to 5 before it starts the second. The offset is added to the old target, 10 + 10 = 20,
    // and not to the place reached, which would give 15.
    pObject->MoveBy(10.0f, 0.0f, 0.0f, 1000);
    EXPECT_EQ(pObject->GetMoveTarget().x, 20.0f);
    EXPECT_EQ(pObject->GetMoveStart(), kStart + 500);
    EXPECT_EQ(pObject->GetMoveEnd(), kStart + 1500);
    EXPECT_EQ(pObject->GetPosition().x, 5.0f) << "the second move starts where the first had got to";

    At(kStart + 1000);
    // Halfway through the second move: 5 + (20 - 5) * 500 / 1000 = 12.5. These fractions are exact
    // in floats, so the checks can use plain equality.
    EXPECT_EQ(pObject->GetPosition().x, 12.5f);
    At(kStart + 1500);
    EXPECT_EQ(pObject->GetPosition().x, 20.0f);
    EXPECT_TRUE(MoveIsOver(pObject));

    // Once the move is over, an offset adds to the place reached.
    pObject->MoveBy(0.0f, 3.0f, 0.0f, 1000);
    ExpectSameVector(pObject->GetMoveTarget(), CVector(20.0f, 3.0f, 0.0f));
}

TEST_F(ObjectMotion, ALongMoveIsTrackedWhole)
{
    CObject* pObject = AddObject();
    ASSERT_NE(pObject, nullptr);
    // 70000 doesn't fit 16 bits; its low 16 bits are 4464. A move tracked with those alone would
    // be over long before the first check at 10000 ms, where 700 * 10000 / 70000 = 100 is
    // expected.
    pObject->MoveTo(700.0f, 0.0f, 0.0f, 70000);
    EXPECT_EQ(pObject->GetMoveEnd() - pObject->GetMoveStart(), 70000u);
    At(kStart + 10000);
    EXPECT_NEAR(pObject->GetPosition().x, 100.0f, 1e-3f);
    At(kStart + 65536);
    EXPECT_TRUE(pObject->IsMoving()) << "past the low 16 bits of the duration";
    At(kStart + 70000);
    EXPECT_EQ(pObject->GetPosition().x, 700.0f);
    EXPECT_TRUE(MoveIsOver(pObject));
}

TEST_F(ObjectMotion, OnlyTheCreationPositionMayLieOutsideTheWorldBox)
{
    // Create takes the position as it is, while the later moves and placements in this test are
    // clamped.
    CObject* pObject = AddObject(CVector(5000.0f, 0.0f, 0.0f));
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(pObject->GetPosition().x, 5000.0f);

    // Only the target is clamped. The move still starts from 5000, outside the box, and ends on
    // the limit of x, 1550.
    pObject->MoveTo(5000.0f, 0.0f, 0.0f, 1000);
    EXPECT_EQ(pObject->GetMoveTarget().x, 1550.0f);
    At(kStart + 1000);
    EXPECT_EQ(pObject->GetPosition().x, 1550.0f);

    // Each axis is clamped on its own: y 3000 becomes 1950, z -500 becomes -100, and x stays 0.
    pObject->SetPosition(0.0f, 3000.0f, -500.0f);
    ExpectSameVector(pObject->GetPosition(), CVector(0.0f, 1950.0f, -100.0f));
    // The clamp applies to the sum and not to the offset: 0 + 5000 = 5000, cut to 1550. With
    // duration 0 it takes effect at once.
    pObject->MoveBy(5000.0f, 0.0f, 0.0f, 0);
    EXPECT_EQ(pObject->GetPosition().x, 1550.0f);
}

TEST_F(ObjectMotion, SetPositionStopsAMoveAndSetRotationARotation)
{
    CObject* pObject = AddObject();
    ASSERT_NE(pObject, nullptr);
    pObject->MoveTo(10.0f, 0.0f, 0.0f, 1000);
    pObject->RotateTo(0.0f, 0.0f, 1.0f, 0.0f, 1000);
    At(kStart + 400);
    // Position and rotation are stopped separately. The object has to stay in the pass's work
    // until the second of the two has ended.
    pObject->SetPosition(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(MoveIsOver(pObject));
    EXPECT_TRUE(pObject->IsRotating());
    EXPECT_TRUE(Objects().HasWork(pObject->GetId())) << "the rotation still runs";
    pObject->SetRotation(0.0f, 0.0f, 0.0f, 3.0f);
    EXPECT_TRUE(RotationIsOver(pObject));
    EXPECT_FALSE(Objects().HasWork(pObject->GetId()));

    // This tick lies past the planned end of both motions, so a target left over from a stopped
    // one would show up here.
    At(kStart + 2000);
    ExpectSameVector(pObject->GetPosition(), CVector(1.0f, 2.0f, 3.0f));
    ExpectSameRotation(pObject->GetRotation(), CQuaternion(0.0f, 0.0f, 0.0f, 3.0f));
}

// The pass brings a move up to date once more than 300 ms have passed since the last update, or at
// its end; a rotation only at its end.
TEST_F(ObjectMotion, ThePassStepsAMoveAfterMoreThan300MsAndARotationAtItsEnd)
{
    CObject* pObject = AddObject();
    ASSERT_NE(pObject, nullptr);
    pObject->MoveTo(10.0f, 0.0f, 0.0f, 1000);
    pObject->RotateTo(0.0f, 0.0f, 1.0f, 0.0f, 1200);

    struct Frame
    {
        u32 dwOffset;
        u32 dwMoveLast; // offset of the move's last update after the frame
    };
    // The threshold is strict and counts from the last step, not from the start: 300 is not more
    // than 300, 301 steps, 601 is exactly 300 after 301 and waits, 602 steps, and 900 is only 298
    // after that.
    const Frame frames[] = {{300, 0}, {301, 301}, {601, 301}, {602, 602}, {900, 602}};
    for (const Frame& frame : frames)
    {
        SCOPED_TRACE(frame.dwOffset);
        FrameAt(kStart + frame.dwOffset);
        // The loop looks at the update ticks and doesn't call GetPosition, because a read would
        // step the move itself and hide what the pass did.
        EXPECT_EQ(pObject->GetMoveLast(), kStart + frame.dwMoveLast);
        EXPECT_EQ(pObject->GetRotateLast(), kStart) << "a rotation waits for its end";
    }
    // 398 ms after the last step, but the move's end.
    FrameAt(kStart + 1000);
    EXPECT_TRUE(MoveIsOver(pObject));
    EXPECT_TRUE(pObject->IsRotating());
    // The move has ended but the rotation runs until 1200, so the object must not drop out of the
    // pass yet.
    EXPECT_TRUE(Objects().HasWork(pObject->GetId()));
    FrameAt(kStart + 1200);
    EXPECT_TRUE(RotationIsOver(pObject));
    EXPECT_FALSE(Objects().HasAnyWork());
    EXPECT_EQ(pObject->GetPosition().x, 10.0f);
    ExpectSameRotation(pObject->GetRotation(), CQuaternion(0.0f, 0.0f, 1.0f, 0.0f));
}

TEST_F(ObjectMotion, ThePassReachesEveryMovingObjectAndNoOther)
{
    CObject* pStill = AddObject(CVector(1.0f, 0.0f, 0.0f));
    CObject* pFirst = AddObject();
    CObject* pSecond = AddObject();
    ASSERT_TRUE(pStill && pFirst && pSecond);
    EXPECT_FALSE(Objects().HasAnyWork());
    pFirst->MoveTo(10.0f, 0.0f, 0.0f, 1000);
    pSecond->RotateTo(0.0f, 0.0f, 1.0f, 0.0f, 500);
    EXPECT_FALSE(Objects().HasWork(pStill->GetId()));

    // Both reasons for an update meet in one frame: the first object's move is 500 ms old, more
    // than 300, and the second object's rotation reaches its end. Ending one object's work must
    // not keep the pass from the other.
    FrameAt(kStart + 500);
    EXPECT_EQ(pFirst->GetMoveLast(), kStart + 500);
    EXPECT_TRUE(RotationIsOver(pSecond));
    FrameAt(kStart + 1000);
    EXPECT_TRUE(MoveIsOver(pFirst));
    EXPECT_FALSE(Objects().HasAnyWork());
    EXPECT_EQ(pStill->GetPosition().x, 1.0f);
}

TEST_F(ObjectMotion, AMoveAcrossTheTicksWrapRunsItsWholeDuration)
{
    // The tick is a u32 that wraps: the end, 0xFFFFFF00 + 1000, is 0x2E8, numerically below the
    // start. Comparing the tick directly with the end would finish the move at once, so elapsed
    // time has to come from unsigned subtraction, as in 0x100 - 0xFFFFFF00 = 512.
    const u32 dwStart = 0xFFFFFF00u;
    At(dwStart);
    CObject* pObject = AddObject();
    ASSERT_NE(pObject, nullptr);
    pObject->MoveTo(10.0f, 0.0f, 0.0f, 1000);
    pObject->RotateTo(0.0f, 0.0f, 1.0f, 0.0f, 1000);
    EXPECT_TRUE(pObject->IsMoving());
    EXPECT_TRUE(pObject->IsRotating());

    FrameAt(dwStart + 512); // tick 0x100
    // 512 of 1000 ms over 10 units gives 5.12.
    EXPECT_NEAR(pObject->GetPosition().x, 5.12f, 1e-5f);
    EXPECT_TRUE(pObject->IsRotating());
    FrameAt(dwStart + 1000);
    EXPECT_TRUE(MoveIsOver(pObject));
    EXPECT_TRUE(RotationIsOver(pObject));
    EXPECT_EQ(pObject->GetPosition().x, 10.0f);
}

TEST_F(ObjectMotion, ARotationIsInterpolatedAlongTheShorterArc)
{
    CObject* pObject = AddObject();
    ASSERT_NE(pObject, nullptr);
    const CQuaternion quatQuarter = HeadingZ(kHalfPi);
    pObject->RotateTo(quatQuarter.x, quatQuarter.y, quatQuarter.z, quatQuarter.w, 1000);
    At(kStart + 500);
    // Half of a quarter turn is 45 degrees. A quaternion holds the half angle, so z is sin 22.5 =
    // 0.3827 and w is cos 22.5 = 0.9239.
    ExpectSameRotation(pObject->GetRotation(), CQuaternion(0.0f, 0.0f, 0.38268343f, 0.92387953f), 1e-6f);
    // Filled with 9 so that a component CopyRotation fails to write would stand out.
    CQuaternion quatCopy(9.0f, 9.0f, 9.0f, 9.0f);
    pObject->CopyRotation(&quatCopy);
    ExpectSameRotation(quatCopy, pObject->GetRotation());
    // A null destination has to be accepted. There is nothing to compare; the test only has to get
    // past the call.
    pObject->CopyRotation(nullptr);
    At(kStart + 1000);
    ExpectSameRotation(pObject->GetRotation(), quatQuarter);
    EXPECT_TRUE(RotationIsOver(pObject));
}

TEST_F(ObjectMotion, RotateToStoresItsTargetAsGivenAndRotateByNormalisesIt)
{
    CObject* pObject = AddObject();
    ASSERT_NE(pObject, nullptr);
    pObject->RotateTo(0.0f, 0.0f, 0.0f, 2.0f, 1000);
    ExpectSameRotation(pObject->GetRotateTarget(), CQuaternion(0.0f, 0.0f, 0.0f, 2.0f));
    At(kStart + 1000);
    ExpectSameRotation(pObject->GetRotation(), CQuaternion(0.0f, 0.0f, 0.0f, 2.0f));

    // A turn of length 2 about z: the target becomes the unit turn.
    const CQuaternion quatQuarter = HeadingZ(kHalfPi);
    // Starting from the identity makes the expected target the turn itself, and clears the length
    // 2 left by RotateTo above.
    pObject->SetRotation(0.0f, 0.0f, 0.0f, 1.0f);
    pObject->RotateBy(0.0f, 0.0f, 2.0f * quatQuarter.z, 2.0f * quatQuarter.w, 1000);
    EXPECT_NEAR(LengthOf(pObject->GetRotateTarget()), 1.0f, 1e-6f);
    ExpectSameRotation(pObject->GetRotateTarget(), quatQuarter, 1e-6f);
}

TEST_F(ObjectMotion, TurnsGivenDuringARotationAddUp)
{
    CObject* pObject = AddObject();
    ASSERT_NE(pObject, nullptr);
    pObject->RotateByEuler(0.0f, 0.0f, kHalfPi, 1000);
    At(kStart + 500);
    pObject->RotateByEuler(0.0f, 0.0f, kHalfPi, 1000);
    // From where the first turn had got to (an eighth), towards the half turn.
    ExpectSameRotation(pObject->GetRotation(), HeadingZ(kHalfPi / 2.0f), 1e-6f);
    // The second turn is added to the first one's target, not to the eighth reached: a quarter
    // plus a quarter is a half turn, whose quaternion is (0, 0, 1, 0).
    ExpectSameRotation(pObject->GetRotateTarget(), CQuaternion(0.0f, 0.0f, 1.0f, 0.0f), 1e-6f);
    EXPECT_EQ(pObject->GetRotateEnd(), kStart + 1500);

    // After the rotation, a turn starts from the rotation reached.
    At(kStart + 1500);
    pObject->RotateByEuler(0.0f, 0.0f, kHalfPi, 1000);
    // A half plus a quarter is 270 degrees, half angle 135, so w is cos 135 = -0.7071. The same
    // rotation could be written with all signs flipped, but the check expects the product's own
    // signs.
    ExpectSameRotation(pObject->GetRotateTarget(), CQuaternion(0.0f, 0.0f, 0.70710677f, -0.70710677f), 1e-6f);
}

TEST_F(ObjectMotion, TheEulerFormsBuildTheRotationFromTheAngles)
{
    CObject* pObject = AddObject();
    ASSERT_NE(pObject, nullptr);
    // Three different angles of mixed sign, so swapped axes or a lost sign would show. All lie
    // well inside a quarter turn, which lets the reading give the same three back.
    const CVector angles(0.3f, -0.5f, 0.7f);
    // The CQuaternion constructor serves as the reference: the object's Euler forms must agree
    // with it.
    const CQuaternion quat(angles);
    pObject->SetRotationEuler(angles.x, angles.y, angles.z);
    ExpectSameRotation(pObject->GetRotation(), quat);
    // Back to the identity, so that RotateToEuler can't pass on the rotation SetRotationEuler left
    // behind.
    pObject->SetRotation(0.0f, 0.0f, 0.0f, 1.0f);
    pObject->RotateToEuler(angles.x, angles.y, angles.z, 1000);
    ExpectSameRotation(pObject->GetRotateTarget(), quat);
    CVector back;
    At(kStart + 1000);
    pObject->GetRotationEuler(back);
    ExpectSameVector(back, angles, 1e-5f);
}

// A rotation stored as a plugin gave it need not be of unit length; its angles are still numbers.
TEST_F(ObjectMotion, TheEulerReadingOfAnUnnormalisedRotationIsANumber)
{
    CObject* pObject = AddObject();
    ASSERT_NE(pObject, nullptr);
    struct Case
    {
        CQuaternion quat;
        // The expected angle about z. For x and y the test only rules out NaN.
        f32 fZ;
    };
    // Unnormalised input can push the argument of an arcsine past 1, which yields NaN. The first
    // case has length sqrt 2; scaled to unit length, z and w are both 0.7071, a quarter turn.
    const Case cases[] = {
        {CQuaternion(0.0f, 0.0f, 1.0f, 1.0f), kHalfPi},
        {CQuaternion(0.0f, 0.0f, -1.0f, 1.0f), -kHalfPi},
        {CQuaternion(1.0f, 1.0f, 0.0f, 0.0f), kHalfPi},
        {CQuaternion(0.0f, 0.0f, 0.0f, 2.0f), 0.0f},
    };
    for (const Case& c : cases)
    {
        pObject->SetRotation(c.quat.x, c.quat.y, c.quat.z, c.quat.w);
        CVector angles(9.0f, 9.0f, 9.0f);
        pObject->GetRotationEuler(angles);
        EXPECT_FALSE(std::isnan(angles.x) || std::isnan(angles.y)) << c.quat.z;
        // This also fails for NaN, since no comparison with NaN holds, so z needs no check of its
        // own above.
        EXPECT_NEAR(angles.z, c.fZ, 1e-6f) << c.quat.x << " " << c.quat.z;
    }
}

TEST_F(ObjectMotion, AMarkedObjectKeepsStill)
{
    CObject* pObject = AddObject();
    ASSERT_NE(pObject, nullptr);
    const i32 nId = pObject->GetId();
    pObject->MoveTo(10.0f, 0.0f, 0.0f, 1000);
    pObject->RotateTo(0.0f, 0.0f, 1.0f, 0.0f, 1000);
    At(kStart + 250);
    // The read stores x = 2.5 and sets the move's last update to 250. The rotation is deliberately
    // not read, so its stored value stays the identity and its last update stays kStart.
    pObject->GetPosition();
    {
        // While the lock is held, Delete only marks the object and returns false, so the pointer
        // stays usable to the end of this block.
        CEntityLock lock(pObject);
        EXPECT_FALSE(Objects().Delete(nId));
        ASSERT_TRUE(pObject->IsMarkedForDelete());

        At(kStart + 500);
        EXPECT_EQ(pObject->GetPosition().x, 2.5f) << "the stored position, not brought up to date";
        ExpectSameRotation(pObject->GetRotation(), CQuaternion());
        // The pass must skip the marked object although its move and rotation haven't ended; the
        // tick checks below would reveal a step.
        Objects().Process();
        // Each of these calls must be ignored whole: start, target, end and stored values stay as
        // they were before the mark.
        pObject->MoveTo(50.0f, 0.0f, 0.0f, 1000);
        pObject->MoveBy(50.0f, 0.0f, 0.0f, 1000);
        pObject->SetPosition(50.0f, 0.0f, 0.0f);
        pObject->RotateTo(1.0f, 0.0f, 0.0f, 0.0f, 1000);
        pObject->RotateBy(1.0f, 0.0f, 0.0f, 0.0f, 1000);
        pObject->SetRotation(1.0f, 0.0f, 0.0f, 0.0f);
        pObject->SetRotationEuler(1.0f, 0.0f, 0.0f);
        EXPECT_EQ(pObject->GetMoveLast(), kStart + 250);
        EXPECT_EQ(pObject->GetMoveEnd(), kStart + 1000);
        EXPECT_EQ(pObject->GetMoveTarget().x, 10.0f);
        EXPECT_EQ(pObject->GetRotateLast(), kStart);
        ExpectSameRotation(pObject->GetRotateTarget(), CQuaternion(0.0f, 0.0f, 1.0f, 0.0f));
        EXPECT_EQ(pObject->GetPosition().x, 2.5f);
    }
    // Releasing the lock completes the deletion, which must also take the object out of the pass's
    // work; otherwise the Process call below would come upon an object that is gone.
    EXPECT_EQ(Objects().Get(nId), nullptr);
    EXPECT_FALSE(Objects().HasWork(nId));
    Objects().Process();
}

// A player standing on an object is placed by the object's current place and rotation, also in
// the middle of a move and a rotation that nothing has brought up to date.
TEST_F(ObjectMotion, APlayerStandingOnAMovingObjectFollowsItsCurrentPlaceAndRotation)
{
    CObject* pObject = AddObject(CVector(100.0f, 100.0f, 10.0f));
    ASSERT_NE(pObject, nullptr);
    CPlayer* pPlayer = MakeSpawned(0, "Surfer");
    ASSERT_NE(pPlayer, nullptr);
    pObject->MoveTo(200.0f, 100.0f, 10.0f, 1000);
    pObject->RotateToEuler(0.0f, 0.0f, kHalfPi, 1000);

    At(kStart + 500);
    OnFootSyncData data = OnFoot(2.0f, 0.0f, 1.0f);
    // A surf id of 1001 plus the object's id says which object the player stands on. The position
    // in the sync data is then an offset from that object, here (2, 0, 1), not a place in the
    // world.
    data.wSurfId = (u16)(1001 + pObject->GetId());
    pPlayer->OnFootSync(&data, false);
    // Halfway through the quarter turn, the offset (2, 0) is turned by 45 degrees into (1.414,
    // 1.414). Added to the object's place at that moment, (150, 100, 10), it puts the player at
    // about (151.414, 101.414, 11).
    const f32 fHalf = 2.0f * 0.70710677f; // the offset turned by an eighth about z
    ExpectSameVector(pPlayer->GetPosition(), CVector(150.0f + fHalf, 100.0f + fHalf, 11.0f), 1e-4f);
}
} // namespace
