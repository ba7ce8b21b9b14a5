/*
 * Drives one RakNet peer with at most one server connection and decodes what arrives into m_inbox,
 * in order of arrival. RakNet works on its own thread, but packets surface only when a method here
 * calls Receive, so the waiting methods pump while they wait and leave messages they were not
 * asked for in the inbox. m_serverAddress is where sends go, and m_bConnected says whether the
 * connection is thought to be up. Connect sets both and ForgetConnection clears both, while a loss
 * noticed on the way clears only the flag.
 */
#include "tools/testclient/testclient.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "BitStream.h"
#include "MessageIdentifiers.h"
#include "RakNetStatistics.h"
#include "RakPeerInterface.h"

namespace
{
// The framing is written out here rather than taken from the server's
// headers, so the tests check the server against an independent reading.
constexpr uint8_t TIMESTAMP_ID = 27;
constexpr size_t TIMESTAMP_SIZE = 8;
// Ids from 256 up take two bytes: 133 plus the high byte, then the low byte. Leads 134 to 144 thus
// cover ids 256 to 3071.
constexpr int TWO_BYTE_BIAS = 133;
constexpr uint8_t FIRST_TWO_BYTE_LEAD = 134;
constexpr uint8_t LAST_TWO_BYTE_LEAD = 144;

// RakNet gives up on its own after this many tries 500 ms apart; at least
// stock, more when the caller is willing to wait longer.
constexpr int CONNECT_ATTEMPT_INTERVAL_MS = 500;
constexpr int MIN_CONNECT_ATTEMPTS = 12;

// The longest ForgetConnection waits for RakNet to free the slot.
constexpr int CLOSE_SETTLE_MS = 1000;
constexpr auto POLL_SLEEP = std::chrono::milliseconds(1);

using Clock = std::chrono::steady_clock;

Clock::time_point DeadlineIn(int nMs)
{
    // A negative timeout counts as zero. The steady clock keeps waits right when the system time
    // is changed.
    return Clock::now() + std::chrono::milliseconds(std::max(nMs, 0));
}

// The answers that end a connection attempt without a connection. Connect stops at one, and
// ForgetConnection drops those that come late.
bool IsConnectRefusal(uint8_t nId)
{
    switch (nId)
    {
    case ID_CONNECTION_ATTEMPT_FAILED:
    case ID_ALREADY_CONNECTED:
    case ID_NO_FREE_INCOMING_CONNECTIONS:
    case ID_CONNECTION_BANNED:
    case ID_INVALID_PASSWORD:
    case ID_INCOMPATIBLE_PROTOCOL_VERSION:
    case ID_IP_RECENTLY_CONNECTED:
    case ID_REMOTE_SYSTEM_REQUIRES_PUBLIC_KEY:
    case ID_OUR_SYSTEM_REQUIRES_SECURITY:
    case ID_PUBLIC_KEY_MISMATCH:
        return true;
    default:
        return false;
    }
}
}

CTestClient::CTestClient(bool (*pDatagramHook)(RakNet::RNS2RecvStruct*))
    : m_pPeer(RakNet::RakPeerInterface::GetInstance()), m_bStarted(false), m_bConnected(false),
      m_serverAddress(RakNet::UNASSIGNED_SYSTEM_ADDRESS), m_nLastConnectResult(CONNECT_RESULT_NONE)
{
    // Set before Startup, which opens the socket, so that no datagram can arrive before the hook
    // is in place.
    if (pDatagramHook)
        m_pPeer->SetIncomingDatagramEventHandler(pDatagramHook);
    // Port 0 lets the system choose a free port, so several clients can run side by side.
    RakNet::SocketDescriptor socket(0, "127.0.0.1");
    m_bStarted = m_pPeer->Startup(1, &socket, 1) == RakNet::RAKNET_STARTED;
}

CTestClient::~CTestClient()
{
    m_pPeer->Shutdown(100);
    RakNet::RakPeerInterface::DestroyInstance(m_pPeer);
}

