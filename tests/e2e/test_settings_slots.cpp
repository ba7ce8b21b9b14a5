// The server-wide settings a plugin reads and changes through the function
// table (name, player limit, password, game mode, world bounds, the
// auxiliary block, the game clock, the game settings and the world option
// bits), as joined clients, new connections and server browsers see them.
#include <algorithm>

#include "MessageIdentifiers.h"

#include "tests/e2e/test_playerlife.h"
#include "tests/e2e/test_query_udp.h"

using namespace PlayerLifeTest;

namespace
{
constexpr uint32_t DEFAULT_OPTION_FLAGS = 0x2620;
constexpr int ID_GAME_SETTINGS = 170;
constexpr int ID_GAME_CLOCK = 171;
constexpr int ID_AUX_SETTINGS = 172;
constexpr int ID_SERVER_NAME = 173;

class SettingsTest : public CLifeTest
{
protected:
    void SetUp() override
    {
        StartServer("", "", {"-appendname", "S", "-maxplayers", "20"});
        Join("Watcher");
    }

    // The settings messages the first client received up to a mark, the
    // clock's 171 included, as "ID: bytes".
    std::vector<std::string> SettingsSent()
    {
        const std::string strMark = "mark " + std::to_string(++m_nMarks);
        Command("Mark " + strMark.substr(5));
        std::vector<SReceived> kept;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
        while (std::chrono::steady_clock::now() < end)
            for (SReceived& message : Client(0).TakeAll(20))
            {
                if (message.nId == 202 && IsMark(message, strMark))
                    return Describe(kept);
                if (message.nId >= ID_GAME_SETTINGS && message.nId <= ID_SERVER_NAME)
                    kept.push_back(std::move(message));
            }
        ADD_FAILURE() << "no " << strMark;
        return Describe(kept);
    }

