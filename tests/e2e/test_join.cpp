// Connections becoming players: the join handshake with its refusals, the
// join data in order, leaving for every reason, and the gates.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "BitStream.h"

#include "tests/e2e/harness/cleanstop.h"
#include "tests/e2e/harness/serverprocess.h"
#include "tests/e2e/harness/wirereader.h"
#include "tools/testclient/gameclient.h"

namespace
{
// The tests run a real server process on a free UDP port, drive it with clients living in the test
// process, and judge it by three things: the messages clients receive, the server's log and the
// files in its directory. StartServer has to run before a client connects, while plugin files have
// to be in place before StartServer. Slots are handed out in the order clients connect, so the ids
// and keys expected below depend on the order of the joins. Clients queue what they receive, which
// is why tests empty a queue before the step whose answer they want to see.
constexpr int START_TIMEOUT_MS = 20000;
constexpr int WAIT_MS = 5000;

// The server object exists before the test body runs, so a test can put files into m_Server.Dir()
// before it calls StartServer. The port stays 0 until then.
class JoinTest : public testing::Test
{
protected:
    // Extra configuration is appended after the port line, so each setting passed in needs its own
    // closing newline. The method returns void because the ASSERT macros need that.
    void StartServer(const std::string& strExtraConfig = "")
    {
        m_nPort = CServerProcess::FreeUdpPort();
        m_Server.WriteFile("server.cfg", "port " + std::to_string(m_nPort) + "\n" + strExtraConfig);
        ASSERT_TRUE(m_Server.Start());
        // Waiting for the banner keeps a client from connecting to a server that is still
        // starting. On a timeout the failure shows what the server printed so far.
        ASSERT_TRUE(m_Server.WaitForOutput("** Started Orvex 0.4 Server **", START_TIMEOUT_MS)) << m_Server.Stdout();
    }

    // Reads the log again every 20 ms until the text turns up, which makes 250 looks with the
    // default of 5000 ms. The search begins at the start of the log, so an older line matches too;
    // callers pass a text specific enough for the event they mean.
    bool WaitForLog(const std::string& strText, int nTimeoutMs = WAIT_MS)
    {
        for (int nWaited = 0; nWaited < nTimeoutMs; nWaited += 20)
        {
            if (m_Server.Log().find(strText) != std::string::npos)
                return true;
            usleep(20000);
        }
        return false;
    }

    // gtest calls this after a failed assertion as well, so the way the server stops is checked
    // for every test of this fixture, including those derived from it.
    void TearDown() override { ExpectCleanStop(m_Server); }

    CServerProcess m_Server;
    uint16_t m_nPort = 0;
};

// One row of the refusal table: the request to send, the reason byte expected back and the end of
// the log line. Accepted rows carry a null szLogLine, which is never read because the loop moves
// on before it gets there.
struct SRefusalCase
{
    const char* szName;
    SJoinRequest request;
    int nReason; // 0: accepted
    const char* szLogLine;
};

// Starts from a default request and lets the row change what it is about, so every other field
// keeps its default. The edit is a plain function pointer, hence the lambdas passed in cannot
// capture anything.
SJoinRequest With(void (*pEdit)(SJoinRequest&))
{
    SJoinRequest request;
    pEdit(request);
    return request;
}

// Writes two digits and a space for each byte, so a non-empty result ends in a space and the
// expected strings must too: {0x10, 0x63, 0x00} gives "10 63 00 ". The buffer holds those three
// characters and the terminator.
std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string strOut;
    char szByte[4];
    for (uint8_t nByte : bytes)
    {
        snprintf(szByte, sizeof(szByte), "%02X ", nByte);
        strOut += szByte;
    }
    return strOut;
}
}

