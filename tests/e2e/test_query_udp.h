#pragma once

// Raw UDP for the end-to-end tests of the query responder and the transport:
// sockets on loopback addresses of their own (the responder limits replies per
// source address), query requests, the native socket of a RakNet test client,
// and what the kernel shows of the server process.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RakNetSocket2.h"
#include "RakPeerInterface.h"

#include "net/protocol.h"
#include "tools/testclient/gameclient.h"
#include "tools/testclient/testclient.h"

namespace QueryTest
{
using Bytes = std::vector<unsigned char>;

constexpr int START_TIMEOUT_MS = 20000;
// The server must answer within this after whatever a test threw at it.
constexpr int LIVENESS_MS = 1000;

class CUdpSocket
{
public:
    explicit CUdpSocket(const char* szAddress = "127.0.0.1") : m_nFd(socket(AF_INET, SOCK_DGRAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        inet_pton(AF_INET, szAddress, &address.sin_addr);
        m_bOpen = m_nFd >= 0 && bind(m_nFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~CUdpSocket()
    {
        if (m_nFd >= 0)
            close(m_nFd);
    }
    CUdpSocket(const CUdpSocket&) = delete;
    CUdpSocket& operator=(const CUdpSocket&) = delete;

    bool IsOpen() const { return m_bOpen; }
    int Fd() const { return m_nFd; }

    bool SendTo(uint16_t nPort, const Bytes& data) const { return SendFrom(m_nFd, nPort, data); }

    static bool SendFrom(int nFd, uint16_t nPort, const Bytes& data)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(nPort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return sendto(nFd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof(address)) ==
               static_cast<ssize_t>(data.size());
    }

    // The next datagram within nTimeoutMs; false if none came.
    bool Receive(Bytes* pOut, int nTimeoutMs) const
    {
        pollfd pfd{m_nFd, POLLIN, 0};
        if (poll(&pfd, 1, nTimeoutMs) <= 0)
            return false;
        Bytes buffer(65536);
        const ssize_t nRead = recv(m_nFd, buffer.data(), buffer.size(), 0);
        if (nRead < 0)
            return false;
        buffer.resize(static_cast<size_t>(nRead));
        *pOut = std::move(buffer);
        return true;
    }

    // Datagrams received until none has come for nSettleMs.
    std::vector<Bytes> Drain(int nSettleMs) const
    {
        std::vector<Bytes> received;
        Bytes datagram;
        while (Receive(&datagram, nSettleMs))
            received.push_back(datagram);
        return received;
    }

private:
    int m_nFd;
    bool m_bOpen = false;
};

// "ORVX", six echoed bytes, the operation, then the tail.
inline Bytes Request(char cOperation, const std::string& strTail = "", const char* szMagic = "ORVX")
{
    Bytes request(szMagic, szMagic + 4);
    const unsigned char aEcho[6] = {127, 0, 0, 1, 0x20, 0x00};
    request.insert(request.end(), aEcho, aEcho + 6);
    request.push_back(static_cast<unsigned char>(cOperation));
    request.insert(request.end(), strTail.begin(), strTail.end());
    return request;
}

// A ping whose four tail bytes tell one request from another.
inline Bytes Ping(uint32_t nTag)
{
    std::string strTail(4, '\0');
    std::memcpy(strTail.data(), &nTag, 4);
    return Request('p', strTail);
}

inline Bytes PingReply(Bytes request)
{
    std::memcpy(request.data(), "RX04", 4);
    return request;
}

// Between two sends of the same ping: well inside the query limit of one
// source, so no resend is refused for its rate.
constexpr int PING_RESEND_MS = 250;

// A fresh ping from its own socket on szAddress, answered within nTimeoutMs.
// The ping goes out again every PING_RESEND_MS: right after a flood the
// server's socket buffer can be full, and a datagram lost there says nothing
// about whether the server still answers.
inline testing::AssertionResult AnswersPing(uint16_t nPort, const char* szAddress, int nTimeoutMs = LIVENESS_MS)
{
    CUdpSocket probe(szAddress);
    if (!probe.IsOpen())
        return testing::AssertionFailure() << "cannot bind " << szAddress;
    const Bytes request = Ping(0x5EED);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    auto nextSend = std::chrono::steady_clock::now();
    Bytes reply;
    for (auto now = nextSend; now < deadline; now = std::chrono::steady_clock::now())
    {
        if (now >= nextSend)
        {
            probe.SendTo(nPort, request);
            nextSend = now + std::chrono::milliseconds(PING_RESEND_MS);
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(std::min(nextSend, deadline) - now);
        if (probe.Receive(&reply, static_cast<int>(wait.count()) + 1) && reply == PingReply(request))
            return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "no ping reply from " << szAddress << " within " << nTimeoutMs << " ms";
}

// A new RakNet connection gets in within the liveness bound.
inline testing::AssertionResult AcceptsConnection(uint16_t nPort)
{
    CTestClient client;
    if (!client.Connect(nPort, "", 1, LIVENESS_MS))
        return testing::AssertionFailure()
               << "no connection within " << LIVENESS_MS << " ms, result " << client.GetLastConnectResult();
    client.Disconnect(true);
    return testing::AssertionSuccess();
}

// A new client connects and joins within the liveness bound. The handshake
// runs on RakNet's update thread and the join answer comes from the game loop;
// a query reply, sent from the socket's receive thread, shows neither.
inline testing::AssertionResult AcceptsNewPlayer(uint16_t nPort)
{
    static int s_nProbe = 0;
    const std::string strName = "Probe" + std::to_string(++s_nProbe);
    CGameClient client;
    const auto start = std::chrono::steady_clock::now();
    if (!client.Join(nPort, strName, LIVENESS_MS))
        return testing::AssertionFailure() << strName << " not joined within " << LIVENESS_MS << " ms, connect result "
                                           << client.GetLastConnectResult();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    client.Disconnect(true);
    if (elapsed > std::chrono::milliseconds(LIVENESS_MS))
        return testing::AssertionFailure()
               << strName << " joined only after "
               << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
    return testing::AssertionSuccess();
}

// A joined client's own request still gets its answer within the bound.
inline testing::AssertionResult AnswersPlayerList(CGameClient& client, int nTimeoutMs = LIVENESS_MS)
{
    client.SendMessage(Protocol::ID_PLAYER_LIST_REQUEST);
    if (!client.WaitFor(Protocol::ID_PLAYER_LIST, nullptr, nTimeoutMs))
        return testing::AssertionFailure() << "no player list within " << nTimeoutMs << " ms";
    return testing::AssertionSuccess();
}

// The client's own UDP socket: datagrams sent on it come from the connected
// system, so the server's reliability layer reads them.
inline int NativeSocket(CTestClient& client)
{
    DataStructures::List<RakNet::RakNetSocket2*> sockets;
    client.GetPeer()->GetSockets(sockets);
    if (sockets.Size() == 0)
        return -1;
    return static_cast<RakNet::RNS2_Berkley*>(sockets[0])->GetSocket();
}

// A field of /proc/<pid>/status given in KiB ("VmRSS:"), -1 if unknown.
inline long StatusKb(pid_t pid, const std::string& strField)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string strLine;
    while (std::getline(status, strLine))
    {
        if (strLine.rfind(strField, 0) == 0)
            return std::stol(strLine.substr(strField.size()));
    }
    return -1;
}

// Resident memory of a process in KiB, now and at its highest so far.
inline long ResidentKb(pid_t pid)
{
    return StatusKb(pid, "VmRSS:");
}

inline long PeakResidentKb(pid_t pid)
{
    return StatusKb(pid, "VmHWM:");
}

// Bytes waiting in the receive queue of the UDP socket bound to nPort, -1 if
// there is none.
inline long UdpReceiveQueueBytes(uint16_t nPort)
{
    std::ifstream table("/proc/net/udp");
    std::string strLine;
    std::getline(table, strLine); // column titles
    while (std::getline(table, strLine))
    {
        std::istringstream fields(strLine);
        std::string strSlot, strLocal, strRemote, strState, strQueues;
        fields >> strSlot >> strLocal >> strRemote >> strState >> strQueues;
        const size_t nColon = strLocal.find(':');
        if (nColon == std::string::npos || std::stoul(strLocal.substr(nColon + 1), nullptr, 16) != nPort)
            continue;
        const size_t nQueueColon = strQueues.find(':');
        return static_cast<long>(std::stoul(strQueues.substr(nQueueColon + 1), nullptr, 16));
    }
    return -1;
}

// Lets the server's receive thread catch up, so a flood measures the server
// rather than the kernel dropping what did not fit.
inline bool WaitForReceiveQueueEmpty(uint16_t nPort, int nTimeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (UdpReceiveQueueBytes(nPort) > 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}
}
