#include "tests/e2e/harness/channelsniffer.h"

#include <algorithm>
#include <mutex>

#include "RakNetSocket2.h"

namespace
{
// Datagram header: bit 0x80 valid, 0x40 ack, 0x20 nak; a data datagram goes
// on with a 3-byte number. Each message: reliability in the top 3 bits and a
// split flag (0x10), the data length in bits (16 bits, big-endian), then by
// reliability a 3-byte message number (reliable kinds), a 3-byte sequencing
// index (sequenced kinds), a 3-byte ordering index and the channel byte
// (ordered and sequenced kinds), and for a split part its count (4), id (2)
// and index (4, big-endian); then the data.
constexpr uint8_t DATAGRAM_VALID = 0x80;
constexpr uint8_t DATAGRAM_ACK = 0x40;
constexpr uint8_t DATAGRAM_NAK = 0x20;
constexpr uint8_t MESSAGE_SPLIT = 0x10;
enum
{
    UNRELIABLE = 0,
    UNRELIABLE_SEQUENCED = 1,
    RELIABLE = 2,
    RELIABLE_ORDERED = 3,
    RELIABLE_SEQUENCED = 4
};

std::mutex g_Mutex;
std::vector<SSniffedMessage> g_Messages;

void Parse(const uint8_t* pData, size_t nLength, std::vector<SSniffedMessage>& out)
{
    if (nLength < 4 || !(pData[0] & DATAGRAM_VALID) || (pData[0] & (DATAGRAM_ACK | DATAGRAM_NAK)))
        return;
    size_t nAt = 4;
    while (nAt + 3 <= nLength)
    {
        const int nReliability = pData[nAt] >> 5;
        const bool bSplit = (pData[nAt] & MESSAGE_SPLIT) != 0;
        const size_t nBytes = ((static_cast<size_t>(pData[nAt + 1]) << 8 | pData[nAt + 2]) + 7) / 8;
        nAt += 3;
        if (nReliability == RELIABLE || nReliability == RELIABLE_ORDERED || nReliability == RELIABLE_SEQUENCED)
            nAt += 3;
        if (nReliability == UNRELIABLE_SEQUENCED || nReliability == RELIABLE_SEQUENCED)
            nAt += 3;
        int nChannel = -1;
        if (nReliability == UNRELIABLE_SEQUENCED || nReliability == RELIABLE_ORDERED ||
            nReliability == RELIABLE_SEQUENCED)
        {
            nAt += 3;
            if (nAt >= nLength)
                return;
            nChannel = pData[nAt++];
        }
        uint32_t nSplitIndex = 0;
        if (bSplit)
        {
            if (nAt + 10 > nLength)
                return;
            nSplitIndex = static_cast<uint32_t>(pData[nAt + 6]) << 24 | static_cast<uint32_t>(pData[nAt + 7]) << 16 |
                          static_cast<uint32_t>(pData[nAt + 8]) << 8 | pData[nAt + 9];
            nAt += 10;
        }
        if (nBytes == 0 || nAt + nBytes > nLength)
            return;
        out.push_back({nReliability, nChannel, nSplitIndex == 0 ? pData[nAt] : -1});
        nAt += nBytes;
    }
}
}

bool ChannelSniffer::Hook(RakNet::RNS2RecvStruct* pDatagram)
{
    std::vector<SSniffedMessage> messages;
    Parse(reinterpret_cast<const uint8_t*>(pDatagram->data), static_cast<size_t>(std::max(pDatagram->bytesRead, 0)),
          messages);
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Messages.insert(g_Messages.end(), messages.begin(), messages.end());
    // RakNet goes on with the datagram.
    return true;
}

std::vector<SSniffedMessage> ChannelSniffer::Take()
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    std::vector<SSniffedMessage> messages;
    messages.swap(g_Messages);
    return messages;
}
