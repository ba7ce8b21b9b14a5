/*
 * Lays out RakNet datagrams as plain bytes, without a peer or socket. The constructor writes the
 * header byte and number, and Add appends encoded messages; RangeList builds a separate ACK or NAK
 * datagram. Field values go out as given, and Add does not check the size, so callers ask Fits
 * first.
 */
#include "tools/testclient/rawdatagram.h"

namespace
{
// RakNet writes 24-bit numbers low byte first and its 16- and 32-bit header
// fields high byte first.
void AppendU24(std::vector<uint8_t>& out, uint32_t n)
{
    // Only the low 24 bits are kept: 0x010203 becomes 03 02 01.
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.push_back(static_cast<uint8_t>(n >> 16));
}

void AppendBigEndian(std::vector<uint8_t>& out, uint32_t n, int nBytes)
{
    for (int i = nBytes - 1; i >= 0; i--)
        out.push_back(static_cast<uint8_t>(n >> (8 * i)));
}

bool IsReliable(PacketReliability e)
{
    return e == RELIABLE || e == RELIABLE_ORDERED || e == RELIABLE_SEQUENCED;
}

bool IsSequenced(PacketReliability e)
{
    return e == UNRELIABLE_SEQUENCED || e == RELIABLE_SEQUENCED;
}
}

CRawDatagram::CRawDatagram(uint32_t nDatagramNumber)
{
    m_bytes.push_back(VALID);
    AppendU24(m_bytes, nDatagramNumber);
}

// Example: RELIABLE_ORDERED (3) with three data bytes starts with 0x60, then 00 18 for 24 bits,
// the reliable number, ordering index, channel and data, 13 bytes in all. Setting bSplit makes the
// first byte 0x70 and adds ten bytes before the data.
std::vector<uint8_t> CRawDatagram::EncodeMessage(const SRawMessage& message)
{
    std::vector<uint8_t> out;
    // Reliability in the top three bits, then the split flag.
    out.push_back(static_cast<uint8_t>((message.eReliability << 5) | (message.bSplit ? 0x10 : 0)));
    // A nonzero nBitLength wins even when it disagrees with the data, which is still appended
    // whole.
    const uint32_t nBits = message.nBitLength ? message.nBitLength : static_cast<uint32_t>(message.data.size() * 8);
    AppendBigEndian(out, nBits, 2);
    if (IsReliable(message.eReliability))
        AppendU24(out, message.nReliableNumber);
    if (IsSequenced(message.eReliability))
        AppendU24(out, message.nSequencingIndex);
    if (IsSequenced(message.eReliability) || message.eReliability == RELIABLE_ORDERED)
    {
        AppendU24(out, message.nOrderingIndex);
        out.push_back(message.nChannel);
    }
    if (message.bSplit)
    {
        AppendBigEndian(out, message.nSplitCount, 4);
        AppendBigEndian(out, message.nSplitId, 2);
        AppendBigEndian(out, message.nSplitIndex, 4);
    }
    out.insert(out.end(), message.data.begin(), message.data.end());
    return out;
}

void CRawDatagram::Add(const SRawMessage& message)
{
    const std::vector<uint8_t> encoded = EncodeMessage(message);
    m_bytes.insert(m_bytes.end(), encoded.begin(), encoded.end());
}

bool CRawDatagram::Fits(const SRawMessage& message) const
{
    // Exactly MAX_SIZE still fits: after the 4-byte datagram header and 3 bytes of message header,
    // an unreliable message can carry 1457 bytes.
    return m_bytes.size() + EncodeMessage(message).size() <= MAX_SIZE;
}

std::vector<uint8_t> CRawDatagram::RangeList(uint8_t nHeader, const std::vector<std::pair<uint32_t, uint32_t>>& ranges)
{
    std::vector<uint8_t> datagram = {nHeader};
    AppendBigEndian(datagram, static_cast<uint32_t>(ranges.size()), 2);
    for (const auto& [nMin, nMax] : ranges)
    {
        // A single number is written as a full range too: {5, 5} gives 00 05 00 00 05 00 00.
        datagram.push_back(0);
        AppendU24(datagram, nMin);
        AppendU24(datagram, nMax);
    }
    return datagram;
}
