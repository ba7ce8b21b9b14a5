// Messages a connection sends wait in RakNet until the game loop takes them.
// A connected client (joined or not) that sends full datagrams of one-byte
// unreliable messages the server ignores must not make the server hold them
// in proportion to what it sent, whether every datagram is let in or the
// client sends as fast as the socket takes them: the server's resident
// memory, at its peak and after, stays within a small bound, players still
// get in and queries are answered during the flood and after it, and every
// reliable request the flooder sends between its floods is answered.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "MessageIdentifiers.h"
#include "tests/e2e/test_flood.h"
#include "tools/testclient/gameclient.h"
#include "tools/testclient/rawdatagram.h"

using namespace QueryTest;

namespace
{
// Passed on to the game loop by RakNet, handled by nothing there.
constexpr uint8_t IGNORED_ID = ID_REMOTE_DISCONNECTION_NOTIFICATION;
// Before each round of the flood the flooder sends its own reliable
// requests; the server is probed halfway.
constexpr int REQUESTS_PER_ROUND = 5;
constexpr long MAX_GROWTH_KB = 16 * 1024;
constexpr int ANSWERS_TIMEOUT_MS = 10000;

struct SBacklogCase
{
    const char* szName;
    int nRounds;
    int nDatagramsPerRound;
    // Paced: each batch waits until the server has taken it from its
    // socket, so none is lost on the way. Otherwise the datagrams go out
    // back to back and the socket drops what it cannot hold.
    bool bPaced;
    bool bJoined;
};

void PrintTo(const SBacklogCase& c, std::ostream* pStream)
{
    *pStream << c.szName << (c.bJoined ? " joined" : " unjoined");
}

std::vector<SBacklogCase> BacklogCases()
{
    // 365000 messages that all get in, and about a second and a half of
    // sending as fast as loopback allows (a quarter of that from an unjoined
    // client, which the server closes 2.5 s after it connected). A server
    // that held what it was sent would grow by gigabytes in that time: the
    // rounds are short, so such a server fails after one of them.
    return {
        {"Paced", 4, 250, true, true},
        {"Paced", 4, 250, true, false},
        {"BackToBack", 60, 5000, false, true},
        {"BackToBack", 15, 5000, false, false},
    };
}

// As many one-byte unreliable messages as one datagram holds.
Bytes FullDatagram()
{
    SRawMessage message;
    message.eReliability = UNRELIABLE;
    message.data = {IGNORED_ID};
    CRawDatagram datagram;
    while (datagram.Fits(message))
        datagram.Add(message);
    return datagram.GetBytes();
}

class DeliveryBacklog : public FloodTest, public testing::WithParamInterface<SBacklogCase>
{
};
}

TEST_P(DeliveryBacklog, StaysBoundedAndReliableRequestsAreAnswered)
{
    const SBacklogCase& c = GetParam();
    CGameClient client;
    const int nFd = ConnectFlooder(client, c.bJoined, "Flooder");
    ASSERT_GE(nFd, 0);
    const std::vector<Bytes> round(static_cast<size_t>(c.nDatagramsPerRound), FullDatagram());

    const long nBefore = ServerResidentKb();
    const long nPeakBefore = ServerPeakResidentKb();
    ASSERT_GT(nBefore, 0);
    ASSERT_GT(nPeakBefore, 0);
    int nRequests = 0;
    for (int nRound = 0; nRound < c.nRounds; nRound++)
    {
        // An unjoined client's requests would only get it kicked.
        if (c.bJoined)
        {
            for (int i = 0; i < REQUESTS_PER_ROUND; i++, nRequests++)
                client.SendMessage(Protocol::ID_PLAYER_LIST_REQUEST);
        }
        if (c.bPaced)
        {
            ASSERT_NO_FATAL_FAILURE(Flood(nFd, round));
        }
        else
        {
            for (const Bytes& datagram : round)
                CUdpSocket::SendFrom(nFd, m_nPort, datagram);
        }
        ASSERT_LT(ServerResidentKb() - nBefore, MAX_GROWTH_KB) << "after round " << nRound + 1;
        if (nRound == c.nRounds / 2 - 1)
            ExpectAlive();
    }

    if (c.bJoined)
    {
        // Each request is answered: a lost one would leave its answer out
        // and hold back every later one on its channel.
        int nAnswers = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ANSWERS_TIMEOUT_MS);
        while (nAnswers < nRequests && std::chrono::steady_clock::now() < deadline)
        {
            if (client.WaitFor(Protocol::ID_PLAYER_LIST, nullptr, 100))
                nAnswers++;
        }
        EXPECT_EQ(nAnswers, nRequests);
    }
    EXPECT_TRUE(AnswersFlooder(client, c.bJoined, "Flooder"));
    const long nAfter = ServerResidentKb();
    const long nPeakAfter = ServerPeakResidentKb();

    RecordProperty("growth_kb", std::to_string(nAfter - nBefore));
    RecordProperty("peak_growth_kb", std::to_string(nPeakAfter - nPeakBefore));
    EXPECT_LT(nAfter - nBefore, MAX_GROWTH_KB) << "resident " << nBefore << " KiB -> " << nAfter << " KiB";
    EXPECT_LT(nPeakAfter - nPeakBefore, MAX_GROWTH_KB)
        << "peak resident " << nPeakBefore << " KiB -> " << nPeakAfter << " KiB";
    ExpectAlive();
    EXPECT_TRUE(client.IsConnected());
}

INSTANTIATE_TEST_SUITE_P(Table, DeliveryBacklog, testing::ValuesIn(BacklogCases()),
                         [](const testing::TestParamInfo<SBacklogCase>& info)
                         { return std::string(info.param.szName) + (info.param.bJoined ? "Joined" : "Unjoined"); });
