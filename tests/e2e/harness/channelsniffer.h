#pragma once

#include <cstdint>
#include <vector>

namespace RakNet
{
struct RNS2RecvStruct;
}

// How each message reached a test client, read from RakNet's datagrams
// themselves: RakNet hands received packets over without their reliability
// and ordering channel. Install Hook as the client's datagram hook; every
// client with it adds to the one record.
struct SSniffedMessage
{
    int nReliability; // RakNet's PacketReliability as sent (0..4)
    int nChannel;     // ordering channel, -1 for an unordered message
    int nFirstByte;   // the message's first byte; -1 on a later split part
};

namespace ChannelSniffer
{
bool Hook(RakNet::RNS2RecvStruct* pDatagram);
// Everything recorded since the last call.
std::vector<SSniffedMessage> Take();
}
