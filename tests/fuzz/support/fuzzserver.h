#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/limits.h"
#include "net/netserver.h"

// A whole server in this process without a socket, driven by scripts of
// inbound messages. The server is the real one (CServer with its pools,
// the handler table, the plugin host); only RakNet is replaced, by a sink
// that plays the part of its connections and checks every message the
// server sends.
//
// A script is a run of records, each
//   uint8 slot, uint8 state, uint16 message id, uint16 length, payload
// (big-endian; a length past the end of the script is cut to what is left).
// The slot (taken modulo SLOT_COUNT) is the sender's connection index. The
// state says how RakNet delivers the record:
//   bits 0-1: 0 from the connection at the slot (RakNet first reports a new
//             connection there when it has none), 1 from a sender RakNet does
//             not know (player id -1), 2 and 3 like 0, then the connection
//             ends with a disconnection notification (21) or is lost (22);
//   bit 2:    the message carries RakNet's timestamp header.
// Message id 0 is no message: the clock advances by the milliseconds in the
// payload's first two bytes (5 without them) and the server ticks; id 0xFFFF
// brings the world back to its baseline (RestoreFuzzWorld). Every close
// the server asks for reaches it back as RakNet's 21 or 22 after the record,
// as it would from the network thread.
namespace FuzzScript
{
constexpr int SLOT_COUNT = 8;
constexpr size_t HEADER_SIZE = 6;
constexpr uint16_t TICK = 0;
constexpr uint16_t RESTORE = 0xFFFF;

enum ESenderState : uint8_t
{
    FROM_CONNECTION = 0,
    FROM_UNKNOWN_SENDER = 1,
    THEN_DISCONNECTED = 2,
    THEN_LOST = 3,
    STATE_MASK = 3,
    TIMESTAMPED = 4
};

void AppendRecord(std::vector<uint8_t>& script, int nSlot, int nState, int nMessageId, const void* pPayload,
                  size_t nLength);
}

// Plays RakNet's part: which connection indexes are open, their addresses,
// the closes the server asks for. Every send is checked against the
// message rules and then dropped.
class CFuzzTransport : public INetSink
{
public:
    void Send(int nPlayerId, int nExceptId, const unsigned char* pData, int nLength, PacketPriority priority,
              PacketReliability reliability, char nChannel) override;
    void Close(int nPlayerId, bool bNotify) override;
    uint32_t GetAddress(int nPlayerId) override;

    bool IsOpen(int nSlot) const { return nSlot >= 0 && nSlot < MAX_PLAYERS && m_abOpen[nSlot]; }
    void Open(int nSlot) { m_abOpen[nSlot] = true; }
    // The next notification RakNet raises for a close (21 or 22); false when none waits.
    bool TakeClosure(int* pSlot, int* pMessageId);
    void Reset();
    uint64_t GetSentCount() const { return m_nSent; }

private:
    struct SClosure
    {
        int nSlot;
        int nMessageId;
    };
    bool m_abOpen[MAX_PLAYERS] = {};
    std::vector<SClosure> m_closures;
    uint64_t m_nSent = 0;
};

class CFuzzServer
{
public:
    // Once per process: a scratch run folder, the log kept off the console,
    // the plugin host with the fuzz plugin, the sink.
    static CFuzzServer& Get();

    // A new CServer with the world and the baseline players of fuzzworld.cpp.
    void Build();
    void Teardown();
    bool IsBuilt() const { return m_bBuilt; }

    // One fuzz input: the server is rebuilt every nRebuildEvery inputs and
    // brought back to its baseline after each. What ran since the last
    // rebuild is kept in the replay file, so that a finding which needs
    // the inputs before it replays from there.
    void RunInput(const uint8_t* pData, size_t nSize, int nRebuildEvery);
    const char* GetReplayPath() const { return m_szReplayPath; }

    // Applies every record, checking the invariants after each.
    void RunScript(const uint8_t* pData, size_t nSize);

    // One record as RakNet would deliver it, then the closes it caused.
    void Deliver(int nSlot, int nState, int nMessageId, const uint8_t* pPayload, size_t nLength);
    // RakNet accepts a connection at the slot, unless it has one there.
    void Connect(int nSlot);
    void Tick(uint32_t nAdvanceMs);
    // Hands the server RakNet's notifications of the closes it asked for.
    void DeliverClosures();

    // Aborts with a report when the server's state breaks a rule; bFull
    // also sweeps every streamer bit of every row.
    void CheckInvariants(bool bFull);

    CFuzzTransport& GetTransport() { return m_Transport; }

private:
    CFuzzServer();
    void DispatchFramed(int nPlayerId, bool bTimestamped, int nMessageId, const uint8_t* pPayload, size_t nLength,
                        bool bRakNetNotice);

    void AppendReplay(const void* pData, size_t nSize);
    void Restore();

    CFuzzTransport m_Transport;
    bool m_bBuilt = false;
    int m_nInputsSinceBuild = 0;
    uint32_t m_nClock = 0;
    std::vector<uint8_t> m_packet;
    char m_szReplayPath[512] = {};
    FILE* m_pReplay = nullptr;
    bool m_bRecording = false;
};

// What a built server holds before a script runs, and how it gets back
// there cheaply between inputs (fuzzworld.cpp). New entity kinds and content
// add their part to both.
void BuildFuzzWorld(CFuzzServer& server);
void RestoreFuzzWorld(CFuzzServer& server);

// For LLVMFuzzerInitialize: libFuzzer's paths made absolute, then the
// server's run folder entered.
void AnchorFuzzerPaths(int* pArgc, char*** pArgv);

// Reports a broken rule and ends the process, so the fuzzer keeps the input.
[[noreturn]] void FuzzFail(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
