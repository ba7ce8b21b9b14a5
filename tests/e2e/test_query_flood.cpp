// Floods over loopback: queries of every kind, garbage, and split messages
// that never complete. The server's memory stays flat, replies keep to the
// rate limit, and it still answers and accepts connections afterwards.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <random>

#include "tests/e2e/test_flood.h"
#include "tools/testclient/gameclient.h"
#include "tools/testclient/rawdatagram.h"

using namespace QueryTest;

namespace
{
// One of each kind in turn: the three answered ones and near misses that go on
// to RakNet.
std::vector<Bytes> QueryKinds()
{
    return {Request('i'), Request('c'), Ping(7), Request('p', "abc"), Request('i', "", "orvx"), Request('c', "tail")};
}
}

TEST_F(FloodTest, QueriesOfEveryKindKeepMemoryFlatAndTheRateLimit)
{
    const int nTotal = 200000;
    const int nWarmUp = 10000;
    const std::vector<Bytes> kinds = QueryKinds();
    std::vector<Bytes> warmUp, flood;
    for (int i = 0; i < nTotal; i++)
        (i < nWarmUp ? warmUp : flood).push_back(kinds[static_cast<size_t>(i) % kinds.size()]);

    CGameClient joined;
    ASSERT_TRUE(joined.Join(m_nPort, "Joined"));
    joined.TakeAll(100);

    CUdpSocket flooder("127.0.0.7");
    ASSERT_TRUE(flooder.IsOpen());
    const auto start = std::chrono::steady_clock::now();
    Flood(flooder.Fd(), warmUp);
    const long nRssBefore = ResidentKb(m_Server.Pid());
    ASSERT_GT(nRssBefore, 0);

    const size_t nHalf = flood.size() / 2;
    Flood(flooder.Fd(), std::vector<Bytes>(flood.begin(), flood.begin() + static_cast<long>(nHalf)));
    // Still answering other sources and the joined player in the middle of it.
    EXPECT_TRUE(AnswersPing(m_nPort, "127.0.0.3"));
    joined.SendMessage(157);
    EXPECT_TRUE(joined.WaitFor(196, nullptr, LIVENESS_MS));
    Flood(flooder.Fd(), std::vector<Bytes>(flood.begin() + static_cast<long>(nHalf), flood.end()));
    const long nRssAfter = ResidentKb(m_Server.Pid());

    const std::vector<Bytes> replies = flooder.Drain(300);
    const double fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // Unreleased receive records alone would be some 1.5 KB per query.
    EXPECT_LT(nRssAfter - nRssBefore, 16 * 1024) << "resident " << nRssBefore << " KiB -> " << nRssAfter << " KiB";
    // A burst of 16, then 8 per second, for the one flooding source.
    EXPECT_GE(replies.size(), 16u);
    EXPECT_LE(static_cast<double>(replies.size()), 16 + 8 * (fSeconds + 1)) << "over " << fSeconds << " s";
    for (const Bytes& reply : replies)
        ASSERT_EQ(Bytes(reply.begin(), reply.begin() + 4), (Bytes{'R', 'X', '0', '4'}));

    ExpectAlive();
}

TEST_F(FloodTest, GarbageFromStrangersAndFromAConnectedPeer)
{
    std::mt19937 random(20240607);
    std::uniform_int_distribution<int> length(1, 1400);
    std::uniform_int_distribution<int> byte(0, 255);
    const auto garbage = [&](int nCount)
    {
        std::vector<Bytes> datagrams;
        for (int i = 0; i < nCount; i++)
        {
            Bytes datagram(static_cast<size_t>(length(random)));
            for (unsigned char& b : datagram)
                b = static_cast<unsigned char>(byte(random));
            // Half of them look like RakNet datagrams, to get past the first check.
            if (i % 2)
                datagram[0] |= 0x80;
            datagrams.push_back(datagram);
        }
        return datagrams;
    };

    CUdpSocket stranger("127.0.0.8");
    ASSERT_TRUE(stranger.IsOpen());
    Flood(stranger.Fd(), garbage(1000));
    ExpectAlive();

    CTestClient client;
    ASSERT_TRUE(client.Connect(m_nPort, "", 1, 5000));
    const int nFd = NativeSocket(client);
    ASSERT_GE(nFd, 0);
    Flood(nFd, garbage(1000));
    ExpectAlive();
}

TEST_F(FloodTest, SplitMessagesThatNeverCompleteDoNotPileUp)
{
    CGameClient client;
    ASSERT_TRUE(client.Join(m_nPort, "Splitter"));
    const int nFd = NativeSocket(client);
    ASSERT_GE(nFd, 0);

    // First parts of two-part messages, each with its own id and 1200 bytes.
    const auto firstPart = [](uint16_t nId)
    {
        SRawMessage part;
        part.bSplit = true;
        part.nSplitCount = 2;
        part.nSplitId = nId;
        part.data.assign(1200, 0xA5);
        CRawDatagram datagram;
        datagram.Add(part);
        return datagram.GetBytes();
    };
    std::vector<Bytes> warmUp, flood;
    for (uint32_t nId = 0; nId < 1000; nId++)
        warmUp.push_back(firstPart(static_cast<uint16_t>(nId)));
    for (uint32_t nId = 1000; nId < 13000; nId++)
        flood.push_back(firstPart(static_cast<uint16_t>(nId)));

    Flood(nFd, warmUp);
    const long nRssBefore = ResidentKb(m_Server.Pid());
    Flood(nFd, flood);
    // The update thread handles what the receive thread queued a moment later.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long nRssAfter = ResidentKb(m_Server.Pid());

    // Kept, 12000 parts of 1200 bytes would be over 14 MiB.
    EXPECT_LT(nRssAfter - nRssBefore, 8 * 1024) << "resident " << nRssBefore << " KiB -> " << nRssAfter << " KiB";
    ExpectAlive();
    EXPECT_TRUE(AnswersPlayerList(client));
    EXPECT_TRUE(client.IsConnected());
}
