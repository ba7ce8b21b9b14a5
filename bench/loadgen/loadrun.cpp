/*
 * Drives many game clients from a few worker threads and measures how long their sync records take
 * to come back as relays. Each worker connects its own clients in turn, then loops: it drains
 * their packets, asks for overdue spawns and sends a tagged record when one is due. A send leaves
 * its time in a slot shared by the workers; the worker that receives the relay finds the slot
 * through the tags and adds the difference to its own histogram. The calling thread steers through
 * the phase and measuring atomics, and Totals merges the per-worker counters once Stop has joined
 * the threads.
 */
#include "bench/loadgen/loadrun.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "BitStream.h"
#include "MessageIdentifiers.h"
#include "RakNetStatistics.h"
#include "RakPeerInterface.h"

#include "net/protocol.h"
#include "net/syncdata.h"
#include "tools/testclient/gameclient.h"

namespace
{
using Clock = std::chrono::steady_clock;

// Values of m_nPhase. Workers look at it between two connects and once per round, so a change
// takes effect after the step in progress.
enum EPhase
{
    PHASE_CONNECT = 0,
    PHASE_SEND = 1,
    PHASE_STOP = 2
};

// Relay: player id byte, then the record.
constexpr size_t RELAY_PAYLOAD_SIZE = 1 + sizeof(OnFootSyncData);
// Player id byte, driver record, vehicle record, in the order HandleDriverRelay reads them. Handle
// counts a driver sync of any other length as an other message.
constexpr size_t DRIVER_RELAY_PAYLOAD_SIZE = 1 + sizeof(DriverSyncData) + sizeof(VehicleSyncData);

// Send times kept per client; at 30 a second this is half a minute, far
// longer than any relay takes.
constexpr uint32_t SEND_SLOTS = 1024;

// Upper limit for one wait; ConnectClient shortens it when the join deadline is nearer.
constexpr int CONNECT_TIMEOUT_MS = 5000;
// A client that has not been told to spawn by then asks for it himself.
constexpr auto SPAWN_FALLBACK_AFTER = std::chrono::seconds(2);
// Packets taken from one client per round, so one busy client cannot
// starve the others of the same worker.
constexpr int DRAIN_BUDGET = 2000;

// The bench plugin's grid (tools/plugins/benchmode.c); keep in step.
constexpr float BENCH_X = -650.0f;
constexpr float BENCH_Y = 760.0f;
constexpr float BENCH_Z = 12.0f;

// Ten players to a row, 2 units apart. Player 23 is in column 3 of row 2: x = -650 + 6 - 9 = -653,
// y = 760 + 4 - 9 = 755.
void GridPosition(int nPlayer, float* pX, float* pY)
{
    *pX = BENCH_X + 2.0f * static_cast<float>(nPlayer % 10) - 9.0f;
    *pY = BENCH_Y + 2.0f * static_cast<float>(nPlayer / 10) - 9.0f;
}
}

// State of one client. While the threads run, the plain fields belong to the worker that owns the
// client and need no lock; Totals reads them after the join.
struct CLoadRun::SClient
{
    int nIndex = 0;
    std::unique_ptr<CGameClient> pClient;
    // Belongs to pClient. Null until the client has started and again after teardown; the worker
    // loop skips such clients.
    RakNet::RakPeerInterface* pPeer = nullptr;
    RakNet::SystemAddress server = RakNet::UNASSIGNED_SYSTEM_ADDRESS;
    bool bConnected = false;
    bool bJoined = false;
    bool bSpawnSeen = false;
    bool bFallbackSent = false;
    // Stays set after bConnected is cleared, so Totals can still count the client as having
    // connected.
    bool bLost = false;
    bool bSending = false;
    Clock::time_point joinedAt;
    // Meaningful only once bSending is set.
    Clock::time_point nextSend;
    uint32_t nSeq = 0;
    float fX = BENCH_X;
    float fY = BENCH_Y;
    // One bit per client index already heard from; nSenders holds the number of bits set.
    std::bitset<256> senders;
    uint64_t nWireInAtStart = 0;
    uint64_t nWireOutAtStart = 0;

