// Ordered and sequenced messages whose ordering index is ahead of the one
// their channel waits for are held until the gap fills. Crafted datagrams
// from a connected client's own socket that put many such messages on a
// channel must leave the server's memory nearly where it was, with the server
// still letting players in and answering the flooder's own requests; honest
// gaps, as lost datagrams leave them, are still held and delivered in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/test_flood.h"
#include "tools/testclient/gameclient.h"
#include "tools/testclient/rawdatagram.h"

using namespace QueryTest;

namespace
{
// A channel the test client's own messages never use, so nothing it sends
// fills the gaps the crafted messages leave.
constexpr uint8_t FLOOD_CHANNEL = 7;
constexpr int FLOOD_DATAGRAMS = 1000;
// Far above what the honest client has used, so crafted reliable messages
// never take a number it will send.
constexpr uint32_t FIRST_CRAFTED_RELIABLE_NUMBER = 100000;
constexpr long MAX_GROWTH_KB = 16 * 1024;
constexpr int REPLY_TIMEOUT_MS = 5000;

// Message k of a flood.
using MessageMaker = std::function<SRawMessage(uint32_t)>;

// Full datagrams of messages made by make, numbered on from *pNext.
std::vector<Bytes> Datagrams(int nCount, const MessageMaker& make, uint32_t* pNext)
{
    std::vector<Bytes> datagrams;
    for (int i = 0; i < nCount; i++)
    {
        CRawDatagram datagram;
        while (datagram.Fits(make(*pNext)))
            datagram.Add(make((*pNext)++));
        datagrams.push_back(datagram.GetBytes());
    }
    return datagrams;
}

SRawMessage Sequenced(uint32_t nOrderingIndex, uint32_t nSequencingIndex)
{
    SRawMessage message;
    message.eReliability = UNRELIABLE_SEQUENCED;
    message.nOrderingIndex = nOrderingIndex;
    message.nSequencingIndex = nSequencingIndex;
    message.nChannel = FLOOD_CHANNEL;
    message.data = {0};
    return message;
}

SRawMessage Ordered(uint32_t nOrderingIndex, uint32_t k, std::vector<uint8_t> data = {0})
{
    SRawMessage message;
    message.eReliability = RELIABLE_ORDERED;
    message.nReliableNumber = FIRST_CRAFTED_RELIABLE_NUMBER + k;
    message.nOrderingIndex = nOrderingIndex;
    message.nChannel = FLOOD_CHANNEL;
    message.data = std::move(data);
    return message;
}

struct SOrderingCase
{
    const char* szName;
    MessageMaker make;
};

std::vector<SOrderingCase> OrderingCases()
{
    return {
        // Sequenced messages far ahead: each with its own ordering index.
        {"SequencedFarAhead", [](uint32_t k) { return Sequenced(0x100000 + k, 0); }},
        // Sequenced messages one index ahead, all waiting for the same gap.
        {"SequencedOneAhead", [](uint32_t k) { return Sequenced(1, k); }},
        // Ordered messages behind a gap that never fills, every ordering
        // index within the next 2000.
        {"OrderedBehindAGap", [](uint32_t k) { return Ordered(1 + k % 2000, k); }},
    };
}

struct SOrderingFloodCase
{
    SOrderingCase flood;
    bool bJoined;
};

void PrintTo(const SOrderingFloodCase& c, std::ostream* pStream)
{
    *pStream << c.flood.szName << (c.bJoined ? " joined" : " unjoined");
}

std::vector<SOrderingFloodCase> OrderingFloodCases()
{
    std::vector<SOrderingFloodCase> cases;
    for (const SOrderingCase& flood : OrderingCases())
    {
        cases.push_back({flood, true});
        cases.push_back({flood, false});
    }
    return cases;
}

class OrderingFlood : public FloodTest, public testing::WithParamInterface<SOrderingFloodCase>
{
};

struct SGapCase
{
    const char* szName;
    // Sequenced messages one index ahead sent first, each of one byte that
    // nothing answers.
    int nFiller;
    bool bSequencedAnswered;
};

void PrintTo(const SGapCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

class OrderingGaps : public FloodTest, public testing::WithParamInterface<SGapCase>
{
};
}

TEST_P(OrderingFlood, HoldsLittleAndTheServerStillAnswers)
{
    const SOrderingFloodCase& c = GetParam();
    CGameClient client;
    const int nFd = ConnectFlooder(client, c.bJoined, "Flooder");
    ASSERT_GE(nFd, 0);
    uint32_t nNext = 0;
    const std::vector<Bytes> datagrams = Datagrams(FLOOD_DATAGRAMS, c.flood.make, &nNext);

    const long nBefore = ServerResidentKb();
    ASSERT_NO_FATAL_FAILURE(Flood(nFd, datagrams));
    // The client's own messages still arrive, and once answered the server
    // has read the whole flood.
    EXPECT_TRUE(AnswersFlooder(client, c.bJoined, "Flooder"));
    const long nAfter = ServerResidentKb();
    ASSERT_GT(nBefore, 0);

    RecordProperty("messages", std::to_string(nNext));
    RecordProperty("growth_kb", std::to_string(nAfter - nBefore));
    EXPECT_LT(nAfter - nBefore, MAX_GROWTH_KB) << nNext << " messages in " << datagrams.size()
                                               << " datagrams: resident " << nBefore << " KiB -> " << nAfter << " KiB";
    ExpectAlive();
    EXPECT_TRUE(client.IsConnected());
}

INSTANTIATE_TEST_SUITE_P(Table, OrderingFlood, testing::ValuesIn(OrderingFloodCases()),
                         [](const testing::TestParamInfo<SOrderingFloodCase>& info) {
                             return std::string(info.param.flood.szName) + (info.param.bJoined ? "Joined" : "Unjoined");
                         });

// What a sender with many messages in flight leaves when its first datagrams
// are lost: up to 511 ordered messages ahead of the missing one, sequenced
// messages between them, and a message of the largest size in parts. Each is
// a request the server answers; all are answered once the gap fills. When
// sequenced messages already fill their share of what a connection may hold,
// the ordered ones still find room: the sequenced ones give way.
TEST_P(OrderingGaps, HonestGapsAreHeldAndDeliveredInOrder)
{
    const SGapCase& c = GetParam();
    CGameClient client;
    ASSERT_TRUE(client.Join(m_nPort, "Sender"));
    const int nFd = NativeSocket(client);
    ASSERT_GE(nFd, 0);

    const std::vector<uint8_t> request = {static_cast<uint8_t>(Protocol::ID_PLAYER_LIST_REQUEST)};
    constexpr uint32_t LAST_ORDERED = 511;
    constexpr uint32_t SEQUENCED_PER_GAP = 3;
    constexpr size_t LARGE_MESSAGE_BYTES = 16384;
    constexpr size_t PART_BYTES = 1400;
    uint32_t k = 0;
    std::vector<SRawMessage> messages;
    for (int i = 0; i < c.nFiller; i++)
        messages.push_back(Sequenced(1, static_cast<uint32_t>(i)));

    // Ordering index 1 is the largest message, in parts.
    std::vector<uint8_t> large(LARGE_MESSAGE_BYTES, 0);
    large[0] = request[0];
    const uint32_t nParts = static_cast<uint32_t>((LARGE_MESSAGE_BYTES + PART_BYTES - 1) / PART_BYTES);
    for (uint32_t nPart = 0; nPart < nParts; nPart++)
    {
        const size_t nStart = nPart * PART_BYTES;
        const size_t nEnd = std::min(nStart + PART_BYTES, large.size());
        SRawMessage part = Ordered(1, k++, std::vector<uint8_t>(large.begin() + nStart, large.begin() + nEnd));
        part.bSplit = true;
        part.nSplitCount = nParts;
        part.nSplitId = 1;
        part.nSplitIndex = nPart;
        messages.push_back(part);
    }
    for (uint32_t nIndex = 2; nIndex <= LAST_ORDERED; nIndex++)
        messages.push_back(Ordered(nIndex, k++, request));
    // Sequenced messages sent after ordered message n carry index n + 1.
    for (uint32_t nIndex = 1; nIndex <= LAST_ORDERED; nIndex++)
        for (uint32_t nSequence = 0; nSequence < SEQUENCED_PER_GAP; nSequence++)
        {
            SRawMessage sequenced = Sequenced(nIndex + 1, nSequence);
            sequenced.data = request;
            messages.push_back(sequenced);
        }

    std::vector<Bytes> datagrams;
    CRawDatagram datagram;
    for (const SRawMessage& message : messages)
    {
        if (!datagram.Fits(message))
        {
            datagrams.push_back(datagram.GetBytes());
            datagram = CRawDatagram();
        }
        datagram.Add(message);
    }
    datagrams.push_back(datagram.GetBytes());
    ASSERT_NO_FATAL_FAILURE(Flood(nFd, datagrams));
    for (const SReceived& early : client.TakeAll(200))
        EXPECT_NE(early.nId, Protocol::ID_PLAYER_LIST) << "answered before the gap filled";

    // The missing first message arrives.
    CRawDatagram first;
    first.Add(Ordered(0, k++, request));
    ASSERT_TRUE(CUdpSocket::SendFrom(nFd, m_nPort, first.GetBytes()));

    const size_t nExpected = 1 + 1 + (LAST_ORDERED - 1) + (c.bSequencedAnswered ? LAST_ORDERED * SEQUENCED_PER_GAP : 0);
    size_t nReplies = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(REPLY_TIMEOUT_MS);
    while (nReplies < nExpected && std::chrono::steady_clock::now() < deadline)
    {
        if (client.WaitFor(Protocol::ID_PLAYER_LIST, nullptr, 100))
            nReplies++;
    }
    EXPECT_EQ(nReplies, nExpected);
    EXPECT_TRUE(client.IsConnected());
}

INSTANTIATE_TEST_SUITE_P(Table, OrderingGaps,
                         testing::Values(SGapCase{"Alone", 0, true},
                                         SGapCase{"BehindAFullShareOfSequenced", 5000, false}),
                         [](const testing::TestParamInfo<SGapCase>& info) { return info.param.szName; });
