/*
 * Answers server-browser queries straight from RakNet's receive path, before RakNet interprets the
 * datagram. The hook passes each datagram to the responder, which recognises a query, builds the
 * reply from the published snapshot, asks the rate limiter and sends on the same socket. What is
 * not a query, or comes before the first snapshot, goes back to RakNet untouched. One mutex covers
 * the limiter and the shared reply buffer, from building the reply until it is sent.
 */
#include "net/queryresponder.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>

#include "RakNetSocket2.h"

CQueryResponder g_QueryResponder;

namespace
{
const unsigned char REQUEST_MAGIC[4] = {'O', 'R', 'V', 'X'};
const unsigned char REPLY_MAGIC[4] = {'R', 'X', '0', '4'};

constexpr uint64_t NS_PER_SECOND = 1000000000ull;
// 1,000,000,000 / 8 = 125,000,000 ns, so each reply moves its source's arrival time 125 ms ahead.
constexpr uint64_t SOURCE_INTERVAL_NS = NS_PER_SECOND / Query::SOURCE_PER_SECOND;
// 15 intervals, or 1.875 s. In a burst at one instant the 16th request finds the arrival time
// exactly 1.875 s ahead and passes; the 17th finds 2 s and is refused.
constexpr uint64_t SOURCE_TOLERANCE_NS = SOURCE_INTERVAL_NS * (Query::SOURCE_BURST - 1);
// Nanoseconds per reply byte, scaled by 1024 to keep the fraction.
constexpr uint64_t GLOBAL_NS_PER_BYTE_X1024 = NS_PER_SECOND * 1024 / Query::GLOBAL_BYTES_PER_SECOND;
// 262144 * 976562 / 1024 = 249,999,872 ns, about the quarter second in which the steady rate would
// send the burst.
constexpr uint64_t GLOBAL_TOLERANCE_NS = Query::GLOBAL_BURST_BYTES * GLOBAL_NS_PER_BYTE_X1024 / 1024;

// Writes byte by byte, so neither the host's byte order nor the alignment of p matters. Bits above
// the low 16 are dropped, which PutU32 relies on for its lower half.
void PutU16(unsigned char* p, uint32_t n)
{
    p[0] = static_cast<unsigned char>(n);
    p[1] = static_cast<unsigned char>(n >> 8);
}

void PutU32(unsigned char* p, uint32_t n)
{
    PutU16(p, n);
    PutU16(p + 2, n >> 16);
}

// Writes a four-byte length and the text without its zero, and returns the bytes used: "abc" gives
// 3, 0, 0, 0, a, b, c and 7. An empty text still takes 4 bytes. The cap of 127 bytes is what
// INFO_REPLY_MAX counts on.
int PutText(unsigned char* p, const char* szText)
{
    const uint32_t nLength = static_cast<uint32_t>(strnlen(szText, SQueryData::TEXT_SIZE - 1));
    PutU32(p, nLength);
    memcpy(p + 4, szText, nLength);
    return 4 + static_cast<int>(nLength);
}

// A steady clock, because stored arrival times are compared with it; a wall clock set back would
// make sources look over their limit.
uint64_t NowNs()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}
}

unsigned char GetQueryOperation(const unsigned char* pRequest, int nLength)
{
    // The length test has to come before the comparison and before the read of byte 10, the last
    // byte of the header.
    if (!pRequest || nLength < Query::HEADER_SIZE || memcmp(pRequest, REQUEST_MAGIC, sizeof(REQUEST_MAGIC)) != 0)
        return 0;
    switch (pRequest[10])
    {
    case Query::OP_INFO:
    case Query::OP_PLAYERS:
        return pRequest[10];
    case Query::OP_PING:
        // A ping must have exactly 15 bytes, since all of them are echoed; the other operations
        // accept longer requests and ignore the excess.
        return nLength == Query::PING_REQUEST_SIZE ? Query::OP_PING : 0;
    default:
        return 0;
    }
}

