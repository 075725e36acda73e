// The per-source budget of query answers, driven by an injected millisecond clock.
#include "core/QuerySourceLimit.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr u32 SOURCE_A = 0x0200007F; // 127.0.0.2 in network byte order
constexpr u32 SOURCE_B = 0x0300007F;

/// How many of n queries at one moment are admitted.
u32 AdmitMany(CQuerySourceLimit& limit, u32 dwAddress, u32 dwNowMs, u32 nQueries)
{
    u32 nAdmitted = 0;
    for (u32 i = 0; i < nQueries; ++i)
        nAdmitted += limit.Admit(dwAddress, dwNowMs) ? 1 : 0;
    return nAdmitted;
}

class QuerySourceLimit : public ::testing::Test
{
protected:
    // Large enough that it belongs on the heap in a test.
    std::unique_ptr<CQuerySourceLimit> m_pLimit = std::make_unique<CQuerySourceLimit>(0x1234567u);
};
} // namespace

TEST_F(QuerySourceLimit, BurstThenOnePerRefillAndNeverMoreThanTheBurst)
{
    // Around the clock's wrap as well as from an ordinary time.
    for (u32 dwStart : {1000u, 0xFFFFFF00u})
    {
        m_pLimit = std::make_unique<CQuerySourceLimit>(0x1234567u);
        EXPECT_EQ(AdmitMany(*m_pLimit, SOURCE_A, dwStart, 100), QUERY_SOURCE_BURST) << dwStart;
        EXPECT_FALSE(m_pLimit->Admit(SOURCE_A, dwStart + QUERY_SOURCE_REFILL_MS - 1)) << dwStart;
        EXPECT_TRUE(m_pLimit->Admit(SOURCE_A, dwStart + QUERY_SOURCE_REFILL_MS)) << dwStart;
        EXPECT_FALSE(m_pLimit->Admit(SOURCE_A, dwStart + QUERY_SOURCE_REFILL_MS)) << dwStart;
        // The part of a refill period already waited counts towards the next token.
        EXPECT_EQ(AdmitMany(*m_pLimit, SOURCE_A, dwStart + 3 * QUERY_SOURCE_REFILL_MS + 10, 10), 2u) << dwStart;
        // A sustained flood: one second gives 1000 / 125 answers.
        u32 nAdmitted = 0;
        for (u32 dwMs = 1; dwMs <= 1000; ++dwMs)
            nAdmitted += AdmitMany(*m_pLimit, SOURCE_A, dwStart + 3 * QUERY_SOURCE_REFILL_MS + 10 + dwMs, 5);
        EXPECT_EQ(nAdmitted, 1000u / QUERY_SOURCE_REFILL_MS) << dwStart;
        // A long pause refills to the burst and no further.
        EXPECT_EQ(AdmitMany(*m_pLimit, SOURCE_A, dwStart + 600000, 100), QUERY_SOURCE_BURST) << dwStart;
    }
}

TEST_F(QuerySourceLimit, SourcesHaveBudgetsOfTheirOwn)
{
    EXPECT_EQ(AdmitMany(*m_pLimit, SOURCE_A, 5000, 1000), QUERY_SOURCE_BURST);
    EXPECT_EQ(AdmitMany(*m_pLimit, SOURCE_B, 5000, 1000), QUERY_SOURCE_BURST);
    EXPECT_FALSE(m_pLimit->Admit(SOURCE_A, 5001));
}

// However many sources send, each new one is answered, and a source that keeps flooding keeps
// its spent bucket: the newcomers cannot push it out of the table to get it a fresh budget.
TEST_F(QuerySourceLimit, ManySourcesNeitherStarveNewcomersNorRefreshAFlooder)
{
    EXPECT_EQ(AdmitMany(*m_pLimit, SOURCE_A, 7000, QUERY_SOURCE_BURST), QUERY_SOURCE_BURST);
    u32 nNewcomersAdmitted = 0;
    u32 nFlooderAdmitted = 0;
    constexpr u32 NEWCOMERS = 20000;
    for (u32 i = 0; i < NEWCOMERS; ++i)
    {
        nNewcomersAdmitted += m_pLimit->Admit(0x0A000000u + i, 7000) ? 1 : 0;
        nFlooderAdmitted += m_pLimit->Admit(SOURCE_A, 7000) ? 1 : 0;
    }
    EXPECT_EQ(nNewcomersAdmitted, NEWCOMERS);
    EXPECT_EQ(nFlooderAdmitted, 0u);
}
