/*
 * Decodes a message front to back through a single shared position, so fields have to be read in
 * the order they were written. Numbers go through one bounds-checked loop and strings through a
 * second check with the same failure rule. A failed read moves the position to the end, so a later
 * read of one or more bytes fails too and a caller can check Failed() once after the last field.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Reads big-endian fields from a received payload; a read past the end
// marks the reader as failed and yields zeros.
class CWireReader
{
public:
    // Only a reference is kept, so the payload must outlive the reader.
    explicit CWireReader(const std::vector<uint8_t>& payload) : m_payload(payload) {}

    uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
    int32_t I32() { return static_cast<int32_t>(Take(4)); }
    float F32()
    {
        const uint32_t nBits = U32();
        float fValue;
        // Copies the bits unchanged: 3F C0 00 00 gives 1.5.
        memcpy(&fValue, &nBits, sizeof(fValue));
        return fValue;
    }
    std::string Bytes(size_t nCount)
    {
        if (m_nPos + nCount > m_payload.size())
        {
            m_bFailed = true;
            m_nPos = m_payload.size();
            return std::string();
        }
        std::string strOut(reinterpret_cast<const char*>(m_payload.data() + m_nPos), nCount);
        m_nPos += nCount;
        return strOut;
    }
    // A length byte and that many bytes.
    std::string ShortText() { return Bytes(U8()); }

    bool Failed() const { return m_bFailed; }
    size_t Remaining() const { return m_payload.size() - m_nPos; }

private:
    uint64_t Take(size_t nBytes)
    {
        if (m_nPos + nBytes > m_payload.size())
        {
            m_bFailed = true;
            m_nPos = m_payload.size();
            return 0;
        }
        uint64_t nValue = 0;
        // Bytes 01 2C give (1 << 8) | 0x2C = 300.
        for (size_t i = 0; i < nBytes; i++)
            nValue = (nValue << 8) | m_payload[m_nPos + i];
        m_nPos += nBytes;
        return nValue;
    }

    const std::vector<uint8_t>& m_payload;
    size_t m_nPos = 0;
    bool m_bFailed = false;
};