TEST_F(JoinTest, RefusalsInCheckOrder)
{
    StartServer();
    // The rows at 66209, 66210, 66219 and 66220 pin both edges of the accepted version range,
    // around the current 66215. All rows run against the same server, each with a client of its
    // own.
    const SRefusalCase cases[] = {
        {"OldestAccepted", With([](SJoinRequest& r) { r.nVersion = 66210; }), 0, nullptr},
        {"NewestAccepted", With([](SJoinRequest& r) { r.nVersion = 66219; }), 0, nullptr},
        {"TooOld", With([](SJoinRequest& r) { r.nVersion = 66209; }), 2,
         "version is 66209 (current 66215), using older version."},
        {"TooNew", With([](SJoinRequest& r) { r.nVersion = 66220; }), 3,
         "version is 66220 (current 66215), using newer version."},
        {"VersionBeforeMagic",
         With(
             [](SJoinRequest& r)
             {
                 // Both fields are wrong here. Getting reason 3 and not 1 shows that the version
                 // is looked at before the constant.
                 r.nConstant = 1;
                 r.nVersion = 70000;
             }),
         3, "version is 70000 (current 66215), using newer version."},
        {"WrongMagic", With([](SJoinRequest& r) { r.nConstant = 0x3C1F8E2E; }), 1, "wrong magic code."},
        {"NameOfOne", With([](SJoinRequest& r) { r.strName = "A"; }), 4, "invalid nickname."},
        {"NameOf24", With([](SJoinRequest& r) { r.strName = std::string(24, 'n'); }), 4, "invalid nickname."},
        {"NameOf25", With([](SJoinRequest& r) { r.strName = std::string(25, 'n'); }), 4, "nickname too long."},
        {"NoV1", With([](SJoinRequest& r) { r.bHasV1 = false; }), 8, "no unique id (v1)."},
        {"EmptyV1", With([](SJoinRequest& r) { r.strV1 = ""; }), 8, "no unique id (v1)."},
        {"NoV2", With([](SJoinRequest& r) { r.bHasV2 = false; }), 8, "no unique id (v2)."},
        {"EmptyV2", With([](SJoinRequest& r) { r.strV2 = ""; }), 8, "no unique id (v2)."},
    };
    int nRow = 0;
    for (const SRefusalCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // The copy lets an accepted row take a name of its own, "Accepted0" or "Accepted1", so it
        // cannot collide with a name still held by the row before it.
        SJoinRequest request = c.request;
        if (c.nReason == 0)
            request.strName = "Accepted" + std::to_string(nRow);
        nRow++;
        CGameClient client;
        ASSERT_TRUE(client.ConnectAndRequestJoin(m_nPort, request));
        SReceived message;
        if (c.nReason == 0)
        {
            // 174 is the acceptance. The client then leaves with a notice, so the server need not
            // wait for a timeout to learn that it has gone.
            EXPECT_TRUE(client.WaitFor(174, &message, WAIT_MS));
            client.Disconnect(true);
            continue;
        }
        ASSERT_TRUE(client.WaitFor(175, &message, WAIT_MS));
        // The whole payload is compared, so a refusal with anything after the reason byte fails as
        // well.
        EXPECT_EQ(message.payload, std::vector<uint8_t>({static_cast<uint8_t>(c.nReason)}));
        EXPECT_TRUE(client.WaitForDisconnect(WAIT_MS));
        // The leading ", " joins on to "Kicking connecting player at ID n", which leaves the slot
        // number out of the comparison.
        EXPECT_TRUE(WaitForLog(std::string(", ") + c.szLogLine)) << m_Server.Log();
    }
    // The first row was accepted in slot 0, so no refusal line may exist for its version.
    EXPECT_EQ(m_Server.Log().find("Kicking connecting player at ID 0, version is 66210"), std::string::npos);
}

// Game messages received within the settle time, RakNet's own left out.
std::vector<SReceived> GameMessages(CTestClient& client, int nSettleMs = 600)
{
    // Several callers ignore the result and want just the side effect: the queue is emptied, so a
    // later wait cannot be met by an old message.
    std::vector<SReceived> messages;
    for (SReceived& message : client.TakeAll(nSettleMs))
        if (message.nId >= 145)
            messages.push_back(std::move(message));
    return messages;
}

// Keeps the order of arrival, so a single comparison of the ids checks sequence, number and the
// absence of extra messages.
std::vector<int> Ids(const std::vector<SReceived>& messages)
{
    std::vector<int> ids;
    for (const SReceived& message : messages)
        ids.push_back(message.nId);
    return ids;
}

