#include "JoinE2e.h"

#include "BitStream.h"

#include <chrono>

bool StartServer(CServerProcess& server, const ServerOptions& opts)
{
    return server.StartAndWait(opts);
}

void AddJoinerPlugin(ServerOptions& opts, const std::string& strConfig)
{
    opts.strServerCfg += "plugins joiner\n";
    opts.copies.emplace_back("plugins/joiner.so", DRUX_JOINER_PLUGIN);
    opts.files.emplace_back("joiner.cfg", strConfig);
}

std::vector<u8> Bytes(const std::string& strBytes)
{
    return std::vector<u8>(strBytes.begin(), strBytes.end());
}

u32 ReadU32At(const std::vector<u8>& payload, size_t nOffset)
{
    if (payload.size() < nOffset + 4)
        return 0;
    return ((u32)payload[nOffset] << 24) | ((u32)payload[nOffset + 1] << 16) | ((u32)payload[nOffset + 2] << 8) |
           payload[nOffset + 3];
}

std::string ClientMessageText(const NetMessage& message)
{
    if (message.payload.size() < 8)
        return std::string();
    return std::string(message.payload.begin() + 8, message.payload.end());
}

bool WaitForNotice(CTestClient& client, const std::string& strText, int nTimeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    size_t nSeen = 0;
    do
    {
        client.Pump();
        const std::vector<NetMessage>& messages = client.Messages();
        for (; nSeen < messages.size(); ++nSeen)
        {
            if (messages[nSeen].nId == 203 && ClientMessageText(messages[nSeen]) == strText)
                return true;
        }
        client.ExpectSilence(10);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}