int BuildQueryReply(const SQueryData& data, const unsigned char* pRequest, int nLength, unsigned char* pReply)
{
    const unsigned char nOperation = GetQueryOperation(pRequest, nLength);
    if (!nOperation)
        return 0;

    if (nOperation == Query::OP_PING)
    {
        // Copies the whole request first and then replaces its four magic bytes, so bytes 4 to 14
        // return unchanged.
        memcpy(pReply, pRequest, Query::PING_REQUEST_SIZE);
        memcpy(pReply, REPLY_MAGIC, sizeof(REPLY_MAGIC));
        return Query::PING_REQUEST_SIZE;
    }

    memcpy(pReply, REPLY_MAGIC, sizeof(REPLY_MAGIC));
    memcpy(pReply + 4, pRequest + 4, Query::HEADER_SIZE - 4);
    int nPos = Query::HEADER_SIZE;
    if (nOperation == Query::OP_INFO)
    {
        memcpy(pReply + nPos, data.szVersion, SQueryData::VERSION_SIZE);
        // Ends the version within its 12-byte field even if the snapshot's copy fills it.
        pReply[nPos + SQueryData::VERSION_SIZE - 1] = 0;
        nPos += SQueryData::VERSION_SIZE;
        pReply[nPos++] = data.bPassword;
        PutU16(pReply + nPos, data.nPlayerCount);
        PutU16(pReply + nPos + 2, data.nMaxPlayers);
        nPos += 4;
        // Goes out in EText order: server name, game mode, map name. With three full texts the
        // reply is 28 + 3 * 131 = 421 bytes.
        for (const char* szText : data.aszTexts)
            nPos += PutText(pReply + nPos, szText);
    }
    else
    {
        PutU16(pReply + nPos, data.nPlayerCount);
        nPos += 2;
        // A size beyond the array counts as no names, which keeps the copy inside both aNames and
        // the reply buffer.
        const int nNamesSize = data.nNamesSize <= SQueryData::NAMES_SIZE ? data.nNamesSize : 0;
        memcpy(pReply + nPos, data.aNames, static_cast<size_t>(nNamesSize));
        nPos += nNamesSize;
    }
    return nPos;
}

CQueryRateLimiter::CQueryRateLimiter() : m_aSources(), m_nGlobalArrival(0) {}

CQueryRateLimiter::SSource* CQueryRateLimiter::FindSource(uint32_t nAddress, uint64_t nNowNs)
{
    // Spoofed floods pick the addresses, so mix them before choosing the set.
    uint32_t nHash = nAddress * 0x9E3779B1u;
    // The set is chosen by the low 9 bits, and in the product those depend only on the low 9 bits
    // of the address. Folding the high bits down lets the whole address take part.
    nHash ^= nHash >> 15;
    SSource* pSet = m_aSources + (nHash % SETS) * WAYS;

    SSource* pOldest = pSet;
    for (int i = 0; i < WAYS; i++)
    {
        SSource& source = pSet[i];
        if (source.nArrival != 0 && source.nAddress == nAddress)
            return &source;
        // Unused entries hold 0, the smallest arrival, so they are taken before a live source is
        // replaced. All eight are searched first, as a match may stand behind a free one.
        if (source.nArrival < pOldest->nArrival)
            pOldest = &source;
    }
    pOldest->nAddress = nAddress;
    pOldest->nArrival = nNowNs;
    return pOldest;
}