// Alpha joins first and holds slot 0, Beta follows in slot 1. Beta's join messages are checked
// byte by byte, then what Alpha was told about Beta.
TEST_F(JoinTest, NewcomerReceivesJoinDataInOrderAndOthersHisNotice)
{
    StartServer("servername Join Test\n");
    CGameClient first;
    ASSERT_TRUE(first.Join(m_nPort, "Alpha"));
    // Takes Alpha's own join messages out of the way, so that what is read from this client at the
    // end was caused by Beta.
    GameMessages(first, 200);

    CGameClient second;
    SJoinRequest request;
    request.strName = "Beta";
    ASSERT_TRUE(second.ConnectAndRequestJoin(m_nPort, request));
    const std::vector<SReceived> messages = GameMessages(second);
    // This has to be an ASSERT: the payloads are picked by index from 0 to 6 below, which would
    // run past the end of a shorter list.
    ASSERT_EQ(Ids(messages), std::vector<int>({174, 193, 170, 171, 172, 152, 202}));

    // 174: key, world bounds, server name, player name, store list.
    CWireReader joinInfo(messages[0].payload);
    // The low byte of a key is the slot and the part above it counts the players who have held
    // that slot: 0x101 is 1 * 256 + 1.
    EXPECT_EQ(joinInfo.U32(), 0x101u); // slot 1, first player in it
    EXPECT_EQ(joinInfo.F32(), 1550.0f);
    EXPECT_EQ(joinInfo.F32(), -2350.0f);
    EXPECT_EQ(joinInfo.F32(), 1950.0f);
    EXPECT_EQ(joinInfo.F32(), -1950.0f);
    EXPECT_EQ(joinInfo.ShortText(), "Join Test");
    EXPECT_EQ(joinInfo.ShortText(), "Beta");
    EXPECT_EQ(joinInfo.U8(), 0); // empty store
    // Together with the next check this pins the length: no read went past the end, and no byte is
    // left over.
    EXPECT_FALSE(joinInfo.Failed());
    EXPECT_EQ(joinInfo.Remaining(), 0u);

    // The first two bytes are 0x1063, the same option flags that the notice about Alpha carries
    // below.
    EXPECT_EQ(Hex(messages[1].payload), "10 63 00 "); // option flags, option byte
    // The settings blocks travel whole and byte-reversed.
    EXPECT_EQ(Hex(messages[2].payload), "00 46 1C 40 00 40 C0 00 00 3F 80 00 00 3C 03 12 6F 00 00 26 20 ");
    EXPECT_EQ(Hex(messages[3].payload), "00 00 00 0C 00 ");
    EXPECT_EQ(Hex(messages[4].payload), "00 00 07 D0 00 00 0F A0 00 C8 C8 C8 40 40 00 00 40 00 00 00 00 00 08 00 "
                                        "00 00 10 00 ");

    // The players already present: key, colour, option flags, name.
    CWireReader notice(messages[5].payload);
    // Alpha's key: slot 0, first player in it, so 1 * 256 + 0.
    EXPECT_EQ(notice.U32(), 0x100u);
    EXPECT_EQ(notice.U32(), 0xFFFFFFFFu);
    EXPECT_EQ(notice.U16(), 0x1063);
    EXPECT_EQ(notice.ShortText(), "Alpha");
    EXPECT_EQ(notice.Remaining(), 0u);

    CWireReader line(messages[6].payload);
    EXPECT_EQ(line.U32(), 0xB0B0B0FFu);
    // The inner call reads the 32-bit length first, and Bytes then takes that many characters from
    // where the reader now stands.
    EXPECT_EQ(line.Bytes(line.U32()), "*> Beta connected. <*");

    // The one already present learns of the newcomer.
    const std::vector<SReceived> others = GameMessages(first, 300);
    // A player already in the game gets the notice and the chat line but none of the join data,
    // and no notice about himself.
    ASSERT_EQ(Ids(others), std::vector<int>({152, 202}));
    CWireReader theirNotice(others[0].payload);
    EXPECT_EQ(theirNotice.U32(), 0x101u);
    // Colour and option flags are read merely to step over them to the name.
    theirNotice.U32();
    theirNotice.U16();
    EXPECT_EQ(theirNotice.ShortText(), "Beta");
    EXPECT_TRUE(WaitForLog("Player 'Beta' ID 1 connected."));
}

// The space in the first name becomes an underscore, and the second client then asks for that
// rewritten name in other letter case.
TEST_F(JoinTest, NamesAreRewrittenAndMustBeFreeInAnyCase)
{
    StartServer("password door\n");
    CGameClient tom;
    SJoinRequest request;
    request.strName = "Tom Smith";
    request.strPassword = std::string(70, 'p'); // only the first 63 bytes are kept
    request.strV1 = std::string(60, 'v');
    request.strV2 = "second";
    ASSERT_TRUE(tom.ConnectAndRequestJoin(m_nPort, request, "door"));
    SReceived joinInfo;
    ASSERT_TRUE(tom.WaitFor(174, &joinInfo, WAIT_MS));
    CWireReader reader(joinInfo.payload);
    // Steps over the 4-byte key and the four floats of the world bounds. The text after them is
    // the server name, and the player's name comes next.
    reader.Bytes(4 + 16);
    reader.ShortText();
    EXPECT_EQ(reader.ShortText(), "Tom_Smith");
    EXPECT_TRUE(WaitForLog("Player 'Tom_Smith' ID 0 connected."));

    CGameClient twin;
    SJoinRequest same;
    // This differs from "Tom_Smith" in case alone, and from the name first typed also by the
    // underscore. A refusal therefore means that the comparison uses the stored name and ignores
    // case.
    same.strName = "tom_SMITH";
    ASSERT_TRUE(twin.ConnectAndRequestJoin(m_nPort, same, "door"));
    SReceived refusal;
    ASSERT_TRUE(twin.WaitFor(175, &refusal, WAIT_MS));
    // Reason 5 is a name in use. The refused client is at ID 1 because the first one still holds
    // slot 0.
    EXPECT_EQ(refusal.payload, std::vector<uint8_t>({5}));
    EXPECT_TRUE(WaitForLog("Kicking connecting player at ID 1, name already in use."));
}

