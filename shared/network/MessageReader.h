// CMessageReader: a bounded reader over a handler's payload. Every read checks the bytes left;
// the first that runs short sets a sticky failure naming the field, and later reads fail too,
// leaving their outputs untouched. A handler reads all its fields, then checks Failed() once.
#pragma once

#include "platform/Types.h"

#include "BitStream.h"

class CMessageReader
{
public:
    /// Reads the payload in place; it is not copied.
    CMessageReader(const u8* pData, u32 nLength);

    bool ReadU8(u8& byValue, const char* szField);
    bool ReadU16(u16& wValue, const char* szField);
    bool ReadU32(u32& dwValue, const char* szField);
    bool ReadI32(i32& nValue, const char* szField);
    bool ReadF32(f32& fValue, const char* szField);
    bool ReadBit(bool& bValue, const char* szField);
    /// Raw bytes in wire order (texts, digests, reversed records for world/WireBlock.h).
    bool ReadBytes(void* pBuffer, u32 nCount, const char* szField);

    bool Failed() const { return m_szFailedField != nullptr; }
    /// The field that ran short, or null.
    const char* FailedField() const { return m_szFailedField; }
    /// Whole bytes not read yet (a partly read byte counts as read).
    u32 BytesLeft() const;

private:
    bool Require(u32 nBits, const char* szField);

    RakNet::BitStream m_Stream;
    const char* m_szFailedField;
};
