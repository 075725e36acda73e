/*
 * Starts the server with three joined players for each test, and builds the byte layouts that the
 * tests send or expect. Waiting is done by polling: message waits rescan a client's list from a
 * marked index, and line waits recount the server's console lines. Most payload helpers work in
 * whole bytes and are joined with operator+, while PlayerTextPayload packs bit by bit.
 */
#include "ChatE2E.h"

namespace
{
/// Appends bits most significant first, as the networking library's bit stream does.
class CBitPacker
{
public:
    void Add(u32 dwValue, int nBits)
    {
        for (int i = nBits - 1; i >= 0; --i)
        {
            // A new byte starts as zero and only set bits are written, so the unused tail of the
            // last byte is the zero padding.
            if (m_nBit % 8 == 0)
                m_Bytes.push_back(0);
            if ((dwValue >> i) & 1)
                m_Bytes.back() |= (u8)(0x80 >> (m_nBit % 8));
            ++m_nBit;
        }
    }
    const ByteVec& Bytes() const { return m_Bytes; }

private:
    ByteVec m_Bytes;
    size_t m_nBit = 0;
};
} // namespace

std::vector<NetMessage> ChatPlayer::Since(size_t nFrom, i32 nId)
{
    client.Pump();
    std::vector<NetMessage> out;
    const std::vector<NetMessage>& messages = client.Messages();
    for (size_t i = nFrom; i < messages.size(); ++i)
        if (messages[i].nId == nId)
            out.push_back(messages[i]);
    return out;
}

bool ChatPlayer::WaitCount(size_t nFrom, i32 nId, size_t nCount)
{
    return PollUntil(kWaitMs, [&] { return Since(nFrom, nId).size() >= nCount; }, &client);
}

void ChatE2E::SetUp()
{
    ServerOptions opts;
    opts.strServerCfg = "plugins chat\n";
    opts.copies.emplace_back("plugins/chat.so", DRUX_CHAT_PLUGIN);
    ASSERT_TRUE(m_Server.StartAndWait(opts));
    ASSERT_TRUE(JoinForKey(m_A.client, m_Server.Port(), "Alice", m_A.dwKey));
    ASSERT_TRUE(JoinForKey(m_B.client, m_Server.Port(), "Bob", m_B.dwKey));
    ASSERT_TRUE(JoinForKey(m_C.client, m_Server.Port(), "Carol", m_C.dwKey));
}

bool ChatE2E::WaitForLines(const std::string& strText, int nCount)
{
    return PollUntil(kWaitMs, [&] { return m_Server.CountLines(strText) >= nCount; });
}

std::string ChatE2E::Line(const char* szCallback, const ChatPlayer& player)
{
    // The closing space keeps slot 1 from matching a line of slot 10.
    return std::string("[chat] ") + szCallback + " " + std::to_string(player.GetSlot()) + " ";
}

ByteVec U16Bytes(u16 w)
{
    return {(u8)(w >> 8), (u8)w};
}

ByteVec U32Bytes(u32 dw)
{
    return {(u8)(dw >> 24), (u8)(dw >> 16), (u8)(dw >> 8), (u8)dw};
}

ByteVec operator+(ByteVec a, const ByteVec& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

ByteVec TextBytes(const std::string& str)
{
    return ByteVec(str.begin(), str.end());
}

ByteVec SizedText(const std::string& str)
{
    // The length is cut to 16 bits, so a text of 65536 bytes would announce 0.
    return U16Bytes((u16)str.size()) + TextBytes(str);
}

std::string PatternText(size_t nLength)
{
    std::string str;
    for (size_t i = 0; i < nLength; ++i)
        str += (char)('a' + i % 26);
    return str;
}

unsigned ByteSum(const std::string& str)
{
    unsigned nSum = 0;
    for (char c : str)
        nSum += (u8)c;
    return nSum;
}

ByteVec PlayerTextPayload(u32 dwKey, bool bBit, const std::string& strText)
{
    // The single bit shifts all that follows off the byte boundary. With "hello" it is 32 + 1 + 16
    // + 40 = 89 bits, sent as 12 bytes with 7 bits of padding.
    CBitPacker packer;
    packer.Add(dwKey, 32);
    packer.Add(bBit ? 1 : 0, 1);
    packer.Add((u32)strText.size(), 16);
    for (char c : strText)
        packer.Add((u8)c, 8);
    return packer.Bytes();
}
