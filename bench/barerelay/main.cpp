// orvx-barerelay: the smallest relay RakNet allows, as the yardstick for the
// server's own relay. It keeps the newest on-foot record of every
// connection and, once per tick, sends it to every other connection in the
// form the server uses (147, sender index, the 40 record bytes), unreliably
// with high priority on channel 0. Nothing is decoded, checked or streamed.
// The tick is the server's: drain everything, relay, sleep 5 ms.
//
//   orvx-barerelay --port P [--max-connections N] [--seconds S] [--tick-ms T] [--broadcast]
//
// It listens on 127.0.0.1 only, and stops on SIGINT or SIGTERM or after S
// seconds (default 300), whichever comes first, printing its counters.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MessageIdentifiers.h"
#include "RakPeerInterface.h"
#include "net/protocol.h"

namespace
{
constexpr uint8_t ID_ONFOOT_SYNC = Protocol::ID_PLAYER_ONFOOT_SYNC;
constexpr int ONFOOT_RECORD_SIZE = 40;
// Inbound: id, uint32 acknowledged sequence, record.
constexpr unsigned int INBOUND_SIZE = 1 + 4 + ONFOOT_RECORD_SIZE;
// Outbound: id, sender index, record.
constexpr int OUTBOUND_SIZE = 1 + 1 + ONFOOT_RECORD_SIZE;
constexpr int MAX_CONNECTIONS_LIMIT = 255;

std::atomic<bool> g_bStop{false};

void OnSignal(int)
{
    g_bStop = true;
}

struct SSlot
{
    bool bActive = false;
    bool bPending = false;
    RakNet::SystemAddress address;
    uint8_t aMessage[OUTBOUND_SIZE] = {};
};

struct SOptions
{
    int nPort = 0;
    int nMaxConnections = 100;
    int nSeconds = 300;
    int nTickMs = 5;
    bool bBroadcast = false;
};

void Usage()
{
    std::fprintf(stderr,
                 "usage: orvx-barerelay --port P [--max-connections N (1..%d, 100)] [--seconds S (300)] "
                 "[--tick-ms T (5)] [--broadcast]\n",
                 MAX_CONNECTIONS_LIMIT);
}

bool ParseInt(const char* szText, int nMin, int nMax, int* pOut)
{
    char* pEnd = nullptr;
    const long nValue = std::strtol(szText, &pEnd, 10);
    if (!pEnd || *pEnd != '\0' || nValue < nMin || nValue > nMax)
        return false;
    *pOut = static_cast<int>(nValue);
    return true;
}

bool ParseOptions(int argc, char** argv, SOptions* pOptions)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool bHasValue = i + 1 < argc;
        if (arg == "--broadcast")
            pOptions->bBroadcast = true;
        else if (arg == "--port" && bHasValue)
        {
            if (!ParseInt(argv[++i], 1, 65535, &pOptions->nPort))
                return false;
        }
        else if (arg == "--max-connections" && bHasValue)
        {
            if (!ParseInt(argv[++i], 1, MAX_CONNECTIONS_LIMIT, &pOptions->nMaxConnections))
                return false;
        }
        else if (arg == "--seconds" && bHasValue)
        {
            if (!ParseInt(argv[++i], 1, 3600, &pOptions->nSeconds))
                return false;
        }
        else if (arg == "--tick-ms" && bHasValue)
        {
            if (!ParseInt(argv[++i], 0, 1000, &pOptions->nTickMs))
                return false;
        }
        else
            return false;
    }
    return pOptions->nPort != 0;
}
}

