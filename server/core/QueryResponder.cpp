/*
 * Answers server-browser datagrams from bytes prepared in advance. Publish, on the main thread,
 * formats a snapshot into m_Staging and copies it to m_Current under the mutex if anything
 * changed. ProcessQueryPacket, on the receive thread, has BuildReply put an answer together and
 * then asks the source limit whether to send it. Before the first Publish only 'p' pings are
 * answered.
 */
#include "QueryResponder.h"

#include "core/QuerySourceLimit.h"
#include "network/Network.h"
#include "platform/Clock.h"

#include <cstring>
#include <type_traits>

CQueryResponder g_QueryResponder;
static_assert(std::is_trivially_destructible<CQueryResponder>::value,
              "the responder may be reached by library threads while the process exits");

// Keyed by the start time, so the table's sets differ from run to run.
static CQuerySourceLimit s_SourceLimit((u32)PlatformGetCounter());
static_assert(std::is_trivially_destructible<CQuerySourceLimit>::value,
              "the limit may be reached by library threads while the process exits");

namespace
{
const u8 QUERY_MAGIC[4] = {'D', 'R', 'U', 'X'};
const u8 REPLY_MAGIC[4] = {'U', 'X', '0', '4'};
// Four magic bytes and six echoed ones come first, so the opcode is the last byte of the 11-byte
// head.
constexpr u32 OPCODE_OFFSET = 10;
constexpr u32 VERSION_FIELD_SIZE = 12;

// Query numbers are little-endian, unlike the game messages.
class CLittleEndianWriter
{
public:
    explicit CLittleEndianWriter(u8* pOut) : m_pOut(pOut), m_nLength(0) {}

    void U8(u8 byValue) { m_pOut[m_nLength++] = byValue; }
    void U16(u16 wValue)
    {
        // Low byte first: 0x1234 is written as 34 12.
        U8((u8)(wValue & 0xFF));
        U8((u8)(wValue >> 8));
    }
    void U32(u32 dwValue)
    {
        U16((u16)(dwValue & 0xFFFF));
        U16((u16)(dwValue >> 16));
    }
    void Bytes(const void* pData, u32 nCount)
    {
        memcpy(m_pOut + m_nLength, pData, nCount);
        m_nLength += nCount;
    }
    /// A u32 length (the text's length modulo 256), then the text without terminator.
    void Text32(const char* szText, u32 nCapacity)
    {
        // The fields passed here hold at most 127 characters, so the modulo leaves their lengths
        // unchanged.
        u32 nLength = (u32)strnlen(szText, nCapacity - 1) & 0xFF;
        U32(nLength);
        Bytes(szText, nLength);
    }
    u32 Length() const { return m_nLength; }

private:
    u8* m_pOut;
    u32 m_nLength;
};

bool SameAnswers(u32 nLengthA, const u8* pA, u32 nLengthB, const u8* pB)
{
    return nLengthA == nLengthB && memcmp(pA, pB, nLengthA) == 0;
}
} // namespace

CQueryResponder::CQueryResponder() : m_bPublished(0), m_Current(), m_Staging()
{
}

void CQueryResponder::Format(const QuerySnapshot& snapshot, Answers& answers)
{
    // Counted before anything is written, because both answers state the number ahead of the
    // names.
    u16 wPlayers = 0;
    for (u32 i = 0; i < QUERY_SLOT_COUNT; ++i)
        wPlayers += snapshot.abPlayerPresent[i] ? 1 : 0;

    // The writer does not check for room; the buffer fits the longest case exactly: 17 fixed
    // bytes, then 4+127, 4+63 and 4+63, make 282, which is QUERY_INFO_MAX less the head.
    CLittleEndianWriter info(answers.abyInfo);
    u8 abyVersion[VERSION_FIELD_SIZE] = {};
    // At most 11 characters go into the zeroed field, so it always ends in a zero byte.
    memcpy(abyVersion, snapshot.szVersion, strnlen(snapshot.szVersion, VERSION_FIELD_SIZE - 1));
    info.Bytes(abyVersion, VERSION_FIELD_SIZE);
    info.U8(snapshot.bPassworded ? 1 : 0);
    info.U16(wPlayers);
    info.U16(snapshot.wMaxPlayers);
    info.Text32(snapshot.szServerName, sizeof(snapshot.szServerName));
    info.Text32(snapshot.szGameMode, sizeof(snapshot.szGameMode));
    info.Text32(snapshot.szMapName, sizeof(snapshot.szMapName));
    answers.nInfoLength = info.Length();

    CLittleEndianWriter clients(answers.abyClients);
    // Two bytes here and up to 1+23 for each of 100 names make 2402, again the maximum less the
    // head.
    clients.U16(wPlayers);
    for (u32 i = 0; i < QUERY_SLOT_COUNT; ++i)
    {
        if (!snapshot.abPlayerPresent[i])
            continue;
        u8 byLength = (u8)strnlen(snapshot.szPlayerNames[i], QUERY_NAME_SIZE - 1);
        clients.U8(byLength);
        clients.Bytes(snapshot.szPlayerNames[i], byLength);
    }
    answers.nClientsLength = clients.Length();
}

