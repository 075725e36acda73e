// A started server-mode layer as g_pNetwork and test clients connected to it in one process, so a
// writer's bytes are checked as a client receives them.
#pragma once

#include "core/Globals.h"
#include "netclient/LoopbackServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

class LoopbackFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Connects another client and waits until the server has seen it.
    CTestClient* AddClient();
    /// Pumps the server and every client until the condition holds or the time is up.
    bool PumpUntil(const std::function<bool()>& condition, int nTimeoutMs = 3000);
    /// The first message with the id that client receives (waits for it); empty on time-out.
    std::vector<u8> Receive(CTestClient* pClient, i32 nId, int nTimeoutMs = 3000);

    CLoopbackServer m_Loopback;
};

/// The bytes as a vector, for comparisons.
std::vector<u8> Bytes(std::initializer_list<int> values);
/// The bytes of a text.
std::vector<u8> TextBytes(const char* szText);