// A request that ends in the middle must be neither accepted nor refused. The connection stays an
// unjoined one and goes the way of a client that never asked.
TEST_F(JoinTest, TruncatedRequestChangesNothingAndTheSweepDropsTheConnection)
{
    StartServer();
    CGameClient client;
    ASSERT_TRUE(client.Connect(m_nPort, "", 1, WAIT_MS));
    RakNet::BitStream stream;
    // From a client, 152 is the join request. This one is written by hand because it has to break
    // off after the first name length.
    CTestClient::WriteMessageId(stream, 152);
    stream.Write(Protocol::JOIN_HANDSHAKE_CONSTANT);
    stream.Write(Protocol::SERVER_VERSION);
    stream.Write(static_cast<uint8_t>(5)); // a name length, but no name
    client.Send(stream);
    // Neither 174 nor 175 may come. This second of waiting is also part of the roughly 2.5 s after
    // which the sweep drops an unjoined connection, so the 4 s allowed next leave room.
    EXPECT_TRUE(GameMessages(client, 1000).empty());
    ASSERT_TRUE(WaitForLog("Disconnecting client at ID 0 - hasn't told us who he is.", 4000)) << m_Server.Log();
    // Closed without notice: the client hears nothing.
    EXPECT_TRUE(GameMessages(client, 300).empty());
    // The connection was dropped by the sweep, not by the join checks, which log "Kicking
    // connecting player".
    EXPECT_EQ(m_Server.Log().find("Kicking connecting"), std::string::npos);
}

TEST_F(JoinTest, GatesKickSilently)
{
    StartServer();
    CGameClient early;
    ASSERT_TRUE(early.Connect(m_nPort, "", 1, WAIT_MS));
    // 157 is a message for joined players, so from this connection it trips the first gate.
    early.SendMessage(157);
    EXPECT_TRUE(WaitForLog("Kicking player ID 0, tried to send a non-join packet when not yet joined."));
    // A default join request sent after the kick must not bring the connection back: no
    // acceptance, refusal or other game message may follow.
    early.SendJoinRequest(SJoinRequest());
    EXPECT_TRUE(GameMessages(early, 500).empty());

    CGameClient watcher;
    ASSERT_TRUE(watcher.Join(m_nPort, "Watcher"));
    CGameClient twice;
    ASSERT_TRUE(twice.Join(m_nPort, "Twice"));
    // Clears the notices about the second player's arrival before the watcher waits for his
    // departure.
    GameMessages(watcher, 300);
    twice.SendJoinRequest(SJoinRequest());
    EXPECT_TRUE(WaitForLog("tried to send join packet when already joined."));
    // The joined player is removed as kicked.
    SReceived left;
    ASSERT_TRUE(watcher.WaitFor(153, &left, WAIT_MS));
    // The reason is the last byte of the leave message, behind the key. 2 stands for a kick.
    EXPECT_EQ(left.payload.back(), 2);
    EXPECT_TRUE(WaitForLog("disconnected (kicked)."));
}

// Mended: once a gate has kicked a connection, the messages it still had
// queued are dropped unread; each connection gives one kick line, not one per
// message, however many it sent.
TEST_F(JoinTest, QueuedMessagesAfterAGateKickLogOnce)
{
    constexpr int CONNECTIONS = 3;
    constexpr int MESSAGES = 200;
    StartServer();
    // The clients are held by pointer, so the vector can grow without moving a connected client.
    std::vector<std::unique_ptr<CGameClient>> flooders;
    for (int i = 0; i < CONNECTIONS; i++)
    {
        flooders.push_back(std::make_unique<CGameClient>());
        ASSERT_TRUE(flooders.back()->Connect(m_nPort, "", 1, WAIT_MS));
    }
    // All connections are open before the first message goes out. With 3 connections and 200
    // messages each, 600 messages may leave no more than 3 log lines.
    for (auto& pFlooder : flooders)
        for (int i = 0; i < MESSAGES; i++)
            pFlooder->SendMessage(157);
    // The comma closes the number, so the text matches that exact ID. All three kicks are in the
    // log before the watcher joins.
    for (int i = 0; i < CONNECTIONS; i++)
        EXPECT_TRUE(WaitForLog("Kicking player ID " + std::to_string(i) + ","));
    // A player who joins after the flood finds the server done with it.
    CGameClient watcher;
    ASSERT_TRUE(watcher.Join(m_nPort, "Watcher"));
    // Counting runs on one copy of the log, and the same copy is printed if the count is wrong.
    const std::string strLog = m_Server.Log();
    size_t nLines = 0;
    for (size_t nAt = strLog.find("Kicking player ID"); nAt != std::string::npos;
         nAt = strLog.find("Kicking player ID", nAt + 1))
        nLines++;
    EXPECT_EQ(nLines, static_cast<size_t>(CONNECTIONS)) << strLog;
}

