/*
 * Takes a test client through the join in stages: the request is packed, the connection made, 152
 * sent and 175 awaited. JoinForKey and JoinAndSettle read more out of what the server sends, and
 * SpawnWithFirstClass carries on from a joined client. Messages are awaited through WaitFor, which
 * only moves forward, so the calls must follow the order of the exchange.
 */
#include "JoinClient.h"
#include "WireBytes.h"

#include "BitStream.h"

static void WriteText(RakNet::BitStream& stream, const std::string& strText)
{
    // The length is one byte, so a text may have at most 255 bytes; "abc" goes out as 3 and then
    // its three characters.
    stream.Write((u8)strText.size());
    stream.Write(strText.data(), (unsigned int)strText.size());
}

std::vector<u8> BuildJoinRequest(const JoinFields& fields)
{
    RakNet::BitStream stream;
    stream.Write(fields.dwCode);
    stream.Write(fields.dwVersion);
    WriteText(stream, fields.strName);
    WriteText(stream, fields.strPassword);
    // A bool takes a single bit in a BitStream, so the texts after it are not byte aligned and
    // GetNumberOfBytesUsed rounds the total up.
    stream.Write(fields.bHasUniqueId);
    if (fields.bHasUniqueId)
    {
        WriteText(stream, fields.strUniqueId);
        stream.Write(fields.bHasUniqueId2);
        if (fields.bHasUniqueId2)
            WriteText(stream, fields.strUniqueId2);
    }
    const u8* pData = stream.GetData();
    return std::vector<u8>(pData, pData + stream.GetNumberOfBytesUsed());
}

bool ConnectAndRequest(CTestClient& client, u16 wPort, const JoinFields& fields, const char* szLocalHost)
{
    if (!client.StartConnect(wPort, "", "127.0.0.1", szLocalHost) || client.WaitForConnectResult(5000) != 16)
        return false;
    client.SendMessage(152, BuildJoinRequest(fields));
    return true;
}

bool Join(CTestClient& client, u16 wPort, const std::string& strName, NetMessage* pAccepted, int nTimeoutMs)
{
    JoinFields fields;
    fields.strName = strName;
    return ConnectAndRequest(client, wPort, fields) && client.WaitFor(175, nTimeoutMs, pAccepted);
}

bool JoinForKey(CTestClient& client, u16 wPort, const std::string& strName, u32& dwKey)
{
    NetMessage accepted;
    if (!Join(client, wPort, strName, &accepted) || accepted.payload.size() < 4)
        return false;
    dwKey = ReadU32Bytes(accepted.payload, 0);
    return true;
}

bool SpawnWithFirstClass(CTestClient& client, int nTimeoutMs)
{
    client.SendMessage(164, {0});
    client.SendMessage(165);
    if (!client.WaitFor(182, nTimeoutMs))
        return false;
    client.SendMessage(166);
    return true;
}

bool JoinAndSettle(CTestClient& client, u16 wPort, const std::string& strName, int nTimeoutMs, u32* pKey)
{
    NetMessage accepted;
    if (!Join(client, wPort, strName, &accepted, nTimeoutMs))
        return false;
    // An answer shorter than four bytes gives key 0 here and the wait goes on, while JoinForKey
    // fails on it.
    if (pKey)
        *pKey = ReadU32Bytes(accepted.payload, 0);
    NetMessage message;
    const std::string strNotice = "*> " + strName + " connected. <*";
    // Other 203 messages are passed over, and each one starts a fresh time-out, so the whole wait
    // can outlast nTimeoutMs.
    while (client.WaitFor(203, nTimeoutMs, &message))
        if (std::string(message.payload.begin(), message.payload.end()).find(strNotice) != std::string::npos)
            return true;
    return false;
}
