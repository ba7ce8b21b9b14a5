#pragma once

#include <cstdint>

#include "BitStream.h"

// Reads a message payload in place, field by field, as one bit stream: a
// single bit takes one bit and later fields are not realigned. A read fails
// (and changes nothing) when the payload ends before the field; the failure
// sticks, so every later read fails too and a handler reads all its fields
// and then asks Failed() once.
class CPayloadReader
{
public:
    CPayloadReader(const unsigned char* pData, int nLength)
        : m_Stream(const_cast<unsigned char*>(pData), nLength > 0 ? static_cast<unsigned int>(nLength) : 0, false),
          m_bFailed(false)
    {
    }

    bool Failed() const { return m_bFailed; }

    template <typename T> bool Read(T& value)
    {
        if (!Take(sizeof(T) * 8))
            return false;
        return Check(m_Stream.Read(value));
    }

    bool ReadBit(bool& bValue)
    {
        if (!Take(1))
            return false;
        bValue = m_Stream.ReadBit();
        return true;
    }

    bool ReadBytes(void* pBuffer, uint32_t nCount)
    {
        if (!Take(static_cast<uint64_t>(nCount) * 8))
            return false;
        return nCount == 0 || Check(m_Stream.ReadBits(static_cast<unsigned char*>(pBuffer), nCount * 8, true));
    }

    bool Skip(uint32_t nCount)
    {
        if (!Take(static_cast<uint64_t>(nCount) * 8))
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
    // True when nBits are left to read and nothing has failed before.
    bool Take(uint64_t nBits)
    {
        if (!m_bFailed && m_Stream.GetNumberOfUnreadBits() < nBits)
            m_bFailed = true;
        return !m_bFailed;
    }
    bool Check(bool bRead)
    {
        if (!bRead)
            m_bFailed = true;
        return bRead;
    }

    RakNet::BitStream m_Stream;
    bool m_bFailed;
};
