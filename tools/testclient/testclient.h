#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "PacketPriority.h"
#include "RakNetTypes.h"

namespace RakNet
{
class BitStream;
class RakPeerInterface;
struct RNS2RecvStruct;
}

// One received message, framing removed: the id (one- or two-byte form
// decoded) and the bytes after it.
struct SReceived
{
    int nId;
    std::vector<uint8_t> payload;
    bool bTimestamped;
    // Only meaningful with bTimestamped. RakNet's Receive rewrites it into
    // this peer's clock, so it is not the value the sender wrote.
    uint64_t nTimestamp = 0;
};

// A RakNet client with one connection to a server on 127.0.0.1, for the
// end-to-end tests and the load tools. Single-threaded: every call pumps
// RakNet itself, and every wait ends at its timeout.
class CTestClient
{
public:
    // Results of GetLastConnectResult() besides RakNet's packet ids.
    static constexpr int CONNECT_RESULT_NONE = -2;        // Connect() not called yet
    static constexpr int CONNECT_RESULT_NOT_STARTED = -1; // RakNet refused to start the attempt
    static constexpr int CONNECT_RESULT_TIMEOUT = 0;      // no answer within the timeout

    // pDatagramHook, when given, sees every datagram this client receives
    // before RakNet does (on RakNet's receive thread); it is installed before
    // the peer starts.
    explicit CTestClient(bool (*pDatagramHook)(RakNet::RNS2RecvStruct*) = nullptr);
    ~CTestClient();
    CTestClient(const CTestClient&) = delete;
    CTestClient& operator=(const CTestClient&) = delete;

    // False when the peer could not open its socket; nothing else works then.
    bool IsStarted() const { return m_bStarted; }

    // The password goes out byte for byte: the server's empty password is the
    // single byte 0, so pass ("", 1). Clears the inbox. On success the last
    // result is 16 (ID_CONNECTION_REQUEST_ACCEPTED); on refusal it is the
    // refusing packet's id (17, 20, 23, 24, 25, 26, ...).
    bool Connect(uint16_t port, const void* pPassword, int nPasswordLen, int nTimeoutMs);
    int GetLastConnectResult() const { return m_nLastConnectResult; }

    // Closes the connection and waits (at most about a second) until RakNet
    // has let go of it, so Connect() may follow at once. The local 21/22 that
    // RakNet raises for our own close is dropped; everything else stays.
    void Disconnect(bool bNotify);
    bool IsConnected();

    void SendRaw(const void* pData, int nLength, PacketReliability reliability = RELIABLE_ORDERED);
    void Send(RakNet::BitStream& stream, PacketReliability reliability = RELIABLE_ORDERED);
    // Same framing as the server: ids below 256 as one byte, others as
    // 133 + (id >> 8) followed by id & 0xFF.
    static void WriteMessageId(RakNet::BitStream& stream, int nId);

    static SReceived Decode(const uint8_t* pData, size_t nLength);

    // First message with that id, searching the inbox before the network;
    // every other message stays in the inbox in arrival order.
    bool WaitFor(int nId, SReceived* pOut, int nTimeoutMs);
    // Everything received within nSettleMs (plus what was already waiting).
    std::vector<SReceived> TakeAll(int nSettleMs);
    // True once the server closed the connection (21) or it was lost (22).
    bool WaitForDisconnect(int nTimeoutMs);

    // True once everything sent so far has left RakNet's queues and the server
    // has acknowledged it; false at the timeout. Pumps the inbox meanwhile.
    bool WaitForSendsAcknowledged(int nTimeoutMs);

    // Moves whatever RakNet has received into the inbox without waiting.
    void Pump();
    size_t InboxSize() const { return m_inbox.size(); }

    // For attaching plugins or reading statistics.
    RakNet::RakPeerInterface* GetPeer() { return m_pPeer; }
    RakNet::SystemAddress GetServerAddress() const { return m_serverAddress; }

private:
    // Takes one packet from RakNet into the inbox; false when none was waiting.
    bool ReceiveOne();
    bool TakeFromInbox(int nId, SReceived* pOut);
    void ForgetConnection(bool bCloseRequested);

    RakNet::RakPeerInterface* m_pPeer;
    bool m_bStarted;
    bool m_bConnected;
    RakNet::SystemAddress m_serverAddress;
    int m_nLastConnectResult;
    std::deque<SReceived> m_inbox;
};
