/*
 * Checks the message reader and writer against small hand-made payloads. The reader tests take a
 * byte array apart field by field and look at the values, the failure state and empty input. The
 * writer test points g_pNetwork at a local layer, because a writer's content depends on whether
 * that global is set when it is built.
 */
#include "network/MessageReader.h"
#include "network/MessageWriter.h"
#include "network/Network.h"

#include <gtest/gtest.h>

TEST(MessageReader, ReadsBigEndianFieldsAndBits)
{
    // Widths of 1, 2, 4 and 1 use up the first eight bytes. The last, 0x80, has its top bit alone
    // set, so a true bit shows that bits are read from the high end.
    const u8 bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x80};
    CMessageReader reader(bytes, sizeof(bytes));
    u8 byValue = 0;
    u16 wValue = 0;
    u32 dwValue = 0;
    u8 abyTail[2] = {};
    bool bBit = false;
    EXPECT_TRUE(reader.ReadU8(byValue, "a"));
    EXPECT_TRUE(reader.ReadU16(wValue, "b"));
    EXPECT_TRUE(reader.ReadU32(dwValue, "c"));
    EXPECT_EQ(byValue, 0x12);
    EXPECT_EQ(wValue, 0x3456);
    EXPECT_EQ(dwValue, 0x789ABCDEu);
    EXPECT_TRUE(reader.ReadBytes(abyTail, 1, "d"));
    EXPECT_EQ(abyTail[0], 0xF0);
    EXPECT_TRUE(reader.ReadBit(bBit, "e"));
    EXPECT_TRUE(bBit);
    EXPECT_FALSE(reader.Failed());
}

TEST(MessageReader, FailureIsStickyAndNamesTheField)
{
    const u8 bytes[] = {0x00, 0x05, 'a', 'b'};
    CMessageReader reader(bytes, sizeof(bytes));
    u16 wLength = 0;
    char szText[8] = "keep";
    // A value absent from the payload, so a failed read that wrote to its output would show.
    u8 byAfter = 0x77;
    EXPECT_TRUE(reader.ReadU16(wLength, "length"));
    EXPECT_FALSE(reader.ReadBytes(szText, wLength, "text")); // announces 5, has 2
    EXPECT_STREQ(szText, "keep");                           // untouched
    EXPECT_FALSE(reader.ReadU8(byAfter, "after"));          // even though a byte is left
    EXPECT_EQ(byAfter, 0x77);
    EXPECT_TRUE(reader.Failed());
    // The first failure keeps its name although "after" failed later.
    EXPECT_STREQ(reader.FailedField(), "text");
}

TEST(MessageReader, EmptyAndNullPayloads)
{
    CMessageReader empty(nullptr, 0);
    u8 byValue = 1;
    EXPECT_TRUE(empty.ReadBytes(&byValue, 0, "nothing"));
    EXPECT_FALSE(empty.ReadU8(byValue, "id"));
    EXPECT_STREQ(empty.FailedField(), "id");
    EXPECT_EQ(empty.BytesLeft(), 0u);
}

TEST(MessageWriter, WritesTheIdFirstAndSendsNothingThroughALayerThatIsNotStarted)
{
    CNetwork network; // not started: sends go nowhere, but ids are written
    g_pNetwork = &network;
    CMessageWriter message(ServerMsg::ID_KICK_NOTICE);
    message.Stream().Write((u8)1);
    ASSERT_EQ(message.Stream().GetNumberOfBytesUsed(), 2u);
    EXPECT_EQ(message.Stream().GetData()[0], 179);
    EXPECT_EQ(message.Stream().GetData()[1], 1);
    message.Send(0);
    message.SendToAll();
    message.SendToAllExcept(0);
    // Cleared before the local layer goes out of scope, which also sets up the next case.
    g_pNetwork = nullptr;

    CMessageWriter orphan(ServerMsg::ID_SERVER_TICK); // before the layer exists: nothing at all
    EXPECT_EQ(orphan.Stream().GetNumberOfBitsUsed(), 0u);
    orphan.Send(-1);
}
