// Server-browser replies byte for byte, the snapshot they come from, the rate
// limit, and the responder answering on a real socket.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "net/queryresponder.h"

namespace
{
using Bytes = std::vector<unsigned char>;

// The expected replies are spelled out here, independently of the builder.
void AppendU16(Bytes& out, uint32_t n)
{
    // Low byte first, so 50 goes out as 0x32 0x00. The cast keeps only the low eight bits, so bits
    // above 16 in n are dropped without masking by the caller.
    out.push_back(static_cast<unsigned char>(n));
    out.push_back(static_cast<unsigned char>(n >> 8));
}

// Writes the low half and then the high half, which makes the whole value little-endian:
// 0x12345678 becomes 78 56 34 12.
void AppendU32(Bytes& out, uint32_t n)
{
    AppendU16(out, n);
    AppendU16(out, n >> 16);
}

// Text in an info reply is a four-byte length followed by the raw characters, with no terminator.
// An empty string still takes its four length bytes.
void AppendText(Bytes& out, const std::string& str)
{
    AppendU32(out, static_cast<uint32_t>(str.size()));
    out.insert(out.end(), str.begin(), str.end());
}

// Builds magic (4 bytes), echo field (6) and operation (1), so a request without a tail is 11
// bytes long. szMagic must hold at least four characters, because exactly four are read from it.
Bytes Request(char cOperation, const std::string& strTail = "", const char* szMagic = "ORVX")
{
    Bytes request(szMagic, szMagic + 4);
    // The values only have to differ enough to show up in a comparison: replies must carry these
    // six bytes back unchanged.
    const unsigned char aEcho[6] = {127, 0, 0, 1, 0x39, 0x05};
    request.insert(request.end(), aEcho, aEcho + 6);
    request.push_back(static_cast<unsigned char>(cOperation));
    request.insert(request.end(), strTail.begin(), strTail.end());
    return request;
}

// Takes its argument by value, so the caller's request stays intact. Cutting to 10 bytes removes
// the operation byte, which makes the request one byte too short.
Bytes Truncated(Bytes bytes, size_t nLength)
{
    bytes.resize(nLength);
    return bytes;
}

// Every info and players reply starts with these 11 bytes: its own four-byte magic, then the
// request's echo field and operation byte. The request must be at least 11 bytes long, or the
// range copied here runs past its end.
Bytes Header(const Bytes& request)
{
    Bytes header = {'R', 'X', '0', '4'};
    header.insert(header.end(), request.begin() + 4, request.begin() + 11);
    return header;
}

// Holds what a test publishes. The defaults matter: their text lengths of 12, 7 and 9 give the
// 68-byte info reply that the tests check.
struct SServer
{
    std::string strVersion = "04rel002";
    bool bPassword = false;
    int nMaxPlayers = 50;
    std::string strName = "Orvex Server";
    std::string strMode = "Default";
    std::string strMap = "Lumen Bay";
    std::vector<std::string> names;
};

void Publish(CQuerySnapshot& snapshot, const SServer& server)
{
    snapshot.SetServerInfo(server.strVersion.c_str(), server.bPassword, server.nMaxPlayers, server.strName.c_str(),
                           server.strMode.c_str(), server.strMap.c_str());
    // These pointers borrow from server.names, which outlives the SetPlayers call below. The
    // player count in an info reply also comes from this list, since SetServerInfo is given only
    // the maximum.
    std::vector<const char*> names;
    for (const std::string& strName : server.names)
        names.push_back(strName.c_str());
    snapshot.SetPlayers(names.data(), static_cast<int>(names.size()));
}

// Takes the texts as they should appear on the wire, already cut to their limits, so a test of
// cutting states the shortened result itself instead of repeating the rule here.
Bytes InfoReply(const Bytes& request, const std::string& strVersion, uint8_t bPassword, uint16_t nPlayers,
                uint16_t nMax, const std::string& strName, const std::string& strMode, const std::string& strMap)
{
    Bytes reply = Header(request);
    std::string strVersionField = strVersion;
    // The version field has a fixed width of 12 bytes, padded with zeros: "04rel002" is followed
    // by four of them. Callers pass at most 11 characters, so at least one zero remains.
    strVersionField.resize(12, '\0');
    reply.insert(reply.end(), strVersionField.begin(), strVersionField.end());
    reply.push_back(bPassword);
    AppendU16(reply, nPlayers);
    AppendU16(reply, nMax);
    AppendText(reply, strName);
    AppendText(reply, strMode);
    AppendText(reply, strMap);
    return reply;
}

// Names here have a one-byte length, unlike the four-byte lengths in an info reply. With no names
// the reply is the 11-byte header plus a two-byte count, 13 bytes in total.
Bytes PlayersReply(const Bytes& request, const std::vector<std::string>& names)
{
    Bytes reply = Header(request);
    AppendU16(reply, static_cast<uint32_t>(names.size()));
    for (const std::string& strName : names)
    {
        reply.push_back(static_cast<unsigned char>(strName.size()));
        reply.insert(reply.end(), strName.begin(), strName.end());
    }
    return reply;
}

// A ping comes back whole, including the four bytes after the operation, with only the magic
// replaced. That is why this starts from the full request and not from Header.
Bytes PingReply(Bytes request)
{
    request[0] = 'R';
    request[1] = 'X';
    request[2] = '0';
    request[3] = '4';
    return request;
}

// Runs the real reply builder on the published data and trims the buffer to the length it returns.
// A length of 0 means no answer and gives an empty result, which is how the table marks ignored
// requests.
Bytes Build(const CQuerySnapshot& snapshot, const Bytes& request)
{
    Bytes reply(Query::MAX_REPLY_SIZE);
    // Stays at -1 if the callback never runs, so the check below fails instead of passing the case
    // off as an unanswered request.
    int nLength = -1;
    const bool bRead = snapshot.Read(
        [&](const SQueryData& data)
        {
            // An empty request is passed as a null pointer with size 0, so the EmptyIgnored case
            // also covers a null input.
            nLength = BuildQueryReply(data, request.empty() ? nullptr : request.data(),
                                      static_cast<int>(request.size()), reply.data());
        });
    EXPECT_TRUE(bRead);
    EXPECT_GE(nLength, 0);
    reply.resize(static_cast<size_t>(nLength < 0 ? 0 : nLength));
    return reply;
}

// Gives distinct names of exactly nLength characters, for example "p7xxx" for index 7 and length
// 5. nLength must leave room for the digits: at 5, even "p119" fits, so no two names become equal
// by cutting.
std::vector<std::string> NumberedNames(int nCount, size_t nLength)
{
    std::vector<std::string> names;
    for (int i = 0; i < nCount; i++)
    {
        std::string strName = "p" + std::to_string(i);
        strName.resize(nLength, 'x');
        names.push_back(strName);
    }
    return names;
}

struct SReplyCase
{
    const char* szName;
    SServer server;
    Bytes request;
    Bytes expected; // empty: not answered
};

// GoogleTest finds this overload through the parameter's namespace and prints the case name on
// failure instead of a dump of the object's bytes.
void PrintTo(const SReplyCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

SServer WithPassword()
{
    SServer server;
    server.bPassword = true;
    return server;
}

SServer WithLongTexts()
{
    // One text for each side of the limits: a 16-character version is cut to 11, a name of 200 to
    // 127, a mode of exactly 127 is kept whole, and the empty map stays empty.
    SServer server;
    server.strVersion = "0123456789abcdef";
    server.strName = std::string(200, 'n');
    server.strMode = std::string(127, 'm');
    server.strMap = "";
    return server;
}

SServer WithPlayers(std::vector<std::string> names)
{
    SServer server;
    server.names = std::move(names);
    return server;
}

class QueryReply : public testing::TestWithParam<SReplyCase>
{
};
}

TEST_P(QueryReply, MatchesByteForByte)
{
    const SReplyCase& c = GetParam();
    CQuerySnapshot snapshot;
    Publish(snapshot, c.server);
    EXPECT_EQ(Build(snapshot, c.request), c.expected);
}

// Expected info and players replies are built from a request without a tail even where the request
// sent has one, because the header copies only the first 11 bytes. The ping cases pin the length
// instead: only a four-byte tail, 15 bytes in all, is answered. Case names become test names, so
// they must be unique and use only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, QueryReply,
    testing::Values(SReplyCase{"InfoDefaultsIs68Bytes", SServer{}, Request('i'),
                               InfoReply(Request('i'), "04rel002", 0, 0, 50, "Orvex Server", "Default", "Lumen Bay")},
                    SReplyCase{"InfoIgnoresTrailingBytes", SServer{}, Request('i', "trailing"),
                               InfoReply(Request('i'), "04rel002", 0, 0, 50, "Orvex Server", "Default", "Lumen Bay")},
                    SReplyCase{"InfoPasswordFlag", WithPassword(), Request('i'),
                               InfoReply(Request('i'), "04rel002", 1, 0, 50, "Orvex Server", "Default", "Lumen Bay")},
                    SReplyCase{"InfoTextsCut", WithLongTexts(), Request('i'),
                               InfoReply(Request('i'), "0123456789a", 0, 0, 50, std::string(127, 'n'),
                                         std::string(127, 'm'), "")},
                    SReplyCase{"InfoCountsPlayers", WithPlayers({"Ann", "Bo"}), Request('i'),
                               InfoReply(Request('i'), "04rel002", 0, 2, 50, "Orvex Server", "Default", "Lumen Bay")},
                    SReplyCase{"PlayersNoneIs13Bytes", SServer{}, Request('c'), PlayersReply(Request('c'), {})},
                    SReplyCase{"PlayersInSlotOrder", WithPlayers({"Zed", "Anna", "Mo"}), Request('c', "xyz"),
                               PlayersReply(Request('c'), {"Zed", "Anna", "Mo"})},
                    SReplyCase{"PlayersFullServer", WithPlayers(NumberedNames(100, 24)), Request('c'),
                               PlayersReply(Request('c'), NumberedNames(100, 24))},
                    SReplyCase{"PlayersBeyondHundredIgnored", WithPlayers(NumberedNames(120, 5)), Request('c'),
                               PlayersReply(Request('c'), NumberedNames(100, 5))},
                    SReplyCase{"PlayerNamesCutAt24", WithPlayers({std::string(30, 'q')}), Request('c'),
                               PlayersReply(Request('c'), {std::string(24, 'q')})},
                    SReplyCase{"PingOf15Echoed", SServer{}, Request('p', "\x01\x02\x03\xff"),
                               PingReply(Request('p', "\x01\x02\x03\xff"))},
                    SReplyCase{"PingOf14Ignored", SServer{}, Request('p', "abc"), {}},
                    SReplyCase{"PingOf16Ignored", SServer{}, Request('p', "abcde"), {}},
                    SReplyCase{"LowerCaseMagicIgnored", SServer{}, Request('i', "", "orvx"), {}},
                    SReplyCase{"OtherMagicIgnored", SServer{}, Request('i', "", "ORVY"), {}},
                    SReplyCase{"TenBytesIgnored", SServer{}, Truncated(Request('i'), 10), {}},
                    SReplyCase{"UnknownOperationIgnored", SServer{}, Request('x'), {}},
                    SReplyCase{"EmptyIgnored", SServer{}, Bytes{}, {}}),
    [](const testing::TestParamInfo<SReplyCase>& info) { return info.param.szName; });

