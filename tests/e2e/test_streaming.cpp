// Who sees whom, as real clients see it: the stream-in (156) and stream-out
// (157) messages at the in and out distances, on world changes, with a
// moving player's look-ahead, at death, and in a reused slot; the world keys
// (219) at join and as plugins change them; the world and spectating slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "BitStream.h"
#include "net/syncdata.h"
#include "tests/e2e/harness/cleanstop.h"
#include "tests/e2e/harness/serverprocess.h"
#include "tests/e2e/harness/wirereader.h"
#include "tools/testclient/gameclient.h"

namespace
{
constexpr int START_TIMEOUT_MS = 20000;
constexpr int WAIT_MS = 5000;
constexpr int SETTLE_MS = 400;
// Longer than one player pass (one a second), for "nothing comes later".
constexpr int PASS_MS = 1600;

// The default class puts every spawned player here.
constexpr float SPAWN_X = -657.786f, SPAWN_Y = 762.576f, SPAWN_Z = 11.601f;

constexpr int STREAM_IN = 156;
constexpr int STREAM_OUT = 157;
constexpr int WORLD_KEYS = 219;
constexpr int OPTIONS = 193;

// The network key of the first player in a slot, and of the second.
constexpr uint32_t FirstKey(int nSlot)
{
    return 0x100u | static_cast<uint32_t>(nSlot);
}
constexpr uint32_t SecondKey(int nSlot)
{
    return 0x200u | static_cast<uint32_t>(nSlot);
}

struct SStream
{
    int nId; // 156 or 157
    uint32_t nKey;
    bool operator==(const SStream& other) const { return nId == other.nId && nKey == other.nKey; }
};

void PrintTo(const SStream& stream, std::ostream* pOut)
{
    *pOut << (stream.nId == STREAM_IN ? "in " : "out ") << std::hex << "0x" << stream.nKey;
}

// The stream-ins and stream-outs among messages, in arrival order.
std::vector<SStream> Streams(const std::vector<SReceived>& messages)
{
    std::vector<SStream> streams;
    for (const SReceived& message : messages)
        if (message.nId == STREAM_IN || message.nId == STREAM_OUT)
            streams.push_back({message.nId, CWireReader(message.payload).U32()});
    return streams;
}

std::vector<SStream> Sorted(std::vector<SStream> streams)
{
    std::sort(streams.begin(), streams.end(),
              [](const SStream& a, const SStream& b) { return a.nId != b.nId ? a.nId < b.nId : a.nKey < b.nKey; });
    return streams;
}

// Messages until one with nId arrived (included), in arrival order.
std::vector<SReceived> Until(CTestClient& client, int nId, int nTimeoutMs = WAIT_MS)
{
    std::vector<SReceived> messages;
    for (int nWaited = 0; nWaited < nTimeoutMs; nWaited += 50)
    {
        for (SReceived& message : client.TakeAll(50))
            messages.push_back(std::move(message));
        for (const SReceived& message : messages)
            if (message.nId == nId)
                return messages;
    }
    return messages;
}

// Waits until the client has received nCount stream messages.
std::vector<SStream> AwaitStreams(CTestClient& client, size_t nCount, int nTimeoutMs = WAIT_MS)
{
    std::vector<SReceived> messages;
    for (int nWaited = 0; nWaited < nTimeoutMs && Streams(messages).size() < nCount; nWaited += 50)
        for (SReceived& message : client.TakeAll(50))
            messages.push_back(std::move(message));
    return Streams(messages);
}

class StreamingTest : public testing::Test
{
protected:
    // Lines of the driver plugin to run at initialisation.
    void StartServer(const std::string& strInit = "")
    {
        std::error_code ec;
        std::filesystem::copy_file(std::filesystem::path(ORVX_TEST_PLUGIN_DIR) / "streamdriver.so",
                                   std::filesystem::path(m_Server.Dir()) / "plugins" / "streamdriver.so",
                                   std::filesystem::copy_options::overwrite_existing, ec);
        ASSERT_FALSE(ec) << ec.message();
        m_Server.WriteFile("streamdriver_init.txt", strInit);
        m_nPort = CServerProcess::FreeUdpPort();
        m_Server.WriteFile("server.cfg", "port " + std::to_string(m_nPort) + "\nplugins streamdriver\n");
        ASSERT_TRUE(m_Server.Start());
        ASSERT_TRUE(m_Server.WaitForOutput("** Started Orvex 0.4 Server **", START_TIMEOUT_MS)) << m_Server.Stdout();
    }

