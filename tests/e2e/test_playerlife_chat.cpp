// Chat, private messages and commands, the relayed player events, and who
// receives explosions and sounds.
#include <algorithm>

#include "tests/e2e/test_playerlife.h"

using namespace PlayerLifeTest;

namespace
{
// The key, then one flag bit, then the 16-bit length and the text, which
// start at the next bit and are therefore shifted by one.
std::vector<uint8_t> ChatPayload(uint32_t nKey, bool bFlag, const std::string& strText)
{
    std::vector<uint8_t> unshifted = {static_cast<uint8_t>(strText.size() >> 8),
                                      static_cast<uint8_t>(strText.size() & 0xFF)};
    unshifted.insert(unshifted.end(), strText.begin(), strText.end());
    std::vector<uint8_t> payload = {static_cast<uint8_t>(nKey >> 24), static_cast<uint8_t>(nKey >> 16),
                                    static_cast<uint8_t>(nKey >> 8), static_cast<uint8_t>(nKey)};
    uint8_t nCarry = bFlag ? 0x80 : 0;
    for (uint8_t nByte : unshifted)
    {
        payload.push_back(static_cast<uint8_t>(nCarry | (nByte >> 1)));
        nCarry = static_cast<uint8_t>((nByte & 1) << 7);
    }
    payload.push_back(nCarry);
    return payload;
}

void SendPrivateMessage(CGameClient& client, uint8_t nTarget, const std::string& strText)
{
    RakNet::BitStream stream;
    CTestClient::WriteMessageId(stream, 162);
    stream.Write(nTarget);
    stream.Write(static_cast<uint16_t>(strText.size()));
    stream.Write(strText.data(), static_cast<unsigned int>(strText.size()));
    client.Send(stream);
}

class ChatTest : public CLifeTest
{
protected:
    void SetUp() override
    {
        StartServer();
        for (const char* szName : {"Talker", "Listener", "Other"})
            Join(szName);
    }
};
}

TEST_F(ChatTest, ChatReachesEveryConnectionWithItsUnalignedLength)
{
    Type(Client(0), 161, "hello");
    ASSERT_TRUE(WaitForEvent("OnPlayerChat 0 hello"));
    for (const std::vector<SReceived>& messages : Mark())
    {
        ASSERT_EQ(Ids(messages), std::vector<int>({204}));
        EXPECT_EQ(Hex(messages[0].payload), Hex(ChatPayload(0x100, false, "hello")));
    }
    // With his option flag 0x100 set the bit before the length is 1.
    Command("SetPlayerOptionBit8 0 0");
    Mark();
    Type(Client(0), 161, "again");
    const std::vector<SReceived> messages = Mark()[1];
    ASSERT_EQ(Ids(messages), std::vector<int>({204}));
    EXPECT_EQ(Hex(messages[0].payload), Hex(ChatPayload(0x100, true, "again")));
    EXPECT_EQ(messages[0].payload[4] & 0x80, 0x80);

    // Only the first 511 bytes of a line are kept.
    Type(Client(1), 161, std::string(600, 'x'));
    const std::vector<SReceived> longLine = Mark(1)[2];
    ASSERT_EQ(Ids(longLine), std::vector<int>({204}));
    EXPECT_EQ(Hex(longLine[0].payload), Hex(ChatPayload(0x101, false, std::string(511, 'x'))));
}

TEST_F(ChatTest, APluginVetoSilencesTheLine)
{
    Command("Answer Chat 0");
    Type(Client(1), 161, "unheard");
    ASSERT_TRUE(WaitForEvent("OnPlayerChat 1 unheard"));
    for (const std::vector<SReceived>& messages : Mark())
        EXPECT_TRUE(messages.empty());
}

