/*
 * Sends joins and logins to a server through a test client and reads back the 203 texts it
 * received. The client's message list is the only state: ReceivedTexts decodes it afresh on each
 * call, and WaitForTextCount keeps pumping and recounting it until enough exact matches are there.
 */
#include "AdminE2e.h"

#include <algorithm>
#include <chrono>

int JoinAs(CTestClient& client, u16 wPort, const std::string& strName, const char* szLocalHost)
{
    JoinFields fields;
    fields.strName = strName;
    NetMessage accepted;
    // The size check comes last, once a 175 has filled accepted, so reading payload[3] stays in
    // bounds.
    if (!ConnectAndRequest(client, wPort, fields, szLocalHost) || !client.WaitFor(175, kWaitMs, &accepted) ||
        accepted.payload.size() < 4)
        return -1;
    return accepted.payload[3]; // the key's low byte
}

std::vector<u8> LoginPayload(const std::string& strPassword, u32 dwAnnouncedLength)
{
    std::vector<u8> payload(4 + strPassword.size());
    // Big-endian: an announced 1000 becomes 00 00 03 E8, however many password bytes really
    // follow.
    for (size_t i = 0; i < 4; ++i)
        payload[i] = (u8)(dwAnnouncedLength >> (24 - 8 * i));
    std::copy(strPassword.begin(), strPassword.end(), payload.begin() + 4);
    return payload;
}

std::vector<u8> LoginPayload(const std::string& strPassword)
{
    return LoginPayload(strPassword, (u32)strPassword.size());
}

std::vector<ReceivedText> ReceivedTexts(const CTestClient& client)
{
    std::vector<ReceivedText> texts;
    for (const NetMessage& message : client.Messages())
    {
        // Eight bytes precede the text, the colour being the first four; a shorter 203 is skipped.
        if (message.nId != 203 || message.payload.size() < 8)
            continue;
        const std::vector<u8>& p = message.payload;
        ReceivedText text;
        text.dwColour = ((u32)p[0] << 24) | ((u32)p[1] << 16) | ((u32)p[2] << 8) | p[3];
        text.strText.assign(p.begin() + 8, p.end());
        texts.push_back(text);
    }
    return texts;
}

static size_t CountText(const CTestClient& client, const std::string& strText)
{
    size_t nCount = 0;
    for (const ReceivedText& text : ReceivedTexts(client))
        nCount += text.strText == strText ? 1 : 0;
    return nCount;
}

bool WaitForTextCount(CTestClient& client, const std::string& strText, size_t nCount, int nTimeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    // The test comes after the body, so even a zero time-out pumps and counts once.
    do
    {
        client.Pump();
        if (CountText(client, strText) >= nCount)
            return true;
        client.ExpectSilence(10);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}
