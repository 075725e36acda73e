/*
 * Tests how CCore turns frame ticks into game time and into periodic sends. A static tick replaces
 * the real one, so a test moves time by exact steps and then checks the clock and the moment of
 * the last send. The tick source is shared by the process: it is set before the core is made and
 * put back after the core is gone.
 */
#include "core/Core.h"

#include <gtest/gtest.h>

static u32 s_dwTick = 0;
static u32 TestTick() { return s_dwTick; }

// A core whose frame tick the test sets; it starts near the 32-bit wrap.
class Clock : public testing::Test
{
protected:
    void SetUp() override
    {
        // 4096 ticks before the wrap, so Frame(5000) passes zero and lands on 904. Interval checks
        // have to work on unsigned differences to get through it.
        s_dwTick = 0xFFFFF000u;
        CCore::SetTickSource(TestTick);
        // Made here and not as a plain member, since a member would be constructed before the
        // test's tick source is in place.
        m_pCore = new CCore(CCore::DefaultsOnly{});
    }
    void TearDown() override
    {
        delete m_pCore;
        CCore::SetTickSource(nullptr);
    }
    // Runs one server frame. The tick count has to be updated first, as the clock works from the
    // stored value.
    void Frame(u32 dwAdvance)
    {
        s_dwTick += dwAdvance;
        m_pCore->UpdateTickCount();
        m_pCore->ProcessClock();
    }
    CCore* m_pCore = nullptr;
};

TEST_F(Clock, StoppedByDefaultButTheTickGoesOutEveryFiveSeconds)
{
    u32 dwStart = m_pCore->GetLastTickSend();
    // Exactly 5000 is not enough. The send needs more than that, so one further tick sets it off.
    Frame(5000);
    EXPECT_EQ(m_pCore->GetLastTickSend(), dwStart);
    Frame(1);
    EXPECT_EQ(m_pCore->GetLastTickSend(), dwStart + 5001);
    EXPECT_EQ(m_pCore->GetServerTick(), dwStart + 5001);
    EXPECT_EQ(m_pCore->GetHour(), 12);
    EXPECT_EQ(m_pCore->GetMinute(), 0);
}

TEST_F(Clock, WholeMinutesAdvanceAndTheRemainderStays)
{
    // The rate is ticks per game minute. 59000 gives 12:59; 10500 more gives ten minutes, 13:09,
    // with 500 left over; the last 500 completes the next minute.
    m_pCore->SetTimeRate(1000);
    Frame(59000);
    EXPECT_EQ(m_pCore->GetMinute(), 59);
    Frame(10500);
    EXPECT_EQ(m_pCore->GetHour(), 13);
    EXPECT_EQ(m_pCore->GetMinute(), 9);
    Frame(500);
    EXPECT_EQ(m_pCore->GetMinute(), 10);
}

TEST_F(Clock, MidnightAndLongSteps)
{
    m_pCore->SetHour(23);
    m_pCore->SetMinute(59);
    m_pCore->SetTimeRate(1000);
    Frame(1000);
    EXPECT_EQ(m_pCore->GetHour(), 0);
    EXPECT_EQ(m_pCore->GetMinute(), 0);

    // 300 minutes in one step: only the low 8 bits (44) reach the minute.
    m_pCore->SetTimeRate(1);
    Frame(300);
    EXPECT_EQ(m_pCore->GetHour(), 0);
    EXPECT_EQ(m_pCore->GetMinute(), 44);
    Frame(1);
    EXPECT_EQ(m_pCore->GetMinute(), 45);

    // The setter stores 30 unchanged. The next minute step brings it into the day, 30 - 24 = 6,
    // although the minutes do not roll over here.
    m_pCore->SetHour(30);
    EXPECT_EQ(m_pCore->GetHour(), 30);
    Frame(1);
    EXPECT_EQ(m_pCore->GetHour(), 6);
}

TEST_F(Clock, TimeGoesToAllAtMostEveryTenSeconds)
{
    m_pCore->SetTimeRate(1000); // the setter sends at once
    u32 dwSent = m_pCore->GetLastTimeSend();
    EXPECT_EQ(dwSent, m_pCore->GetTickCount());
    Frame(9000);
    EXPECT_EQ(m_pCore->GetLastTimeSend(), dwSent);
    // At exactly 10000 nothing is sent yet, and the frame that reaches 11000 sends.
    Frame(1000);
    EXPECT_EQ(m_pCore->GetLastTimeSend(), dwSent);
    Frame(1000);
    EXPECT_EQ(m_pCore->GetLastTimeSend(), dwSent + 11000);
}

TEST_F(Clock, RateAboveSixteenBitsKeepsTheFullRate)
{
    m_pCore->SetTimeRate(70000);
    EXPECT_EQ(m_pCore->GetTimeRate(), 70000u);
    // 70000 & 0xFFFF is 4464, which is what the 16-bit field of the world block can hold. It is
    // read into a local because EXPECT_EQ takes references, which cannot bind to a packed field.
    u16 wRate = m_pCore->GetWorldTime().wTimeRate;
    EXPECT_EQ(wRate, 70000 & 0xFFFF);
}
