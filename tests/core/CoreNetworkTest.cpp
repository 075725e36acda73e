// The network layer a server object owns, and the one it does not.
#include "core/Core.h"
#include "core/Globals.h"
#include "network/Network.h"

#include <gtest/gtest.h>

TEST(CoreNetwork, ACoreLeavesANetworkItDidNotMakeAlone)
{
    CNetwork network;
    CNetwork* pSaved = g_pNetwork;
    g_pNetwork = &network;
    {
        CCore core{CCore::DefaultsOnly{}};
    }
    // Still the process's network, and still whole: a core that deleted it would have cleared the pointer.
    EXPECT_EQ(g_pNetwork, &network);
    EXPECT_EQ(network.GetPlayerIP(0), 0u);
    g_pNetwork = pSaved;
}
