#pragma once

#include <cstdint>

#include "BitStream.h"

// Reads a message payload in place, field by field, as one bit stream: a
// single bit takes one bit and later fields are not realigned. Every read
// fails (and changes nothing) when the payload ends before the field.
class CPayloadReader
{
public:
    CPayloadReader(const unsigned char* pData, int nLength)
        : m_Stream(const_cast<unsigned char*>(pData), nLength > 0 ? static_cast<unsigned int>(nLength) : 0, false)
    {
    }

    template <typename T> bool Read(T& value)
    {
        if (m_Stream.GetNumberOfUnreadBits() < sizeof(T) * 8)
            return false;
        return m_Stream.Read(value);
    }

    bool ReadBit(bool& bValue)
    {
        if (m_Stream.GetNumberOfUnreadBits() < 1)
            return false;
        bValue = m_Stream.ReadBit();
        return true;
    }

    bool ReadBytes(void* pBuffer, uint32_t nCount)
    {
        if (m_Stream.GetNumberOfUnreadBits() < static_cast<uint64_t>(nCount) * 8)
            return false;
        return nCount == 0 || m_Stream.ReadBits(static_cast<unsigned char*>(pBuffer), nCount * 8, true);
    }

    bool Skip(uint32_t nCount)
    {
        if (m_Stream.GetNumberOfUnreadBits() < static_cast<uint64_t>(nCount) * 8)
            return false;
        m_Stream.IgnoreBytes(nCount);
        return true;
    }

    // Reads nCount bytes of text, keeps at most nKeep of them (skipping the
    // rest) and terminates the buffer, which holds at least nKeep + 1 bytes.
    bool ReadText(char* szBuffer, uint32_t nCount, uint32_t nKeep)
    {
        const uint32_t nTaken = nCount < nKeep ? nCount : nKeep;
        if (!ReadBytes(szBuffer, nTaken) || !Skip(nCount - nTaken))
            return false;
        szBuffer[nTaken] = 0;
        return true;
    }

private:
    RakNet::BitStream m_Stream;
};