bool CTestClient::Connect(uint16_t port, const void* pPassword, int nPasswordLen, int nTimeoutMs)
{
    // Stays the result for both early returns: a peer that did not start and an attempt RakNet
    // would not begin.
    m_nLastConnectResult = CONNECT_RESULT_NOT_STARTED;
    if (!m_bStarted)
        return false;

    // One peer, one connection: drop the previous one and whatever it left.
    if (m_serverAddress != RakNet::UNASSIGNED_SYSTEM_ADDRESS)
        Disconnect(false);
    // Cleared after Disconnect, which may itself add messages. With the drain below, nothing from
    // the old connection can pass for an answer to the new one.
    m_inbox.clear();
    while (RakNet::Packet* pPacket = m_pPeer->Receive())
        m_pPeer->DeallocatePacket(pPacket);

    const RakNet::SystemAddress target("127.0.0.1", port);
    // Keeps RakNet trying for longer than our own deadline: 10000 ms gives 10000 / 500 + 2 = 22
    // tries, about 11 s, while 3000 ms gives 8, raised to 12.
    const int nAttempts = std::max(MIN_CONNECT_ATTEMPTS, nTimeoutMs / CONNECT_ATTEMPT_INTERVAL_MS + 2);
    const RakNet::ConnectionAttemptResult started =
        m_pPeer->Connect("127.0.0.1", port, static_cast<const char*>(pPassword), pPassword ? nPasswordLen : 0, nullptr,
                         0, nAttempts, CONNECT_ATTEMPT_INTERVAL_MS);
    if (started != RakNet::CONNECTION_ATTEMPT_STARTED)
        return false;

    const auto deadline = DeadlineIn(nTimeoutMs);
    while (Clock::now() < deadline)
    {
        RakNet::Packet* pPacket = m_pPeer->Receive();
        if (!pPacket)
        {
            std::this_thread::sleep_for(POLL_SLEEP);
            continue;
        }
        // An empty packet reads as id 0, which is neither an acceptance nor a refusal.
        const uint8_t nId = pPacket->length ? pPacket->data[0] : 0;
        // The address must match too, so a late packet from an earlier connection to another port
        // does not count.
        if (nId == ID_CONNECTION_REQUEST_ACCEPTED && pPacket->systemAddress == target)
        {
            m_serverAddress = pPacket->systemAddress;
            m_bConnected = true;
            m_nLastConnectResult = nId;
            m_pPeer->DeallocatePacket(pPacket);
            return true;
        }
        if (IsConnectRefusal(nId) && pPacket->systemAddress == target)
        {
            m_nLastConnectResult = nId;
            m_pPeer->DeallocatePacket(pPacket);
            // A refused attempt may leave a slot behind for a moment; let it go
            // so a retry is not answered with "already connected".
            m_serverAddress = target;
            ForgetConnection(false);
            return false;
        }
        // Anything else that comes in while connecting is kept for later waits.
        m_inbox.push_back(Decode(pPacket->data, pPacket->length));
        m_pPeer->DeallocatePacket(pPacket);
    }

    m_nLastConnectResult = CONNECT_RESULT_TIMEOUT;
    // ForgetConnection takes its target from m_serverAddress, so the address is set although no
    // connection was made.
    m_serverAddress = target;
    ForgetConnection(false);
    return false;
}

void CTestClient::Disconnect(bool bNotify)
{
    if (!m_bStarted || m_serverAddress == RakNet::UNASSIGNED_SYSTEM_ADDRESS)
    {
        m_bConnected = false;
        return;
    }
    bool bCloseRequested = false;
    // Only an established connection is closed with the caller's bNotify; an attempt still under
    // way is left to ForgetConnection, which ends it silently.
    if (m_pPeer->GetConnectionState(m_serverAddress) == RakNet::IS_CONNECTED)
    {
        m_pPeer->CloseConnection(m_serverAddress, bNotify);
        bCloseRequested = true;
    }
    ForgetConnection(bCloseRequested);
}

// Cancels or closes whatever RakNet still holds for m_serverAddress and waits
// (bounded) until the slot is free. Connection notifications raised by that
// close are ours, not the server's, and are dropped. RakNet applies a close
// on its own thread later, so each request is made once: repeating one would
// queue another local 22, and a silent close would override a notifying one.
void CTestClient::ForgetConnection(bool bCloseRequested)
{
    // Copied before the member is cleared, since the loop below still needs the address.
    const RakNet::SystemAddress target = m_serverAddress;
    m_bConnected = false;
    m_serverAddress = RakNet::UNASSIGNED_SYSTEM_ADDRESS;

    const auto deadline = DeadlineIn(CLOSE_SETTLE_MS);
    bool bClosed = false;
    bool bCancelRequested = false;
    while (!bClosed && Clock::now() < deadline)
    {
        switch (m_pPeer->GetConnectionState(target))
        {
        case RakNet::IS_PENDING:
            if (!bCancelRequested)
                m_pPeer->CancelConnectionAttempt(target);
            bCancelRequested = true;
            break;
        case RakNet::IS_CONNECTING:
        case RakNet::IS_CONNECTED:
            // An acceptance that raced the timeout, or a half-open handshake.
            if (!bCloseRequested)
                m_pPeer->CloseConnection(target, false);
            bCloseRequested = true;
            break;
        case RakNet::IS_NOT_CONNECTED:
        case RakNet::IS_DISCONNECTED:
            bClosed = true;
            break;
        default:
            break; // disconnecting: wait for the acks
        }

        // The local 21/22 is queued before the slot is released, so one more
        // drain after the slot went away still catches it.
        while (RakNet::Packet* pPacket = m_pPeer->Receive())
        {
            const uint8_t nId = pPacket->length ? pPacket->data[0] : 0;
            // Matched by sender as well as id, so game messages that arrived before the close stay
            // in the inbox.
            const bool bOurs = pPacket->systemAddress == target &&
                               (nId == ID_DISCONNECTION_NOTIFICATION || nId == ID_CONNECTION_LOST ||
                                nId == ID_CONNECTION_REQUEST_ACCEPTED || IsConnectRefusal(nId));
            if (!bOurs)
                m_inbox.push_back(Decode(pPacket->data, pPacket->length));
            m_pPeer->DeallocatePacket(pPacket);
        }
        if (!bClosed)
            std::this_thread::sleep_for(POLL_SLEEP);
    }
}