TEST_F(ChatTest, PrivateMessagesReachTheRecipientOnly)
{
    SendPrivateMessage(Client(0), 1, "psst");
    ASSERT_TRUE(WaitForEvent("OnPlayerPrivateMessage 0 1 psst"));
    std::vector<std::vector<SReceived>> received = Mark();
    EXPECT_TRUE(received[0].empty());
    ASSERT_EQ(Ids(received[1]), std::vector<int>({205}));
    EXPECT_EQ(Hex(received[1][0].payload), Hex(ChatPayload(0x100, false, "psst")));
    EXPECT_TRUE(received[2].empty());

    // To an empty slot: a grey line for the sender, and no event.
    SendPrivateMessage(Client(0), 50, "anyone?");
    received = Mark();
    ASSERT_EQ(Ids(received[0]), std::vector<int>({202}));
    CWireReader line(received[0][0].payload);
    EXPECT_EQ(line.U32(), 0xB0B0B0FFu);
    EXPECT_EQ(line.Bytes(line.U32()), "*> Private message recipient does not exist. <*");
    EXPECT_TRUE(received[1].empty());
    EXPECT_EQ(Events().find("OnPlayerPrivateMessage 0 50"), std::string::npos);

    // Vetoed: nobody hears of it.
    Command("Answer PrivateMessage 0");
    SendPrivateMessage(Client(0), 1, "vetoed");
    ASSERT_TRUE(WaitForEvent("OnPlayerPrivateMessage 0 1 vetoed"));
    for (const std::vector<SReceived>& messages : Mark())
        EXPECT_TRUE(messages.empty());
}

// Mended: a recipient removed inside the event gets no message addressed to him.
TEST_F(ChatTest, ARecipientRemovedInsideTheEventGetsNothing)
{
    Command("KickOn PrivateMessage");
    SendPrivateMessage(Client(0), 2, "too late");
    ASSERT_TRUE(Client(2).WaitForDisconnect(WAIT_MS));
    std::vector<int> ids = Ids(Client(2).TakeAll(50));
    EXPECT_NE(std::find(ids.begin(), ids.end(), 178), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), 205), ids.end());
}

TEST_F(ChatTest, CommandsReachOnlyThePlugins)
{
    Type(Client(1), 163, "/help me");
    ASSERT_TRUE(WaitForEvent("OnPlayerCommand 1 /help me"));
    for (const std::vector<SReceived>& messages : Mark())
        EXPECT_TRUE(messages.empty());
}

TEST_F(ChatTest, ClientEventsGoToTheViewersOnly)
{
    Command("AddPlayerClass 1 0 0 100 200 30 0 0 0 0 0 0 0");
    for (int i = 0; i < 2; i++)
    {
        SendBytes(Client(i), 164, {0});
        Spawn(i);
    }
    WaitUntilTheySeeEachOther(0, 1);
    SendBytes(Client(1), 168, {7, 9});
    SendBytes(Client(1), 169, {0x12, 0x34, 0x56, 0x78, 1, 2});
    const std::vector<std::vector<SReceived>> received = Mark(1);
    EXPECT_EQ(Describe(received[0]),
              std::vector<std::string>({"168: 00 00 01 01 07 09", "169: 00 00 01 01 12 34 56 78 01 02"}));
    EXPECT_TRUE(received[1].empty());
    EXPECT_TRUE(received[2].empty());
    // Player 2 is seen by nobody: his events go nowhere.
    SendBytes(Client(2), 168, {3, 4});
    for (const std::vector<SReceived>& messages : Mark(2))
        EXPECT_TRUE(messages.empty());
}

namespace
{
// Five players placed around (100, 200, 30) in world 1; grid cells are 80
// units wide, starting at x -2400 and y -2000.
class ExplosionTest : public CLifeTest
{
protected:
    void SetUp() override
    {
        StartServer();
        for (const char* szName : {"AtPoint", "CoveredCell", "FarAway", "HighUp", "OtherWorld"})
            Join(szName);
        for (const char* szCommand :
             {"SetPlayerPosition 0 100 200 30", "SetPlayerPosition 1 255 355 30", "SetPlayerPosition 2 420 200 30",
              "SetPlayerPosition 3 100 200 900", "SetPlayerPosition 4 100 200 30", "SetPlayerWorld 4 5"})
            EXPECT_EQ(Command(szCommand), "1") << szCommand;
        Mark();
    }

    std::vector<int> Receivers(int nId)
    {
        std::vector<int> receivers;
        const std::vector<std::vector<SReceived>> received = Mark();
        for (size_t i = 0; i < received.size(); i++)
            if (!Only(received[i], {nId}).empty())
                receivers.push_back(static_cast<int>(i));
        return receivers;
    }
};
}

