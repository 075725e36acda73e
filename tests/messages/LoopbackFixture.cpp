/*
 * Hands each fixture step to the in-process loopback server, so derived tests start, pump and stop
 * it alike, and adds helpers that turn expected values into byte vectors.
 */
#include "LoopbackFixture.h"

#include <cstring>

void LoopbackFixture::SetUp()
{
    ASSERT_TRUE(m_Loopback.Start(10));
}

void LoopbackFixture::TearDown()
{
    m_Loopback.Stop();
}

CTestClient* LoopbackFixture::AddClient()
{
    return m_Loopback.AddClient();
}

bool LoopbackFixture::PumpUntil(const std::function<bool()>& condition, int nTimeoutMs)
{
    return m_Loopback.PumpUntil(condition, nTimeoutMs);
}

std::vector<u8> LoopbackFixture::Receive(CTestClient* pClient, i32 nId, int nTimeoutMs)
{
    NetMessage message;
    bool bGot = false;
    // The wait of 0 only polls; the waiting is PumpUntil's, which must keep both ends running for
    // the message to arrive.
    PumpUntil([&] { return bGot = pClient->WaitFor(nId, 0, &message); }, nTimeoutMs);
    return bGot ? message.payload : std::vector<u8>();
}

std::vector<u8> Bytes(std::initializer_list<int> values)
{
    std::vector<u8> bytes;
    for (int nValue : values)
        bytes.push_back((u8)nValue);
    return bytes;
}

std::vector<u8> TextBytes(const char* szText)
{
    return std::vector<u8>(szText, szText + strlen(szText));
}