// One way of leaving and what the others must be told. nQuitReason is sent when nHow is 0 and
// plays no part otherwise.
struct SLeaveCase
{
    const char* szName;
    int nHow; // 0: quit message, 1: RakNet close with notice, 2: silent (timeout)
    uint8_t nQuitReason;
    uint8_t nReportedReason;
    const char* szLogLine;
};

class LeaveTest : public JoinTest, public testing::WithParamInterface<SLeaveCase>
{
};

// gtest finds this through the parameter's type and uses it in its messages; without it the struct
// would be printed as raw bytes.
void PrintTo(const SLeaveCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

TEST_P(LeaveTest, OthersLearnTheReason)
{
    const SLeaveCase& c = GetParam();
    StartServer();
    CGameClient stayer;
    ASSERT_TRUE(stayer.Join(m_nPort, "Stayer"));
    auto leaver = std::make_unique<CGameClient>();
    ASSERT_TRUE(leaver->Join(m_nPort, "Leaver"));
    // Removes the leaver's arrival from the stayer's queue, so what follows belongs to the
    // departure.
    GameMessages(stayer, 300);

    if (c.nHow == 0)
        leaver->SendMessage(153, std::string(1, static_cast<char>(c.nQuitReason)));
    else if (c.nHow == 1)
        leaver->Disconnect(true);
    else
        leaver->Disconnect(false); // vanishes: the server only notices the timeout

    SReceived left;
    // The 15 s are for the silent case, where the server has to notice the timeout by itself
    // before it can tell anybody.
    ASSERT_TRUE(stayer.WaitFor(153, &left, 15000));
    CWireReader reader(left.payload);
    EXPECT_EQ(reader.U32(), 0x101u);
    EXPECT_EQ(reader.U8(), c.nReportedReason);
    EXPECT_TRUE(WaitForLog(c.szLogLine)) << m_Server.Log();

    // The slot's next player gets the next key.
    CGameClient next;
    SJoinRequest request;
    request.strName = "Next";
    ASSERT_TRUE(next.ConnectAndRequestJoin(m_nPort, request));
    SReceived joinInfo;
    ASSERT_TRUE(next.WaitFor(174, &joinInfo, WAIT_MS));
    // The leaver had 0x101. The same slot with its count raised by one gives 2 * 256 + 1, so a key
    // from before the change cannot be taken for the new player.
    EXPECT_EQ(CWireReader(joinInfo.payload).U32(), 0x201u);
}

// A reason in the quit message is passed on as sent, a RakNet close counts as an ordinary quit (1)
// and a timeout is reported as 0. The names become part of the test names, so they have to consist
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Reasons, LeaveTest,
    testing::Values(SLeaveCase{"QuitMessage", 0, 1, 1, "Player 'Leaver' ID 1 disconnected."},
                    SLeaveCase{"QuitCrashed", 0, 3, 3, "Player 'Leaver' ID 1 disconnected (crashed)."},
                    SLeaveCase{"RakNetClose", 1, 0, 1, "Player 'Leaver' ID 1 disconnected."},
                    SLeaveCase{"Timeout", 2, 0, 0, "Player 'Leaver' ID 1 disconnected (timeout)."}),
    [](const testing::TestParamInfo<SLeaveCase>& info) { return info.param.szName; });

namespace
{
// Builds the payload of message 158: a 32-bit length, highest byte first, then the text. The
// shifts are 24, 16, 8 and 0, so "pw" becomes 00 00 00 02 70 77.
std::string AdminLogin(const std::string& strPassword)
{
    std::string strPayload(4, '\0');
    const uint32_t nLength = static_cast<uint32_t>(strPassword.size());
    for (int i = 0; i < 4; i++)
        strPayload[i] = static_cast<char>(nLength >> (24 - 8 * i));
    return strPayload + strPassword;
}

// The text and colour of the next server message (202).
std::pair<uint32_t, std::string> NextServerMessage(CTestClient& client)
{
    SReceived message;
    // A timeout yields a pair that equals neither expected answer, so the comparison in the test
    // fails with a readable value.
    if (!client.WaitFor(202, &message, WAIT_MS))
        return {0, "<none>"};
    CWireReader reader(message.payload);
    const uint32_t nColour = reader.U32();
    return {nColour, reader.Bytes(reader.U32())};
}

const std::pair<uint32_t, std::string> LOGIN_FAILED = {0xFFFFFF00u, "*> Failed to log in as an admin. <*"};
const std::pair<uint32_t, std::string> LOGIN_OK = {0xFFFFFFFFu, "*> Logged in as an admin. <*"};
}

