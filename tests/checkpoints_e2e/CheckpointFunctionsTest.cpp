// The checkpoint functions' checks and codes, and a plugin that deletes the checkpoint inside its
// own callbacks (the sanitizer build runs these too).
#include "CheckpointsE2E.h"

#include "netclient/LoopbackPump.h"

namespace checkpoints_e2e
{
namespace
{
const char kGone[] = "[checkpoints] info sphere 0 1 world 0 1 colour 0 0 0 0 1 pos 0.00 0.00 0.00 1 radius 0.00 1 "
                     "owner 0 1";

struct LineCase
{
    std::string strCommand;
    std::string strLine;
};

TEST_F(CheckpointsE2E, FunctionsCheckTheirArgumentsAndSetTheirCodes)
{
    const LineCase cases[] = {
        // No checkpoint: a free id, a negative one and one past the pool; outputs start at 7.
        {"info 1999", kGone},
        {"info -1", kGone},
        {"info 2000", kGone},
        {"nulls 1999", "[checkpoints] nulls 1 1"},
        {"delete 1999", "[checkpoints] delete 1"},
        {"radius 1999 1", "[checkpoints] radius 1"},
        {"pos 1999 1 1 1", "[checkpoints] pos 1"},
        {"colour 1999 1 1 1 1", "[checkpoints] colour 1"},
        {"world 1999 3", "[checkpoints] world 1 0"},
        {"streamed 1999 0", "[checkpoints] streamed 1 0"},
        // An owner that is no player: nothing made, no notice.
        {"create 5 1 1 0 0 0 5", "[checkpoints] create -1 1 0"},
        {"create 100 1 1 0 0 0 5", "[checkpoints] create -1 1 0"},
        {"create -2 1 1 0 0 0 5", "[checkpoints] create -1 1 0"},
        // Colours clamped, the sphere flag made 0 or 1, the position kept in the world box.
        {"tint 300 10 20 -1", "[checkpoints] tint 300 10 20 -1"},
        {"create -1 1 7 5000 0 0 5", "[checkpoints] create 0 0 1"},
        {"info 0", "[checkpoints] info sphere 1 0 world 1 0 colour 255 10 20 0 0 pos 1550.00 0.00 0.00 0 radius "
                   "5.00 0 owner -1 0"},
        {"streamed 0 99", "[checkpoints] streamed 1 0"},
        {"nulls 0", "[checkpoints] nulls 0 0"},
        {"colour 0 -20 300 5 6", "[checkpoints] colour 0"},
        {"radius 0 -3", "[checkpoints] radius 0"},
        {"info 0", "[checkpoints] info sphere 1 0 world 1 0 colour 0 255 5 6 0 pos 1550.00 0.00 0.00 0 radius "
                   "-3.00 0 owner -1 0"},
        // A full pool refuses with 6 and no notice; a delete frees the lowest id for the next.
        {"fill 1000 -1000 3", "[checkpoints] fill 1999 -1 6 1999"},
        {"delete 7", "[checkpoints] delete 0"},
        {"create -1 1 0 1000 -1000 3 1", "[checkpoints] create 7 0 1"},
        {"create -1 1 0 1000 -1000 3 1", "[checkpoints] create -1 6 0"},
        {"delete 7", "[checkpoints] delete 0"},
        {"delete 7", "[checkpoints] delete 1"},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(Command(c.strCommand), c.strLine) << c.strCommand;
    EXPECT_EQ(m_Server.ExitStatus(), -1);
}

struct TrapCase
{
    const char* szName;
    int nTrap;
    int nReport; // -1 none, else the entered bit A reports
};

// Each case makes checkpoint 0 near both players, arms the trap and fires the callback; the
// checkpoint goes once, both see it go, and the server keeps answering.
TEST_F(CheckpointsE2E, DeletingTheCheckpointInsideItsOwnCallbacks)
{
    const ByteVec created = CreateBytes(0, 1, -650.0f, 760.0f, 11.0f, ByteVec{255, 0, 0, 255}, 5.0f);
    const TrapCase cases[] = {{"created", 1, -1}, {"entered", 2, 1}, {"exited", 3, 0}};
    for (const TrapCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        const int nDeleted = CountEvents("pool 0 1");
        const int nTrapped = CountEvents(std::string("trapped ") + c.szName + " 0");
        if (c.nReport < 0)
        {
            Step("trap 1", "[checkpoints] trap created", {});
            Step("create -1 1 1 -650 760 11 5", "[checkpoints] create 0 0 1", {{228, created}, {229, U16Bytes(0)}});
        }
        else
        {
            Step("create -1 1 1 -650 760 11 5", "[checkpoints] create 0 0 1", {{228, created}});
            Step("trap " + std::to_string(c.nTrap), std::string("[checkpoints] trap ") + c.szName, {});
            m_A.client.SendMessage(186, ReportBytes(0, c.nReport == 1));
            ASSERT_TRUE(WaitForEvents("pool 0 1", nDeleted + 1));
            Step("streamed 0 " + Slot(m_A), "[checkpoints] streamed 1 0", {{229, U16Bytes(0)}});
        }
        EXPECT_EQ(CountEvents(std::string("trapped ") + c.szName + " 0"), nTrapped + 1);
        EXPECT_EQ(CountEvents("pool 0 1"), nDeleted + 1);
        EXPECT_EQ(Command("info 0"), kGone);
        EXPECT_EQ(Command("trap 0"), "[checkpoints] trap none");
        ASSERT_EQ(m_Server.ExitStatus(), -1);
    }
}
} // namespace
} // namespace checkpoints_e2e