    // Read by the main thread while the load runs.
    std::atomic<int> nSenders{0};
    // Stream-ins minus stream-outs, so it is the current number, not a running total.
    std::atomic<int> nStreamed{0};
    std::atomic<bool> bJoinedShared{false};
};

struct CLoadRun::SWorker
{
    // Borrowed from m_Clients; each client is given to exactly one worker.
    std::vector<SClient*> clients;
    SLoadTotals totals; // the window counters only; the rest is filled at the end
};

CLoadRun::CLoadRun(const SLoadOptions& options) : m_Options(options), m_Epoch(Clock::now())
{
    // The options are clamped before the arrays are sized from them. At most 255 clients, because
    // the index travels in one byte of the on-foot record; at least one client and a rate of one,
    // because both are divisors later.
    m_Options.nClients = std::clamp(m_Options.nClients, 1, 255);
    m_Options.nThreads = std::clamp(m_Options.nThreads, 1, m_Options.nClients);
    m_Options.nRate = std::max(m_Options.nRate, 1);
    // One ring of SEND_SLOTS per client, laid end to end: client 3 owns slots 3072 to 4095.
    m_pSendSlots = std::make_unique<SSendSlot[]>(static_cast<size_t>(m_Options.nClients) * SEND_SLOTS);
    m_pPlayerIds = std::make_unique<std::atomic<int>[]>(static_cast<size_t>(m_Options.nClients));
    for (int i = 0; i < m_Options.nClients; ++i)
    {
        m_pPlayerIds[i] = -1;
        auto pClient = std::make_unique<SClient>();
        pClient->nIndex = i;
        m_Clients.push_back(std::move(pClient));
    }
    for (int i = 0; i < m_Options.nThreads; ++i)
        m_Workers.push_back(std::make_unique<SWorker>());
    // Dealt out in turn: with 100 clients and 4 threads, worker 1 gets clients 1, 5, 9 and so on,
    // 25 in all.
    for (int i = 0; i < m_Options.nClients; ++i)
        m_Workers[static_cast<size_t>(i % m_Options.nThreads)]->clients.push_back(
            m_Clients[static_cast<size_t>(i)].get());
}

// The workers use this object's members, and destroying a joinable std::thread ends the process,
// so they are joined first.
CLoadRun::~CLoadRun()
{
    Stop();
}

int64_t CLoadRun::NowNs() const
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - m_Epoch).count();
}

void CLoadRun::Start()
{
    // Set before the threads exist, since the workers read it without synchronization.
    m_JoinDeadline = Clock::now() + std::chrono::milliseconds(m_Options.nJoinTimeoutMs);
    for (auto& pWorker : m_Workers)
        m_Threads.emplace_back([this, pWorker = pWorker.get()] { WorkerMain(*pWorker); });
}