bool CQueryRateLimiter::Allow(uint32_t nAddress, int nBytes, uint64_t nNowNs, bool* pbGlobal)
{
    *pbGlobal = false;
    // Arrival 0 marks an unused entry.
    if (nNowNs == 0)
        nNowNs = 1;

    SSource* pSource = FindSource(nAddress, nNowNs);
    // Lifting an old arrival time to now limits an idle source to one burst and keeps the unsigned
    // subtraction below from wrapping.
    const uint64_t nSourceArrival = pSource->nArrival > nNowNs ? pSource->nArrival : nNowNs;
    if (nSourceArrival - nNowNs > SOURCE_TOLERANCE_NS)
        return false;

    const uint64_t nGlobalArrival = m_nGlobalArrival > nNowNs ? m_nGlobalArrival : nNowNs;
    if (nGlobalArrival - nNowNs > GLOBAL_TOLERANCE_NS)
    {
        *pbGlobal = true;
        return false;
    }

    // Both budgets are charged only after both tests pass, so a refused request costs nothing.
    pSource->nArrival = nSourceArrival + SOURCE_INTERVAL_NS;
    m_nGlobalArrival = nGlobalArrival + static_cast<uint64_t>(nBytes) * GLOBAL_NS_PER_BYTE_X1024 / 1024;
    return true;
}

int CQueryResponder::HandleDatagram(int nSocket, uint32_t nAddress, uint16_t nPort, const unsigned char* pData,
                                    int nLength, uint64_t nNowNs)
{
    if (!GetQueryOperation(pData, nLength))
        return 0;

    std::lock_guard<std::mutex> lock(m_Mutex);
    int nReplyLength = 0;
    // Built before the limiter is asked, because the global budget is charged by reply length. The
    // snapshot's own lock is released before the send.
    if (!m_Snapshot.Read([&](const SQueryData& data)
                         { nReplyLength = BuildQueryReply(data, pData, nLength, m_aReply); }))
        return 0; // nothing to tell yet: the server is still starting

    bool bGlobal;
    if (!m_Limiter.Allow(nAddress, nReplyLength, nNowNs, &bGlobal))
    {
        (bGlobal ? m_nDroppedGlobal : m_nDroppedPerSource).fetch_add(1, std::memory_order_relaxed);
        // A dropped query still counts as handled, so RakNet doesn't see it.
        return 1;
    }

    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_port = htons(nPort);
    destination.sin_addr.s_addr = nAddress;
    // Never block RakNet's receive thread; a reply that does not fit is lost like any datagram.
    sendto(nSocket, m_aReply, static_cast<size_t>(nReplyLength), MSG_DONTWAIT,
           reinterpret_cast<const sockaddr*>(&destination), sizeof(destination));
    m_nAnswered.fetch_add(1, std::memory_order_relaxed);
    return 1;
}

SQueryStats CQueryResponder::GetStats() const
{
    // The counters are read one after another, so the three values may come from slightly
    // different moments.
    return SQueryStats{m_nAnswered.load(std::memory_order_relaxed), m_nDroppedPerSource.load(std::memory_order_relaxed),
                       m_nDroppedGlobal.load(std::memory_order_relaxed)};
}

int HandleQueryDatagram(int nSocket, uint32_t nAddress, uint16_t nPort, const unsigned char* pData, int nLength)
{
    return g_QueryResponder.HandleDatagram(nSocket, nAddress, nPort, pData, nLength, NowNs());
}

bool QueryDatagramHook(RakNet::RNS2RecvStruct* pRecv)
{
    // Only Berkeley sockets exist on this platform.
    RakNet::RNS2_Berkley* pSocket = static_cast<RakNet::RNS2_Berkley*>(pRecv->socket);
    const RakNet::SystemAddress& sender = pRecv->systemAddress;
    if (!HandleQueryDatagram(pSocket->GetSocket(), sender.address.addr4.sin_addr.s_addr, sender.GetPort(),
                             reinterpret_cast<const unsigned char*>(pRecv->data), pRecv->bytesRead))
        return true;
    // RakNet does not free what its filter consumes. A Berkeley socket keeps its
    // handler in its bindings; the socket's own field stays null.
    pSocket->GetBindings()->eventHandler->DeallocRNS2RecvStruct(pRecv, __FILE__, __LINE__);
    // The record has been released by now, so nothing after the release may touch pRecv.
    return false;
}