TEST(QueryReply, DefaultInfoLayout)
{
    // The fixed offsets a browser reads, checked on their own.
    CQuerySnapshot snapshot;
    Publish(snapshot, WithPassword());
    const Bytes request = Request('i');
    const Bytes reply = Build(snapshot, request);
    // An assertion that stops the test, since the indexing below would read outside a shorter
    // reply. The size is 11 header + 12 version + 1 password + 4 counts + (4+12) + (4+7) + (4+9) =
    // 68.
    ASSERT_EQ(reply.size(), 68u);
    EXPECT_EQ(Bytes(reply.begin() + 4, reply.begin() + 11), Bytes(request.begin() + 4, request.begin() + 11));
    // The password flag follows the 11-byte header and the 12-byte version. Two bytes of player
    // count come next, which puts the maximum at 26 and the name length at 28.
    EXPECT_EQ(reply[23], 1);
    EXPECT_EQ(reply[26] | (reply[27] << 8), 50);
    EXPECT_EQ(reply[28], 12); // "Orvex Server"
}

TEST(QueryReply, LargestRepliesFitTheBuffer)
{
    // 28 fixed bytes plus three texts of at most 127 characters, each with a four-byte length: 28
    // + 3 * 131 = 421.
    EXPECT_EQ(Query::INFO_REPLY_MAX, 421);
    EXPECT_GE(Query::MAX_REPLY_SIZE, Query::PLAYERS_REPLY_MAX);
    // The 13-byte empty reply plus 100 names of 24 characters, each with its length byte, which is
    // 2513 bytes.
    EXPECT_EQ(Query::PLAYERS_REPLY_MAX, 13 + 100 * 25);
}