bool CTestClient::IsConnected()
{
    // Asks RakNet directly, because the loss may have happened without its notice having been
    // received yet. The flag is only lowered here; Connect alone raises it.
    if (m_bConnected && m_pPeer->GetConnectionState(m_serverAddress) != RakNet::IS_CONNECTED)
        m_bConnected = false;
    return m_bConnected;
}

void CTestClient::SendRaw(const void* pData, int nLength, PacketReliability reliability)
{
    // Tests the address, not m_bConnected: after a loss the address remains, and RakNet decides
    // what becomes of the data.
    if (!m_bStarted || m_serverAddress == RakNet::UNASSIGNED_SYSTEM_ADDRESS || nLength <= 0)
        return;
    // Everything uses ordering channel 0, so ordered messages keep their order among one another.
    m_pPeer->Send(static_cast<const char*>(pData), nLength, HIGH_PRIORITY, reliability, 0, m_serverAddress, false);
}

void CTestClient::Send(RakNet::BitStream& stream, PacketReliability reliability)
{
    // The byte count is rounded up, so a stream ending in the middle of a byte is sent with that
    // last byte whole.
    SendRaw(stream.GetData(), static_cast<int>(stream.GetNumberOfBytesUsed()), reliability);
}

void CTestClient::WriteMessageId(RakNet::BitStream& stream, int nId)
{
    if (nId < 256)
    {
        stream.Write(static_cast<uint8_t>(nId));
        return;
    }
    // Id 300 goes out as 134, 44, and Decode turns it back with ((134 - 133) << 8) + 44.
    stream.Write(static_cast<uint8_t>(TWO_BYTE_BIAS + (nId >> 8)));
    stream.Write(static_cast<uint8_t>(nId & 0xFF));
}

// Strips an optional timestamp, then reads a one- or two-byte id; the rest is the payload. The
// result holds its own copy, so the packet can be freed right afterwards.
SReceived CTestClient::Decode(const uint8_t* pData, size_t nLength)
{
    SReceived received{0, {}, false};
    size_t nOffset = 0;
    // A bare 27 without room for an id after the time is reported as 27.
    if (nLength > 1 + TIMESTAMP_SIZE && pData[0] == TIMESTAMP_ID)
    {
        received.bTimestamped = true;
        // The time is read high byte first.
        for (size_t i = 0; i < TIMESTAMP_SIZE; ++i)
            received.nTimestamp = (received.nTimestamp << 8) | pData[1 + i];
        nOffset = 1 + TIMESTAMP_SIZE;
    }
    // Only an empty packet ends here, with id 0 and no payload; the timestamp branch has made sure
    // that a byte follows the time.
    if (nOffset >= nLength)
        return received;

    const uint8_t nLead = pData[nOffset++];
    received.nId = nLead;
    // A lead byte with nothing after it is kept as a one-byte id.
    if (nLead >= FIRST_TWO_BYTE_LEAD && nLead <= LAST_TWO_BYTE_LEAD && nOffset < nLength)
        received.nId = ((nLead - TWO_BYTE_BIAS) << 8) + pData[nOffset++];
    received.payload.assign(pData + nOffset, pData + nLength);
    return received;
}

