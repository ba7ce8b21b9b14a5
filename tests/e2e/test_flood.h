#pragma once

// A server started for a flood, with its memory measurable: the fixture keeps
// AddressSanitizer's quarantine small, paces raw floods by the server's
// receive queue, and at the end the server must exit cleanly with nothing on
// stderr (no sanitizer or leak report).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/harness/cleanstop.h"
#include "tests/e2e/harness/serverprocess.h"
#include "tests/e2e/test_query_udp.h"
#include "tools/testclient/gameclient.h"

namespace QueryTest
{
// A flooder's own request after its flood. The server reads a connection's
// datagrams and ordered messages in turn, so the answer also shows that it
// has read the whole flood. A joined client asks for the player list, an
// unjoined one joins as strName. The wait is generous: a server that reads
// what the flood left one message per update would take a minute.
constexpr int FLOODER_ANSWER_MS = 5000;

inline testing::AssertionResult AnswersFlooder(CGameClient& client, bool bJoined, const std::string& strName)
{
    if (bJoined)
        return AnswersPlayerList(client, FLOODER_ANSWER_MS);
    SJoinRequest join;
    join.strName = strName;
    client.SendJoinRequest(join);
    if (!client.WaitFor(Protocol::ID_JOIN_INFO, nullptr, FLOODER_ANSWER_MS))
        return testing::AssertionFailure() << "join not answered within " << FLOODER_ANSWER_MS << " ms";
    return testing::AssertionSuccess();
}

// Sent in batches that fit the server's socket buffer, each drained before the
// next, so every datagram reaches the server.
constexpr int BATCH = 200;
constexpr int QUEUE_TIMEOUT_MS = 5000;

class FloodTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_nPort = CServerProcess::FreeUdpPort();
        m_Server.WriteFile("server.cfg", "port " + std::to_string(m_nPort) + "\n");
        // Under AddressSanitizer freed memory waits in a quarantine of up to
        // 256 MiB, which would drown what these tests measure.
        const char* szAsan = std::getenv("ASAN_OPTIONS");
        const std::string strSaved = szAsan ? szAsan : "";
        setenv("ASAN_OPTIONS", (strSaved + (strSaved.empty() ? "" : ":") + "quarantine_size_mb=1").c_str(), 1);
        const bool bStarted = m_Server.Start();
        if (szAsan)
            setenv("ASAN_OPTIONS", strSaved.c_str(), 1);
        else
            unsetenv("ASAN_OPTIONS");
        ASSERT_TRUE(bStarted);
        ASSERT_TRUE(m_Server.WaitForOutput("** Started Orvex 0.4 Server **", START_TIMEOUT_MS)) << m_Server.Stdout();
    }

    void TearDown() override { ExpectCleanStop(m_Server); }

    // Sends every datagram from nFd, pacing by the server's receive queue.
    void Flood(int nFd, const std::vector<Bytes>& datagrams)
    {
        for (size_t i = 0; i < datagrams.size(); i++)
        {
            CUdpSocket::SendFrom(nFd, m_nPort, datagrams[i]);
            if ((i + 1) % BATCH == 0)
            {
                ASSERT_TRUE(WaitForReceiveQueueEmpty(m_nPort, QUEUE_TIMEOUT_MS)) << "server stopped reading";
            }
        }
        ASSERT_TRUE(WaitForReceiveQueueEmpty(m_nPort, QUEUE_TIMEOUT_MS));
    }

    void ExpectAlive()
    {
        EXPECT_TRUE(AnswersPing(m_nPort, "127.0.0.2"));
        EXPECT_TRUE(AcceptsNewPlayer(m_nPort));
    }

    // Connects client, joined as strName or only connected, and returns its
    // native socket, -1 on a failure. An unjoined connection is closed a few
    // seconds after it connected: a flood and the join after it must fit.
    int ConnectFlooder(CGameClient& client, bool bJoined, const std::string& strName)
    {
        const bool bConnected = bJoined ? client.Join(m_nPort, strName) : client.Connect(m_nPort, "", 1, 5000);
        return bConnected ? NativeSocket(client) : -1;
    }

    long ServerResidentKb() const { return ResidentKb(m_Server.Pid()); }
    long ServerPeakResidentKb() const { return PeakResidentKb(m_Server.Pid()); }

    CServerProcess m_Server;
    uint16_t m_nPort = 0;
};
}
