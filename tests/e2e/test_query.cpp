// Server-browser queries against the real server: replies byte for byte, the
// datagrams that are not queries still reaching RakNet, and the rate limit.
#include <gtest/gtest.h>

#include <csignal>

#include "MessageIdentifiers.h"

#include "tests/e2e/harness/cleanstop.h"
#include "tests/e2e/harness/serverprocess.h"
#include "tests/e2e/test_query_udp.h"
#include "tools/testclient/gameclient.h"

using namespace QueryTest;

namespace
{
// Starts a real server process for each test, sends it hand-built datagrams over loopback and
// compares the answers with bytes assembled here from the same request. QueryServer owns the
// process for the length of one test, and each test checks IsStarted before it sends anything. The
// helpers after it build the expected replies; the table-driven test compares whole lists of
// datagrams, while the single tests look at offsets, RakNet traffic, timing and joined players.
// Since no server outlives its test, reply limits used up in one test do not carry over to the
// next.
class QueryServer
{
public:
    explicit QueryServer(const std::string& strExtraConfig = "")
    {
        m_nPort = CServerProcess::FreeUdpPort();
        m_Server.WriteFile("server.cfg", "port " + std::to_string(m_nPort) + "\n" + strExtraConfig);
        // A constructor cannot use the ASSERT macros, so the result is kept for the test to check.
        // The wait is skipped when the process did not start.
        m_bStarted = m_Server.Start() && m_Server.WaitForOutput("** Started Orvex 0.4 Server **", START_TIMEOUT_MS);
    }
    // Runs even when an ASSERT leaves the test early. Clients and sockets declared after the
    // server are destroyed before it, so they are gone by the time it is stopped.
    ~QueryServer() { ExpectCleanStop(m_Server); }

    bool IsStarted() const { return m_bStarted; }
    uint16_t Port() const { return m_nPort; }
    CServerProcess& Process() { return m_Server; }

private:
    CServerProcess m_Server;
    uint16_t m_nPort = 0;
    bool m_bStarted = false;
};

// Low byte first, and only the low 16 bits of n are kept: 50 becomes 32 00 in hex.
void AppendU16(Bytes& out, uint32_t n)
{
    out.push_back(static_cast<unsigned char>(n));
    out.push_back(static_cast<unsigned char>(n >> 8));
}

void AppendText(Bytes& out, const std::string& str)
{
    AppendU16(out, static_cast<uint32_t>(str.size()));
    // Upper half of a 32-bit length, so the text must be shorter than 65536 bytes. "Default"
    // starts with 07 00 00 00.
    AppendU16(out, 0);
    out.insert(out.end(), str.begin(), str.end());
}

Bytes ReplyHeader(const Bytes& request)
{
    Bytes header = {'R', 'X', '0', '4'};
    // Copies the six echoed bytes and the operation, which makes an 11-byte header. The request
    // must hold at least 11 bytes.
    header.insert(header.end(), request.begin() + 4, request.begin() + 11);
    return header;
}

Bytes InfoReply(const Bytes& request, uint8_t bPassword, const std::string& strName, const std::string& strMode,
                const std::string& strMap, uint16_t nMaxPlayers)
{
    Bytes reply = ReplyHeader(request);
    // Eight characters, the rest filled with zeros; all 12 bytes go into the reply.
    const char aVersion[12] = "04rel002";
    reply.insert(reply.end(), aVersion, aVersion + 12);
    reply.push_back(bPassword);
    AppendU16(reply, 0); // nobody has joined
    AppendU16(reply, nMaxPlayers);
    AppendText(reply, strName);
    AppendText(reply, strMode);
    AppendText(reply, strMap);
    return reply;
}

Bytes NoPlayersReply(const Bytes& request)
{
    Bytes reply = ReplyHeader(request);
    AppendU16(reply, 0);
    return reply;
}

Bytes Truncated(Bytes bytes, size_t nLength)
{
    bytes.resize(nLength);
    return bytes;
}

// One row of the table. szName becomes part of the test's name, so it must be unique and use only
// letters, digits and underscores.
struct SQueryCase
{
    const char* szName;
    std::string strConfig;
    Bytes request;
    Bytes expected; // empty: not answered
};

// GoogleTest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const SQueryCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

class QueryOverTheNetwork : public testing::TestWithParam<SQueryCase>
{
};
}

