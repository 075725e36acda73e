// SendClientData through the real function table to a connected client: a size the bit stream
// cannot hold is refused with error 3 and sends nothing; the largest allowed size still goes out.
#include "LoopbackFixture.h"

#include "core/Core.h"
#include "messages/ServerMessages.h"
#include "core/functions/PluginFuncTable.h"
#include "plugin/PluginResult.h"

#include <vector>

namespace
{
class ClientDataCap : public LoopbackFixture
{
protected:
    void SetUp() override
    {
        LoopbackFixture::SetUp();
        m_pClient = AddClient();
        ASSERT_NE(m_pClient, nullptr);
        g_pCore = &m_Core;
        f = GetFilledPluginFuncs();
    }
    void TearDown() override
    {
        g_pCore = nullptr;
        LoopbackFixture::TearDown();
    }

    CTestClient* m_pClient = nullptr;
    CCore m_Core{CCore::DefaultsOnly{}};
    const PluginFuncs* f = nullptr;
};
} // namespace

TEST_F(ClientDataCap, OversizedRequestsAreErrorThreeAndSendNothing)
{
    // Far less than the sizes claim: a size that got past the cap would read beyond it.
    std::vector<u8> data(MAX_SERVER_DATA_SIZE + 1, 0x5A);
    const u32 adwRefused[] = {1u << 29, 0xFFFFFFFFu, (1u << 29) - 1, MAX_SERVER_DATA_SIZE + 1};
    for (u32 dwSize : adwRefused)
    {
        g_PluginLastError = 77;
        EXPECT_EQ(f->SendClientData(-1, data.data(), dwSize), PluginError::InputTooLarge) << dwSize;
        EXPECT_EQ(g_PluginLastError, 3u) << dwSize;
    }
    // The other checks still come first.
    EXPECT_EQ(f->SendClientData(-1, nullptr, 1u << 29), PluginError::NullArgument);
    EXPECT_EQ(f->SendClientData(5, data.data(), 1u << 29), PluginError::NoSuchEntity);

    EXPECT_EQ(f->SendClientData(-1, data.data(), MAX_SERVER_DATA_SIZE), PluginError::None);
    EXPECT_EQ(g_PluginLastError, 0u);
    // The first 207 to arrive is the one at the cap: none of the refused ones went out.
    std::vector<u8> message = Receive(m_pClient, 207);
    ASSERT_EQ(message.size(), 4u + MAX_SERVER_DATA_SIZE);
    EXPECT_EQ(message[2], (MAX_SERVER_DATA_SIZE >> 8) & 0xFF);
    EXPECT_EQ(message[3], MAX_SERVER_DATA_SIZE & 0xFF);
    EXPECT_EQ(message.back(), 0x5A);
    PumpUntil([] { return false; }, 300); // whatever else was sent arrives meanwhile
    EXPECT_EQ(m_pClient->Count(207), 1);
}
