// The performance report of the frame: after more than 30000 ms, 8 entries, then all 10 slots cleared.
#include "ProbeFixture.h"

#include "core/Core.h"

#include <string>
#include <vector>

namespace {

// Tick in milliseconds handed to CCore through FakeTick. Tests assign it, so 30 s pass without
// waiting.
u32 g_dwFakeTick = 0;
u32 FakeTick()
{
    return g_dwFakeTick;
}

// Holds copies of the names and times, so that checks made after the callback do not depend on the
// arrays it was given.
struct Report
{
    int nCount;
    std::vector<std::string> names;
    std::vector<u64> times;
};
std::vector<Report> g_Reports;

class PerformanceReportTest : public CProbeFixture
{
protected:
    void SetUp() override
    {
        CProbeFixture::SetUp();
        g_Reports.clear();
        g_dwFakeTick = 0;
        // Set before a test builds its CCore, so the first interval is measured from tick 0.
        CCore::SetTickSource(FakeTick);
        LoadProbes(1);
        Callbacks(0)->OnServerPerformanceReport = [](int32_t nCount, const char** pszNames, uint64_t* pqwTimes) {
            Report report{nCount, {}, {}};
            for (int32_t i = 0; i < nCount; ++i)
            {
                report.names.push_back(pszNames[i]);
                report.times.push_back(pqwTimes[i]);
                pqwTimes[i] = 12345; // a plugin writing into the report changes nothing of the server's
            }
            g_Reports.push_back(report);
        };
    }
    void TearDown() override
    {
        // Takes the fake clock out again, so that it does not leak into other tests.
        CCore::SetTickSource(nullptr);
        CProbeFixture::TearDown();
    }
};

TEST_F(PerformanceReportTest, ReportComesAfterThirtySecondsWithEightEntriesAndClearsAllSlots)
{
    CCore core{CCore::DefaultsOnly{}};
    // Slot n gets 100 + n, which makes a swapped slot visible. Slots 8 and 9 are not reported but
    // must still be cleared.
    for (u32 dwSlot = 0; dwSlot < PROFILE_SLOT_COUNT; ++dwSlot)
        core.AddProfileTime(dwSlot, 100 + dwSlot);

    g_dwFakeTick = 30000;
    core.Process();
    EXPECT_TRUE(g_Reports.empty()); // exactly 30000 ms is not more than the interval

    g_dwFakeTick = 30001;
    core.Process();
    ASSERT_EQ(g_Reports.size(), 1u);
    EXPECT_EQ(g_Reports[0].nCount, 8);
    EXPECT_EQ(g_Reports[0].names,
              (std::vector<std::string>{"Streaming", "Vehicle proximity checks", "Processing players",
                                        "Processing vehicles", "Processing pickups", "Processing objects",
                                        "Packet processing", "Plugin frame event"}));
    EXPECT_EQ(g_Reports[0].times, (std::vector<u64>{100, 101, 102, 103, 104, 105, 106, 107}));
    for (u32 dwSlot = 0; dwSlot < PROFILE_SLOT_COUNT; ++dwSlot)
        EXPECT_EQ(core.GetProfileTimes()[dwSlot], 0u) << dwSlot;

    // The next one is measured from the frame of the report.
    g_dwFakeTick = 60001;
    // 60001 - 30001 is exactly 30000, so no report is due yet; one tick later the difference is
    // 30001.
    core.Process();
    EXPECT_EQ(g_Reports.size(), 1u);
    g_dwFakeTick = 60002;
    core.Process();
    ASSERT_EQ(g_Reports.size(), 2u);
    // Zeros here also show that the 12345 written by the callback did not stay in the server's
    // slots.
    EXPECT_EQ(g_Reports[1].times, std::vector<u64>(8, 0));
}

TEST_F(PerformanceReportTest, FrameCallbackIsTimedIntoItsSlot)
{
    Callbacks(0)->OnServerFrame = [](float) {
        // The volatile counter keeps the empty loop from being optimised away, so there is time to
        // measure.
        for (volatile int i = 0; i < 200000; ++i)
        {
        }
    };
    CCore core{CCore::DefaultsOnly{}};
    core.SetRunning(1);
    // Far below the interval, so no report clears the slots before they are checked.
    g_dwFakeTick = 1;
    core.Process();
    EXPECT_GT(core.GetProfileTimes()[PROFILE_PLUGIN_FRAME], 0u);
    for (u32 dwSlot = 0; dwSlot < PROFILE_SLOT_COUNT; ++dwSlot)
    {
        if (dwSlot != PROFILE_PLUGIN_FRAME)
        {
            EXPECT_EQ(core.GetProfileTimes()[dwSlot], 0u) << dwSlot;
        }
    }
}

} // namespace
