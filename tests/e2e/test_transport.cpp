// Crafted RakNet datagrams from a connected peer that used to hang the
// server's network thread or end the process: afterwards the server must still
// answer a query and let a client in within a second.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "tests/e2e/harness/serverprocess.h"
#include "tests/e2e/test_query_udp.h"

using namespace QueryTest;

namespace
{
// RakNet's datagram header bits.
constexpr unsigned char DATAGRAM_VALID = 0x80;
constexpr unsigned char DATAGRAM_ACK = 0x40;
constexpr unsigned char DATAGRAM_NAK = 0x20;

void AppendU24LittleEndian(Bytes& out, uint32_t n)
{
    out.push_back(static_cast<unsigned char>(n));
    out.push_back(static_cast<unsigned char>(n >> 8));
    out.push_back(static_cast<unsigned char>(n >> 16));
}

void AppendBigEndian(Bytes& out, uint32_t n, int nBytes)
{
    for (int i = nBytes - 1; i >= 0; i--)
        out.push_back(static_cast<unsigned char>(n >> (8 * i)));
}

// An ACK or NAK: the header byte, a big-endian range count, then each range as
// a zero byte (min != max) and min and max in three little-endian bytes.
Bytes RangeList(unsigned char nHeader, int nRanges, const std::function<std::pair<uint32_t, uint32_t>(int)>& range)
{
    Bytes datagram = {nHeader};
    AppendBigEndian(datagram, static_cast<uint32_t>(nRanges), 2);
    for (int i = 0; i < nRanges; i++)
    {
        const auto [nMin, nMax] = range(i);
        datagram.push_back(0);
        AppendU24LittleEndian(datagram, nMin);
        AppendU24LittleEndian(datagram, nMax);
    }
    return datagram;
}

// A data datagram carrying one unreliable split part with one byte of data.
Bytes SplitPart(uint32_t nCount, uint16_t nId, uint32_t nIndex)
{
    Bytes datagram = {DATAGRAM_VALID};
    AppendU24LittleEndian(datagram, 0); // datagram number: an old one, still read
    datagram.push_back(0x10);           // unreliable, split
    AppendBigEndian(datagram, 8, 2);    // bits of data
    AppendBigEndian(datagram, nCount, 4);
    AppendBigEndian(datagram, nId, 2);
    AppendBigEndian(datagram, nIndex, 4);
    datagram.push_back(0x5A);
    return datagram;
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
    const auto huge = [](int) { return std::make_pair(0u, 0xFFFFFEu); };
    // Ascending and overlapping, each just inside the width a range may have.
    const auto wide = [](int i) { return std::make_pair(static_cast<uint32_t>(i), static_cast<uint32_t>(i) + 0xFFFEu); };
    return {
        {"AckOfHugeRanges", {RangeList(DATAGRAM_VALID | DATAGRAM_ACK, 200, huge)}, 1},
        {"NakOfHugeRanges", {RangeList(DATAGRAM_VALID | DATAGRAM_NAK, 200, huge)}, 1},
        {"AcksOfWideOverlappingRanges", {RangeList(DATAGRAM_VALID | DATAGRAM_ACK, 200, wide)}, 40},
        {"NaksOfWideOverlappingRanges", {RangeList(DATAGRAM_VALID | DATAGRAM_NAK, 200, wide)}, 40},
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

    CTestClient client;
    ASSERT_TRUE(client.Connect(nPort, "", 1, 5000));
    const int nFd = NativeSocket(client);
    ASSERT_GE(nFd, 0);
    for (int i = 0; i < c.nRepeat; i++)
    {
        for (const Bytes& datagram : c.datagrams)
            ASSERT_TRUE(CUdpSocket::SendFrom(nFd, nPort, datagram));
    }

    EXPECT_TRUE(AnswersPing(nPort, "127.0.0.2"));
    EXPECT_TRUE(AcceptsConnection(nPort));
    EXPECT_TRUE(client.IsConnected());

    server.Signal(SIGINT);
    int nStatus = -1;
    EXPECT_TRUE(server.WaitExit(&nStatus, 20000));
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(server.Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, CraftedDatagram, testing::ValuesIn(CraftedCases()),
                         [](const testing::TestParamInfo<SCraftedCase>& info) { return info.param.szName; });