void CQueryResponder::Publish(const QuerySnapshot& snapshot)
{
    // Formatting happens outside the lock, so the receive thread waits at most for the copies
    // below.
    Format(snapshot, m_Staging);
    // Only this thread writes m_Current, so it may read it unlocked.
    if (m_bPublished &&
        SameAnswers(m_Staging.nInfoLength, m_Staging.abyInfo, m_Current.nInfoLength, m_Current.abyInfo) &&
        SameAnswers(m_Staging.nClientsLength, m_Staging.abyClients, m_Current.nClientsLength, m_Current.abyClients))
        return;
    // Lengths and bytes change under one lock; otherwise a reader could pair a new length with old
    // bytes.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Current.nInfoLength = m_Staging.nInfoLength;
    memcpy(m_Current.abyInfo, m_Staging.abyInfo, m_Staging.nInfoLength);
    m_Current.nClientsLength = m_Staging.nClientsLength;
    memcpy(m_Current.abyClients, m_Staging.abyClients, m_Staging.nClientsLength);
    m_bPublished = 1;
}

u32 CQueryResponder::BuildReply(const u8* pRequest, u32 nLength, u8* pOut)
{
    // The length is tested before the magic and the opcode are read, so a short datagram is never
    // read past its end.
    if (!pRequest || nLength < QUERY_HEAD_SIZE || memcmp(pRequest, QUERY_MAGIC, sizeof(QUERY_MAGIC)) != 0)
        return 0;
    u8 byOpcode = pRequest[OPCODE_OFFSET];
    if (byOpcode == 'p')
    {
        if (nLength != QUERY_PING_SIZE)
            return 0;
        // The whole request is echoed, including its last four bytes, and only the magic is
        // replaced. No published state is needed, so no lock is taken.
        memcpy(pOut, pRequest, QUERY_PING_SIZE);
        memcpy(pOut, REPLY_MAGIC, sizeof(REPLY_MAGIC));
        return QUERY_PING_SIZE;
    }
    if (byOpcode != 'i' && byOpcode != 'c')
        return 0;

    memcpy(pOut, REPLY_MAGIC, sizeof(REPLY_MAGIC));
    // Copies seven bytes: the six echoed ones and the opcode.
    memcpy(pOut + sizeof(REPLY_MAGIC), pRequest + sizeof(QUERY_MAGIC), QUERY_HEAD_SIZE - sizeof(QUERY_MAGIC));
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The head is already in pOut by now, so a result of 0 means its contents are to be ignored.
    if (!m_bPublished)
        return 0;
    const u8* pBody = byOpcode == 'i' ? m_Current.abyInfo : m_Current.abyClients;
    u32 nBody = byOpcode == 'i' ? m_Current.nInfoLength : m_Current.nClientsLength;
    memcpy(pOut + QUERY_HEAD_SIZE, pBody, nBody);
    return QUERY_HEAD_SIZE + nBody;
}

int ProcessQueryPacket(RakNet::RakNetSocket2* pSocket, u32 dwAddress, u16 wPort, const u8* pData, u32 nLength)
{
    u8 abyReply[QUERY_CLIENTS_MAX];
    u32 nReply = g_QueryResponder.BuildReply(pData, nLength, abyReply);
    // Nothing is taken from the source's budget for datagrams that are not answered as queries.
    if (nReply == 0)
        return 0;
    // Over its budget a query is consumed unanswered: a forged flood gets almost nothing back.
    if (s_SourceLimit.Admit(dwAddress, PlatformGetTickCount()))
        CNetwork::SendDatagram(pSocket, dwAddress, wPort, abyReply, nReply);
    return 1;
}
