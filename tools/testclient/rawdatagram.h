#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "PacketPriority.h"

// One message inside a crafted RakNet data datagram. The fields a reliability
// does not carry are left out of the bytes.
struct SRawMessage
{
    PacketReliability eReliability = UNRELIABLE;
    uint32_t nReliableNumber = 0;  // RELIABLE, RELIABLE_ORDERED, RELIABLE_SEQUENCED
    uint32_t nSequencingIndex = 0; // the sequenced kinds
    uint32_t nOrderingIndex = 0;   // the sequenced kinds and RELIABLE_ORDERED
    uint8_t nChannel = 0;
    bool bSplit = false;
    uint32_t nSplitCount = 0;
    uint16_t nSplitId = 0;
    uint32_t nSplitIndex = 0;
    std::vector<uint8_t> data;
    // The length field in bits; 0 means the size of data.
    uint16_t nBitLength = 0;
};

// RakNet datagrams built byte by byte, to be sent from a connected client's
// own socket (so the server's reliability layer reads them as that
// connection's) with contents no honest RakNet would send.
class CRawDatagram
{
public:
    // Datagram header bits.
    static constexpr uint8_t VALID = 0x80;
    static constexpr uint8_t ACK = 0x40;
    static constexpr uint8_t NAK = 0x20;
    // What one datagram may carry on loopback (RakNet's largest MTU less the
    // IP and UDP headers).
    static constexpr size_t MAX_SIZE = 1464;

    // A data datagram. Number 0 is one the server has already seen from an
    // established connection: it is read all the same and asks for no resend.
    explicit CRawDatagram(uint32_t nDatagramNumber = 0);

    void Add(const SRawMessage& message);
    // Whether one more message of that form would still fit.
    bool Fits(const SRawMessage& message) const;

    const std::vector<uint8_t>& GetBytes() const { return m_bytes; }

    // An ACK or NAK datagram: the header, a big-endian range count, then each
    // range as a zero byte (min != max) and min and max in three
    // little-endian bytes.
    static std::vector<uint8_t> RangeList(uint8_t nHeader, const std::vector<std::pair<uint32_t, uint32_t>>& ranges);

    // The bytes SRawMessage stands for.
    static std::vector<uint8_t> EncodeMessage(const SRawMessage& message);

private:
    std::vector<uint8_t> m_bytes;
};