TEST_F(JoinTest, AdminLoginIsBoundedAndNeverLogsTheTriedText)
{
    StartServer("adminpass Right-One\n");
    CGameClient admin;
    ASSERT_TRUE(admin.Join(m_nPort, "Admin"));
    // The queue still holds the server message about this player's own arrival, which is a 202 as
    // well and would be taken for the login answer.
    admin.TakeAll(200);

    // Differs from the password in case alone, so the login has to compare exactly.
    admin.SendMessage(158, AdminLogin("right-one"));
    EXPECT_EQ(NextServerMessage(admin), LOGIN_FAILED);
    admin.SendMessage(158, AdminLogin("Right-One"));
    EXPECT_EQ(NextServerMessage(admin), LOGIN_OK);

    CGameClient guesser;
    ASSERT_TRUE(guesser.Join(m_nPort, "Guesser"));
    guesser.TakeAll(200);
    // Five failures use up the attempts of this connection; the sixth login is refused although
    // its password is right.
    for (int i = 0; i < 5; i++)
    {
        guesser.SendMessage(158, AdminLogin("guess" + std::to_string(i)));
        EXPECT_EQ(NextServerMessage(guesser), LOGIN_FAILED);
    }
    // The right password no longer helps on this connection.
    guesser.SendMessage(158, AdminLogin("Right-One"));
    // The client sees the same text as after a wrong password. The log alone tells that the limit
    // was the reason.
    EXPECT_EQ(NextServerMessage(guesser), LOGIN_FAILED);
    EXPECT_TRUE(WaitForLog("Refused admin login for player 'Guesser' (1): too many failed attempts."));
    // Neither a wrong guess nor the correct password may show up in the log.
    EXPECT_EQ(m_Server.Log().find("guess0"), std::string::npos);
    EXPECT_EQ(m_Server.Log().find("Right-One"), std::string::npos);

    // A non-admin's kick does nothing at all.
    guesser.SendMessage(159, std::string(1, '\0'));
    // The kick named slot 0, the admin, who joined first. Half a second without a disconnect shows
    // that it was ignored.
    EXPECT_FALSE(admin.WaitForDisconnect(500));
    EXPECT_EQ(m_Server.Log().find("kicked player"), std::string::npos);
}

// The configuration sets no adminpass here, so a login with no text must not count as a match.
TEST_F(JoinTest, EmptyAdminPasswordRefusesEveryLogin)
{
    StartServer();
    CGameClient client;
    ASSERT_TRUE(client.Join(m_nPort, "Someone"));
    client.TakeAll(200);
    client.SendMessage(158, AdminLogin(""));
    EXPECT_EQ(NextServerMessage(client), LOGIN_FAILED);
}

TEST_F(JoinTest, AdminKickAndBan)
{
    StartServer("adminpass pw\n");
    CGameClient admin;
    ASSERT_TRUE(admin.Join(m_nPort, "Admin"));
    CGameClient target;
    ASSERT_TRUE(target.Join(m_nPort, "Target"));
    admin.TakeAll(200);
    admin.SendMessage(158, AdminLogin("pw"));
    ASSERT_EQ(NextServerMessage(admin), LOGIN_OK);
    // Both queues are emptied so that the notices read below come from the kick.
    target.TakeAll(100);
    admin.TakeAll(100);

    // The payload is the slot to kick. The target joined second and sits in slot 1.
    admin.SendMessage(159, std::string(1, '\1'));
    SReceived notice;
    ASSERT_TRUE(target.WaitFor(178, &notice, WAIT_MS));
    // The byte in 178 tells the two apart: 0 for a kick, 1 for the ban further down.
    EXPECT_EQ(notice.payload, std::vector<uint8_t>({0}));
    EXPECT_TRUE(target.WaitForDisconnect(WAIT_MS));
    EXPECT_TRUE(WaitForLog("Admin 'Admin' (0) kicked player 'Target' (1)."));
    SReceived left;
    ASSERT_TRUE(admin.WaitFor(153, &left, WAIT_MS));
    EXPECT_EQ(left.payload.back(), 2);

    CGameClient banned;
    ASSERT_TRUE(banned.Join(m_nPort, "Banned"));
    admin.TakeAll(200);
    // The kicked player's slot was free again, so the newcomer took it and the ban names slot 1
    // once more.
    admin.SendMessage(160, std::string(1, '\1'));
    ASSERT_TRUE(banned.WaitFor(178, &notice, WAIT_MS));
    EXPECT_EQ(notice.payload, std::vector<uint8_t>({1}));
    EXPECT_TRUE(banned.WaitForDisconnect(WAIT_MS));
    EXPECT_TRUE(WaitForLog("Player 'Banned' ID 1 disconnected (kicked)."));
    EXPECT_EQ(m_Server.ReadFile("orvx-svr.banlist"), "127.0.0.1\n");

    // RakNet refuses the address now, and again after a restart.
    CGameClient again;
    EXPECT_FALSE(again.Connect(m_nPort, "", 1, WAIT_MS));
    EXPECT_EQ(again.GetLastConnectResult(), 23);
    admin.Disconnect(true);
    m_Server.Signal(SIGINT);
    int nStatus = -1;
    // The old process has to be gone before the next start, since both use the same port and
    // directory.
    ASSERT_TRUE(m_Server.WaitExit(&nStatus, 20000));
    // This start finds the server.cfg and ban list of the first run, so a refusal now must come
    // from the file. TearDown later stops this second process.
    ASSERT_TRUE(m_Server.Start());
    ASSERT_TRUE(m_Server.WaitForOutput("** Started Orvex 0.4 Server **", START_TIMEOUT_MS));
    usleep(200000);
    CGameClient afterRestart;
    EXPECT_FALSE(afterRestart.Connect(m_nPort, "", 1, WAIT_MS));
    EXPECT_EQ(afterRestart.GetLastConnectResult(), 23);
}

