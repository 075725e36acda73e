/*
 * Checks that a whole field is left before the stream is touched, and remembers the first field
 * that was not.
 */
#include "MessageReader.h"

// The cast only satisfies the stream's constructor; false makes it use the caller's buffer, which
// must outlive the reader. A null payload reads as empty whatever its length.
CMessageReader::CMessageReader(const u8* pData, u32 nLength)
    : m_Stream(const_cast<unsigned char*>(pData ? pData : (const u8*)""), pData ? nLength : 0, false),
      m_szFailedField(nullptr)
{
}

bool CMessageReader::Require(u32 nBits, const char* szField)
{
    if (Failed())
        return false;
    if ((u64)m_Stream.GetNumberOfUnreadBits() < nBits)
    {
        m_szFailedField = szField ? szField : "?";
        return false;
    }
    return true;
}

u32 CMessageReader::BytesLeft() const
{
    return (u32)(m_Stream.GetNumberOfUnreadBits() / 8);
}

bool CMessageReader::ReadU8(u8& byValue, const char* szField)
{
    return Require(8, szField) && m_Stream.Read(byValue);
}

bool CMessageReader::ReadU16(u16& wValue, const char* szField)
{
    return Require(16, szField) && m_Stream.Read(wValue);
}

bool CMessageReader::ReadU32(u32& dwValue, const char* szField)
{
    return Require(32, szField) && m_Stream.Read(dwValue);
}

bool CMessageReader::ReadI32(i32& nValue, const char* szField)
{
    return Require(32, szField) && m_Stream.Read(nValue);
}

bool CMessageReader::ReadF32(f32& fValue, const char* szField)
{
    return Require(32, szField) && m_Stream.Read(fValue);
}

bool CMessageReader::ReadBit(bool& bValue, const char* szField)
{
    return Require(1, szField) && m_Stream.Read(bValue);
}

bool CMessageReader::ReadBytes(void* pBuffer, u32 nCount, const char* szField)
{
    if (nCount == 0)
        return !Failed();
    // The bit count must fit 32 bits: 0x20000000 bytes would wrap to 0 bits and pass Require.
    if (!pBuffer || (u64)nCount * 8 > 0xFFFFFFFFull)
    {
        if (!Failed())
            m_szFailedField = szField ? szField : "?";
        return false;
    }
    return Require(nCount * 8, szField) && m_Stream.Read((char*)pBuffer, nCount);
}