    // Several commands typed as one line, so they run in one server tick;
    // their results in order.
    std::vector<std::string> Commands(const std::vector<std::string>& commands)
    {
        std::string strLine;
        for (const std::string& strCommand : commands)
            strLine += (strLine.empty() ? "" : ";") + strCommand;
        const size_t nBefore = Calls().size();
        const std::string strLast = commands.back() + " -> ";
        const size_t nLastBefore = CountOf(Calls(), strLast);
        Type(Client(0), 163, strLine);
        EXPECT_TRUE(WaitFor([&] { return CountOf(Calls(), strLast) > nLastBefore; })) << strLine;
        std::vector<std::string> results;
        std::istringstream stream(Calls().substr(nBefore));
        for (std::string strCall; std::getline(stream, strCall);)
            if (const size_t nArrow = strCall.find(" -> "); nArrow != std::string::npos)
                results.push_back(strCall.substr(nArrow + 4));
        return results;
    }
};

// 170: the game byte, the four floats from the fourth down, then the option flags.
std::string GameSettings(uint8_t nByte, float f1, float f2, float f3, float f4, uint32_t nFlags)
{
    char szByte[4];
    snprintf(szByte, sizeof(szByte), "%02X", nByte);
    return "170: " + std::string(szByte) + " " + BeFloat(f4) + " " + BeFloat(f3) + " " + BeFloat(f2) + " " +
           BeFloat(f1) + " " + Be32(nFlags);
}

const std::string DEFAULT_GAME_SETTINGS = GameSettings(0, 0.008f, 1.0f, 6.0f, 10000.0f, DEFAULT_OPTION_FLAGS);

struct SSettingCase
{
    const char* szCommand;
    const char* szResult;
    std::vector<std::string> sent; // what the joined client receives
    const char* szGetter;          // and what it then reads
    const char* szValue;
};

const SSettingCase SETTING_CASES[] = {
    // The suffix from the command line is appended to every new name.
    {"SetServerName X", "1", {"173: 02 58 53"}, "GetServerName 64", "1 [XS] 64"},
    {"SetServerName (null)", "0", {}, "GetServerName 64", "1 [XS] 64"},
    {"GetServerName 1", "1 [] 1", {}, nullptr, nullptr},
    {"GetServerName 0", "1 [unterminated] 0", {}, nullptr, nullptr},
    {"GetServerName -5", "1 [unterminated] 0", {}, nullptr, nullptr},
    // The game mode is only stored; server browsers read it.
    {"SetGameModeText Racing", "1", {}, "GetGameModeText 64", "1 [Racing] 64"},
    {"SetGameModeText (null)", "0", {}, "GetGameModeText 64", "1 [Racing] 64"},
    {"GetGameModeText 1", "1 [] 1", {}, "GetGameModeText 4", "1 [Rac] 4"},
    {"SetServerPassword (null)", "0", {}, "GetServerPassword 8", "1 [] 8"},
    // The limit stays within 1 and the cap "-maxplayers" set.
    {"SetMaxPlayers 0", "1", {}, "GetMaxPlayers", "1"},
    {"SetMaxPlayers 1000", "1", {}, "GetMaxPlayers", "20"},
    {"SetMaxPlayers 7", "1", {}, "GetMaxPlayers", "7"},
    // Bounds are stored only: clients learn them when they join.
    {"SetWorldBounds 100 -100 200 -200", "1", {}, "GetWorldBounds out (null) out (null)", "1 100 - 200 -"},
    {"GetWorldBounds (null) out (null) out", "1 - -100 - -200", {}, nullptr, nullptr},
    {"SetAuxSettings 1 2 3.5 4.5 -5 6 7",
     "1",
     {"172: " + Be32(7) + " " + Be32(6) + " " + Be32(static_cast<uint32_t>(-5)) + " " + BeFloat(4.5f) + " " +
      BeFloat(3.5f) + " " + Be32(2) + " " + Be32(1)},
     "GetAuxSettings out (null) out (null) out out out",
     "1 1 - 3.5 - -5 6 7"},
    // The clock: every setter sends 171 (rate low 16 bits, minute, hour, extra
    // byte), also when nothing changed; an hour or minute the clock has no
    // place for changes nothing and sends nothing.
    {"SetGameHour 5", "1", {"171: 00 00 00 05 00"}, "GetGameHour", "5"},
    {"SetGameHour 5", "1", {"171: 00 00 00 05 00"}, nullptr, nullptr},
    {"SetGameHour 24", "0", {}, "GetGameHour", "5"},
    {"SetGameHour -1", "0", {}, "GetGameHour", "5"},
    {"SetGameMinute 59", "1", {"171: 00 00 3B 05 00"}, "GetGameMinute", "59"},
    {"SetGameMinute 60", "0", {}, "GetGameMinute", "59"},
    {"SetClockExtra 258", "1", {"171: 00 00 3B 05 02"}, "GetClockExtra", "2"},
    {"SetClockExtra 2", "1", {"171: 00 00 3B 05 02"}, nullptr, nullptr},
    {"SetTimeRate 30000", "1", {"171: 75 30 3B 05 02"}, "GetTimeRate", "30000"},
    {"SetTimeRate 30000", "1", {"171: 75 30 3B 05 02"}, nullptr, nullptr},
    {"SetTimeRate 0", "1", {"171: 00 00 3B 05 02"}, "GetTimeRate", "0"},
    // Game settings: every setter sends 170, also with the value it had.
    {"SetGameFloat1 0.008", "1", {DEFAULT_GAME_SETTINGS}, "GetGameFloat1", "0.008"},
    {"SetGameFloat2 2.5", "1", {GameSettings(0, 0.008f, 2.5f, 6, 10000, DEFAULT_OPTION_FLAGS)}, "GetGameFloat2", "2.5"},
    {"SetGameFloat3 -1", "1", {GameSettings(0, 0.008f, 2.5f, -1, 10000, DEFAULT_OPTION_FLAGS)}, "GetGameFloat3", "-1"},
    {"SetGameFloat4 10000",
     "1",
     {GameSettings(0, 0.008f, 2.5f, -1, 10000, DEFAULT_OPTION_FLAGS)},
     "GetGameFloat4",
     "10000"},
    {"SetGameByte 300", "1", {GameSettings(44, 0.008f, 2.5f, -1, 10000, DEFAULT_OPTION_FLAGS)}, "GetGameByte", "44"},
    {"SetGameByte 44", "1", {GameSettings(44, 0.008f, 2.5f, -1, 10000, DEFAULT_OPTION_FLAGS)}, nullptr, nullptr},
};

// Setter, getter and mask in slot order: bits 0..10, 14, 11, 12, 13, then 15.
struct SOptionBit
{
    int nBit;
    uint32_t nMask;
};
const SOptionBit OPTION_BITS[] = {{0, 0x1},    {1, 0x2},     {2, 0x4},     {3, 0x8},    {4, 0x10},   {5, 0x20},
                                  {6, 0x40},   {7, 0x80},    {8, 0x100},   {9, 0x200},  {10, 0x400}, {14, 0x4000},
                                  {11, 0x800}, {12, 0x1000}, {13, 0x2000}, {15, 0x8000}};

uint32_t OptionFlagsOf(const std::string& strMessage)
{
    // "170: " and 17 bytes of three characters each, then the flags.
    return static_cast<uint32_t>(
        std::stoul(strMessage.substr(strlen("170: ") + 17 * 3).erase(2, 1).erase(4, 1).erase(6, 1), nullptr, 16));
}
}

TEST_F(SettingsTest, EachSettingReachesItsReceiversAndReadsBack)
{
    EXPECT_EQ(Command("GetServerName 64"), "1 [Orvex ServerS] 64");
    EXPECT_EQ(Command("GetMaxPlayers"), "20");
    for (const SSettingCase& c : SETTING_CASES)
    {
        SCOPED_TRACE(c.szCommand);
        EXPECT_EQ(Command(c.szCommand), c.szResult);
        const std::vector<std::string> sent = SettingsSent();
        EXPECT_TRUE(Matches(c.sent, sent)) << "expected " << JoinLines(c.sent) << " got " << JoinLines(sent);
        if (c.szGetter)
        {
            EXPECT_EQ(Command(c.szGetter), c.szValue) << c.szGetter;
        }
    }
}

