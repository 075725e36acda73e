// Shot and touch reports from real clients: the plugin hears of them only for an existing object
// the reporting player has streamed in; and a plugin that deletes the object inside its shot, touch
// or pool notices leaves the server whole (the sanitizer build runs these too).
#include "ObjectsE2E.h"

#include "netclient/LoopbackPump.h"

namespace objects_e2e
{
namespace
{
constexpr i32 kShot = 181;
constexpr i32 kTouched = 182;

struct ReportCase
{
    const char* szName;
    bool bFromB; // only reports that raise an event come from B: nothing orders B's report before A's command
    i32 nMessage;
    ByteVec payload;
    std::string strEvent; // "%P" stands for the sender's slot; empty: no event
};
} // namespace

TEST_F(ObjectsE2E, ReportsReachThePluginOnlyForAnObjectTheSenderStreams)
{
    ASSERT_EQ(Command("create 1337 1 -650 760 11 255"), "[objects] create 0 0");
    ASSERT_EQ(Command("create 1337 1 1000 -1000 10 255"), "[objects] create 1 0"); // streamed by nobody
    const ReportCase cases[] = {
        {"A shoots it", false, kShot, U16Bytes(0) + ByteVec{31}, "shot 0 %P 31"},
        {"B touches it", true, kTouched, U16Bytes(0), "touch 0 %P"},
        {"B shoots it with weapon 255", true, kShot, U16Bytes(0) + ByteVec{255}, "shot 0 %P 255"},
        {"A shoots the far object", false, kShot, U16Bytes(1) + ByteVec{31}, ""},
        {"A touches the far object", false, kTouched, U16Bytes(1), ""},
        {"A shoots a free id", false, kShot, U16Bytes(2) + ByteVec{31}, ""},
        {"A touches an id past the pool", false, kTouched, U16Bytes(3000), ""},
        {"a shot without its weapon", false, kShot, U16Bytes(0), ""},
        {"a touch without its whole id", false, kTouched, ByteVec{0}, ""},
    };
    for (const ReportCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        ObjectPlayer& sender = c.bFromB ? m_B : m_A;
        const int nBefore = CountEvents("");
        const std::string strEvent = WithSlot(c.strEvent, Slot(sender));
        const int nSeen = strEvent.empty() ? 0 : CountEvents(strEvent);
        sender.client.SendMessage(c.nMessage, c.payload);
        if (strEvent.empty())
        {
            // A's command follows A's report on the same ordered channel: by its answer the report is handled.
            EXPECT_NE(Command("info 0"), "");
            EXPECT_EQ(CountEvents(""), nBefore);
        }
        else
        {
            EXPECT_TRUE(WaitForEvents(strEvent, nSeen + 1));
            EXPECT_EQ(CountEvents(""), nBefore + 1);
        }
    }
}

struct TrapCase
{
    const char* szName;
    int nTrap; // the plugin's trap number
    std::string strTrapLine;
    i32 nReport; // the report that fires it, or 0 for the command
    std::string strCommand;
};

// Each case makes object 0 near both players, arms the trap and fires it; the object is gone
// afterwards, both players saw it go, and exactly one deletion notice was raised.
TEST_F(ObjectsE2E, DeletingTheObjectInsideItsNoticesLeavesNoTrace)
{
    // Inside the shot and touch notices the handler holds the object: the deletion waits, the object
    // still reads back; inside its own deletion notice a second deletion does nothing.
    const TrapCase cases[] = {
        {"shot", 1, "trapped shot 0 1337 0 1", kShot, ""},
        {"touched", 2, "trapped touch 0 1337 0 1", kTouched, ""},
        {"deleted", 4, "trapped deleted 0 1337 0 1", 0, "delete 0"},
    };
    for (const TrapCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        Step("create 1337 1 -650 760 11 255", "[objects] create 0 0",
             {{208, StreamInBytes(0, 1337, 255, CVector(kNearX, kNearY, kNearZ))}});
        const int nDeleted = CountEvents("pool 0 1");
        const int nTrapped = CountEvents(c.strTrapLine);
        EXPECT_EQ(Command("trap " + std::to_string(c.nTrap)).substr(0, 15), "[objects] trap ");
        if (c.nReport == kShot)
            m_A.client.SendMessage(kShot, U16Bytes(0) + ByteVec{24});
        else if (c.nReport == kTouched)
            m_A.client.SendMessage(kTouched, U16Bytes(0));
        else
            EXPECT_EQ(Command(c.strCommand), "[objects] delete 0");
        ASSERT_TRUE(WaitForEvents(c.strTrapLine, nTrapped + 1));
        ASSERT_TRUE(WaitForEvents("pool 0 1", nDeleted + 1));
        Step("info 0", "[objects] info 0 model 0 1 world 0 1 alpha 0 1 bits 0 1 0 1 pos 0.00 0.00 0.00 1 exists 0",
             {{209, U16Bytes(0)}});
        EXPECT_EQ(CountEvents("pool 0 1"), nDeleted + 1);
        ClearMessages();
        ASSERT_EQ(m_Server.ExitStatus(), -1);
    }
}

// Deleted inside its creation notice, where nothing holds it: gone at once, its deletion notice
// nested in the creation's, and the creation still answers its id.
TEST_F(ObjectsE2E, DeletingTheObjectInsideItsCreationNotice)
{
    EXPECT_EQ(Command("trap 3"), "[objects] trap created");
    Step("create 1337 1 -650 760 11 255", "[objects] create 0 0",
         {{208, StreamInBytes(0, 1337, 255, CVector(kNearX, kNearY, kNearZ))}, {209, U16Bytes(0)}});
    EXPECT_EQ(CountEvents("trapped created 0 0 1 0"), 1);
    const std::vector<std::string> lines = m_Server.Lines();
    EXPECT_LT(IndexOfLine(lines, "[object-event] pool 0 0"), IndexOfLine(lines, "[object-event] pool 0 1"));
    EXPECT_LT(IndexOfLine(lines, "[object-event] pool 0 1"), IndexOfLine(lines, "[object-event] trapped created"));
    EXPECT_EQ(Command("create 1 1 -650 760 11 255"), "[objects] create 0 0");
    EXPECT_EQ(m_Server.ExitStatus(), -1);
}
} // namespace objects_e2e
