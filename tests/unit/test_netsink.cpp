// A network server started with a sink opens no socket and hands the sink
// every send, close and address question, unchanged.
#include <gtest/gtest.h>

#include <vector>

#include "BitStream.h"
#include "net/netserver.h"

namespace
{
// One recorded send. -1 as nPlayerId means everyone, and -1 as nExceptId means nobody is left out.
struct SSent
{
    int nPlayerId;
    int nExceptId;
    std::vector<unsigned char> bytes;
    PacketPriority priority;
    PacketReliability reliability;
    char nChannel;
};

class CRecordingSink : public INetSink
{
public:
    void Send(int nPlayerId, int nExceptId, const unsigned char* pData, int nLength, PacketPriority priority,
              PacketReliability reliability, char nChannel) override
    {
        // The bytes are copied here, so the record does not depend on the sender's buffer after
        // the call.
        m_sent.push_back({nPlayerId, nExceptId, std::vector<unsigned char>(pData, pData + nLength), priority,
                          reliability, nChannel});
    }
    void Close(int nPlayerId, bool bNotify) override { m_closed.emplace_back(nPlayerId, bNotify); }
    // Only player 3 has an address; 0 stands for a player without one.
    uint32_t GetAddress(int nPlayerId) override { return nPlayerId == 3 ? 0x0100007F : 0; }

    std::vector<SSent> m_sent;
    std::vector<std::pair<int, bool>> m_closed;
};

class NetSink : public testing::Test
{
protected:
    void SetUp() override
    {
        // The sink is set before the server is created and started, since Start has to find it to
        // run without a socket.
        CNetServer::SetSink(&m_sink);
        m_pServer = new CNetServer();
        ASSERT_TRUE(m_pServer->Start(100, 12, 1, "", ""));
    }
    void TearDown() override
    {
        // The server goes first, while the sink still exists. SetSink is static, so a pointer left
        // behind would outlive this fixture and its m_sink.
        delete m_pServer;
        CNetServer::SetSink(nullptr);
    }

    // Builds a small message of id plus one byte. Id 268 takes two bytes, so it arrives as the
    // three bytes {134, 12, 1}.
    static void Message(RakNet::BitStream& stream, int nId, uint8_t nByte)
    {
        CNetServer::WriteMessageId(stream, nId);
        stream.Write(nByte);
    }

    CRecordingSink m_sink;
    CNetServer* m_pServer = nullptr;
};
}

TEST_F(NetSink, SendsReachTheSinkWithTheirTargetAndDelivery)
{
    EXPECT_TRUE(m_pServer->IsServer());
    EXPECT_EQ(m_pServer->GetPeer(), nullptr);

    RakNet::BitStream one, all, except, raw;
    Message(one, 175, 6);
    Message(all, 268, 1);
    Message(except, 153, 2);
    m_pServer->SendToPlayer(3, one, HIGH_PRIORITY, RELIABLE, 0);
    // SendToPlayer with -1 addresses everyone and reaches the sink with the same target as
    // SendRawToAll.
    m_pServer->SendToPlayer(-1, all, LOW_PRIORITY, RELIABLE_ORDERED, 0);
    m_pServer->SendToAllExcept(5, except, HIGH_PRIORITY, UNRELIABLE, 1);
    // 204 does not fit a signed char, and braces forbid the narrowing, so the cast is needed. The
    // raw call passes the array on as it stands, with its first byte as the id.
    const char szRaw[] = {static_cast<char>(204), 7};
    m_pServer->SendRawToAll(szRaw, 2, HIGH_PRIORITY, RELIABLE, 0);

    // Must stop the test on a mismatch, because the loop below indexes four entries.
    ASSERT_EQ(m_sink.m_sent.size(), 4u);
    const struct
    {
        int nPlayerId;
        int nExceptId;
        std::vector<unsigned char> bytes;
        PacketPriority priority;
        PacketReliability reliability;
        char nChannel;
    } expected[] = {
        {3, -1, {175, 6}, HIGH_PRIORITY, RELIABLE, 0},
        {-1, -1, {134, 12, 1}, LOW_PRIORITY, RELIABLE_ORDERED, 0},
        {-1, 5, {153, 2}, HIGH_PRIORITY, UNRELIABLE, 1},
        {-1, -1, {204, 7}, HIGH_PRIORITY, RELIABLE, 0},
    };
    for (size_t i = 0; i < 4; i++)
    {
        const SSent& sent = m_sink.m_sent[i];
        EXPECT_EQ(sent.nPlayerId, expected[i].nPlayerId) << i;
        EXPECT_EQ(sent.nExceptId, expected[i].nExceptId) << i;
        EXPECT_EQ(sent.bytes, expected[i].bytes) << i;
        EXPECT_EQ(sent.priority, expected[i].priority) << i;
        EXPECT_EQ(sent.reliability, expected[i].reliability) << i;
        EXPECT_EQ(sent.nChannel, expected[i].nChannel) << i;
    }
}

TEST_F(NetSink, KicksAddressesAndTheLimitComeFromTheSink)
{
    m_pServer->KickPlayer(4, true);
    m_pServer->KickPlayer(7, false);
    ASSERT_EQ(m_sink.m_closed.size(), 2u);
    // The flag is inverted on its way: KickPlayer's true arrives as bNotify false, and false as
    // true.
    EXPECT_EQ(m_sink.m_closed[0], std::make_pair(4, false));
    EXPECT_EQ(m_sink.m_closed[1], std::make_pair(7, true));

    EXPECT_EQ(m_pServer->GetPlayerIP(3), 0x0100007Fu);
    EXPECT_EQ(m_pServer->GetPlayerIP(4), 0u);
    // With a sink the ping depends on the address: a player who has one gets 0, any other -1.
    EXPECT_EQ(m_pServer->GetPlayerPing(3), 0);
    EXPECT_EQ(m_pServer->GetPlayerPing(4), -1);

    // 12 is the limit given to Start in SetUp; it can be changed while the server runs.
    EXPECT_EQ(m_pServer->GetMaxConnections(), 12);
    m_pServer->SetMaxConnections(20);
    EXPECT_EQ(m_pServer->GetMaxConnections(), 20);
}