TEST_F(SettingsTest, EachOptionBitChangesOnlyItsOwnMaskAndSendsOnlyOnAChange)
{
    std::vector<std::string> getters;
    for (const SOptionBit& bit : OPTION_BITS)
        getters.push_back("GetServerOptionBit" + std::to_string(bit.nBit));

    uint32_t nFlags = DEFAULT_OPTION_FLAGS;
    const auto expectGetters = [&]
    {
        const std::vector<std::string> values = Commands(getters);
        ASSERT_EQ(values.size(), getters.size());
        for (size_t i = 0; i < getters.size(); i++)
            EXPECT_EQ(values[i], (nFlags & OPTION_BITS[i].nMask) ? "1" : "0") << getters[i];
    };
    expectGetters();
    for (const SOptionBit& bit : OPTION_BITS)
    {
        const std::string strSetter =
            "SetServerOptionBit" + std::to_string(bit.nBit) + ((nFlags & bit.nMask) ? " 0" : " 7");
        SCOPED_TRACE(strSetter);
        EXPECT_EQ(Command(strSetter), "1");
        nFlags ^= bit.nMask;
        const std::vector<std::string> sent = SettingsSent();
        ASSERT_EQ(sent.size(), 1u) << JoinLines(sent);
        EXPECT_EQ(sent[0].substr(0, 4), "170:");
        EXPECT_EQ(OptionFlagsOf(sent[0]), nFlags);
        expectGetters();
        // The same value again changes nothing and sends nothing.
        EXPECT_EQ(Command(strSetter), "1");
        EXPECT_TRUE(SettingsSent().empty());
    }
}

TEST_F(SettingsTest, NewNameGoesToEveryConnection)
{
    Join("Second");
    EXPECT_EQ(Command("SetServerName Alpha"), "1");
    for (CGameClient* pClient : {&Client(0), &Client(1)})
    {
        SReceived name;
        ASSERT_TRUE(pClient->WaitFor(ID_SERVER_NAME, &name, WAIT_MS));
        CWireReader reader(name.payload);
        EXPECT_EQ(reader.ShortText(), "AlphaS");
        EXPECT_EQ(reader.Remaining(), 0u);
    }
}

// A limit below a joined player's id leaves him playing; it bounds who else
// may connect, until it is raised again.
TEST_F(SettingsTest, PlayerLimitBoundsNewConnectionsOnly)
{
    Join("Second");
    EXPECT_EQ(Command("SetMaxPlayers 1"), "1");
    EXPECT_EQ(Command("GetMaxPlayers", 1), "1");
    Mark(1);
    EXPECT_TRUE(Client(1).IsConnected());

    CGameClient late;
    EXPECT_FALSE(late.Join(m_nPort, "Late", 3000));
    EXPECT_EQ(late.GetLastConnectResult(), ID_NO_FREE_INCOMING_CONNECTIONS);

    EXPECT_EQ(Command("SetMaxPlayers 3", 1), "1");
    CGameClient admitted;
    EXPECT_TRUE(admitted.Join(m_nPort, "Late"));
}

TEST_F(SettingsTest, NewPasswordAdmitsOnlyNewConnectionsThatKnowIt)
{
    EXPECT_EQ(Command("SetServerPassword door"), "1");
    EXPECT_EQ(Command("GetServerPassword 64"), "1 [door] 64");

    CGameClient stale;
    EXPECT_FALSE(stale.Join(m_nPort, "Stale", 3000));
    EXPECT_EQ(stale.GetLastConnectResult(), ID_INVALID_PASSWORD);

    CGameClient knowing;
    SJoinRequest request;
    request.strName = "Knowing";
    ASSERT_TRUE(knowing.ConnectAndRequestJoin(m_nPort, request, "door"));
    EXPECT_TRUE(knowing.WaitFor(174, nullptr, WAIT_MS));
    // The player already present stays.
    EXPECT_EQ(Command("GetMaxPlayers"), "20");
}

TEST_F(SettingsTest, GameModeTextReachesTheNextInfoQuery)
{
    EXPECT_EQ(Command("SetGameModeText Racing"), "1");
    QueryTest::CUdpSocket socket;
    ASSERT_TRUE(socket.IsOpen());
    const std::string strText = "Racing";
    QueryTest::Bytes expected = {static_cast<unsigned char>(strText.size()), 0, 0, 0};
    expected.insert(expected.end(), strText.begin(), strText.end());
    // The reply is built from what the server published at its last tick.
    EXPECT_TRUE(WaitFor(
        [&]
        {
            QueryTest::Bytes reply;
            return socket.SendTo(m_nPort, QueryTest::Request('i')) && socket.Receive(&reply, 500) &&
                   std::search(reply.begin(), reply.end(), expected.begin(), expected.end()) != reply.end();
        }));
}