TEST_P(QueryOverTheNetwork, ReplyOrSilence)
{
    const SQueryCase& c = GetParam();
    QueryServer server(c.strConfig);
    ASSERT_TRUE(server.IsStarted()) << server.Process().Stdout();

    CUdpSocket socket;
    ASSERT_TRUE(socket.IsOpen());
    ASSERT_TRUE(socket.SendTo(server.Port(), c.request));
    // A ping behind it from the same socket is answered in order, so when its
    // reply comes first the request before it was not answered at all.
    const Bytes marker = Ping(0xC0FFEE);
    ASSERT_TRUE(socket.SendTo(server.Port(), marker));

    // Collects until 500 ms pass in silence, so a surplus or late reply fails the comparison as
    // well as a missing one.
    const std::vector<Bytes> replies = socket.Drain(500);
    std::vector<Bytes> expected;
    if (!c.expected.empty())
        expected.push_back(c.expected);
    expected.push_back(PingReply(marker));
    EXPECT_EQ(replies, expected);
}

// Request builds 11 bytes plus the tail, so a ping with its four tag bytes is 15 long; one byte
// fewer or more gets no answer. An info request may carry a tail, which does not show in the
// reply. Cutting a request to ten bytes removes the operation.
INSTANTIATE_TEST_SUITE_P(
    Table, QueryOverTheNetwork,
    testing::Values(SQueryCase{"InfoDefaults", "", Request('i'),
                               InfoReply(Request('i'), 0, "Orvex Server", "Default", "Lumen Bay", 50)},
                    SQueryCase{"InfoFromSettings", "servername Test Box\ngamemode Race\nmapname Docks\nmaxplayers 12\n",
                               Request('i', "ignored"), InfoReply(Request('i'), 0, "Test Box", "Race", "Docks", 12)},
                    SQueryCase{"InfoWithPassword", "password abc\n", Request('i'),
                               InfoReply(Request('i'), 1, "Orvex Server", "Default", "Lumen Bay", 50)},
                    SQueryCase{"PlayersNone", "", Request('c'), NoPlayersReply(Request('c'))},
                    SQueryCase{"PingOf15", "", Ping(0x01020304), PingReply(Ping(0x01020304))},
                    SQueryCase{"PingOf14", "", Request('p', "abc"), {}},
                    SQueryCase{"PingOf16", "", Request('p', "abcde"), {}},
                    SQueryCase{"LowerCaseMagic", "", Request('i', "", "orvx"), {}},
                    SQueryCase{"TenBytes", "", Truncated(Request('i'), 10), {}},
                    SQueryCase{"UnknownOperation", "", Request('s'), {}}),
    [](const testing::TestParamInfo<SQueryCase>& info) { return info.param.szName; });

// The instantiated table runs under the suite name Table/QueryOverTheNetwork, so these plain tests
// can use the same name without its fixture.
TEST(QueryOverTheNetwork, DefaultInfoIs68BytesWithTheRequestEchoed)
{
    QueryServer server;
    ASSERT_TRUE(server.IsStarted());
    CUdpSocket socket;
    Bytes request = Request('i');
    const unsigned char aEcho[6] = {0xde, 0xad, 0xbe, 0xef, 0x12, 0x34};
    std::copy(aEcho, aEcho + 6, request.begin() + 4);
    ASSERT_TRUE(socket.SendTo(server.Port(), request));
    Bytes reply;
    ASSERT_TRUE(socket.Receive(&reply, LIVENESS_MS));
    // Header 11, version 12, password flag 1, two counts 4, then the texts with their lengths: 16
    // + 11 + 13. The check also guards the fixed offsets read below.
    ASSERT_EQ(reply.size(), 68u);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 4), (Bytes{'R', 'X', '0', '4'}));
    EXPECT_EQ(Bytes(reply.begin() + 4, reply.begin() + 11), Bytes(request.begin() + 4, request.begin() + 11));
    // The password flag follows the 11-byte header and the 12-byte version.
    EXPECT_EQ(reply[23], 0);
}

TEST(QueryOverTheNetwork, RakNetStillAnswersWhatIsNotAQuery)
{
    QueryServer server;
    ASSERT_TRUE(server.IsStarted());

    // An unconnected RakNet ping: id, 8 bytes of time, the offline magic, a guid.
    static const unsigned char aOfflineMagic[16] = {0x00, 0xFF, 0xFF, 0x00, 0xFE, 0xFE, 0xFE, 0xFE,
                                                    0xFD, 0xFD, 0xFD, 0xFD, 0x12, 0x34, 0x56, 0x78};
    Bytes ping = {ID_UNCONNECTED_PING, 0, 0, 0, 0, 0, 0, 0, 42};
    ping.insert(ping.end(), aOfflineMagic, aOfflineMagic + 16);
    ping.insert(ping.end(), 8, 0x11);

    CUdpSocket socket;
    ASSERT_TRUE(socket.SendTo(server.Port(), ping));
    Bytes reply;
    ASSERT_TRUE(socket.Receive(&reply, LIVENESS_MS)) << "no pong";
    EXPECT_EQ(reply[0], ID_UNCONNECTED_PONG);

    // Queries and connections share the port.
    EXPECT_TRUE(AnswersPing(server.Port(), "127.0.0.1"));
    EXPECT_TRUE(AcceptsConnection(server.Port()));
}