TEST_F(JoinTest, PluginBansAndUnbansAddressesThroughTheBanFile)
{
    // The copy comes before StartServer because the configuration tells the server to load the
    // plugin.
    std::filesystem::copy_file(std::string(ORVX_TEST_PLUGIN_DIR) + "/banner.so", m_Server.Dir() + "/plugins/banner.so");
    StartServer("plugins banner\n");

    CGameClient refused;
    EXPECT_FALSE(refused.Connect(m_nPort, "", 1, WAIT_MS));
    EXPECT_EQ(refused.GetLastConnectResult(), 23);
    // The plugin banned one full address and one pattern. Both are in the file by the time the
    // client has been refused.
    EXPECT_EQ(m_Server.ReadFile("orvx-svr.banlist"), "127.0.0.1\n10.0.*.*\n");

    // The plugin lifts its ban some time after the start, so its notes are read every 50 ms, for
    // up to about 10 s, until the unban appears.
    for (int nWaited = 0; nWaited < 10000 && m_Server.ReadFile("banner.txt").find("UnbanIP") == std::string::npos;
         nWaited += 50)
        usleep(50000);
    EXPECT_EQ(m_Server.ReadFile("banner.txt"), "BanIP 127.0.0.1 = 1\n"
                                               "BanIP 10.0.*.* = 1\n"
                                               "BanIP text = 0\n"
                                               "IsIPBanned 127.0.0.1 = 1\n"
                                               "IsIPBanned 10.0.3.4 = 1\n"
                                               "IsIPBanned 10.1.3.4 = 0\n"
                                               "UnbanIP 127.0.0.1 = 1\n"
                                               "IsIPBanned 127.0.0.1 = 0\n");
    // After the unban the list holds the pattern alone, the .old file keeps the list as it was
    // before, and no temporary file remains.
    EXPECT_EQ(m_Server.ReadFile("orvx-svr.banlist"), "10.0.*.*\n");
    EXPECT_EQ(m_Server.ReadFile("orvx-svr.banlist.old"), "127.0.0.1\n10.0.*.*\n");
    EXPECT_FALSE(std::filesystem::exists(m_Server.Dir() + "/orvx-svr.banlist.tmp"));

    CGameClient welcome;
    // The same address gets in without a restart, so the unban reached RakNet as well as the file.
    EXPECT_TRUE(welcome.Join(m_nPort, "Welcome"));
}

