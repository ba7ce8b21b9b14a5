// Message framing and dispatch on whatever a connected peer can make RakNet
// deliver: the id decoded, the payload inside the packet, and no internal
// message reachable from the wire.
#include <cstddef>
#include <cstdint>

#include "net/netserver.h"
#include "net/protocol.h"

namespace
{
volatile unsigned char g_nSink;

void CheckHandler(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength)
{
    if (nPlayerId != -1 || nLength < 0 || (nLength > 0 && !pData))
        __builtin_trap();
    if (nMessageId == Protocol::ID_CONNECTION_CLOSED || nMessageId == Protocol::ID_CONNECTION_OPENED ||
        nMessageId == Protocol::ID_FILE_PUSHES_COMPLETE)
        __builtin_trap();
    // Touch every byte handed over, so the sanitizer sees any overrun.
    unsigned char nSum = 0;
    for (int i = 0; i < nLength; i++)
        nSum = static_cast<unsigned char>(nSum + pData[i]);
    g_nSink = nSum;
}

CNetServer* Server()
{
    static CNetServer* pServer = []
    {
        CNetServer* p = new CNetServer();
        for (int nId = Protocol::FIRST_GAME_MESSAGE_ID; nId <= Protocol::LAST_HANDLED_MESSAGE_ID; nId++)
            p->RegisterHandler(nId, CheckHandler);
        return p;
    }();
    return pServer;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    int nId = -1;
    const unsigned char* pPayload = nullptr;
    int nLength = -1;
    if (!CNetServer::ParsePacket(pData, static_cast<unsigned int>(nSize), &nId, &pPayload, &nLength))
        return 0;
    if (nSize == 0 || nLength < 0 || pPayload < pData || pPayload + nLength != pData + nSize)
        __builtin_trap();
    if (nId < 0 || nId > ((Protocol::LAST_TWO_BYTE_LEAD - Protocol::TWO_BYTE_ID_BIAS) << 8) + 255)
        __builtin_trap();
    Server()->DispatchPacket(-1, nId, pPayload, nLength);
    return 0;
}