TEST(QuerySnapshot, UnpublishedIsNotRead)
{
    CQuerySnapshot snapshot;
    bool bCalled = false;
    // Before anything is published, Read must both return false and leave the callback uncalled,
    // so no caller sees blank server data as if it were real.
    EXPECT_FALSE(snapshot.Read([&](const SQueryData&) { bCalled = true; }));
    EXPECT_FALSE(bCalled);
}

TEST(QuerySnapshot, LaterPublicationsReplaceEarlierOnes)
{
    CQuerySnapshot snapshot;
    SServer server = WithPlayers({"One", "Two"});
    Publish(snapshot, server);
    server.names = {"Two"};
    server.strName = "Renamed";
    Publish(snapshot, server);
    EXPECT_EQ(Build(snapshot, Request('c')), PlayersReply(Request('c'), {"Two"}));
    EXPECT_EQ(Build(snapshot, Request('i')),
              InfoReply(Request('i'), "04rel002", 0, 1, 50, "Renamed", "Default", "Lumen Bay"));

    // A null array with a positive count must count as an empty list. The pointer may not be
    // followed, and the names published before must not remain.
    snapshot.SetPlayers(nullptr, 5);
    EXPECT_EQ(Build(snapshot, Request('c')), PlayersReply(Request('c'), {}));
}

