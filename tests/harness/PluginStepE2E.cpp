/*
 * Drives a test plugin on a real server one command at a time and checks both its console answer
 * and the messages two clients receive. SetUp starts the server, joins and spawns the clients and
 * lets the opening traffic settle. Each Step then sends a command as player A, waits for the
 * plugin's line and hands over to ExpectNext. That compares only messages of the watched kind that
 * arrived since the last check, using a seen count for each player, so steps depend on their
 * order.
 */
#include "PluginStepE2E.h"

#include "harness/PluginCommand.h"
#include "netclient/LoopbackPump.h"

namespace
{
std::vector<NetMessage> Since(const std::vector<NetMessage>& all, size_t nSeen)
{
    // The clamp keeps the start iterator inside the list: with 5 messages and 3 seen the last 2
    // are returned, with 7 seen none.
    return std::vector<NetMessage>(all.begin() + (long)std::min(nSeen, all.size()), all.end());
}

void ExpectOneByOne(const std::vector<NetMessage>& got, const std::vector<ExpectedMessage>& expected,
                    const std::string& strWhat, const char* szNoun)
{
    // Leaves this helper on a mismatch, so the loop never indexes past the end of expected; the
    // caller carries on.
    ASSERT_EQ(got.size(), expected.size()) << strWhat << ": a different number of " << szNoun;
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_EQ(got[i].nId, expected[i].nId) << strWhat << " message " << i;
        EXPECT_EQ(got[i].payload, expected[i].payload) << strWhat << " message " << i << " id " << expected[i].nId;
    }
}

void ExpectIdLists(const std::vector<NetMessage>& got, const std::vector<ExpectedMessage>& expected,
                   const std::string& strWhat)
{
    std::vector<i32> gotIds;
    std::vector<i32> expectedIds;
    for (const NetMessage& message : got)
        gotIds.push_back(message.nId);
    for (const ExpectedMessage& message : expected)
        expectedIds.push_back(message.nId);
    // Comparing the ids as whole lists makes a failure print both sequences, and equal lists also
    // guarantee equal sizes for the loop below.
    ASSERT_EQ(gotIds, expectedIds) << strWhat;
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].payload, expected[i].payload) << strWhat << " message " << i << " id " << expected[i].nId;
}
} // namespace

std::vector<NetMessage> CStepPlayer::Matching(bool (*pfnTake)(i32 nId)) const
{
    std::vector<NetMessage> out;
    for (const NetMessage& message : client.Messages())
        if (pfnTake(message.nId))
            out.push_back(message);
    return out;
}

CPluginStepBase::CPluginStepBase(const PluginStepKind& kind, CStepPlayer* pA, CStepPlayer* pB)
    : m_Kind(kind), m_pA(pA), m_pB(pB)
{
}

void CPluginStepBase::SetUp()
{
    ASSERT_TRUE(StartWithPlugin(m_Server, m_Kind.szPlugin, m_Kind.szLibrary));
    ASSERT_TRUE(JoinAndSpawnAlphaBravo(m_pA->client, m_pA->dwKey, m_pB->client, m_pB->dwKey, m_Server.Port(),
                                       kStepWaitMs));
    if (m_Kind.bWaitStreamedIn)
    {
        ASSERT_TRUE(m_pA->client.WaitFor(156, kStepWaitMs)); // B streamed in for A
        ASSERT_TRUE(m_pB->client.WaitFor(156, kStepWaitMs));
    }
    if (!m_Kind.bClearAtStart)
    {
        Quiet();
        return;
    }
    // The condition is never true, so the clients are pumped for the full 300 ms and late start-up
    // messages arrive before the lists are cleared.
    PollUntil(300, [] { return false; }, Clients());
    ClearMessages();
}

void CPluginStepBase::ClearMessages()
{
    m_pA->client.ClearMessages();
    m_pB->client.ClearMessages();
    // The counts must go back with the lists: with 4 still marked as seen, the next 2 messages
    // would be skipped by Since.
    m_nSeenA = 0;
    m_nSeenB = 0;
}

void CPluginStepBase::Quiet()
{
    PollUntil(kStepQuietMs, [] { return false; }, Clients());
}

std::string CPluginStepBase::Command(const std::string& strCommand)
{
    // Counted before sending, or a fast answer would be taken for an old line and the wait would
    // time out.
    const int nBefore = m_Server.CountLines(m_Kind.szLinePrefix);
    SendPluginCommand(m_pA->client, strCommand);
    return NextPluginLine(m_Server, m_Kind.szLinePrefix, nBefore, Clients(), kStepWaitMs);
}

void CPluginStepBase::Step(const std::string& strCommand, const std::string& strLine,
                           const std::vector<ExpectedMessage>& toA)
{
    Step(strCommand, strLine, toA, toA);
}

void CPluginStepBase::Step(const std::string& strCommand, const std::string& strLine,
                           const std::vector<ExpectedMessage>& toA, const std::vector<ExpectedMessage>& toB)
{
    EXPECT_EQ(Command(strCommand), strLine) << strCommand;
    ExpectNext(strCommand, toA, toB);
}

void CPluginStepBase::ExpectNext(const std::string& strWhat, const std::vector<ExpectedMessage>& toA,
                                 const std::vector<ExpectedMessage>& toB)
{
    const size_t nWantA = m_nSeenA + toA.size();
    const size_t nWantB = m_nSeenB + toB.size();
    // The result is ignored because the comparisons below report what is missing. When no messages
    // are expected this ends at once, and Quiet is what gives unwanted ones time to show up.
    PollUntil(
        kStepWaitMs,
        [&] {
            return m_pA->Matching(m_Kind.pfnIsKind).size() >= nWantA &&
                   m_pB->Matching(m_Kind.pfnIsKind).size() >= nWantB;
        },
        Clients());
    Quiet();
    const std::vector<NetMessage> gotA = m_pA->Matching(m_Kind.pfnIsKind);
    const std::vector<NetMessage> gotB = m_pB->Matching(m_Kind.pfnIsKind);
    if (m_Kind.bCompareIdLists)
    {
        ExpectIdLists(Since(gotA, m_nSeenA), toA, "A after " + strWhat);
        ExpectIdLists(Since(gotB, m_nSeenB), toB, "B after " + strWhat);
    }
    else
    {
        ExpectOneByOne(Since(gotA, m_nSeenA), toA, "A after " + strWhat, m_Kind.szNoun);
        ExpectOneByOne(Since(gotB, m_nSeenB), toB, "B after " + strWhat, m_Kind.szNoun);
    }
    // Moves on to what really arrived, not to nWantA, so a surplus message fails this step without
    // shifting the next.
    m_nSeenA = gotA.size();
    m_nSeenB = gotB.size();
}

int CPluginStepBase::CountEvents(const std::string& strText) const
{
    return m_Server.CountLines(m_Kind.szEventPrefix + strText);
}

bool CPluginStepBase::WaitForEvents(const std::string& strText, int nCount)
{
    // Counts the whole console output so far, not just new lines, and more than nCount also
    // passes.
    return PollUntil(kStepWaitMs, [&] { return CountEvents(strText) >= nCount; }, Clients());
}

std::string CPluginStepBase::WithSlot(std::string str, const std::string& strSlot)
{
    const size_t nAt = str.find("%P");
    // Without this test replace would throw when there is no %P. Only the first one is filled in.
    if (nAt != std::string::npos)
        str.replace(nAt, 2, strSlot);
    return str;
}