TEST_F(ExplosionTest, ReceiversAreChosenByGridCellAndWorld)
{
    // 155 units off in x and y, but in a covered cell; the height plays no part.
    // A point that is not a number anywhere is refused and reaches nobody.
    const struct
    {
        const char* szCommand;
        const char* szResult;
        int nId;
        std::vector<int> receivers;
    } cases[] = {
        {"CreateExplosion 1 7 100 200 30 255 1", "1", 200, {0, 1, 3}},
        {"CreateExplosion 0 7 100 200 30 255 1", "1", 200, {0, 1, 3, 4}},
        {"CreateExplosion 10003 7 100 200 30 255 1", "1", 200, {3}},
        {"CreateExplosion 1 7 600 200 30 255 1", "1", 200, {2}},
        {"PlaySound 1 1234 100 200 30", "1", 201, {0, 1, 3}},
        {"PlaySound 5 1234 100 200 30", "1", 201, {4}},
        {"CreateExplosion 0 7 nan 200 30 255 1", "0", 200, {}},
        {"CreateExplosion 0 7 100 inf 30 255 1", "0", 200, {}},
        {"CreateExplosion 0 7 100 200 -inf 255 1", "0", 200, {}},
        {"PlaySound 0 1234 inf 200 30", "0", 201, {}},
        {"PlaySound 0 1234 100 nan 30", "0", 201, {}},
        {"PlaySound 0 1234 100 200 nan", "0", 201, {}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Command(c.szCommand), c.szResult) << c.szCommand;
        EXPECT_EQ(Receivers(c.nId), c.receivers) << c.szCommand;
    }
}

TEST_F(ExplosionTest, TheMessagesCarryThePointAndWhoIsResponsible)
{
    Command("CreateExplosion 1 7 100 200 30 255 1");
    std::vector<SReceived> messages = Mark()[0];
    ASSERT_EQ(Ids(messages), std::vector<int>({200}));
    // Nobody responsible: -1.
    EXPECT_EQ(Hex(messages[0].payload),
              "07 " + BeFloat(100) + " " + BeFloat(200) + " " + BeFloat(30) + " FF FF FF FF 01 00 00");
    Command("CreateExplosion 1 3 100 200 30 1 0");
    messages = Mark()[0];
    ASSERT_EQ(Ids(messages), std::vector<int>({200}));
    EXPECT_EQ(Hex(messages[0].payload),
              "03 " + BeFloat(100) + " " + BeFloat(200) + " " + BeFloat(30) + " 00 00 01 01 00 00 00");
    Command("PlaySound 1 1234 100 200 30");
    messages = Mark()[0];
    ASSERT_EQ(Ids(messages), std::vector<int>({201}));
    EXPECT_EQ(Hex(messages[0].payload), "04 D2 " + BeFloat(100) + " " + BeFloat(200) + " " + BeFloat(30));
}

TEST_F(ChatTest, JoinAndLeaveLinesAreLoggedEvenWhenSwitchedOff)
{
    EXPECT_EQ(Command("SetJoinMessages 0"), "1");
    EXPECT_EQ(Command("GetJoinMessages"), "0");
    CGameClient late;
    ASSERT_TRUE(late.Join(m_nPort, "Late"));
    EXPECT_TRUE(WaitFor([&] { return m_Server.Log().find("Player 'Late' ID 3 connected.") != std::string::npos; }));
    EXPECT_EQ(Ids(Only(Mark()[0], {202, 152})), std::vector<int>({152}));
    late.SendMessage(153, std::string(1, '\1'));
    ASSERT_TRUE(late.WaitForDisconnect(WAIT_MS));
    EXPECT_TRUE(WaitFor([&] { return m_Server.Log().find("Player 'Late' ID 3 disconnected.") != std::string::npos; }));
    EXPECT_EQ(Ids(Only(Mark()[0], {202, 153})), std::vector<int>({153}));
}

// Mended: a player whose connection has just gone, while the server is still
// busy and has not yet handled its close, has no address; banning him must not
// ban 0.0.0.0. The ban is refused, logged, and the player then leaves as usual.
TEST_F(ChatTest, BanOfAConnectionThatHasJustGoneIsRefused)
{
    // The ban follows in the same tick, after the main thread was held while
    // the connection went.
    Type(Client(0), 163, "Sleep 800;BanPlayer 1");
    ASSERT_TRUE(WaitFor([&] { return Calls().find("Sleep 800 -> sleeping") != std::string::npos; }));
    Client(1).Disconnect(true);
    ASSERT_TRUE(WaitFor([&] { return Calls().find("BanPlayer 1 -> ") != std::string::npos; }));
    EXPECT_NE(Calls().find("BanPlayer 1 -> 0\n"), std::string::npos) << Calls();
    EXPECT_NE(m_Server.Log().find("Not banning player ID 1: his connection has already gone.\n"), std::string::npos)
        << m_Server.Log();
    EXPECT_EQ(m_Server.ReadFile("orvx-svr.banlist"), "");
    EXPECT_TRUE(WaitForEvent("OnPlayerLeft 1 1"));
}