namespace
{
constexpr uint64_t MS = 1000000ull;
// Time is passed in as a number, so the limiter tests never sleep. Each one moves the clock by
// adding milliseconds to this start.
constexpr uint64_t START_NS = 1000 * MS;

uint32_t Address(uint32_t n)
{
    // The sum is made in host order and then converted, so consecutive n give different addresses
    // in network order, the same form that a socket address holds.
    return htonl(0x0A000000u + n);
}

// Makes all tries at one instant, so nothing refills between them and the result is what the
// bucket held at nNowNs. The out parameter is ignored because only the number allowed matters
// here.
int CountAllowed(CQueryRateLimiter& limiter, uint32_t nAddress, int nTries, int nBytes, uint64_t nNowNs)
{
    int nAllowed = 0;
    for (int i = 0; i < nTries; i++)
    {
        bool bGlobal;
        if (limiter.Allow(nAddress, nBytes, nNowNs, &bGlobal))
            nAllowed++;
    }
    return nAllowed;
}
}

TEST(QueryRateLimiter, BurstThenSteadyRatePerSource)
{
    CQueryRateLimiter limiter;
    // 100 tries are more than the burst, so the count shows the cap and not the number of tries.
    EXPECT_EQ(CountAllowed(limiter, Address(1), 100, 20, START_NS), Query::SOURCE_BURST);
    // Another address has its own bucket.
    EXPECT_EQ(CountAllowed(limiter, Address(2), 100, 20, START_NS), Query::SOURCE_BURST);
    // One reply per 1/8 s afterwards.
    EXPECT_EQ(CountAllowed(limiter, Address(1), 10, 20, START_NS + 120 * MS), 0);
    // 126 ms is just past the 125 ms that one reply takes to earn, while 120 ms above is just
    // short of it. Refused tries must cost nothing, or this one would fail.
    EXPECT_EQ(CountAllowed(limiter, Address(1), 10, 20, START_NS + 126 * MS), 1);
    // Exactly one second after the last allowed reply, so one second's worth has been earned. Ten
    // tries are enough to show that no more than that is given.
    EXPECT_EQ(CountAllowed(limiter, Address(1), 10, 20, START_NS + 1126 * MS), Query::SOURCE_PER_SECOND);
    // Idle long enough, the whole burst is back.
    EXPECT_EQ(CountAllowed(limiter, Address(1), 100, 20, START_NS + 10000 * MS), Query::SOURCE_BURST);
}

