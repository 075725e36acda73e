/* A test plugin for the players' texts and reports. It refuses chat lines and private messages whose
 * text begins with "deny", and logs every callback it hears:
 *   "[chat] OnPlayerMessage P LEN TEXT"          (TEXT: the first 40 bytes)
 *   "[chat] OnPlayerPrivateMessage P R LEN TEXT"
 *   "[chat] OnPlayerCommand P LEN TEXT"
 *   "[chat] OnPlayerClientFlagOn P", "[chat] OnPlayerClientFlagOff P"
 *   "[chat] OnPlayerTextReport P LEN SUM"        (SUM: the bytes added up, to show which arrived)
 *   "[chat] OnClientData P LEN SUM" */
#include "plugin/DruxPlugin.h"
#include "TestPlugin.h"

#include <stdint.h>
#include <string.h>

static PluginFuncs* s_pFuncs;

static int IsRefused(const char* szText)
{
    return strncmp(szText, "deny", 4) == 0;
}

static unsigned ByteSum(const uint8_t* pData, uint32_t nLength)
{
    unsigned nSum = 0;
    for (uint32_t i = 0; i < nLength; ++i)
        nSum += pData[i];
    return nSum;
}

static uint8_t OnPlayerMessage(int32_t playerId, const char* text)
{
    s_pFuncs->LogMessage("[chat] OnPlayerMessage %d %u %.40s", (int)playerId, (unsigned)strlen(text), text);
    return IsRefused(text) ? 0 : 1;
}

static uint8_t OnPlayerPrivateMessage(int32_t playerId, int32_t recipientId, const char* text)
{
    s_pFuncs->LogMessage("[chat] OnPlayerPrivateMessage %d %d %u %.40s", (int)playerId, (int)recipientId,
                         (unsigned)strlen(text), text);
    return IsRefused(text) ? 0 : 1;
}

static uint8_t OnPlayerCommand(int32_t playerId, const char* text)
{
    s_pFuncs->LogMessage("[chat] OnPlayerCommand %d %u %.40s", (int)playerId, (unsigned)strlen(text), text);
    return 0; /* the server does not use the answer */
}

static void OnPlayerClientFlagOn(int32_t playerId)
{
    s_pFuncs->LogMessage("[chat] OnPlayerClientFlagOn %d", (int)playerId);
}

static void OnPlayerClientFlagOff(int32_t playerId)
{
    s_pFuncs->LogMessage("[chat] OnPlayerClientFlagOff %d", (int)playerId);
}

static void OnPlayerTextReport(int32_t playerId, const char* text)
{
    uint32_t nLength = (uint32_t)strlen(text);
    s_pFuncs->LogMessage("[chat] OnPlayerTextReport %d %u %u", (int)playerId, (unsigned)nLength,
                         ByteSum((const uint8_t*)text, nLength));
}

static void OnClientData(int32_t playerId, const uint8_t* data, uint32_t length)
{
    s_pFuncs->LogMessage("[chat] OnClientData %d %u %u", (int)playerId, (unsigned)length, ByteSum(data, length));
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    pCallbacks->OnPlayerMessage = OnPlayerMessage;
    pCallbacks->OnPlayerPrivateMessage = OnPlayerPrivateMessage;
    pCallbacks->OnPlayerCommand = OnPlayerCommand;
    pCallbacks->OnPlayerClientFlagOn = OnPlayerClientFlagOn;
    pCallbacks->OnPlayerClientFlagOff = OnPlayerClientFlagOff;
    pCallbacks->OnPlayerTextReport = OnPlayerTextReport;
    pCallbacks->OnClientData = OnClientData;
    return 1;
}
