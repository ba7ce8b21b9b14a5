// RakNet's receive path for one connected system: the ReliabilityLayer of a
// connection, set up as the server's peer sets up its connections (split
// count limit included), fed datagrams as the connection's socket would
// deliver them, with time advancing by what the input says and the server
// side sending now and then, so that ACKs, NAKs and resends act on a real
// history. RakPeer itself is left out: its handling of the messages the
// layer hands up is covered by the end-to-end flood tests.
//
// An input is a run of records, each one op byte and its operands:
//   0 datagram:  uint16 length, the bytes (cut to what is left);
//   1 time:      uint16 milliseconds to advance, then the layer's update;
//   2 send:      uint8 reliability, uint8 channel, uint16 length of a
//                message the server sends (its bytes are a pattern);
//   3 repeat:    uint8 n: the last data datagram again 2^(n mod 9) times,
//                each with the next datagram number, the way a flooding
//                peer would send it.
// Every message the layer hands up is taken and freed at once. The layer
// may hold at most HOLD_LIMIT bytes at any time, so that holding without
// bound is a finding and not a slow climb to the RSS limit.
#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BitStream.h"
#include "PluginInterface2.h"
#include "RakNetSocket2.h"
#include "RakNetTypes.h"
#include "Rand.h"
#include "ReliabilityLayer.h"

namespace
{
// What the server's peer allows a connection: split messages of at most 32
// parts (net/netserver.cpp), RakNet's default timeout.
constexpr unsigned int MAX_SPLIT_PARTS = 32;
constexpr RakNet::TimeMS TIMEOUT_MS = 10000;
constexpr int MTU = 1492;
// Far above what the patched limits let one connection hold (4096 messages
// and 4 MiB waiting for ordering, 32 split messages of at most 32 parts).
constexpr size_t HOLD_LIMIT = 32u << 20;
constexpr unsigned int MAX_REPEAT_SHIFT = 8;
constexpr unsigned int MAX_SEND_BYTES = 4096;

// Where the layer's own datagrams (ACKs, resends, pings) go: nowhere.
class CDiscardSocket : public RakNet::RakNetSocket2
{
public:
    RakNet::RNS2SendResult Send(RakNet::RNS2_SendParameters* pParameters, const char*, unsigned int) override
    {
        return pParameters->length;
    }
};

struct SReader
{
    const uint8_t* pData;
    size_t nSize;
    size_t nPos = 0;

    bool Has(size_t n) const { return nSize - nPos >= n; }
    uint8_t Byte() { return pData[nPos++]; }
    uint16_t Word()
    {
        const uint16_t n = static_cast<uint16_t>((pData[nPos] << 8) | pData[nPos + 1]);
        nPos += 2;
        return n;
    }
};

void TakeEverything(RakNet::ReliabilityLayer& layer)
{
    unsigned char* pMessage = nullptr;
    while (layer.Receive(&pMessage) > 0)
    {
        rakFree_Ex(pMessage, __FILE__, __LINE__);
        pMessage = nullptr;
    }
}

bool IsDataDatagram(const std::vector<char>& datagram)
{
    const uint8_t nHeader = static_cast<uint8_t>(datagram[0]);
    return datagram.size() >= 4 && (nHeader & 0x80) && !(nHeader & 0x40) && !(nHeader & 0x20);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const size_t nHeldBefore = __sanitizer_get_current_allocated_bytes();

    RakNet::ReliabilityLayer* pLayer = new RakNet::ReliabilityLayer();
    pLayer->Reset(true, MTU, false);
    pLayer->SetSplitMessageProgressInterval(0);
    pLayer->SetMaximumIncomingSplitPacketCount(MAX_SPLIT_PARTS);
    pLayer->SetUnreliableTimeout(0);
    pLayer->SetTimeoutTime(TIMEOUT_MS);

    CDiscardSocket socket;
    RakNet::SystemAddress address("127.0.0.1", 40000);
    DataStructures::List<RakNet::PluginInterface2*> plugins;
    RakNet::RakNetRandom random;
    RakNet::BitStream updateStream;
    RakNet::TimeUS nNow = 1000000;

    std::vector<char> last;
    std::vector<char> message;
    SReader in{pData, nSize};
    while (in.Has(1))
    {
        const uint8_t nOp = in.Byte() % 4;
        if (nOp == 0 && in.Has(2))
        {
            size_t nLength = in.Word();
            if (nLength > nSize - in.nPos)
                nLength = nSize - in.nPos;
            std::vector<char> datagram(pData + in.nPos, pData + in.nPos + nLength);
            in.nPos += nLength;
            if (datagram.empty())
                continue;
            pLayer->HandleSocketReceiveFromConnectedPlayer(datagram.data(), static_cast<unsigned int>(datagram.size()),
                                                           address, plugins, MTU, &socket, &random, nNow, updateStream);
            if (IsDataDatagram(datagram))
                last = datagram;
        }
        else if (nOp == 1 && in.Has(2))
        {
            nNow += static_cast<RakNet::TimeUS>(in.Word()) * 1000;
            pLayer->Update(&socket, address, MTU, nNow, 0, plugins, &random, updateStream);
        }
        else if (nOp == 2 && in.Has(4))
        {
            const PacketReliability reliability = static_cast<PacketReliability>(in.Byte() % NUMBER_OF_RELIABILITIES);
            const unsigned char nChannel = static_cast<unsigned char>(in.Byte() % 32);
            const unsigned int nLength = 1 + in.Word() % MAX_SEND_BYTES;
            message.assign(nLength, static_cast<char>(nLength));
            message[0] = static_cast<char>(134); // a game message
            pLayer->Send(message.data(), BYTES_TO_BITS(nLength), HIGH_PRIORITY, reliability, nChannel, true, MTU, nNow,
                         0);
        }
        else if (nOp == 3 && in.Has(1))
        {
            const unsigned int nRepeats = 1u << (in.Byte() % (MAX_REPEAT_SHIFT + 1));
            if (last.empty())
                continue;
            uint32_t nNumber = static_cast<uint8_t>(last[1]) | (static_cast<uint8_t>(last[2]) << 8) |
                               (static_cast<uint8_t>(last[3]) << 16);
            for (unsigned int i = 0; i < nRepeats; i++)
            {
                nNumber = (nNumber + 1) & 0xFFFFFF;
                last[1] = static_cast<char>(nNumber);
                last[2] = static_cast<char>(nNumber >> 8);
                last[3] = static_cast<char>(nNumber >> 16);
                pLayer->HandleSocketReceiveFromConnectedPlayer(last.data(), static_cast<unsigned int>(last.size()),
                                                               address, plugins, MTU, &socket, &random, nNow,
                                                               updateStream);
                TakeEverything(*pLayer);
            }
        }
        else
            break;
        TakeEverything(*pLayer);

        const int64_t nHeld = static_cast<int64_t>(__sanitizer_get_current_allocated_bytes() - nHeldBefore);
        if (nHeld > static_cast<int64_t>(HOLD_LIMIT))
        {
            fprintf(stderr, "one connection's reliability layer holds %lld bytes\n", static_cast<long long>(nHeld));
            abort();
        }
    }

    delete pLayer;
    return 0;
}