    void TearDown() override { ExpectCleanStop(m_Server); }

    std::vector<std::string> OutputLines() const
    {
        std::vector<std::string> lines;
        std::istringstream stream(m_Server.ReadFile("streamdriver_out.txt"));
        for (std::string strLine; std::getline(stream, strLine);)
            lines.push_back(strLine);
        return lines;
    }

    // Runs the ';'-separated commands within one server frame and returns
    // their results in order.
    std::vector<int> Run(const std::string& strCommands)
    {
        const size_t nBefore = OutputLines().size();
        const size_t nCommands = static_cast<size_t>(std::count(strCommands.begin(), strCommands.end(), ';')) + 1;
        {
            std::ofstream in(m_Server.Dir() + "/streamdriver_in.txt", std::ios::app);
            in << strCommands << "\n";
        }
        std::vector<int> results;
        for (int nWaited = 0; nWaited < WAIT_MS; nWaited += 20)
        {
            const std::vector<std::string> lines = OutputLines();
            if (lines.size() >= nBefore + nCommands)
            {
                for (size_t i = nBefore; i < nBefore + nCommands; i++)
                    results.push_back(std::stoi(lines[i].substr(lines[i].rfind('=') + 1)));
                return results;
            }
            usleep(20000);
        }
        ADD_FAILURE() << "the driver did not run: " << strCommands;
        return results;
    }

    int RunOne(const std::string& strCommand)
    {
        const std::vector<int> results = Run(strCommand);
        return results.empty() ? -9999 : results[0];
    }

    static std::string Position(int nPlayer, float fDx, float fDy = 0.0f)
    {
        return "position " + std::to_string(nPlayer) + " " + std::to_string(SPAWN_X + fDx) + " " +
               std::to_string(SPAWN_Y + fDy) + " " + std::to_string(SPAWN_Z);
    }

    // Joins and spawns through the spawn request and its confirmation; the
    // default class puts him at the spawn point.
    void JoinAndSpawn(CGameClient& client, const std::string& strName)
    {
        ASSERT_TRUE(client.Join(m_nPort, strName));
        client.SendMessage(165);
        ASSERT_TRUE(client.WaitFor(181, nullptr, WAIT_MS)) << strName << " got no spawn";
        client.SendMessage(166);
        ASSERT_TRUE(client.WaitFor(184, nullptr, WAIT_MS)) << strName << " got no spawn position";
    }

    // Spawned players in slots 0..n-1 at the spawn point, all seeing each other.
    void SpawnAll(std::vector<std::unique_ptr<CGameClient>>& clients, size_t nCount)
    {
        for (size_t i = 0; i < nCount; i++)
        {
            clients.push_back(std::make_unique<CGameClient>());
            JoinAndSpawn(*clients.back(), "Player" + std::to_string(i));
        }
        for (size_t i = 0; i < nCount; i++)
        {
            const std::vector<SStream> streams = AwaitStreams(*clients[i], nCount - 1);
            ASSERT_EQ(streams.size(), nCount - 1) << "player " << i << " does not see everybody";
            clients[i]->TakeAll(100);
        }
    }

