// The object's messages as clients receive them: each appearance and world change, sent to exactly
// the players that stream the object (never the far one), or nothing; and the layout of every writer.
#include "ObjectFixture.h"

#include "messages/ObjectMessages.h"

namespace
{
using ObjectMessages = ObjectFixture;

// One row of the table: an act on the object and the messages it must cause. An empty list means
// the act must send nothing.
struct ChangeCase
{
    const char* szName;
    std::function<void(CObject*)> fnAct;
    ExpectedList streamed; // what each of the two players streaming the object receives
};

std::vector<u8> WithId(std::initializer_list<int> tail)
{
    return U16Bytes(0) + Bytes(tail);
}

// The cases run in order on one object: the flag bits and the world build on each other.
TEST_F(ObjectMessages, EachChangeReachesTheStreamingPlayersWithItsBytes)
{
    ASSERT_EQ(CreateNear(), 0);
    // Takes the stream-in sent at creation out of the way; otherwise the first row would find a
    // 208 before its 210.
    Collect();
    // Written before any row runs, this is the state the rows must have built up by the last one:
    // alpha 100 from the fades, flags 0x02 after bit value 1 goes off. The final zero is the
    // motion byte, so no time or target follows.
    const std::vector<u8> shownAgain = U16Bytes(0) + U16Bytes(MODEL) + Bytes({100}) +
                                       PositionBytes(CVector(11.0f, 11.0f, 3.0f)) + QuaternionBytes(CQuaternion()) +
                                       Bytes({0x02, 0});
    // A fade goes out as two bytes, high byte first: 1000 is 0x03E8, and 70000 is 0x11170, of
    // which 0x1170 is left. SetFlag takes a mask, not a bit index, and the message carries the
    // whole flag byte: 0x01, then 0x03, then 0x02. World 6 is silent because the change to world 5
    // had already taken the object from both players.
    const ChangeCase cases[] = {
        {"alpha", [](CObject* o) { o->SetAlpha(100, 1000); }, {{210, WithId({100, 0x03, 0xE8})}}},
        {"the same alpha is sent again", [](CObject* o) { o->SetAlpha(100, 0); }, {{210, WithId({100, 0, 0})}}},
        {"a fade of 70000 ms carries its low 16 bits", [](CObject* o) { o->SetAlpha(100, 70000); },
         {{210, WithId({100, 0x11, 0x70})}}},
        {"the same flags send nothing", [](CObject* o) { o->SetFlags(0); }, {}},
        {"bit value 1 on", [](CObject* o) { o->SetFlag(1, true); }, {{211, WithId({0x01})}}},
        {"bit value 1 on while on", [](CObject* o) { o->SetFlag(1, true); }, {}},
        {"bit value 2 on", [](CObject* o) { o->SetFlag(2, true); }, {{211, WithId({0x03})}}},
        {"bit value 1 off", [](CObject* o) { o->SetFlag(1, false); }, {{211, WithId({0x02})}}},
        {"bit value 1 off while off", [](CObject* o) { o->SetFlag(1, false); }, {}},
        {"flags set to what they are", [](CObject* o) { o->SetFlags(2); }, {}},
        {"the same world", [](CObject* o) { o->SetWorld(WORLD); }, {}},
        {"another world streams it out", [](CObject* o) { o->SetWorld(5); }, {{209, U16Bytes(0)}}},
        {"a third world reaches nobody", [](CObject* o) { o->SetWorld(6); }, {}},
        {"world 0 is every world", [](CObject* o) { o->SetWorld(0); }, {{208, shownAgain}}},
    };
    for (const ChangeCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        c.fnAct(Objects().Get(0));
        std::vector<ReceivedList> got = Collect();
        ExpectReceived(got[VIEWER], c.streamed, "viewer");
        ExpectReceived(got[NEAR], c.streamed, "near");
        // Holds for the world 0 row too: being in every world doesn't lift the distance limit.
        ExpectReceived(got[FAR], {}, "far");
    }
    EXPECT_EQ(Objects().Get(0)->GetAlpha(), 100);
    EXPECT_EQ(Objects().Get(0)->GetFlags(), 0x02);
    EXPECT_EQ(Objects().Get(0)->GetWorld(), 0);
}

// Distinct components in each slot, so a swapped or unreversed field shows.
const CVector FROM(1.0f, 2.0f, 3.0f);
const CVector TO(-4.5f, 250.0f, 1e6f);
const CQuaternion TURN_FROM(0.1f, 0.2f, 0.3f, 0.9f);
// The squares of these components add up to 5.3125, so a writer that normalised the rotation would
// send other bytes than the expected ones.
const CQuaternion TURN_TO(-0.5f, 0.25f, 2.0f, -1.0f);

struct WriterCase
{
    const char* szName;
    std::function<void()> fnSend;
    i32 nId;
    std::vector<u8> payload;
};

TEST_F(ObjectMessages, EveryWriterLaysOutItsFieldsBigEndianWithReversedBlocks)
{
    const MessageRecipient to = MessageRecipient::One(VIEWER);
    // Makes the sending closure for one motion byte. byMotion is copied in, since the parameter is
    // gone by the time the row runs.
    auto streamIn = [&](u8 byMotion) {
        return [byMotion, to] {
            // Both times and both targets are filled in whatever the motion byte says, so the
            // shorter payloads prove that the writer leaves out a part whose bit is clear.
            ObjectStreamIn object = {0x0102, 0x0304, 0x05, FROM, TURN_FROM, 0x06, byMotion, 60000, TO, 4464, TURN_TO};
            SendObjectStreamInMessage(object, to);
        };
    };
    // 33 bytes: 2 for the id, 2 for the model, 1 for the alpha, 12 for the position and 16 for the
    // rotation.
    const std::vector<u8> streamInHead =
        U16Bytes(0x0102) + U16Bytes(0x0304) + Bytes({0x05}) + PositionBytes(FROM) + QuaternionBytes(TURN_FROM);
    // In a stream-in a time takes four bytes, so 60000 is 00 00 EA 60; the move and rotate
    // messages have only two for it.
    const std::vector<u8> moveTail = U32Bytes(60000) + PositionBytes(TO);
    const std::vector<u8> rotateTail = U32Bytes(4464) + QuaternionBytes(TURN_TO);
    // With the flag and motion bytes a stream-in at rest has 35 bytes. A move adds 16 and a
    // rotation 20, so both together give 71, with the move first.
    const WriterCase cases[] = {
        {"stream-in at rest", streamIn(0), 208, streamInHead + Bytes({0x06, 0})},
        {"stream-in moving", streamIn(OBJECT_MOTION_MOVE), 208, streamInHead + Bytes({0x06, 0x01}) + moveTail},
        {"stream-in rotating", streamIn(OBJECT_MOTION_ROTATE), 208,
         streamInHead + Bytes({0x06, 0x02}) + rotateTail},
        {"stream-in moving and rotating", streamIn(OBJECT_MOTION_MOVE | OBJECT_MOTION_ROTATE), 208,
         streamInHead + Bytes({0x06, 0x03}) + moveTail + rotateTail},
        {"stream-out", [&] { SendObjectStreamOutMessage(2999, to); }, 209, U16Bytes(2999)},
        {"alpha", [&] { SendObjectAlphaMessage(7, 0xFE, 0xABCD, to); }, 210, U16Bytes(7) + Bytes({0xFE, 0xAB, 0xCD})},
        {"flags", [&] { SendObjectFlagsMessage(7, 0x03, to); }, 211, U16Bytes(7) + Bytes({0x03})},
        {"rotate over time", [&] { SendObjectRotateMessage(7, 4464, TURN_FROM, TURN_TO, to); }, 212,
         U16Bytes(7) + U16Bytes(4464) + QuaternionBytes(TURN_FROM) + QuaternionBytes(TURN_TO)},
        {"move over time", [&] { SendObjectMoveMessage(7, 1000, FROM, TO, to); }, 213,
         U16Bytes(7) + U16Bytes(1000) + PositionBytes(FROM) + PositionBytes(TO)},
        {"rotation", [&] { SendObjectRotationMessage(7, TURN_TO, to); }, 214, U16Bytes(7) + QuaternionBytes(TURN_TO)},
        {"position", [&] { SendObjectPositionMessage(7, TO, to); }, 215, U16Bytes(7) + PositionBytes(TO)},
    };
    for (const WriterCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        c.fnSend();
        std::vector<ReceivedList> got = Collect();
        ExpectReceived(got[VIEWER], {{c.nId, c.payload}}, "the one receiver");
        ExpectReceived(got[NEAR], {}, "nobody else");
    }
}

// The single-receiver writers read the stored fields: a fresh object has no motion, so its move and
// rotation over time carry zero durations, zero move points and identity rotations.
TEST_F(ObjectMessages, TheObjectsWritersSendItsStoredFieldsToOnePlayer)
{
    ASSERT_EQ(Objects().Create(MODEL, WORLD, 1500.0f, 1900.0f, 3.0f, 255), 0);
    Collect();
    CObject* pObject = Objects().Get(0);
    const std::vector<u8> identity = QuaternionBytes(CQuaternion());
    const std::vector<u8> here = PositionBytes(CVector(1500.0f, 1900.0f, 3.0f));
    // The move points stay at the origin though the object stands elsewhere: creation doesn't copy
    // the position into them.
    const std::vector<u8> origin = PositionBytes(CVector());
    // SendAlpha pairs the stored alpha, 0xFF, with the fade it is given and keeps the low 16 bits:
    // 0x12345 goes out as 23 45.
    const WriterCase cases[] = {
        {"move", [&] { pObject->SendMove(Player(FAR)); }, 213, U16Bytes(0) + U16Bytes(0) + origin + origin},
        {"rotate", [&] { pObject->SendRotate(Player(FAR)); }, 212, U16Bytes(0) + U16Bytes(0) + identity + identity},
        {"position", [&] { pObject->SendPosition(Player(FAR)); }, 215, U16Bytes(0) + here},
        {"rotation", [&] { pObject->SendRotation(Player(FAR)); }, 214, U16Bytes(0) + identity},
        {"alpha", [&] { pObject->SendAlpha(Player(FAR), 0x12345); }, 210, U16Bytes(0) + Bytes({0xFF, 0x23, 0x45})},
        {"flags", [&] { pObject->SendFlags(Player(FAR)); }, 211, U16Bytes(0) + Bytes({0})},
    };
    for (const WriterCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        c.fnSend();
        std::vector<ReceivedList> got = Collect();
        ExpectReceived(got[FAR], {{c.nId, c.payload}}, "the one receiver");
        ExpectReceived(got[VIEWER], {}, "nobody else");
    }
}
} // namespace