bool CTestClient::ReceiveOne()
{
    RakNet::Packet* pPacket = m_pPeer->Receive();
    if (!pPacket)
        return false;
    SReceived received = Decode(pPacket->data, pPacket->length);
    // Only an untimestamped notice from the current server lowers the flag. It still goes into the
    // inbox, where WaitForDisconnect looks for it.
    if ((received.nId == ID_DISCONNECTION_NOTIFICATION || received.nId == ID_CONNECTION_LOST) &&
        !received.bTimestamped && pPacket->systemAddress == m_serverAddress)
        m_bConnected = false;
    m_inbox.push_back(std::move(received));
    m_pPeer->DeallocatePacket(pPacket);
    return true;
}

void CTestClient::Pump()
{
    // Bounded even if the server floods us.
    const auto deadline = DeadlineIn(50);
    while (Clock::now() < deadline && ReceiveOne())
    {
    }
}

// Takes the oldest message with this id, so repeated calls return equal ids in order of arrival.
bool CTestClient::TakeFromInbox(int nId, SReceived* pOut)
{
    for (auto it = m_inbox.begin(); it != m_inbox.end(); ++it)
    {
        if (it->nId != nId)
            continue;
        if (pOut)
            *pOut = std::move(*it);
        m_inbox.erase(it);
        return true;
    }
    return false;
}

bool CTestClient::WaitFor(int nId, SReceived* pOut, int nTimeoutMs)
{
    // The message may have come in during an earlier wait, so the inbox is searched before
    // anything is received.
    if (TakeFromInbox(nId, pOut))
        return true;
    const auto deadline = DeadlineIn(nTimeoutMs);
    for (;;)
    {
        bool bAny = false;
        while (ReceiveOne())
        {
            bAny = true;
            // Only the newest message needs a look, as the search above has ruled out the older
            // ones. Those that do not match stay queued.
            if (m_inbox.back().nId == nId)
            {
                if (pOut)
                    *pOut = std::move(m_inbox.back());
                m_inbox.pop_back();
                return true;
            }
            // Checked after each message as well, so steady traffic cannot stretch the wait past
            // the deadline.
            if (Clock::now() >= deadline)
                return false;
        }
        if (Clock::now() >= deadline)
            return false;
        if (!bAny)
            std::this_thread::sleep_for(POLL_SLEEP);
    }
}

// Collects for the whole window, even after messages have come, and returns them together with
// what the inbox already held. A window of 0 still polls once.
std::vector<SReceived> CTestClient::TakeAll(int nSettleMs)
{
    const auto deadline = DeadlineIn(nSettleMs);
    do
    {
        if (!ReceiveOne())
            std::this_thread::sleep_for(POLL_SLEEP);
    } while (Clock::now() < deadline);
    // Whatever is already queued counts as arrived within the window.
    Pump();

    std::vector<SReceived> all(std::make_move_iterator(m_inbox.begin()), std::make_move_iterator(m_inbox.end()));
    m_inbox.clear();
    return all;
}

bool CTestClient::WaitForDisconnect(int nTimeoutMs)
{
    const auto deadline = DeadlineIn(nTimeoutMs);
    for (;;)
    {
        // The search comes before the clock check, so a notice queued by an earlier pump counts
        // even with a timeout of 0, and so does one received just before the deadline.
        const auto it = std::find_if(m_inbox.begin(), m_inbox.end(),
                                     [](const SReceived& r) {
                                         return !r.bTimestamped &&
                                                (r.nId == ID_DISCONNECTION_NOTIFICATION || r.nId == ID_CONNECTION_LOST);
                                     });
        if (it != m_inbox.end())
        {
            // Removing the notice keeps a later call from reporting the same disconnect again;
            // other messages stay.
            m_inbox.erase(it);
            m_bConnected = false;
            return true;
        }
        if (Clock::now() >= deadline)
            return false;
        if (!ReceiveOne())
            std::this_thread::sleep_for(POLL_SLEEP);
    }
}

bool CTestClient::WaitForSendsAcknowledged(int nTimeoutMs)
{
    const auto deadline = DeadlineIn(nTimeoutMs);
    for (;;)
    {
        RakNet::RakNetStatistics stats;
        // Without statistics for the server's address there is no connection left to acknowledge
        // anything.
        if (!m_pPeer->GetStatistics(m_serverAddress, &stats))
            return false;
        // Adds messages sent but not yet acknowledged to those still queued at each priority; zero
        // in both means nothing is outstanding.
        unsigned int nWaiting = stats.messagesInResendBuffer;
        for (unsigned int nQueued : stats.messageInSendBuffer)
            nWaiting += nQueued;
        if (nWaiting == 0)
            return true;
        if (Clock::now() >= deadline)
            return false;
        // Messages arriving meanwhile go to the inbox, so a later WaitFor can still find them.
        Pump();
        std::this_thread::sleep_for(POLL_SLEEP);
    }
}