TEST(QueryRateLimiter, GlobalByteBudgetAcrossSources)
{
    CQueryRateLimiter limiter;
    const int nReplyBytes = 2000;
    int nAllowed = 0;
    int nGlobalDrops = 0;
    // Each address asks once, so no source can use up its own burst and only the shared byte
    // budget can refuse.
    for (uint32_t i = 0; i < 1000; i++)
    {
        bool bGlobal = false;
        if (limiter.Allow(Address(i), nReplyBytes, START_NS, &bGlobal))
            nAllowed++;
        else if (bGlobal)
            nGlobalDrops++;
    }
    const int nBurstReplies = Query::GLOBAL_BURST_BYTES / nReplyBytes;
    EXPECT_GE(nAllowed, nBurstReplies);
    EXPECT_LE(nAllowed, nBurstReplies + 2);
    // Every refusal must be reported as global. Starting bGlobal at false for each try keeps an
    // earlier result from being counted again.
    EXPECT_EQ(nAllowed + nGlobalDrops, 1000);

    // Asked steadily for a second, about one second's worth more goes out.
    int nLater = 0;
    // Continues after the 1000 addresses used above, so the per-source limit stays out of this
    // part as well.
    uint32_t nSource = 1000;
    for (uint64_t nMs = 1; nMs <= 1000; nMs++)
    {
        // Five replies of 2000 bytes each millisecond ask for 10,000,000 bytes over the second.
        // The demand has to exceed the budget for the result to measure the budget.
        for (int i = 0; i < 5; i++)
        {
            bool bGlobal;
            if (limiter.Allow(Address(nSource++), nReplyBytes, START_NS + nMs * MS, &bGlobal))
                nLater++;
        }
    }
    const int nPerSecond = Query::GLOBAL_BYTES_PER_SECOND / nReplyBytes;
    EXPECT_GE(nLater, nPerSecond - 2);
    EXPECT_LE(nLater, nPerSecond + 2);
}

TEST(QueryRateLimiter, ManySourcesDoNotResetABusyOne)
{
    CQueryRateLimiter limiter;
    const uint32_t nBusy = Address(7);
    EXPECT_EQ(CountAllowed(limiter, nBusy, 100, 10, START_NS), Query::SOURCE_BURST);
    // A wave of other sources, each asking once: the busy one is the most
    // drained entry of its set and stays remembered.
    for (uint32_t i = 100; i < 100 + 20000; i++)
        CountAllowed(limiter, Address(i), 1, 10, START_NS + 50 * MS);
    // Only 60 ms have passed, less than the 125 ms needed for one reply. If the wave had pushed
    // the busy source out, it would return with a fresh burst and some of these tries would
    // succeed.
    EXPECT_EQ(CountAllowed(limiter, nBusy, 10, 10, START_NS + 60 * MS), 0);
}

namespace
{
// Two UDP sockets on loopback: the responder sends from the first, and the test reads what arrives
// at the second. Requests are not sent over the network; the tests hand them to HandleDatagram
// with the client's address and port.
class CUdpPair
{
public:
    CUdpPair() : m_nServer(Open(&m_ServerAddress)), m_nClient(Open(&m_ClientAddress)) {}
    ~CUdpPair()
    {
        close(m_nServer);
        close(m_nClient);
    }

    int ServerSocket() const { return m_nServer; }
    uint32_t ClientAddress() const { return m_ClientAddress.sin_addr.s_addr; }
    // The port is returned in host order, while ClientAddress returns the address in network
    // order. HandleDatagram takes them in this mix.
    uint16_t ClientPort() const { return ntohs(m_ClientAddress.sin_port); }

    // What the client socket received within nTimeoutMs; empty if nothing.
    Bytes Receive(int nTimeoutMs)
    {
        pollfd pfd{m_nClient, POLLIN, 0};
        if (poll(&pfd, 1, nTimeoutMs) <= 0)
            return {};
        // Larger than the longest players reply of 2513 bytes, so a datagram is not cut on reading
        // and a size mismatch shows up in the comparison.
        Bytes buffer(4096);
        const ssize_t nRead = recv(m_nClient, buffer.data(), buffer.size(), 0);
        buffer.resize(nRead > 0 ? static_cast<size_t>(nRead) : 0);
        return buffer;
    }

private:
    static int Open(sockaddr_in* pAddress)
    {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The port stays zero, so the system picks a free one and parallel runs don't collide.
        // getsockname then reads back which port was given.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t nLength = sizeof(*pAddress);
        getsockname(fd, reinterpret_cast<sockaddr*>(pAddress), &nLength);
        return fd;
    }