TEST(QueryOverTheNetwork, RepliesPerSourceAreRateLimited)
{
    QueryServer server;
    ASSERT_TRUE(server.IsStarted());

    // The documented limit: a burst of 16, then 8 per second.
    constexpr int BURST = 16;
    constexpr int PER_SECOND = 8;
    // Limits count per source address, so the flood gets a loopback address that no other socket
    // in this test uses.
    CUdpSocket flooder("127.0.0.5");
    ASSERT_TRUE(flooder.IsOpen());
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t i = 0; i < 60; i++)
        flooder.SendTo(server.Port(), Ping(i));
    const size_t nBurst = flooder.Drain(300).size();
    // Taken after the drain, so it covers the whole time in which the allowance could refill. At
    // 0.3 s the upper bound is 16 + 2.4 + 1, cut to 19.
    const double fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(nBurst, static_cast<size_t>(BURST));
    EXPECT_LE(nBurst, static_cast<size_t>(BURST + PER_SECOND * fSeconds + 1));

    // Another source is not affected.
    EXPECT_TRUE(AnswersPing(server.Port(), "127.0.0.6"));

    // After a second the drained source gets replies again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    for (uint32_t i = 100; i < 160; i++)
        flooder.SendTo(server.Port(), Ping(i));
    const size_t nRefilled = flooder.Drain(300).size();
    // The pause alone earns about 8 replies; one less is tolerated. However long the pause really
    // was, the saved allowance should not exceed the burst.
    EXPECT_GE(nRefilled, static_cast<size_t>(PER_SECOND - 1));
    EXPECT_LE(nRefilled, static_cast<size_t>(BURST));
}

TEST(QueryOverTheNetwork, PlayerNamesInSlotOrderAndTheCountAgree)
{
    QueryServer server("maxplayers 10\n");
    ASSERT_TRUE(server.IsStarted());
    CGameClient zed;
    ASSERT_TRUE(zed.Join(server.Port(), "Zed"));
    CGameClient amy;
    ASSERT_TRUE(amy.Join(server.Port(), "Amy"));
    usleep(100000); // the snapshot is refreshed once per tick

    CUdpSocket socket("127.0.0.9");
    ASSERT_TRUE(socket.SendTo(server.Port(), Request('c')));
    Bytes reply;
    ASSERT_TRUE(socket.Receive(&reply, LIVENESS_MS));
    Bytes expected = ReplyHeader(Request('c'));
    AppendU16(expected, 2);
    // Zed joined first and must come first, although Amy sorts before him. Names here have a
    // one-byte length, unlike the four bytes in the info reply.
    for (const char* szName : {"Zed", "Amy"})
    {
        expected.push_back(static_cast<unsigned char>(strlen(szName)));
        expected.insert(expected.end(), szName, szName + strlen(szName));
    }
    EXPECT_EQ(reply, expected);

    ASSERT_TRUE(socket.SendTo(server.Port(), Request('i')));
    ASSERT_TRUE(socket.Receive(&reply, LIVENESS_MS));
    // The two counts end at byte 27, so a shorter reply must stop the test before they are read.
    ASSERT_GE(reply.size(), 28u);
    EXPECT_EQ(reply[24] | (reply[25] << 8), 2); // players present
    EXPECT_EQ(reply[26] | (reply[27] << 8), 10);

    // A leaver disappears from the list.
    zed.Disconnect(true);
    // Gives the server time to handle the disconnect and refresh its snapshot before the list is
    // asked for again.
    usleep(300000);
    ASSERT_TRUE(socket.SendTo(server.Port(), Request('c')));
    ASSERT_TRUE(socket.Receive(&reply, LIVENESS_MS));
    Bytes afterLeave = ReplyHeader(Request('c'));
    AppendU16(afterLeave, 1);
    afterLeave.push_back(3);
    afterLeave.insert(afterLeave.end(), {'A', 'm', 'y'});
    EXPECT_EQ(reply, afterLeave);
}
