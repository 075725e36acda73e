// Objects made, changed and deleted by a plugin, as two real clients near them receive it: the
// stream-in byte for byte, the appearance messages, the stream-out on distance, world and deletion,
// and the checks and codes of the functions.
#include "ObjectsE2E.h"

namespace objects_e2e
{
namespace
{
const CVector kNear(kNearX, kNearY, kNearZ);

ByteVec IdAnd(u16 wId, const ByteVec& tail)
{
    return U16Bytes(wId) + tail;
}
} // namespace

TEST_F(ObjectsE2E, AnObjectMadeNearBothPlayersStreamsInAndReadsBack)
{
    // The alpha keeps its low 8 bits at creation: 300 is 44.
    Step("create 1337 1 -650 760 11 300", "[objects] create 0 0", {{208, StreamInBytes(0, 1337, 44, kNear)}});
    EXPECT_EQ(CountEvents("pool 0 0"), 1);
    EXPECT_EQ(Command("info 0"),
              "[objects] info 0 model 1337 0 world 1 0 alpha 44 0 bits 0 0 0 0 pos -650.00 760.00 11.00 0 exists 1");
    // Outside the world box and far from everybody: kept where it was made, shown to nobody.
    Step("create 70000 1 5000 0 0 255", "[objects] create 1 0", {});
    EXPECT_EQ(Command("info 1"),
              "[objects] info 1 model 4464 0 world 1 0 alpha 255 0 bits 0 0 0 0 pos 5000.00 0.00 0.00 0 exists 1");
    EXPECT_EQ(Command("streamed 0 " + Slot(m_B)), "[objects] streamed 0 1");
    EXPECT_EQ(Command("streamed 1 " + Slot(m_B)), "[objects] streamed 0 0");
    EXPECT_EQ(Command("streamed 0 99"), "[objects] streamed 1 0");
}

TEST_F(ObjectsE2E, AlphaAndFlagBitsReachBothPlayers)
{
    Step("create 1337 1 -650 760 11 255", "[objects] create 0 0", {{208, StreamInBytes(0, 1337, 255, kNear)}});
    // Clamped to 0..255; sent even when unchanged, with the low 16 bits of the fade.
    Step("alpha 0 500 1000", "[objects] alpha 0 255", {{210, IdAnd(0, {0xFF, 0x03, 0xE8})}});
    Step("alpha 0 500 70000", "[objects] alpha 0 255", {{210, IdAnd(0, {0xFF, 0x11, 0x70})}});
    Step("alpha 0 -20 0", "[objects] alpha 0 0", {{210, IdAnd(0, {0x00, 0x00, 0x00})}});
    // A flag bit is sent only when the byte changes.
    Step("bit1 0 1", "[objects] bit1 0 1", {{211, IdAnd(0, {0x02})}});
    Step("bit1 0 1", "[objects] bit1 0 1", {});
    Step("bit0 0 7", "[objects] bit0 0 1", {{211, IdAnd(0, {0x03})}});
    Step("bit1 0 0", "[objects] bit1 0 0", {{211, IdAnd(0, {0x01})}});
    EXPECT_EQ(Command("info 0"),
              "[objects] info 0 model 1337 0 world 1 0 alpha 0 0 bits 1 0 0 0 pos -650.00 760.00 11.00 0 exists 1");
}

TEST_F(ObjectsE2E, AnObjectStreamsOutOnDistanceWorldAndDeletion)
{
    Step("create 1337 1 -650 760 11 255", "[objects] create 0 0", {{208, StreamInBytes(0, 1337, 255, kNear)}});
    Step("world 0 5", "[objects] world 0 5", {{209, U16Bytes(0)}});
    Step("world 0 5", "[objects] world 0 5", {});
    // World 0 is in every world.
    Step("world 0 0", "[objects] world 0 0", {{208, StreamInBytes(0, 1337, 255, kNear)}});
    // A goes far away and comes back; B stays.
    Step("teleport " + Slot(m_A) + " 1000 -1000 10", "[objects] teleport 0", {{209, U16Bytes(0)}}, {});
    Step("teleport " + Slot(m_A) + " -652 761 11", "[objects] teleport 0", {{208, StreamInBytes(0, 1337, 255, kNear)}},
         {});
    Step("delete 0", "[objects] delete 0", {{209, U16Bytes(0)}});
    EXPECT_TRUE(WaitForEvents("pool 0 1", 1));
    EXPECT_EQ(Command("delete 0"), "[objects] delete 1");
    EXPECT_EQ(Command("streamed 0 " + Slot(m_A)), "[objects] streamed 1 0");
    EXPECT_EQ(CountEvents("pool 0 1"), 1);
}

TEST_F(ObjectsE2E, EverySlotChecksItsIdAndAFullPoolIsRefused)
{
    // Each slot's failure value and code 1 for a free id and for ids outside the pool.
    const std::string strMissing = " 1/1 0/1 0/1 1/1 0/1 1/1 0/1 1/1 0/1 1/1 0/1";
    for (const char* szId : {"0", "-1", "2999", "3000"})
        EXPECT_EQ(Command(std::string("probe ") + szId), std::string("[objects] probe ") + szId + strMissing);
    EXPECT_EQ(Command("info 5"),
              "[objects] info 5 model 0 1 world 0 1 alpha 0 1 bits 0 1 0 1 pos 0.00 0.00 0.00 1 exists 0");

    // Far from both players, so nothing is sent.
    EXPECT_EQ(Command("fill 1000 -1500 10"), "[objects] fill 3000 -1 6");
    ASSERT_TRUE(WaitForEvents("pool ", 3000));
    EXPECT_EQ(Command("create 1 1 1000 -1500 10 255"), "[objects] create -1 6");
    EXPECT_EQ(CountEvents("pool "), 3000);
    EXPECT_EQ(Command("delete 1234"), "[objects] delete 0");
    EXPECT_EQ(Command("create 1 1 1000 -1500 10 255"), "[objects] create 1234 0");
    EXPECT_EQ(m_A.ObjectMessages().size(), 0u);
}
} // namespace objects_e2e
