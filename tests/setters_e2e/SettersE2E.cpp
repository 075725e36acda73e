/*
 * Runs the setters plugin on a real server with two joined clients and compares the setter
 * messages each receives with a script built up during the test. Step sends a command as A, checks
 * the plugin's reply line, appends the expected messages to both lists and waits until enough have
 * arrived. ExpectAllReceived then compares ids, bytes and order, so a test has to call it last;
 * Step alone compares only message counts.
 */
#include "SettersE2E.h"

#include "harness/PluginCommand.h"
#include "netclient/LoopbackPump.h"

namespace setters_e2e
{
const std::set<i32> kSetterIds = {158, 159, 160, 161, 165, 166, 167, 177, 180, 181, 183, 184, 185,
                                  186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 251};

namespace
{
const char kLinePrefix[] = "[setters] ";

// Reads the first four payload bytes as a big-endian number: 00 00 01 02 gives 258. A shorter
// payload gives 0.
u32 CounterOf(const NetMessage& message)
{
    const ByteVec& p = message.payload;
    return p.size() < 4 ? 0 : (u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | p[3];
}

void ExpectMessages(const std::vector<NetMessage>& got, const std::vector<Expected>& expected, const char* szWho)
{
    // A failed ASSERT leaves this helper at once, so expected[i] below stays in range.
    ASSERT_EQ(got.size(), expected.size()) << szWho << " received a different number of setter messages";
    bool bHaveCounter = false;
    u32 dwLastCounter = 0;
    for (size_t i = 0; i < got.size(); ++i)
    {
        const Expected& want = expected[i];
        EXPECT_EQ(got[i].nId, want.nId) << szWho << " message " << i;
        // Equal sizes must hold first, because nSkip is applied as an offset to both payloads.
        ASSERT_EQ(got[i].payload.size(), want.payload.size()) << szWho << " message " << i << " id " << want.nId;
        EXPECT_EQ(ByteVec(got[i].payload.begin() + (long)want.nSkip, got[i].payload.end()),
                  ByteVec(want.payload.begin() + (long)want.nSkip, want.payload.end()))
            << szWho << " message " << i << " id " << want.nId;
        if (want.nSkip == 0)
            continue;
        // Messages without a counter are passed over and do not reset the last value, so counters
        // 5 and 6 still pass with an uncounted message between them.
        if (bHaveCounter)
        {
            EXPECT_GT(CounterOf(got[i]), dwLastCounter) << szWho << " message " << i << ": the set counter rises";
        }
        dwLastCounter = CounterOf(got[i]);
        bHaveCounter = true;
    }
}
} // namespace

bool IsSetterMessage(i32 nId)
{
    return kSetterIds.count(nId) != 0;
}

void SettersE2E::SetUp()
{
    ASSERT_TRUE(StartWithPlugin(m_Server, "setters", DRUX_SETTERS_PLUGIN));
    ASSERT_TRUE(JoinAndSpawnAlphaBravo(m_A.client, m_A.dwKey, m_B.client, m_B.dwKey, m_Server.Port(), kWaitMs));
    ASSERT_TRUE(m_A.client.WaitFor(156, kWaitMs)); // B streamed in for A
    ASSERT_TRUE(m_B.client.WaitFor(156, kWaitMs));
    // The condition never holds, so this polls both clients for the full 300 ms; what the joining
    // still sends arrives before the lists are cleared.
    PollUntil(300, [] { return false; }, {&m_A.client, &m_B.client});
    m_A.client.ClearMessages();
    m_B.client.ClearMessages();
}

std::string SettersE2E::Command(SetterPlayer& from, const std::string& strCommand)
{
    // Counted before sending, so that an older line is not taken for the answer.
    const int nBefore = m_Server.CountLines(kLinePrefix);
    SendPluginCommand(from.client, strCommand);
    return NextPluginLine(m_Server, kLinePrefix, nBefore, {&m_A.client, &m_B.client}, kWaitMs);
}

void SettersE2E::Step(const std::string& strCommand, const std::string& strLine, const std::vector<Expected>& toA,
                      const std::vector<Expected>& toB)
{
    EXPECT_EQ(Command(m_A, strCommand), strLine) << strCommand;
    m_ExpectedA.insert(m_ExpectedA.end(), toA.begin(), toA.end());
    m_ExpectedB.insert(m_ExpectedB.end(), toB.begin(), toB.end());
    EXPECT_TRUE(PollUntil(
        kWaitMs,
        [&] {
            // The lists cover the whole test so far, hence totals rather than this step's
            // messages. Surplus messages pass here and fail in ExpectAllReceived.
            return m_A.SetterMessages().size() >= m_ExpectedA.size() &&
                   m_B.SetterMessages().size() >= m_ExpectedB.size();
        },
        {&m_A.client, &m_B.client}))
        << strCommand << ": a message did not arrive";
}

void SettersE2E::ExpectAllReceived()
{
    PollUntil(kQuietMs, [] { return false; }, {&m_A.client, &m_B.client});
    ExpectMessages(m_A.SetterMessages(), m_ExpectedA, "A");
    ExpectMessages(m_B.SetterMessages(), m_ExpectedB, "B");
}

ByteVec AnyCounter()
{
    return {0, 0, 0, 0};
}
} // namespace setters_e2e
