// A checkpoint made by a plugin as the players near it see it: its stream-in byte for byte, its
// changes, its stream-out by distance, world and deletion; a personal one, and its owner leaving;
// the clients' reports of entering and leaving it.
#include "CheckpointsE2E.h"

#include "harness/PluginCommand.h"
#include "netclient/LoopbackPump.h"

namespace checkpoints_e2e
{
namespace
{
const ByteVec kRed = {255, 0, 0, 255};

ByteVec ThreeFloats(float x, float y, float z)
{
    return FloatBytes(x) + FloatBytes(y) + FloatBytes(z);
}

TEST_F(CheckpointsE2E, ShownNearTheSpawnAndTakenAwayByDistanceWorldAndDeletion)
{
    Step("create -1 1 1 -650 760 11 5", "[checkpoints] create 0 0 1",
         {{228, U16Bytes(0) + ByteVec{1} + VectorBytes(-650.0f, 760.0f, 11.0f) + kRed + FloatBytes(5.0f)}});
    EXPECT_EQ(Command("info 0"), "[checkpoints] info sphere 1 0 world 1 0 colour 255 0 0 255 0 pos -650.00 760.00 "
                                 "11.00 0 radius 5.00 0 owner -1 0");
    Step("streamed 0 " + Slot(m_B), "[checkpoints] streamed 0 1", {});
    Step("pos 0 -650 1100 11", "[checkpoints] pos 0", {{229, U16Bytes(0)}});
    Step("pos 0 -655 760 11", "[checkpoints] pos 0",
         {{228, CreateBytes(0, 1, -655.0f, 760.0f, 11.0f, kRed, 5.0f)}, {230, U16Bytes(0) + ThreeFloats(-655.0f, 760.0f, 11.0f)}});
    Step("world 0 2", "[checkpoints] world 0 2", {{229, U16Bytes(0)}});
    Step("world 0 1", "[checkpoints] world 0 1", {{228, CreateBytes(0, 1, -655.0f, 760.0f, 11.0f, kRed, 5.0f)}});
    // The player's side: B in another world loses it, and has it again back in world 1.
    Step("playerworld " + Slot(m_B) + " 2", "[checkpoints] playerworld 0 2", {}, {{229, U16Bytes(0)}});
    Step("playerworld " + Slot(m_B) + " 1", "[checkpoints] playerworld 0 1", {},
         {{228, CreateBytes(0, 1, -655.0f, 760.0f, 11.0f, kRed, 5.0f)}});
    Step("radius 0 7.5", "[checkpoints] radius 0", {{230, U16Bytes(0) + FloatBytes(7.5f)}});
    Step("colour 0 10 20 30 40", "[checkpoints] colour 0", {{231, U16Bytes(0) + ByteVec{10, 20, 30, 40}}});
    Step("delete 0", "[checkpoints] delete 0", {{229, U16Bytes(0)}});
    EXPECT_TRUE(WaitForEvents("pool 0 1", 1));
    EXPECT_EQ(Command("info 0").substr(0, 28), "[checkpoints] info sphere 0 ");
}

TEST_F(CheckpointsE2E, PersonalCheckpointAndTheReportsAboutIt)
{
    Step("create " + Slot(m_B) + " 1 0 -650 760 11 5", "[checkpoints] create 0 0 1", {},
         {{228, CreateBytes(0, 0, -650.0f, 760.0f, 11.0f, kRed, 5.0f)}});
    Step("streamed 0 " + Slot(m_A), "[checkpoints] streamed 0 0", {});
    const std::string strInfo = Command("info 0");
    EXPECT_EQ(strInfo.substr(strInfo.find("owner")), "owner " + Slot(m_B) + " 0");
    // A reports a checkpoint it was never shown: the plugin hears it all the same. Reports that
    // name no checkpoint, or are cut short, come first and do nothing.
    m_A.client.SendMessage(186, ReportBytes(5, true));
    m_A.client.SendMessage(186, ReportBytes(2000, true));
    m_A.client.SendMessage(186, U16Bytes(0));
    m_A.client.SendMessage(186, ReportBytes(0, true));
    ASSERT_TRUE(WaitForEvents("entered 0 " + Slot(m_A), 1));
    m_B.client.SendMessage(186, ReportBytes(0, false));
    ASSERT_TRUE(WaitForEvents("exited 0 " + Slot(m_B), 1));
    EXPECT_EQ(CountEvents("entered"), 1);
    EXPECT_EQ(CountEvents("exited"), 1);
    Step("pos 0 -651 760 11", "[checkpoints] pos 0", {}, {{230, U16Bytes(0) + ThreeFloats(-651.0f, 760.0f, 11.0f)}});
}

// The owner leaves: the checkpoint stays, reads as without owner, and nobody is shown it, not even
// the next player in the owner's slot.
TEST_F(CheckpointsE2E, OwnerWhoLeavesLeavesItShownToNobody)
{
    Step("create " + Slot(m_B) + " 1 1 -650 760 11 5", "[checkpoints] create 0 0 1", {},
         {{228, CreateBytes(0, 1, -650.0f, 760.0f, 11.0f, kRed, 5.0f)}});
    const u8 bySlotB = m_B.GetSlot();
    m_B.client.Disconnect();
    std::string strOwner;
    for (int i = 0; i < 40 && strOwner != "owner -1 0"; ++i)
    {
        const std::string strInfo = Command("info 0");
        strOwner = strInfo.substr(strInfo.find("owner"));
        if (strOwner != "owner -1 0")
            PollUntil(100, [] { return false; }, &m_A.client);
    }
    EXPECT_EQ(strOwner, "owner -1 0");
    CheckpointPlayer charlie;
    ASSERT_TRUE(JoinForKey(charlie.client, m_Server.Port(), "Charlie", charlie.dwKey));
    ASSERT_EQ(charlie.GetSlot(), bySlotB);
    ASSERT_TRUE(SpawnWithFirstClass(charlie.client, kWaitMs));
    PollUntil(kQuietMs, [] { return false; }, {&m_A.client, &charlie.client});
    EXPECT_EQ(Command("pos 0 -652 760 11"), "[checkpoints] pos 0");
    EXPECT_EQ(Command("streamed 0 " + Slot(charlie)), "[checkpoints] streamed 0 0");
    PollUntil(kQuietMs, [] { return false; }, {&m_A.client, &charlie.client});
    EXPECT_TRUE(charlie.CheckpointMessages().empty());
    EXPECT_TRUE(m_A.CheckpointMessages().empty());
}
} // namespace
} // namespace checkpoints_e2e