int main(int argc, char** argv)
{
    SOptions options;
    if (!ParseOptions(argc, argv, &options))
    {
        Usage();
        return 2;
    }
    signal(SIGINT, OnSignal);
    signal(SIGTERM, OnSignal);

    RakNet::RakPeerInterface* pPeer = RakNet::RakPeerInterface::GetInstance();
    RakNet::SocketDescriptor socket(static_cast<unsigned short>(options.nPort), "127.0.0.1");
    // Same thread priority as the server's peer.
    if (pPeer->Startup(static_cast<unsigned int>(options.nMaxConnections), &socket, 1, -99999) !=
        RakNet::RAKNET_STARTED)
    {
        std::fprintf(stderr, "orvx-barerelay: cannot listen on 127.0.0.1:%d\n", options.nPort);
        RakNet::RakPeerInterface::DestroyInstance(pPeer);
        return 1;
    }
    pPeer->SetMaximumIncomingConnections(static_cast<unsigned short>(options.nMaxConnections));
    std::printf("orvx-barerelay listening on 127.0.0.1:%d, %d connections, tick %d ms, %s\n", options.nPort,
                options.nMaxConnections, options.nTickMs, options.bBroadcast ? "broadcast" : "one send per viewer");
    std::fflush(stdout);

    std::vector<SSlot> slots(static_cast<size_t>(options.nMaxConnections));
    uint64_t nTicks = 0;
    uint64_t nRecords = 0;
    uint64_t nSends = 0;
    uint64_t nConnections = 0;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.nSeconds);
    while (!g_bStop && std::chrono::steady_clock::now() < deadline)
    {
        while (RakNet::Packet* pPacket = pPeer->Receive())
        {
            int nIndex = pPeer->GetIndexFromSystemAddress(pPacket->systemAddress);
            if (nIndex < 0)
            {
                // A closed connection may already be gone from RakNet's table.
                for (size_t i = 0; i < slots.size(); ++i)
                    if (slots[i].bActive && slots[i].address == pPacket->systemAddress)
                        nIndex = static_cast<int>(i);
            }
            if (nIndex >= 0 && nIndex < options.nMaxConnections && pPacket->length > 0)
            {
                SSlot& slot = slots[static_cast<size_t>(nIndex)];
                switch (pPacket->data[0])
                {
                case ID_NEW_INCOMING_CONNECTION:
                    slot = SSlot();
                    slot.bActive = true;
                    slot.address = pPacket->systemAddress;
                    ++nConnections;
                    break;
                case ID_DISCONNECTION_NOTIFICATION:
                case ID_CONNECTION_LOST:
                    slot.bActive = false;
                    slot.bPending = false;
                    break;
                case ID_ONFOOT_SYNC:
                    if (slot.bActive && pPacket->length >= INBOUND_SIZE)
                    {
                        // The record stays in wire order: it leaves as it came.
                        slot.aMessage[0] = ID_ONFOOT_SYNC;
                        slot.aMessage[1] = static_cast<uint8_t>(nIndex);
                        std::memcpy(slot.aMessage + 2, pPacket->data + 5, ONFOOT_RECORD_SIZE);
                        slot.bPending = true;
                        ++nRecords;
                    }
                    break;
                default:
                    break;
                }
            }
            pPeer->DeallocatePacket(pPacket);
        }

        for (SSlot& sender : slots)
        {
            if (!sender.bPending)
                continue;
            sender.bPending = false;
            const char* pData = reinterpret_cast<const char*>(sender.aMessage);
            if (options.bBroadcast)
            {
                // Everybody but the sender, in one call.
                pPeer->Send(pData, OUTBOUND_SIZE, HIGH_PRIORITY, UNRELIABLE, 0, sender.address, true);
                ++nSends;
                continue;
            }
            for (const SSlot& viewer : slots)
            {
                if (!viewer.bActive || &viewer == &sender)
                    continue;
                pPeer->Send(pData, OUTBOUND_SIZE, HIGH_PRIORITY, UNRELIABLE, 0, viewer.address, false);
                ++nSends;
            }
        }
        ++nTicks;
        if (options.nTickMs > 0)
            usleep(static_cast<useconds_t>(options.nTickMs) * 1000u);
    }

    std::printf("orvx-barerelay stopping: %llu ticks, %llu connections, %llu records in, %llu sends\n",
                static_cast<unsigned long long>(nTicks), static_cast<unsigned long long>(nConnections),
                static_cast<unsigned long long>(nRecords), static_cast<unsigned long long>(nSends));
    std::fflush(stdout);
    pPeer->Shutdown(100);
    RakNet::RakPeerInterface::DestroyInstance(pPeer);
    return 0;
}
