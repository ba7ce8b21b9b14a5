/*
 * Splits packets into message id and payload, writes ids back, and routes ids to the handlers
 * registered on a server. A table of packets drives the parser, and a round trip feeds written ids
 * into the same parser. The dispatch checks record handler calls in one shared list, which has to
 * be cleared before a count is taken. The last test calls sends and queries on a server that was
 * never started.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BitStream.h"
#include "net/netserver.h"

namespace
{
// nId and payload count only when bOk is true, because the test returns early for a refused
// packet. Refused rows carry 0 and an empty payload as fillers.
struct SParseCase
{
    const char* szName;
    std::vector<unsigned char> packet;
    bool bOk;
    int nId;
    std::vector<unsigned char> payload;
};

// GoogleTest finds this overload through argument-dependent lookup, so a failing case prints its
// name instead of a dump of the struct's bytes.
void PrintTo(const SParseCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

std::vector<unsigned char> Timestamped(std::vector<unsigned char> rest)
{
    // The prefix is id 27 plus eight bytes, so the real id sits at index 9. Timestamped({200}) is
    // therefore ten bytes long and has an id but no payload.
    std::vector<unsigned char> packet = {27, 1, 2, 3, 4, 5, 6, 7, 8};
    packet.insert(packet.end(), rest.begin(), rest.end());
    return packet;
}

class ParsePacket : public testing::TestWithParam<SParseCase>
{
};
}

TEST_P(ParsePacket, Framing)
{
    const SParseCase& c = GetParam();
    int nId = -1;
    const unsigned char* pPayload = nullptr;
    int nLength = -1;
    // data() of an empty vector need not be null, so the Empty case passes null explicitly
    // together with size 0.
    const bool bOk = CNetServer::ParsePacket(c.packet.empty() ? nullptr : c.packet.data(),
                                             static_cast<unsigned int>(c.packet.size()), &nId, &pPayload, &nLength);
    ASSERT_EQ(bOk, c.bOk);
    if (!bOk)
        return;
    EXPECT_EQ(nId, c.nId);
    // This has to be an ASSERT: the next check builds a vector from nLength bytes, and a wrong
    // length would read outside the packet.
    ASSERT_EQ(nLength, static_cast<int>(c.payload.size()));
    EXPECT_EQ(std::vector<unsigned char>(pPayload, pPayload + nLength), c.payload);
    // The payload is the tail of the packet, so its start follows from the two sizes.
    // TimestampSkipped has 9 + 3 = 12 bytes and 2 of payload, which puts pPayload at offset 10.
    EXPECT_EQ(pPayload, c.packet.data() + (c.packet.size() - c.payload.size())); // read in place
}

// Lead bytes 134 to 144 open a two-byte id, worth 256 + (lead - 134) * 256 + second byte. {134, 1}
// gives 257 and {144, 255} gives 256 + 2560 + 255 = 3071. 133 is just below that range and stays a
// one-byte id, so the byte after it is payload. The lambda turns szName into the test name, so
// names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Table, ParsePacket,
                         testing::Values(SParseCase{"Empty", {}, false, 0, {}},
                                         SParseCase{"OneByteId", {147, 9, 8}, true, 147, {9, 8}},
                                         SParseCase{"TimestampSkipped", Timestamped({147, 9, 8}), true, 147, {9, 8}},
                                         SParseCase{"TimestampExactlyTenBytes", Timestamped({200}), true, 200, {}},
                                         SParseCase{"TimestampTruncated", {27, 1, 2, 3, 4, 5, 6, 7, 8}, false, 0, {}},
                                         SParseCase{"TwoByte256", {134, 0}, true, 256, {}},
                                         SParseCase{"TwoByte257WithPayload", {134, 1, 5}, true, 257, {5}},
                                         SParseCase{"TwoByteHighest", {144, 255}, true, 3071, {}},
                                         SParseCase{"LeadByteAlone", {134}, false, 0, {}},
                                         SParseCase{"TimestampedLeadByteAlone", Timestamped({140}), false, 0, {}},
                                         SParseCase{"Id133IsOneByte", {133, 1}, true, 133, {1}},
                                         SParseCase{"NotificationAtByteZero", {21}, true, 21, {}},
                                         // RakNet never puts its own notifications behind a timestamp.
                                         SParseCase{"TimestampedNewConnectionForged", Timestamped({19}), false, 0, {}},
                                         SParseCase{"TimestampedDisconnectForged", Timestamped({21, 0}), false, 0, {}},
                                         SParseCase{"TimestampedLostForged", Timestamped({22}), false, 0, {}}),
                         [](const testing::TestParamInfo<SParseCase>& info) { return info.param.szName; });

TEST(MessageId, EncodeAndWrite)
{
    const struct
    {
        int nId;
        // Ids up to 255 are written as one byte, and 256 is the first to take two. 268 is 12 above
        // 256, hence {134, 12}; 512 moves on to the next lead byte.
        std::vector<unsigned char> bytes;
    } cases[] = {{145, {145}}, {255, {255}}, {256, {134, 0}}, {268, {134, 12}}, {511, {134, 255}}, {512, {135, 0}}};
    for (const auto& c : cases)
    {
        RakNet::BitStream stream;
        CNetServer::WriteMessageId(stream, c.nId);
        // The comparison below reads c.bytes.size() bytes from the stream, so a size mismatch must
        // end the test here.
        ASSERT_EQ(stream.GetNumberOfBytesUsed(), c.bytes.size()) << c.nId;
        EXPECT_EQ(std::vector<unsigned char>(stream.GetData(), stream.GetData() + c.bytes.size()), c.bytes) << c.nId;

        // What one side writes, the other side's framing reads back.
        int nId = 0;
        const unsigned char* pPayload = nullptr;
        int nLength = 0;
        ASSERT_TRUE(CNetServer::ParsePacket(stream.GetData(), static_cast<unsigned int>(stream.GetNumberOfBytesUsed()),
                                            &nId, &pPayload, &nLength));
        EXPECT_EQ(nId, c.nId);
    }
    EXPECT_EQ(CNetServer::EncodeMessageId(200), 200);
    // The encoded form holds the lead byte above the low eight bits: 300 - 256 = 44, giving 134 *
    // 256 + 44 = 34348.
    EXPECT_EQ(CNetServer::EncodeMessageId(300), (134 << 8) | 44);
}

namespace
{
// The payload is copied, so it can still be compared after the dispatch has returned.
struct SCall
{
    int nPlayerId;
    int nMessageId;
    std::vector<unsigned char> payload;
};
// The handlers take no user pointer, so they report through this global. The int is the handler's
// template number, kept apart from the message id because the two differ for mapped ids.
std::vector<std::pair<int, SCall>> g_Calls;

// Each ID instantiates a separate function, which lets a test see which registration ran. A null
// pData with length 0 gives an empty vector.
template <int ID> void RecordingHandler(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength)
{
    g_Calls.push_back({ID, {nPlayerId, nMessageId, std::vector<unsigned char>(pData, pData + nLength)}});
}
}

TEST(Dispatch, RegistrationBoundsAndInternalMapping)
{
    CNetServer server;
    // Registration accepts 145 to 344. 144 and 345 are the nearest ids outside and must return
    // false.
    EXPECT_FALSE(server.RegisterHandler(144, RecordingHandler<144>));
    EXPECT_FALSE(server.RegisterHandler(345, RecordingHandler<345>));
    EXPECT_TRUE(server.RegisterHandler(145, RecordingHandler<145>));
    EXPECT_TRUE(server.RegisterHandler(146, RecordingHandler<146>));
    EXPECT_TRUE(server.RegisterHandler(256, RecordingHandler<256>));
    EXPECT_TRUE(server.RegisterHandler(344, RecordingHandler<1>));
    EXPECT_TRUE(server.RegisterHandler(344, RecordingHandler<344>)); // a later one replaces it
    EXPECT_TRUE(server.RegisterHandler(200, RecordingHandler<200>));

    const unsigned char payload[] = {1, 2, 3};
    g_Calls.clear();
    // Id 19 goes to the handler of 146, while 21 and 22 share the handler of 145. The handler
    // still receives the original id, which is how it can tell 21 from 22.
    server.DispatchPacket(3, 19, payload, 0);
    server.DispatchPacket(4, 21, payload, 0);
    server.DispatchPacket(5, 22, payload, 1);
    // 145, 146 and 256 do have handlers at this point, so silence here proves the ids are filtered
    // and not merely unregistered.
    server.DispatchPacket(6, 145, payload, 0); // internal ids from the wire are dropped
    server.DispatchPacket(6, 146, payload, 0);
    server.DispatchPacket(6, 256, payload, 0);
    server.DispatchPacket(7, 200, payload, 3);
    server.DispatchPacket(7, 344, payload, 2);
    server.DispatchPacket(8, 144, payload, 0); // nothing registered below 145
    server.DispatchPacket(8, 201, payload, 0); // nothing registered here
    // 3071 is far above the last id that can be registered, so the lookup must check its upper
    // bound too.
    server.DispatchPacket(8, 3071, payload, 0);

    // Eleven dispatches leave five records: 19, 21, 22, 200 and 344. The ASSERT guards the
    // indexing below.
    ASSERT_EQ(g_Calls.size(), 5u);
    EXPECT_EQ(g_Calls[0].first, 146);
    EXPECT_EQ(g_Calls[0].second.nPlayerId, 3);
    EXPECT_EQ(g_Calls[0].second.nMessageId, 19);
    EXPECT_EQ(g_Calls[1].first, 145);
    EXPECT_EQ(g_Calls[1].second.nMessageId, 21);
    EXPECT_EQ(g_Calls[2].first, 145);
    EXPECT_EQ(g_Calls[2].second.nMessageId, 22);
    EXPECT_EQ(g_Calls[2].second.payload, std::vector<unsigned char>({1}));
    EXPECT_EQ(g_Calls[3].first, 200);
    EXPECT_EQ(g_Calls[3].second.payload, std::vector<unsigned char>({1, 2, 3}));
    EXPECT_EQ(g_Calls[4].first, 344);

    // The file-push completion reaches its handler only from inside the server.
    g_Calls.clear();
    // CallHandler skips the filter that made DispatchPacket drop 256 above.
    server.CallHandler(256, 9, 256, nullptr, 0);
    ASSERT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(g_Calls[0].first, 256);
    EXPECT_EQ(g_Calls[0].second.nPlayerId, 9);
}

TEST(Dispatch, SendsWithoutPeerDoNothing)
{
    // The server is never started, so sends and kicks must return quietly and queries must give
    // their defaults: -1 for ping, 0 for address and limit, false for a ban.
    CNetServer server;
    RakNet::BitStream stream;
    CNetServer::WriteMessageId(stream, 173);
    server.SendToPlayer(0, stream, HIGH_PRIORITY, RELIABLE, 0);
    server.SendToAll(stream, HIGH_PRIORITY, RELIABLE, 0);
    server.SendToAllExcept(0, stream, HIGH_PRIORITY, RELIABLE, 0);
    server.KickPlayer(0, true);
    EXPECT_EQ(server.GetPlayerPing(0), -1);
    EXPECT_EQ(server.GetPlayerIP(0), 0u);
    EXPECT_EQ(server.GetMaxConnections(), 0);
    EXPECT_FALSE(server.IsBanned("127.0.0.1"));
}