    // The addresses must be declared before the sockets. Members are initialized in declaration
    // order, and Open fills an address while its socket is initialized; in the reverse order, the
    // empty initializers here would wipe the result.
    sockaddr_in m_ServerAddress{};
    sockaddr_in m_ClientAddress{};
    int m_nServer;
    int m_nClient;
};
}

TEST(QueryResponder, AnswersOnTheGivenSocketToTheSender)
{
    CUdpPair sockets;
    CQueryResponder responder;
    Publish(responder.GetSnapshot(), WithPlayers({"Ann"}));

    const Bytes request = Request('c');
    // A return of 1 means the datagram was consumed. The reply must then reach the client socket,
    // which shows that the address and port were used in the right byte order.
    EXPECT_EQ(responder.HandleDatagram(sockets.ServerSocket(), sockets.ClientAddress(), sockets.ClientPort(),
                                       request.data(), static_cast<int>(request.size()), START_NS),
              1);
    EXPECT_EQ(sockets.Receive(1000), PlayersReply(request, {"Ann"}));
    EXPECT_EQ(responder.GetStats().nAnswered, 1u);
}

TEST(QueryResponder, NonQueriesAreLeftToRakNet)
{
    CUdpPair sockets;
    CQueryResponder responder;
    Publish(responder.GetSnapshot(), SServer{});
    // A 13-byte ping, a wrong magic, ten bytes that are too short for a request, and a packet of
    // another kind. Each must return 0, send nothing and leave all three counters alone.
    const Bytes aRequests[] = {Request('p', "ab"), Request('i', "", "orvx"), Bytes(10, 'O'), Bytes{0x84, 0, 0, 0}};
    for (const Bytes& request : aRequests)
        EXPECT_EQ(responder.HandleDatagram(sockets.ServerSocket(), sockets.ClientAddress(), sockets.ClientPort(),
                                           request.data(), static_cast<int>(request.size()), START_NS),
                  0);
    EXPECT_TRUE(sockets.Receive(100).empty());
    const SQueryStats stats = responder.GetStats();
    EXPECT_EQ(stats.nAnswered + stats.nDroppedPerSource + stats.nDroppedGlobal, 0u);
}

TEST(QueryResponder, NothingPublishedYetLeavesQueriesToRakNet)
{
    CUdpPair sockets;
    CQueryResponder responder;
    const Bytes request = Request('i');
    EXPECT_EQ(responder.HandleDatagram(sockets.ServerSocket(), sockets.ClientAddress(), sockets.ClientPort(),
                                       request.data(), static_cast<int>(request.size()), START_NS),
              0);
    EXPECT_TRUE(sockets.Receive(100).empty());
}

TEST(QueryResponder, OverTheLimitConsumedSilentlyAndCounted)
{
    CUdpPair sockets;
    CQueryResponder responder;
    Publish(responder.GetSnapshot(), SServer{});
    const Bytes request = Request('p', "1234");
    // Every datagram carries the same time, so nothing refills and exactly five go over the limit.
    // Those five still return 1: a dropped query is consumed, not passed on.
    const int nSent = Query::SOURCE_BURST + 5;
    for (int i = 0; i < nSent; i++)
        EXPECT_EQ(responder.HandleDatagram(sockets.ServerSocket(), sockets.ClientAddress(), sockets.ClientPort(),
                                           request.data(), static_cast<int>(request.size()), START_NS),
                  1);
    int nReceived = 0;
    // Reads until 200 ms pass without a datagram, so replies beyond the burst would be counted too
    // and not left unnoticed in the socket.
    while (!sockets.Receive(200).empty())
        nReceived++;
    EXPECT_EQ(nReceived, Query::SOURCE_BURST);
    const SQueryStats stats = responder.GetStats();
    EXPECT_EQ(stats.nAnswered, static_cast<uint64_t>(Query::SOURCE_BURST));
    EXPECT_EQ(stats.nDroppedPerSource, 5u);
    EXPECT_EQ(stats.nDroppedGlobal, 0u);
}
