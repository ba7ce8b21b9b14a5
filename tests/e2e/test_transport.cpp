// Crafted RakNet datagrams from a connected peer that used to hang the
// server's network thread or end the process: afterwards the server must still
// answer a query, let a new player in and answer the crafter within a second.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "tests/e2e/harness/serverprocess.h"
#include "tests/e2e/test_query_udp.h"
#include "tools/testclient/rawdatagram.h"

using namespace QueryTest;

namespace
{
using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;

Ranges MakeRanges(int nRanges, const std::function<std::pair<uint32_t, uint32_t>(int)>& range)
{
    Ranges ranges;
    for (int i = 0; i < nRanges; i++)
        ranges.push_back(range(i));
    return ranges;
}

// A data datagram carrying one unreliable split part with one byte of data.
Bytes SplitPart(uint32_t nCount, uint16_t nId, uint32_t nIndex)
{
    SRawMessage part;
    part.bSplit = true;
    part.nSplitCount = nCount;
    part.nSplitId = nId;
    part.nSplitIndex = nIndex;
    part.data = {0x5A};
    CRawDatagram datagram;
    datagram.Add(part);
    return datagram.GetBytes();
}

struct SCraftedCase
{
    const char* szName;
    std::vector<Bytes> datagrams; // sent in order
    int nRepeat;
};

void PrintTo(const SCraftedCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

std::vector<SCraftedCase> CraftedCases()
{
    constexpr uint8_t ACK = CRawDatagram::VALID | CRawDatagram::ACK;
    constexpr uint8_t NAK = CRawDatagram::VALID | CRawDatagram::NAK;
    const auto huge = [](int) { return std::make_pair(0u, 0xFFFFFEu); };
    // Ascending and overlapping, each just inside the width a range may have.
    const auto wide = [](int i)
    { return std::make_pair(static_cast<uint32_t>(i), static_cast<uint32_t>(i) + 0xFFFEu); };
    return {
        {"AckOfHugeRanges", {CRawDatagram::RangeList(ACK, MakeRanges(200, huge))}, 1},
        {"NakOfHugeRanges", {CRawDatagram::RangeList(NAK, MakeRanges(200, huge))}, 1},
        {"AcksOfWideOverlappingRanges", {CRawDatagram::RangeList(ACK, MakeRanges(200, wide))}, 40},
        {"NaksOfWideOverlappingRanges", {CRawDatagram::RangeList(NAK, MakeRanges(200, wide))}, 40},
        {"SplitCountOfFFFFFFFF", {SplitPart(0xFFFFFFFFu, 1, 0)}, 1},
        {"SplitPartBeyondItsMessage", {SplitPart(2, 9, 0), SplitPart(30, 9, 29)}, 1},
    };
}

class CraftedDatagram : public testing::TestWithParam<SCraftedCase>
{
};
}

TEST_P(CraftedDatagram, ServerStillAnswers)
{
    const SCraftedCase& c = GetParam();
    CServerProcess server;
    const uint16_t nPort = CServerProcess::FreeUdpPort();
    server.WriteFile("server.cfg", "port " + std::to_string(nPort) + "\n");
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(server.WaitForOutput("** Started Orvex 0.4 Server **", START_TIMEOUT_MS)) << server.Stdout();

    CGameClient client;
    ASSERT_TRUE(client.Join(nPort, "Crafter"));
    const int nFd = NativeSocket(client);
    ASSERT_GE(nFd, 0);
    for (int i = 0; i < c.nRepeat; i++)
    {
        for (const Bytes& datagram : c.datagrams)
            ASSERT_TRUE(CUdpSocket::SendFrom(nFd, nPort, datagram));
    }

    // The query is answered on the socket's receive thread; the new player
    // and the crafter's own request need RakNet's update thread as well.
    EXPECT_TRUE(AnswersPing(nPort, "127.0.0.2"));
    EXPECT_TRUE(AcceptsNewPlayer(nPort));
    EXPECT_TRUE(AnswersPlayerList(client));
    EXPECT_TRUE(client.IsConnected());

    server.Signal(SIGINT);
    int nStatus = -1;
    EXPECT_TRUE(server.WaitExit(&nStatus, 20000));
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(server.Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, CraftedDatagram, testing::ValuesIn(CraftedCases()),
                         [](const testing::TestParamInfo<SCraftedCase>& info) { return info.param.szName; });
