#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "bench/loadgen/latency.h"

namespace RakNet
{
class BitStream;
}

// The load itself: N RakNet clients on a few worker threads, each client
// connecting to 127.0.0.1:port (and joining, against the server), then
// sending on-foot sync (147) at a fixed rate and reading every relay that
// comes back.
//
// Each record carries its sender's client index in byte 37 and a per-client
// sequence number as its heading, two fields the server relays untouched;
// the send time of every sequence number is kept, so each relay a client
// receives gives one latency sample.
struct SLoadOptions
{
    int nClients = 100;
    int nRate = 30; // sync messages per second and client
    int nThreads = 4;
    uint16_t nPort = 0;
    bool bJoin = true; // false: connect only (the bare relay knows no join)
    int nJoinTimeoutMs = 30000;
    int nPollUs = 500; // how long a worker sleeps between rounds
    // RakNet holds a HIGH_PRIORITY send until the peer's next update round
    // (up to 10 ms); IMMEDIATE_PRIORITY wakes it at once, so the latency
    // measured starts when the record leaves the client.
    bool bImmediateSends = true;
    // Driver sync (149) for the vehicle the bench plugin seats each player
    // in (his id + 1) instead of on-foot sync; the relays carry the tags in
    // the vehicle record's int16 and first float.
    bool bDrive = false;
};

struct SLoadTotals
{
    int nConnected = 0;
    int nJoined = 0;
    int nSpawnMessages = 0;  // 181 received (and answered with 166)
    int nSpawnFallbacks = 0; // 165 sent after waiting in vain for 181
    int nLost = 0;           // connections closed by the other side
    int nStreamedMin = 0, nStreamedMax = 0;
    double fStreamedAvg = 0.0;
    int nSendersMin = 0, nSendersMax = 0; // distinct senders whose relays a client received
    double fSendersAvg = 0.0;

    // Measured window only.
    uint64_t nSyncSent = 0;
    uint64_t nLateSends = 0; // sends skipped because a worker fell behind
    uint64_t nRelays = 0;
    uint64_t nRelayBytes = 0;
    uint64_t nSelfRelays = 0;  // relays of a client's own record back to him
    uint64_t nWrongSender = 0; // relay id byte naming another player than the record's sender
    uint64_t nUnmatched = 0;   // relays whose send time was not found
    uint64_t nOtherMessages = 0;
    uint64_t nOtherBytes = 0;
    uint64_t nWireBytesIn = 0; // RakNet's count of UDP payload bytes
    uint64_t nWireBytesOut = 0;
    CLatencyHistogram latency;
};

class CLoadRun
{
public:
    explicit CLoadRun(const SLoadOptions& options);
    ~CLoadRun();
    CLoadRun(const CLoadRun&) = delete;
    CLoadRun& operator=(const CLoadRun&) = delete;

    // Starts the workers; each connects (and joins) its clients in turn.
    void Start();
    // True once every worker is done connecting, false at the timeout.
    bool WaitConnected(int nTimeoutMs);
    int JoinedClients() const;

    void StartSending();
    // True once every joined client has received relays from every other
    // joined client; false at the timeout.
    bool WaitAllSeeAll(int nTimeoutMs);

    // Counters, wire bytes and latencies are taken only while this is on.
    void SetMeasuring(bool bOn);

    // Closes every connection and ends the workers.
    void Stop();
    // After Stop.
    SLoadTotals Totals() const;

private:
    struct SClient;
    struct SWorker;
    struct SSendSlot
    {
        std::atomic<uint32_t> nSeq{0};
        std::atomic<int64_t> nSentNs{0};
    };

    void WorkerMain(SWorker& worker);
    void ConnectClient(SWorker& worker, SClient& client);
    void Drain(SWorker& worker, SClient& client, bool bMeasuring);
    void Handle(SWorker& worker, SClient& client, int nId, const uint8_t* pPayload, size_t nPayload, size_t nTotal,
                bool bMeasuring);
    void HandleRelay(SWorker& worker, SClient& client, const uint8_t* pPayload, size_t nTotal, bool bMeasuring);
    void HandleDriverRelay(SWorker& worker, SClient& client, const uint8_t* pPayload, size_t nTotal, bool bMeasuring);
    void CountRelay(SWorker& worker, SClient& client, int nPlayerId, int nSender, float fSeq, size_t nTotal,
                    bool bMeasuring);
    void SendSync(SWorker& worker, SClient& client, bool bMeasuring);
    void SendTagged(SClient& client, RakNet::BitStream& stream, uint32_t nSeq);
    void SnapshotWire(SWorker& worker, SClient& client, bool bStart);
    int64_t NowNs() const;

    SLoadOptions m_Options;
    std::chrono::steady_clock::time_point m_Epoch;
    std::chrono::steady_clock::time_point m_JoinDeadline;
    std::atomic<int> m_nPhase{0};
    std::atomic<bool> m_bMeasuring{false};
    std::atomic<int> m_nWorkersConnected{0};

    std::vector<std::unique_ptr<SClient>> m_Clients;
    std::vector<std::unique_ptr<SWorker>> m_Workers;
    std::vector<std::thread> m_Threads;
    std::unique_ptr<SSendSlot[]> m_pSendSlots;
    std::unique_ptr<std::atomic<int>[]> m_pPlayerIds; // by client index; -1 unknown
};