TEST_F(JoinTest, HundredSilentConnectionsAreSweptAndTheirSlotsReused)
{
    // The limit equals the number of silent connections, so they fill all the slots and later
    // joins depend on the sweep.
    StartServer("maxplayers 100\n");
    constexpr int COUNT = 100;
    std::vector<std::unique_ptr<CTestClient>> silent;
    for (int i = 0; i < COUNT; i++)
    {
        silent.push_back(std::make_unique<CTestClient>());
        ASSERT_TRUE(silent.back()->Connect(m_nPort, "", 1, WAIT_MS)) << i;
    }
    // Each is dropped about 2.5 s after it connected.
    auto CountSwept = [this]
    {
        // Fetches the log once per call and then counts in that copy.
        const std::string strLog = m_Server.Log();
        int nLines = 0;
        for (size_t nPos = strLog.find("hasn't told us who he is."); nPos != std::string::npos;
             nPos = strLog.find("hasn't told us who he is.", nPos + 1))
            nLines++;
        return nLines;
    };
    // Ends as soon as all lines are there or after about 10 s. The exact comparison after it also
    // catches a connection that was reported twice.
    for (int nWaited = 0; nWaited < 10000 && CountSwept() < COUNT; nWaited += 100)
        usleep(100000);
    EXPECT_EQ(CountSwept(), COUNT);

    // The closed connections are gone from RakNet's table too.
    silent.clear();
    std::vector<std::unique_ptr<CGameClient>> players;
    for (int i = 0; i < 3; i++)
    {
        players.push_back(std::make_unique<CGameClient>());
        EXPECT_TRUE(players.back()->Join(m_nPort, "After" + std::to_string(i))) << i;
    }
}

namespace
{
// A command (163): a 16-bit length and the text.
void TypeCommand(CGameClient& client, const std::string& strText)
{
    // The length goes high byte first: "redirect" has 8 characters and starts with 00 08.
    std::string strPayload;
    strPayload.push_back(static_cast<char>(strText.size() >> 8));
    strPayload.push_back(static_cast<char>(strText.size() & 0xFF));
    client.SendMessage(163, strPayload + strText);
}
}

TEST_F(JoinTest, PluginsReadIdentityRenameAndRedirect)
{
    std::filesystem::copy_file(std::string(ORVX_TEST_PLUGIN_DIR) + "/identity.so",
                               m_Server.Dir() + "/plugins/identity.so");
    StartServer("plugins identity\nservername Ident\n");
    CGameClient client;
    SJoinRequest request;
    request.strName = "Ida";
    request.strV1 = "first-id";
    request.strV2 = "second-id";
    ASSERT_TRUE(client.ConnectAndRequestJoin(m_nPort, request));
    ASSERT_TRUE(client.WaitFor(174, nullptr, WAIT_MS));
    // The plugin's notes about the connect are read right after this, so the test first waits
    // until the server has logged the player as connected.
    ASSERT_TRUE(WaitForLog("Player 'Ida' ID 0 connected."));
    // Key 256 is 0x100, the first player in slot 0. For a player who is not there the getters give
    // an empty name, a ping of -1 and a key of 0.
    EXPECT_EQ(m_Server.ReadFile("identity.txt"), "name Ida 1\n"
                                                 "short name Ida 1\n"
                                                 "v1 first-id 1\n"
                                                 "v2 second-id 1\n"
                                                 "key 256\n"
                                                 "connected 1\n"
                                                 "client flag 0\n"
                                                 "ping known 1\n"
                                                 "away 0\n"
                                                 "absent name '' 0\n"
                                                 "absent ping -1\n"
                                                 "absent key 0\n");

    CGameClient other;
    ASSERT_TRUE(other.Join(m_nPort, "Otto"));
    client.TakeAll(200);
    // The first command must send no name change. If it did, the 154 awaited below would carry
    // "Otto" and not "Ida_Two".
    TypeCommand(client, "rename Otto");    // taken
    TypeCommand(client, "rename Ida Two"); // rewritten to Ida_Two
    SReceived nameChange;
    ASSERT_TRUE(client.WaitFor(154, &nameChange, WAIT_MS));
    CWireReader reader(nameChange.payload);
    EXPECT_EQ(reader.U32(), 0x100u);
    EXPECT_EQ(reader.ShortText(), "Ida_Two");

    TypeCommand(client, "redirect");
    SReceived redirect;
    ASSERT_TRUE(client.WaitFor(256, &redirect, WAIT_MS));
    // host, the value in 16 bits, an empty second text, "pw", an empty fourth.
    EXPECT_EQ(Hex(redirect.payload), "04 68 6F 73 74 11 70 00 02 70 77 00 ");
    // The redirect goes to both players, not just to the one who typed the command.
    EXPECT_TRUE(other.WaitFor(256, nullptr, WAIT_MS));
    for (int nWaited = 0; nWaited < WAIT_MS && m_Server.ReadFile("identity.txt").find("redirect") == std::string::npos;
         nWaited += 50)
        usleep(50000);
    const std::string strNotes = m_Server.ReadFile("identity.txt");
    // The plugin notes the result of its calls: 0 for the name already taken, 1 for the one that
    // was rewritten and accepted.
    EXPECT_NE(strNotes.find("rename Otto 0\n"), std::string::npos) << strNotes;
    EXPECT_NE(strNotes.find("rename Ida Two 1\n"), std::string::npos);
    EXPECT_NE(strNotes.find("redirect 1\n"), std::string::npos);
}