    CServerProcess m_Server;
    uint16_t m_nPort = 0;
};

// In at 320, out beyond 340: at 300 they see each other, at 335 still, at 345
// not. The moved player is re-judged at once, so his viewer loses him at
// once; he loses his viewer at the viewer's next pass.
TEST_F(StreamingTest, HysteresisBetweenTheInAndOutDistances)
{
    StartServer();
    std::vector<std::unique_ptr<CGameClient>> clients;
    SpawnAll(clients, 2);
    CGameClient& alpha = *clients[0];
    CGameClient& beta = *clients[1];

    for (float fDistance : {300.0f, 335.0f})
    {
        SCOPED_TRACE(fDistance);
        EXPECT_EQ(RunOne(Position(1, fDistance)), 1);
        EXPECT_TRUE(Streams(alpha.TakeAll(PASS_MS)).empty());
        EXPECT_TRUE(Streams(beta.TakeAll(100)).empty());
        EXPECT_EQ(Run("streamed 1 0; streamed 0 1"), std::vector<int>({1, 1}));
    }

    EXPECT_EQ(RunOne(Position(1, 345)), 1);
    EXPECT_EQ(AwaitStreams(alpha, 1), std::vector<SStream>({{STREAM_OUT, FirstKey(1)}}));
    EXPECT_EQ(AwaitStreams(beta, 1), std::vector<SStream>({{STREAM_OUT, FirstKey(0)}}));
    EXPECT_EQ(Run("streamed 1 0; streamed 0 1"), std::vector<int>({0, 0}));

    // Nothing comes back at 330: still beyond the in distance.
    EXPECT_EQ(RunOne(Position(1, 330)), 1);
    EXPECT_TRUE(Streams(alpha.TakeAll(PASS_MS)).empty());
    EXPECT_TRUE(Streams(beta.TakeAll(100)).empty());

    EXPECT_EQ(RunOne(Position(1, 310)), 1);
    EXPECT_EQ(AwaitStreams(alpha, 1), std::vector<SStream>({{STREAM_IN, FirstKey(1)}}));
    EXPECT_EQ(AwaitStreams(beta, 1), std::vector<SStream>({{STREAM_IN, FirstKey(0)}}));
}

// Both stream-outs go out within the world change itself, before anything
// the plugin sends after it in the same frame.
TEST_F(StreamingTest, WorldChangeStreamsOutAtOnceBothWays)
{
    StartServer();
    std::vector<std::unique_ptr<CGameClient>> clients;
    SpawnAll(clients, 2);
    CGameClient& alpha = *clients[0];
    CGameClient& beta = *clients[1];

    EXPECT_EQ(Run("world 1 5; optionbyte 1 7; optionbyte 0 7"), std::vector<int>({1, 1, 1}));
    EXPECT_EQ(Streams(Until(beta, OPTIONS)), std::vector<SStream>({{STREAM_OUT, FirstKey(0)}}));
    EXPECT_EQ(Streams(Until(alpha, OPTIONS)), std::vector<SStream>({{STREAM_OUT, FirstKey(1)}}));
    EXPECT_EQ(Run("streamed 1 0; streamed 0 1; getworld 1"), std::vector<int>({0, 0, 5}));

    // Same place, other world: nothing over a whole pass.
    EXPECT_TRUE(Streams(alpha.TakeAll(PASS_MS)).empty());
    EXPECT_TRUE(Streams(beta.TakeAll(100)).empty());

    EXPECT_EQ(Run("world 1 1; optionbyte 1 8; optionbyte 0 8"), std::vector<int>({1, 1, 1}));
    EXPECT_EQ(Streams(Until(beta, OPTIONS)), std::vector<SStream>({{STREAM_IN, FirstKey(0)}}));
    EXPECT_EQ(Streams(Until(alpha, OPTIONS)), std::vector<SStream>({{STREAM_IN, FirstKey(1)}}));
}

// 240 along each axis is 339 away: beyond the in distance, but 40 times his
// average speed ahead brings him to 311.
TEST_F(StreamingTest, MovingPlayerIsJudgedWhereHeWillBe)
{
    StartServer();
    std::vector<std::unique_ptr<CGameClient>> clients;
    SpawnAll(clients, 2);
    CGameClient& alpha = *clients[0];
    CGameClient& beta = *clients[1];

    EXPECT_EQ(RunOne(Position(1, 1000)), 1);
    ASSERT_EQ(AwaitStreams(alpha, 1).size(), 1u);
    ASSERT_EQ(AwaitStreams(beta, 1).size(), 1u);
    EXPECT_EQ(RunOne(Position(1, 240, 240)), 1);
    EXPECT_TRUE(Streams(alpha.TakeAll(PASS_MS)).empty());

    OnFootSyncData record;
    record.m_vecPosition = CVector(SPAWN_X + 240, SPAWN_Y + 240, SPAWN_Z);
    record.m_vecSpeed = CVector(-0.5f, -0.5f, 0.0f);
    record.m_nHealth = 100;
    for (int i = 0; i < 5; i++)
    {
        RakNet::BitStream stream;
        CTestClient::WriteMessageId(stream, 147);
        stream.Write(static_cast<uint32_t>(0));
        stream.Write(record);
        beta.Send(stream);
    }
    EXPECT_EQ(AwaitStreams(beta, 1), std::vector<SStream>({{STREAM_IN, FirstKey(0)}}));
    EXPECT_EQ(AwaitStreams(alpha, 1), std::vector<SStream>({{STREAM_IN, FirstKey(1)}}));
}

TEST_F(StreamingTest, DeathWithoutASpectateTargetLosesEverybody)
{
    StartServer();
    std::vector<std::unique_ptr<CGameClient>> clients;
    SpawnAll(clients, 3);

    clients[1]->SendMessage(167, std::string("\x00\xFF\x00", 3));
    EXPECT_EQ(Sorted(AwaitStreams(*clients[1], 2)),
              std::vector<SStream>({{STREAM_OUT, FirstKey(0)}, {STREAM_OUT, FirstKey(2)}}));
    EXPECT_EQ(AwaitStreams(*clients[0], 1), std::vector<SStream>({{STREAM_OUT, FirstKey(1)}}));
    EXPECT_EQ(AwaitStreams(*clients[2], 1), std::vector<SStream>({{STREAM_OUT, FirstKey(1)}}));
    // Nobody comes back while he is dead.
    EXPECT_TRUE(Streams(clients[1]->TakeAll(PASS_MS)).empty());
    EXPECT_TRUE(Streams(clients[0]->TakeAll(100)).empty());
}

// Spectating player 2, he keeps what is near 2 and disappears for everybody.
TEST_F(StreamingTest, DeathWhileSpectatingKeepsWhatIsNearTheTarget)
{
    StartServer();
    std::vector<std::unique_ptr<CGameClient>> clients;
    SpawnAll(clients, 3);
    // Player 0 goes 350 from the target but stays 330 from player 1.
    EXPECT_EQ(Run(Position(1, 20) + "; " + Position(0, 350)), std::vector<int>({1, 1}));
    EXPECT_EQ(AwaitStreams(*clients[2], 1), std::vector<SStream>({{STREAM_OUT, FirstKey(0)}}));
    EXPECT_EQ(AwaitStreams(*clients[0], 1), std::vector<SStream>({{STREAM_OUT, FirstKey(2)}}));
    EXPECT_EQ(Run("streamed 0 1; streamed 1 0"), std::vector<int>({1, 1}));
    EXPECT_EQ(RunOne("spectate 1 2"), 1);
    ASSERT_TRUE(clients[1]->WaitFor(176, nullptr, WAIT_MS));
    for (auto& pClient : clients)
        pClient->TakeAll(100);

    clients[1]->SendMessage(167, std::string("\x00\xFF\x00", 3));
    EXPECT_EQ(AwaitStreams(*clients[1], 1), std::vector<SStream>({{STREAM_OUT, FirstKey(0)}}));
    EXPECT_EQ(AwaitStreams(*clients[0], 1), std::vector<SStream>({{STREAM_OUT, FirstKey(1)}}));
    EXPECT_EQ(AwaitStreams(*clients[2], 1), std::vector<SStream>({{STREAM_OUT, FirstKey(1)}}));
    EXPECT_EQ(Run("streamed 2 1; streamed 1 2; streamed 1 0"), std::vector<int>({1, 0, 0}));

    // His passes keep the target and bring back nobody; nobody sees him.
    EXPECT_TRUE(Streams(clients[1]->TakeAll(PASS_MS)).empty());
    EXPECT_TRUE(Streams(clients[0]->TakeAll(100)).empty());
    EXPECT_TRUE(Streams(clients[2]->TakeAll(100)).empty());
}

// The player of slot 2 was streamed to four others; the next one in his slot
// is nobody's until he spawns, then everybody's, under his new key.
TEST_F(StreamingTest, RejoinInASlotThatWasStreamedToMany)
{
    StartServer();
    std::vector<std::unique_ptr<CGameClient>> clients;
    SpawnAll(clients, 5);

    clients[2]->SendMessage(153, std::string(1, '\1'));
    for (int i : {0, 1, 3, 4})
    {
        SCOPED_TRACE(i);
        const std::vector<SReceived> messages = Until(*clients[i], 153);
        EXPECT_EQ(Streams(messages), std::vector<SStream>({{STREAM_OUT, FirstKey(2)}}));
    }

    CGameClient newcomer;
    ASSERT_TRUE(newcomer.Join(m_nPort, "Newcomer"));
    EXPECT_TRUE(Streams(newcomer.TakeAll(PASS_MS)).empty());
    for (int i : {0, 1, 3, 4})
        EXPECT_TRUE(Streams(clients[i]->TakeAll(50)).empty()) << i;
    EXPECT_EQ(RunOne("streamed 2 0"), 0);

    newcomer.SendMessage(165);
    ASSERT_TRUE(newcomer.WaitFor(181, nullptr, WAIT_MS));
    newcomer.SendMessage(166);
    EXPECT_EQ(
        Sorted(AwaitStreams(newcomer, 4)),
        std::vector<SStream>(
            {{STREAM_IN, FirstKey(0)}, {STREAM_IN, FirstKey(1)}, {STREAM_IN, FirstKey(3)}, {STREAM_IN, FirstKey(4)}}));
    for (int i : {0, 1, 3, 4})
        EXPECT_EQ(AwaitStreams(*clients[i], 1), std::vector<SStream>({{STREAM_IN, SecondKey(2)}})) << i;
}

// Twelve keys at start: a joining player gets them in two batches right after
// the world settings; changes reach every connection as they happen.
TEST_F(StreamingTest, WorldKeysAtJoinAndAsTheyChange)
{
    std::string strInit;
    for (int i = 12; i >= 1; i--)
        strInit += "keyadd " + std::to_string(i) + " 0 0 0\n";
    StartServer(strInit);

    CGameClient first;
    SJoinRequest request;
    request.strName = "First";
    ASSERT_TRUE(first.ConnectAndRequestJoin(m_nPort, request));
    std::vector<SReceived> joinData = Until(first, 202);
    std::vector<int> ids;
    for (const SReceived& message : joinData)
        if (message.nId >= 145)
            ids.push_back(message.nId);
    ASSERT_EQ(ids, std::vector<int>({174, 193, 170, 171, 172, WORLD_KEYS, WORLD_KEYS, 202}));
    std::vector<const SReceived*> batches;
    for (const SReceived& message : joinData)
        if (message.nId == WORLD_KEYS)
            batches.push_back(&message);
    int nExpectKey = 1;
    for (size_t nBatch = 0; nBatch < 2; nBatch++)
    {
        CWireReader reader(batches[nBatch]->payload);
        EXPECT_EQ(reader.U8(), 0);                    // added
        EXPECT_EQ(reader.U8(), nBatch == 0 ? 10 : 2); // count
        while (reader.Remaining() >= 8)
        {
            const uint32_t nHigh = reader.U32();
            EXPECT_EQ(nHigh, 0u);
            EXPECT_EQ(reader.U32(), static_cast<uint32_t>(nExpectKey++));
        }
    }
    EXPECT_EQ(nExpectKey, 13);

    CGameClient second;
    ASSERT_TRUE(second.Join(m_nPort, "Second"));
    second.TakeAll(200);
    first.TakeAll(100);

    EXPECT_EQ(Run("keyadd 1 2 3 4; keyadd 1 2 3 4; keyremove 9 9 9 9"), std::vector<int>({1, 1, 1}));
    for (CGameClient* pClient : {&first, &second})
    {
        std::vector<SReceived> keys;
        for (SReceived& message : pClient->TakeAll(SETTLE_MS))
            if (message.nId == WORLD_KEYS)
                keys.push_back(std::move(message));
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].payload, std::vector<uint8_t>({0, 1, 0x00, 0x04, 0x00, 0x03, 0x00, 0x02, 0x00, 0x01}));
    }

    EXPECT_EQ(RunOne("keyclear"), 1);
    std::vector<int> counts;
    for (SReceived& message : second.TakeAll(SETTLE_MS))
        if (message.nId == WORLD_KEYS)
        {
            EXPECT_EQ(message.payload[0], 1); // removed
            counts.push_back(message.payload[1]);
        }
    EXPECT_EQ(counts, std::vector<int>({10, 3}));

    CGameClient third;
    ASSERT_TRUE(third.Join(m_nPort, "Third"));
    for (const SReceived& message : third.TakeAll(SETTLE_MS))
        EXPECT_NE(message.nId, WORLD_KEYS);
}

