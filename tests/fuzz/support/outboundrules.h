#pragma once

#include <cstddef>

#include "PacketPriority.h"

// What a message the server sends must look like: a game id the server
// sends at all, the delivery that id always travels with, channel 0 and no
// more payload than its layout can hold. Written from the message catalogue,
// not from the senders, so that a sender that strays is caught.
namespace OutboundRules
{
// Empty when the message is well formed; otherwise why not, for the report.
const char* Check(const unsigned char* pData, int nLength, PacketPriority priority, PacketReliability reliability,
                  char nChannel);
}
