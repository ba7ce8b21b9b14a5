#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "net/querysnapshot.h"

namespace RakNet
{
struct RNS2RecvStruct;
}

// Server-browser queries on the game port. Requests are "ORVX", six bytes the
// reply echoes, then the operation; replies start with "RX04" and bytes 4..10
// of the request. Numbers are little-endian, unlike the game protocol.
namespace Query
{
constexpr int HEADER_SIZE = 11;
constexpr int PING_REQUEST_SIZE = 15;
constexpr int INFO_REPLY_MAX =
    HEADER_SIZE + SQueryData::VERSION_SIZE + 1 + 2 + 2 + SQueryData::TEXT_COUNT * (4 + SQueryData::TEXT_SIZE - 1);
constexpr int PLAYERS_REPLY_MAX = HEADER_SIZE + 2 + SQueryData::NAMES_SIZE;
constexpr int MAX_REPLY_SIZE = PLAYERS_REPLY_MAX > INFO_REPLY_MAX ? PLAYERS_REPLY_MAX : INFO_REPLY_MAX;

constexpr unsigned char OP_INFO = 'i';
constexpr unsigned char OP_PLAYERS = 'c';
constexpr unsigned char OP_PING = 'p';

// Per source address: a burst of 16 replies, then 8 per second.
constexpr int SOURCE_BURST = 16;
constexpr int SOURCE_PER_SECOND = 8;
// All sources together: 256 KiB at once, then 1 MiB of replies per second.
constexpr int GLOBAL_BURST_BYTES = 256 * 1024;
constexpr int GLOBAL_BYTES_PER_SECOND = 1024 * 1024;
}

// The operation of a request this server answers, or 0 for a datagram that is
// not one (it then belongs to RakNet).
unsigned char GetQueryOperation(const unsigned char* pRequest, int nLength);

// Writes the reply to pRequest into pReply (Query::MAX_REPLY_SIZE bytes) and
// returns its length; 0, writing nothing, when the request is not answered.
int BuildQueryReply(const SQueryData& data, const unsigned char* pRequest, int nLength, unsigned char* pReply);

// Token buckets (kept as theoretical arrival times) per source address in a
// fixed table, and one byte budget for all sources. When the table is full, the
// source closest to a full bucket is forgotten: it would have had its burst
// back soonest anyway, and the global budget bounds what that gives away.
class CQueryRateLimiter
{
public:
    CQueryRateLimiter();

    // True, and charged, when a reply of nBytes to nAddress may go out at nNowNs.
    bool Allow(uint32_t nAddress, int nBytes, uint64_t nNowNs, bool* pbGlobal);

private:
    static constexpr int WAYS = 8;
    static constexpr int SETS = 512;
    struct SSource
    {
        uint64_t nArrival; // 0: unused
        uint32_t nAddress;
    };

    SSource* FindSource(uint32_t nAddress, uint64_t nNowNs);

    SSource m_aSources[SETS * WAYS];
    uint64_t m_nGlobalArrival;
};

struct SQueryStats
{
    uint64_t nAnswered;
    uint64_t nDroppedPerSource;
    uint64_t nDroppedGlobal;
};

class CQueryResponder
{
public:
    CQueryResponder() = default;
    CQueryResponder(const CQueryResponder&) = delete;
    CQueryResponder& operator=(const CQueryResponder&) = delete;

    CQuerySnapshot& GetSnapshot() { return m_Snapshot; }

    // 1 when the datagram was a query, answered on nSocket or dropped by the
    // rate limit; 0 when it is left to RakNet. The address is as stored in a
    // socket address (network order), the port in host order.
    int HandleDatagram(int nSocket, uint32_t nAddress, uint16_t nPort, const unsigned char* pData, int nLength,
                       uint64_t nNowNs);

    SQueryStats GetStats() const;

private:
    CQuerySnapshot m_Snapshot;
    std::mutex m_Mutex; // the limiter and the reply buffer
    CQueryRateLimiter m_Limiter;
    unsigned char m_aReply[Query::MAX_REPLY_SIZE];
    std::atomic<uint64_t> m_nAnswered{0};
    std::atomic<uint64_t> m_nDroppedPerSource{0};
    std::atomic<uint64_t> m_nDroppedGlobal{0};
};

extern CQueryResponder g_QueryResponder;

// g_QueryResponder with the monotonic clock.
int HandleQueryDatagram(int nSocket, uint32_t nAddress, uint16_t nPort, const unsigned char* pData, int nLength);

// For RakPeerInterface::SetIncomingDatagramEventHandler: false (RakNet drops
// the datagram) for a query, whose receive record it releases itself.
bool QueryDatagramHook(RakNet::RNS2RecvStruct* pRecv);