struct SSlotCase
{
    const char* szCommand;
    int nResult;
};

// Joined players who have not spawned see nobody, whatever their worlds;
// the slots read back what was set, and absent players give 0.
TEST_F(StreamingTest, WorldAndSpectateSlots)
{
    StartServer();
    CGameClient alpha, beta;
    ASSERT_TRUE(alpha.Join(m_nPort, "Alpha"));
    ASSERT_TRUE(beta.Join(m_nPort, "Beta"));
    const SSlotCase cases[] = {
        {"getworld 0", 1},       {"world 0 -5", 1},      {"getworld 0", 1},      {"world 0 12", 1},
        {"getworld 0", 12},      {"secondary 0 40", 1},  {"getsecondary 0", 40}, {"getprivate 0", 10000},
        {"getprivate 1", 10001}, {"inworld 0 0", 1},     {"inworld 0 12", 1},    {"inworld 0 40", 1},
        {"inworld 0 10000", 1},  {"inworld 0 10001", 0}, {"inworld 0 1", 0},     {"world 0 1", 1},
        {"world 7 3", 0},        {"getworld 7", 0},      {"secondary 7 3", 0},   {"getsecondary 7", 0},
        {"getprivate 7", 0},     {"inworld 7 0", 0},     {"getspectate 7", 0},   {"spectate 7 0", 0},
        {"getspectate 0", -1},   {"spectate 0 0", 1},    {"getspectate 0", -1},  {"streamed 0 1", 0},
        {"streamed 1 0", 0},     {"streamed 0 7", 0},    {"streamed 7 0", 0},
    };
    for (const SSlotCase& c : cases)
        EXPECT_EQ(RunOne(c.szCommand), c.nResult) << c.szCommand;

    // A spectator is released when his target changes world.
    EXPECT_EQ(RunOne("spectate 0 1"), 1);
    SReceived target;
    ASSERT_TRUE(alpha.WaitFor(176, &target, WAIT_MS));
    EXPECT_EQ(CWireReader(target.payload).U32(), FirstKey(1));
    EXPECT_EQ(RunOne("getspectate 0"), 1);
    EXPECT_EQ(RunOne("world 1 9"), 1);
    ASSERT_TRUE(alpha.WaitFor(176, &target, WAIT_MS));
    EXPECT_EQ(CWireReader(target.payload).U32(), 0xFFFFFFFFu);
    EXPECT_EQ(RunOne("getspectate 0"), -1);

    EXPECT_TRUE(Streams(alpha.TakeAll(PASS_MS)).empty());
    EXPECT_TRUE(Streams(beta.TakeAll(100)).empty());
}
}