// Counts finished workers, not successful clients: true can come with some or all joins failed.
// JoinedClients tells how many made it.
bool CLoadRun::WaitConnected(int nTimeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (m_nWorkersConnected.load() < static_cast<int>(m_Workers.size()))
    {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

int CLoadRun::JoinedClients() const
{
    int nJoined = 0;
    for (const auto& pClient : m_Clients)
        nJoined += pClient->bJoinedShared.load() ? 1 : 0;
    return nJoined;
}

void CLoadRun::StartSending()
{
    m_nPhase = PHASE_SEND;
}

bool CLoadRun::WaitAllSeeAll(int nTimeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    for (;;)
    {
        // Taken anew each pass, as clients may still be joining. With one joined client or none
        // the wait succeeds at once.
        const int nOthers = JoinedClients() - 1;
        bool bAll = true;
        for (const auto& pClient : m_Clients)
            if (pClient->bJoinedShared.load() && pClient->nSenders.load() < nOthers)
                bAll = false;
        if (bAll)
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void CLoadRun::SetMeasuring(bool bOn)
{
    m_bMeasuring = bOn;
}

// May be called again: the cleared thread list leaves nothing to join. The join also makes the
// workers' last writes visible to the caller.
void CLoadRun::Stop()
{
    m_nPhase = PHASE_STOP;
    for (std::thread& thread : m_Threads)
        if (thread.joinable())
            thread.join();
    m_Threads.clear();
}

SLoadTotals CLoadRun::Totals() const
{
    SLoadTotals totals;
    for (const auto& pWorker : m_Workers)
    {
        const SLoadTotals& w = pWorker->totals;
        totals.nSyncSent += w.nSyncSent;
        totals.nLateSends += w.nLateSends;
        totals.nRelays += w.nRelays;
        totals.nRelayBytes += w.nRelayBytes;
        totals.nSelfRelays += w.nSelfRelays;
        totals.nWrongSender += w.nWrongSender;
        totals.nUnmatched += w.nUnmatched;
        totals.nOtherMessages += w.nOtherMessages;
        totals.nOtherBytes += w.nOtherBytes;
        totals.nWireBytesIn += w.nWireBytesIn;
        totals.nWireBytesOut += w.nWireBytesOut;
        totals.latency.Merge(w.latency);
    }

    bool bFirst = true;
    long nStreamedSum = 0;
    long nSendersSum = 0;
    for (const auto& pClient : m_Clients)
    {
        const SClient& c = *pClient;
        totals.nConnected += c.bConnected || c.bLost ? 1 : 0;
        totals.nSpawnMessages += c.bSpawnSeen ? 1 : 0;
        totals.nSpawnFallbacks += c.bFallbackSent ? 1 : 0;
        totals.nLost += c.bLost ? 1 : 0;
        // Clients that never joined would pull the minima and averages towards 0, so they stay out
        // of these figures.
        if (!c.bJoined)
            continue;
        ++totals.nJoined;
        const int nStreamed = c.nStreamed.load();
        const int nSenders = c.nSenders.load();
        // The first joined client seeds the extremes; the initial 0 would otherwise win every
        // minimum.
        totals.nStreamedMin = bFirst ? nStreamed : std::min(totals.nStreamedMin, nStreamed);
        totals.nStreamedMax = bFirst ? nStreamed : std::max(totals.nStreamedMax, nStreamed);
        totals.nSendersMin = bFirst ? nSenders : std::min(totals.nSendersMin, nSenders);
        totals.nSendersMax = bFirst ? nSenders : std::max(totals.nSendersMax, nSenders);
        nStreamedSum += nStreamed;
        nSendersSum += nSenders;
        bFirst = false;
    }
    if (totals.nJoined > 0)
    {
        totals.fStreamedAvg = static_cast<double>(nStreamedSum) / totals.nJoined;
        totals.fSendersAvg = static_cast<double>(nSendersSum) / totals.nJoined;
    }
    return totals;
}

void CLoadRun::WorkerMain(SWorker& worker)
{
    // Connecting blocks, one client after the other. Clients left over at the break keep a null
    // pPeer and are passed over below.
    for (SClient* pClient : worker.clients)
    {
        if (m_nPhase.load() == PHASE_STOP || Clock::now() >= m_JoinDeadline)
            break;
        ConnectClient(worker, *pClient);
    }
    // Raised even when connects failed, or WaitConnected would wait for this worker until its
    // timeout.
    ++m_nWorkersConnected;

    // At a rate of 30 this is 33333333 ns.
    const auto period = std::chrono::nanoseconds(1000000000LL / m_Options.nRate);
    const auto poll = std::chrono::microseconds(m_Options.nPollUs);
    bool bWasMeasuring = false;
    while (m_nPhase.load() != PHASE_STOP)
    {
        // Both flags are read once per round, so all clients of a round are treated alike.
        const bool bSending = m_nPhase.load() == PHASE_SEND;
        const bool bMeasuring = m_bMeasuring.load();
        if (bMeasuring != bWasMeasuring)
        {
            // Turning on stores each client's byte counts as a baseline; turning off adds the
            // growth since then.
            for (SClient* pClient : worker.clients)
                SnapshotWire(worker, *pClient, bMeasuring);
            bWasMeasuring = bMeasuring;
        }

        const auto now = Clock::now();
        for (SClient* pClient : worker.clients)
        {
            SClient& c = *pClient;
            if (!c.pPeer)
                continue;
            Drain(worker, c, bMeasuring);
            // Tested after Drain, which may just have handled the loss of this connection.
            if (!c.bConnected || !c.bJoined)
                continue;

            if (m_Options.bJoin && !c.bSpawnSeen && !c.bFallbackSent && now - c.joinedAt > SPAWN_FALLBACK_AFTER)
            {
                c.pClient->SendMessage(Protocol::ID_SPAWN_REQUEST);
                c.bFallbackSent = true;
            }

            if (!bSending)
                continue;
            if (!c.bSending)
            {
                // Spread the clients over one period instead of sending in bursts.
                c.bSending = true;
                // With 100 clients at 30 a second, client 50 first sends 16.7 ms after client 0 of
                // the same round.
                c.nextSend = now + period * c.nIndex / m_Options.nClients;
            }
            if (now >= c.nextSend)
            {
                SendSync(worker, c, bMeasuring);
                // Counted from the planned time, not from now, so small delays do not lower the
                // rate. With a due time of 100 ms and a period of 33.3 ms, a send at 110 ms keeps
                // the next at 133.3 ms. At 140 ms that time has passed, so the schedule restarts
                // at 173.3 ms without catching up; this counts as one late send however many
                // periods were missed.
                c.nextSend += period;
                if (c.nextSend <= now)
                {
                    if (bMeasuring)
                        ++worker.totals.nLateSends;
                    c.nextSend = now + period;
                }
            }
        }
        std::this_thread::sleep_for(poll);
    }
    // Stopped while measuring: the window is closed here, while the peers still exist to give
    // their statistics.
    if (bWasMeasuring)
        for (SClient* pClient : worker.clients)
            SnapshotWire(worker, *pClient, false);

    // Destroying a client shuts its peer down, which tells the other side.
    for (SClient* pClient : worker.clients)
    {
        pClient->pPeer = nullptr;
        pClient->pClient.reset();
    }
}

void CLoadRun::ConnectClient(SWorker& worker, SClient& c)
{
    c.pClient = std::make_unique<CGameClient>();
    if (!c.pClient->IsStarted())
    {
        c.pClient.reset();
        return;
    }
    c.pPeer = c.pClient->GetPeer();
    // With 12 s left this gives 5000, with 800 ms left 800, and past the deadline 1. The value
    // applies to each wait below separately.
    const int nTimeoutMs = static_cast<int>(std::clamp<long long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(m_JoinDeadline - Clock::now()).count(), 1,
        CONNECT_TIMEOUT_MS));

    if (!m_Options.bJoin)
    {
        if (!c.pClient->Connect(m_Options.nPort, nullptr, 0, nTimeoutMs))
            return;
        c.bConnected = true;
        c.bJoined = true;
        c.server = c.pClient->GetServerAddress();
        c.joinedAt = Clock::now();
        // With -1 CountRelay skips its sender check, and SendSync sends on-foot records even if
        // bDrive is set.
        m_pPlayerIds[c.nIndex] = -1; // the relay's id byte is its own connection index
        GridPosition(c.nIndex, &c.fX, &c.fY);
        c.bJoinedShared = true;
        return;
    }

    SJoinRequest request;
    char szName[16];
    std::snprintf(szName, sizeof(szName), "bench%03d", c.nIndex);
    request.strName = szName;
    if (!c.pClient->ConnectAndRequestJoin(m_Options.nPort, request, "", nTimeoutMs))
        return;
    c.bConnected = true;
    c.server = c.pClient->GetServerAddress();
    SReceived info;
    // A timeout here leaves the client connected but not joined: he is still drained but sends
    // nothing.
    if (!c.pClient->WaitFor(Protocol::ID_JOIN_INFO, &info, nTimeoutMs))
        return;
    c.bJoined = true;
    c.joinedAt = Clock::now();
    // The join info opens with the player's key, big-endian: reuse counter
    // above, player id in the low byte.
    if (info.payload.size() >= 4)
    {
        // A key of 00 02 00 11 (hex) gives player id 17. With a shorter payload the id stays -1
        // and the client keeps the default position.
        const int nPlayerId = info.payload[3];
        m_pPlayerIds[c.nIndex] = nPlayerId;
        GridPosition(nPlayerId, &c.fX, &c.fY);
    }
    // Whatever arrived with the join (the spawn order among it) is handled
    // like everything after it.
    for (SReceived& received : c.pClient->TakeAll(0))
        Handle(worker, c, received.nId, received.payload.data(), received.payload.size(), received.payload.size() + 1,
               false);
    // Set last, so the main thread counts a client as joined only when his id and position are in
    // place.
    c.bJoinedShared = true;
}

void CLoadRun::Drain(SWorker& worker, SClient& c, bool bMeasuring)
{
    for (int i = 0; i < DRAIN_BUDGET && c.pPeer; ++i)
    {
        RakNet::Packet* pPacket = c.pPeer->Receive();
        if (!pPacket)
            return;
        const uint8_t* pData = pPacket->data;
        const size_t nLength = pPacket->length;
        size_t nOffset = 0;
        // The real message id follows the timestamp header.
        if (nLength > static_cast<size_t>(Protocol::TIMESTAMP_HEADER_SIZE) && pData[0] == Protocol::ID_RAKNET_TIMESTAMP)
            nOffset = Protocol::TIMESTAMP_HEADER_SIZE;
        if (nOffset < nLength)
        {
            int nId = pData[nOffset++];
            // Ids above one byte use a lead byte and a second one: a lead one above the bias
            // followed by 5 gives 256 + 5 = 261. A lead that ends the packet is taken as the id
            // itself.
            if (nId >= Protocol::FIRST_TWO_BYTE_LEAD && nId <= Protocol::LAST_TWO_BYTE_LEAD && nOffset < nLength)
                nId = ((nId - Protocol::TWO_BYTE_ID_BIAS) << 8) + pData[nOffset++];
            Handle(worker, c, nId, pData + nOffset, nLength - nOffset, nLength, bMeasuring);
        }
        // The payload handed to Handle points into this packet, so it must be released last.
        c.pPeer->DeallocatePacket(pPacket);
    }
}

void CLoadRun::Handle(SWorker& worker, SClient& c, int nId, const uint8_t* pPayload, size_t nPayload, size_t nTotal,
                      bool bMeasuring)
{
    // Relays return from their case and are counted in CountRelay; whatever breaks out of the
    // switch is counted as an other message.
    switch (nId)
    {
    case Protocol::ID_PLAYER_ONFOOT_SYNC:
        if (nPayload == RELAY_PAYLOAD_SIZE)
        {
            HandleRelay(worker, c, pPayload, nTotal, bMeasuring);
            return;
        }
        break;
    case Protocol::ID_PLAYER_DRIVER_SYNC:
        if (nPayload == DRIVER_RELAY_PAYLOAD_SIZE)
        {
            HandleDriverRelay(worker, c, pPayload, nTotal, bMeasuring);
            return;
        }
        break;
    case Protocol::ID_PLAYER_SPAWN: // spawn now, answered with 166
        if (m_Options.bJoin && c.pClient)
        {
            c.pClient->SendMessage(Protocol::ID_PLAYER_SPAWNED);
            // Also keeps WorkerMain from sending the fallback request.
            c.bSpawnSeen = true;
        }
        break;
    case Protocol::ID_PLAYER_STREAM_IN:
        ++c.nStreamed;
        break;
    case Protocol::ID_PLAYER_STREAM_OUT:
        --c.nStreamed;
        break;
    case Protocol::ID_RAKNET_DISCONNECTION_NOTIFICATION:
    case Protocol::ID_RAKNET_CONNECTION_LOST:
        c.bConnected = false;
        c.bLost = true;
        break;
    default:
        break;
    }
    if (bMeasuring)
    {
        ++worker.totals.nOtherMessages;
        worker.totals.nOtherBytes += nTotal;
    }
}

void CLoadRun::HandleRelay(SWorker& worker, SClient& c, const uint8_t* pPayload, size_t nTotal, bool bMeasuring)
{
    // The stream reads the packet in place (false: no copy), and Handle has already checked the
    // length.
    RakNet::BitStream stream(const_cast<unsigned char*>(pPayload), static_cast<unsigned int>(RELAY_PAYLOAD_SIZE),
                             false);
    uint8_t nPlayerId = 0;
    OnFootSyncData record;
    stream.Read(nPlayerId);
    stream.Read(record);

    CountRelay(worker, c, nPlayerId, record.m_nByte37, record.m_fHeading, nTotal, bMeasuring);
}

void CLoadRun::HandleDriverRelay(SWorker& worker, SClient& c, const uint8_t* pPayload, size_t nTotal, bool bMeasuring)
{
    RakNet::BitStream stream(const_cast<unsigned char*>(pPayload), static_cast<unsigned int>(DRIVER_RELAY_PAYLOAD_SIZE),
                             false);
    uint8_t nPlayerId = 0;
    DriverSyncData driver;
    VehicleSyncData vehicle;
    stream.Read(nPlayerId);
    stream.Read(driver);
    stream.Read(vehicle);
    float afFloats[2];
    // The first float is the sequence number, put there the same way by SendSync.
    memcpy(afFloats, &vehicle.m_vecFloats, sizeof(afFloats));
    CountRelay(worker, c, nPlayerId, vehicle.m_nValue16, afFloats[0], nTotal, bMeasuring);
}

// A relay tagged with its sender's index and sequence number.
void CLoadRun::CountRelay(SWorker& worker, SClient& c, int nPlayerId, int nSender, float fHeading, size_t nTotal,
                          bool bMeasuring)
{
    // The clock is read when the worker gets to the packet, so a sample includes the packet's wait
    // for its round. A valid tag names an existing client and a number from 1 to below 2^24, the
    // range in which a float holds every integer.
    const int64_t nNow = NowNs();
    const bool bTagged = nSender >= 0 && nSender < m_Options.nClients && std::isfinite(fHeading) && fHeading >= 1.0f &&
                         fHeading < 16777216.0f;
    // Returns before the sender is recorded, so nSenders counts others only, as WaitAllSeeAll
    // expects.
    if (bTagged && nSender == c.nIndex)
    {
        if (bMeasuring)
            ++worker.totals.nSelfRelays;
        return;
    }
    // Done outside the window too, so WaitAllSeeAll works while nothing is measured.
    if (bTagged && !c.senders.test(static_cast<size_t>(nSender)))
    {
        c.senders.set(static_cast<size_t>(nSender));
        ++c.nSenders;
    }
    if (!bMeasuring)
        return;

    ++worker.totals.nRelays;
    worker.totals.nRelayBytes += nTotal;
    if (!bTagged)
    {
        ++worker.totals.nUnmatched;
        return;
    }
    const int nExpectedId = m_pPlayerIds[nSender].load(std::memory_order_relaxed);
    // A mismatch is only counted; the relay still gives its latency sample.
    if (nExpectedId >= 0 && nExpectedId != nPlayerId)
        ++worker.totals.nWrongSender;

    const uint32_t nSeq = static_cast<uint32_t>(fHeading);
    // Sender 3 with number 2050 uses slot 3 * 1024 + 2 = 3074. Another number in the slot means a
    // later send has reused it. The acquire pairs with the release in SendTagged: seeing the
    // number makes the time stored before it visible.
    SSendSlot& slot = m_pSendSlots[static_cast<size_t>(nSender) * SEND_SLOTS + (nSeq % SEND_SLOTS)];
    if (slot.nSeq.load(std::memory_order_acquire) != nSeq)
    {
        ++worker.totals.nUnmatched;
        return;
    }
    worker.totals.latency.Add(nNow - slot.nSentNs.load(std::memory_order_relaxed));
}

void CLoadRun::SendSync(SWorker& worker, SClient& c, bool bMeasuring)
{
    // Numbers start at 1, which leaves 0 to mark a slot never used.
    const uint32_t nSeq = ++c.nSeq;
    const int nPlayerId = m_pPlayerIds[c.nIndex].load(std::memory_order_relaxed);
    // Without a known player id there is no vehicle to name, so the client falls back to on-foot
    // sync.
    if (m_Options.bDrive && nPlayerId >= 0)
    {
        DriverSyncData driver;
        driver.m_nVehicleID = static_cast<uint16_t>(nPlayerId + 1);
        driver.m_nHealth = 100;
        VehicleSyncData vehicle;
        vehicle.m_vecPosition = CVector(c.fX, c.fY, BENCH_Z);
        vehicle.m_fHealth = 1000.0f;
        vehicle.m_nValue16 = static_cast<int16_t>(c.nIndex);
        const float afFloats[2] = {static_cast<float>(nSeq), 0.0f};
        memcpy(&vehicle.m_vecFloats, afFloats, sizeof(afFloats));
        RakNet::BitStream stream;
        CTestClient::WriteMessageId(stream, Protocol::ID_PLAYER_DRIVER_SYNC);
        stream.Write(static_cast<uint32_t>(0));
        stream.Write(driver);
        stream.Write(vehicle);
        SendTagged(c, stream, nSeq);
        if (bMeasuring)
            ++worker.totals.nSyncSent;
        return;
    }
    OnFootSyncData record;
    record.m_vecPosition.x = c.fX;
    record.m_vecPosition.y = c.fY;
    record.m_vecPosition.z = BENCH_Z;
    record.m_fHeading = static_cast<float>(nSeq); // exact below 2^24
    record.m_nHealth = 100;                       // what the server holds after a spawn
    record.m_nArmour = 0;
    // CountRelay takes the sender from this byte.
    record.m_nByte37 = static_cast<uint8_t>(c.nIndex);

    RakNet::BitStream stream;
    CTestClient::WriteMessageId(stream, Protocol::ID_PLAYER_ONFOOT_SYNC);
    stream.Write(static_cast<uint32_t>(0)); // no anti-cheat sequence acknowledged
    stream.Write(record);

    SendTagged(c, stream, nSeq);
    if (bMeasuring)
        ++worker.totals.nSyncSent;
}

// The order matters: time, then number, then the send. Sending first could let the relay arrive
// before its slot is filled, and it would count as unmatched.
void CLoadRun::SendTagged(SClient& c, RakNet::BitStream& stream, uint32_t nSeq)
{
    SSendSlot& slot = m_pSendSlots[static_cast<size_t>(c.nIndex) * SEND_SLOTS + (nSeq % SEND_SLOTS)];
    slot.nSentNs.store(NowNs(), std::memory_order_relaxed);
    slot.nSeq.store(nSeq, std::memory_order_release);
    // Unreliable, so a lost record is not resent; its slot is simply reused 1024 sends later.
    c.pPeer->Send(reinterpret_cast<const char*>(stream.GetData()), static_cast<int>(stream.GetNumberOfBytesUsed()),
                  m_Options.bImmediateSends ? IMMEDIATE_PRIORITY : HIGH_PRIORITY, UNRELIABLE, 0, c.server, false);
}

// RakNet's totals run from the start of the connection, so the window's share is a difference:
// 5000 bytes at the start and 9000 at the end add 4000. Without statistics the client adds
// nothing.
void CLoadRun::SnapshotWire(SWorker& worker, SClient& c, bool bStart)
{
    if (!c.pPeer || c.server == RakNet::UNASSIGNED_SYSTEM_ADDRESS)
        return;
    RakNet::RakNetStatistics stats;
    if (!c.pPeer->GetStatistics(c.server, &stats))
        return;
    const uint64_t nIn = stats.runningTotal[RakNet::ACTUAL_BYTES_RECEIVED];
    const uint64_t nOut = stats.runningTotal[RakNet::ACTUAL_BYTES_SENT];
    if (bStart)
    {
        c.nWireInAtStart = nIn;
        c.nWireOutAtStart = nOut;
        return;
    }
    worker.totals.nWireBytesIn += nIn - c.nWireInAtStart;
    worker.totals.nWireBytesOut += nOut - c.nWireOutAtStart;
}
