// A defaults-only server object with its player pool and streamer, as g_pCore, without a network.
#pragma once

#include "core/Core.h"
#include "core/Globals.h"
#include "world/Player.h"
#include "world/PlayerPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

class PlayerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_pCore = new CCore(CCore::DefaultsOnly{});
        g_pCore->CreatePlayerPool();
        g_pCore->CreateStreamer();
    }
    void TearDown() override
    {
        delete g_pCore;
        g_pCore = nullptr;
    }
    CPlayerPool& Pool() { return *g_pCore->GetPlayerPool(); }
    /// Creates a player from a copy of the name; the player or null.
    CPlayer* Make(u32 nSlot, const std::string& strName)
    {
        char szName[64];
        snprintf(szName, sizeof(szName), "%s", strName.c_str());
        return Pool().Create(nSlot, szName, "uid", "uid2") ? Pool().Get(nSlot) : nullptr;
    }
};