// Mended: chat lines and (with classes on) class requests go to every
// connection, so each player's are bounded: about 20 a second after a burst
// of 20; the rest are dropped unread, and the allowance comes back with time.
TEST_F(ChatTest, ChatAndClassRequestFloodsAreBoundedPerPlayer)
{
    constexpr int FLOOD = 200;
    constexpr int BURST = 20;
    constexpr double RATE_PER_SECOND = 20.0;
    EXPECT_EQ(Command("SetUseClasses 1"), "1");
    Mark();
    const struct
    {
        const char* szName;
        int nSent;
        int nHeard; // what the listener receives for each accepted request
        const char* szEvent;
    } kinds[] = {{"Chat", 161, 204, "OnPlayerChat 0 flood"}, {"ClassRequest", 164, 160, "OnPlayerClassRequest 0 "}};
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.szName);
        const size_t nEventsBefore = CountOf(Events(), kind.szEvent);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < FLOOD; i++)
        {
            if (kind.nSent == 161)
                Type(Client(0), 161, "flood");
            else
                SendBytes(Client(0), 164, {1});
        }
        const std::vector<std::vector<SReceived>> received = Mark();
        const double fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int nHeard = static_cast<int>(Only(received[1], {kind.nSent == 161 ? 204 : 160}).size());
        const int nEvents = static_cast<int>(CountOf(Events(), kind.szEvent) - nEventsBefore);
        const int nMost = BURST + static_cast<int>(RATE_PER_SECOND * fSeconds) + 1;
        EXPECT_GE(nHeard, BURST);
        EXPECT_LE(nHeard, nMost) << "within " << fSeconds << " s";
        EXPECT_EQ(nEvents, nHeard);
    }

    // A second later he is heard again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    Type(Client(0), 161, "later");
    ASSERT_TRUE(WaitForEvent("OnPlayerChat 0 later"));
    EXPECT_EQ(Ids(Only(Mark()[1], {204})), std::vector<int>({204}));
}

// Slots 10 and 11 with the id of a joined player: he alone gets the line; an
// id that names nobody sends nothing.
TEST_F(ChatTest, ServerMessagesToOnePlayerReachOnlyHim)
{
    const struct
    {
        const char* szCommand;
        const char* szResult;
        int nId;
        int nReceiver; // -1: nobody
    } cases[] = {
        {"SendColouredMessage 1 0x11223344 hello", "1", 202, 1},
        {"SendStyledMessage 2 3 hello", "1", 203, 2},
        {"SendColouredMessage 7 0x11223344 hello", "0", 202, -1},
        {"SendStyledMessage 7 3 hello", "0", 203, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szCommand);
        EXPECT_EQ(Command(c.szCommand), c.szResult);
        const std::vector<std::vector<SReceived>> received = Mark();
        for (int i = 0; i < 3; i++)
        {
            const std::vector<SReceived> lines = Only(received[i], {c.nId});
            ASSERT_EQ(lines.size(), i == c.nReceiver ? 1u : 0u) << "player " << i;
            if (!lines.empty())
            {
                EXPECT_NE(std::string(lines[0].payload.begin(), lines[0].payload.end()).find("hello"),
                          std::string::npos);
            }
        }
    }
}

// The built text getters write nothing for a size that is not positive, and
// at most size - 1 characters and the NUL otherwise.
TEST_F(ChatTest, TextGettersWriteOnlyWithinTheGivenSize)
{
    const std::pair<const char*, const char*> cases[] = {
        {"GetPlayerIP 1 -1", "1 untouched"},
        {"GetPlayerIP 1 0", "1 untouched"},
        {"GetPlayerIP 1 5", "1 '127.'"},
        {"GetPlayerName 1 -1", "1 untouched"},
        {"GetPlayerName 1 -2147483648", "1 untouched"},
        {"GetPlayerName 1 4", "1 'Lis'"},
        {"GetPlayerUniqueIdV1 1 -1", "1 untouched"},
        {"GetPlayerUniqueIdV2 1 -1", "1 untouched"},
        {"GetPlayerName 7 -1", "0 untouched"},
        {"GetPlayerName 7 8", "0 ''"},
    };
    for (const auto& [szCommand, szResult] : cases)
        EXPECT_EQ(Command(szCommand), szResult) << szCommand;
}
