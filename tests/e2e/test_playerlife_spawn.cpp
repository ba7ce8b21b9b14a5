// Class selection, spawning, death and the return to class selection, as the
// players and the plugins see them.
#include <algorithm>
#include <functional>

#include "tests/e2e/test_playerlife.h"

using namespace PlayerLifeTest;

namespace
{
// Three classes and a class-selection scene inside the world.
const char* const CLASSES = "AddPlayerClass 10 0x11223344 3 100 200 30 1.5 17 50 0 0 0 0\n"
                            "AddPlayerClass 20 0x55667788 4 110 210 31 2.5 22 60 28 5 0 0\n"
                            "AddPlayerClass 30 0xAABBCCDD 5 120 220 32 3.5 0 0 0 0 0 0\n"
                            "SetClassSelectPlayerPos 1 2 3\n"
                            "SetClassSelectCameraPos 4 5 6\n"
                            "SetClassSelectCameraLookAt 7 8 9\n";

struct STestClass
{
    uint8_t nSkin;
    uint8_t nTeam;
    uint32_t nColour;
    int nWeapons;
};

const STestClass TEST_CLASSES[] = {{10, 3, 0x223344, 1}, {20, 4, 0x667788, 2}, {30, 5, 0xBBCCDD, 0}};

class ClassTest : public CLifeTest
{
};
}

TEST_F(ClassTest, StepsThroughTheClassesWithTheirMessagesAndEvents)
{
    StartServer(CLASSES);
    CGameClient& client = Join("Chooser");

    // The first request applies class 1 and tells everything, in order.
    SendBytes(client, 164, {1});
    std::vector<SReceived> messages = Mark()[0];
    ASSERT_EQ(Ids(messages), std::vector<int>({194, 184, 158, 159, 160, 191, 191, 177}));
    EXPECT_EQ(Hex(messages[0].payload), BeVector(4, 5, 6) + " " + BeVector(7, 8, 9));
    EXPECT_EQ(Hex(messages[1].payload), BeVector(1, 2, 3));
    EXPECT_EQ(Hex(messages[2].payload), "00 04");
    EXPECT_EQ(Hex(messages[3].payload), "00 14");
    EXPECT_EQ(Hex(messages[4].payload), "00 00 66 77 88");
    // Weapons with consecutive sequence numbers and the "sent" flag set.
    EXPECT_EQ(Hex(messages[5].payload), "00 00 00 01 16 00 3C 01");
    EXPECT_EQ(Hex(messages[6].payload), "00 00 00 02 1C 00 05 01");
    EXPECT_TRUE(messages[7].payload.empty());
    // The reset on foot happens although he has not spawned.
    EXPECT_NE(EventsFrom("OnPlayerCommand 0 Mark 1")
                  .find("OnPlayerStateChanged 0 8 1\n"
                        "OnPlayerUpdate 0 0\n"
                        "OnPlayerClassRequest 0 1\n"),
              std::string::npos)
        << Events();

    // Forward and backward with wrap-around; any other byte keeps the class.
    const struct
    {
        uint8_t nDirection;
        int nClass;
    } steps[] = {{255, 0}, {255, 2}, {7, 2}, {0, 2}, {1, 0}, {1, 1}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "direction " << int(step.nDirection) << " to class " << step.nClass);
        SendBytes(client, 164, {step.nDirection});
        messages = Mark()[0];
        const STestClass& testClass = TEST_CLASSES[step.nClass];
        std::vector<int> expected = {194, 184, 158, 159, 160};
        expected.insert(expected.end(), testClass.nWeapons, 191);
        expected.push_back(177);
        ASSERT_EQ(Ids(messages), expected);
        EXPECT_EQ(messages[2].payload, std::vector<uint8_t>({0, testClass.nTeam}));
        EXPECT_EQ(messages[3].payload, std::vector<uint8_t>({0, testClass.nSkin}));
        EXPECT_EQ(CWireReader(messages[4].payload).Bytes(1), std::string(1, '\0'));
        EXPECT_TRUE(HasEvent("OnPlayerClassRequest 0 " + std::to_string(step.nClass)));
        EXPECT_EQ(Command("GetPlayerClassIndex 0"), std::to_string(step.nClass));
    }
}

TEST_F(ClassTest, WithoutClassesOnlyThePluginsHearTheRawStep)
{
    StartServer(std::string(CLASSES) + "SetUseClasses 0\n");
    CGameClient& client = Join("NoClass");
    for (const auto& [nDirection, nStep] : {std::pair{1, 1}, std::pair{255, -1}, std::pair{9, 0}})
    {
        SendBytes(client, 164, {static_cast<uint8_t>(nDirection)});
        EXPECT_EQ(Ids(Mark()[0]), std::vector<int>({177}));
        EXPECT_TRUE(HasEvent("OnPlayerClassRequest 0 " + std::to_string(nStep))) << Events();
    }
    // He spawns where he is, as he is, with nothing in his hands.
    client.SendMessage(165);
    EXPECT_EQ(Ids(Mark()[0]), std::vector<int>({181, 177}));
    client.SendMessage(166);
    EXPECT_TRUE(WaitForEvent("OnPlayerSpawned 0"));
    EXPECT_TRUE(Mark()[0].empty());
    EXPECT_EQ(Command("GetPlayerSlotWeapon 0 3"), "0");
    EXPECT_EQ(Command("GetPlayerPosition 0"), "1 0 0 0");
}

TEST_F(ClassTest, TheFirstRequestWithoutClassesDefinedAddsTheDefaultOne)
{
    StartServer();
    CGameClient& client = Join("Default");
    SendBytes(client, 164, {1});
    const std::vector<SReceived> messages = Mark()[0];
    ASSERT_EQ(Ids(messages), std::vector<int>({194, 184, 158, 159, 160, 191, 177}));
    EXPECT_EQ(Hex(messages[4].payload), "00 00 AA 55 00");
    EXPECT_EQ(Hex(messages[5].payload), "00 00 00 01 11 00 64 01");
    EXPECT_TRUE(HasEvent("OnPlayerClassRequest 0 0"));
}

TEST_F(ClassTest, SpawnIsTwoStepsAndAppliesTheClassWithoutAnnouncingIt)
{
    StartServer(CLASSES);
    CGameClient& client = Join("Spawner");
    // A confirmation nobody asked for changes nothing.
    client.SendMessage(166);
    EXPECT_TRUE(Mark()[0].empty());
    EXPECT_EQ(Command("IsPlayerSpawned 0"), "0");

    SendBytes(client, 164, {1});
    Mark();
    client.SendMessage(165);
    // Asked again while pending: a fresh 181, still pending.
    client.SendMessage(165);
    EXPECT_EQ(Ids(Mark()[0]), std::vector<int>({181, 177, 181, 177}));
    EXPECT_EQ(Command("IsPlayerSpawned 0"), "0");

    client.SendMessage(166);
    ASSERT_TRUE(WaitForEvent("OnPlayerSpawned 0"));
    const std::vector<SReceived> messages = Mark()[0];
    // No 179 or 180: health and armour were reset silently.
    ASSERT_EQ(Ids(messages), std::vector<int>({184, 187, 158, 159, 160, 191, 191}));
    EXPECT_EQ(Hex(messages[0].payload), BeVector(110, 210, 31));
    EXPECT_EQ(Hex(messages[1].payload), BeFloat(2.5f));
    // The class weapons carry the "not sent" flag, and the sequence goes on.
    EXPECT_EQ(Hex(messages[5].payload), "00 00 00 03 16 00 3C 00");
    EXPECT_EQ(Hex(messages[6].payload), "00 00 00 04 1C 00 05 00");
    EXPECT_EQ(Command("IsPlayerSpawned 0"), "1");
    EXPECT_EQ(Command("GetPlayerState 0"), "1");
    EXPECT_EQ(Command("GetPlayerHealth 0"), "100");
    EXPECT_EQ(Command("IsPlayerCameraControlled 0"), "0");
    // Spawned, a new request is answered but does nothing.
    client.SendMessage(165);
    EXPECT_EQ(Ids(Mark()[0]), std::vector<int>({177}));
}

TEST_F(ClassTest, APluginRefusesTheSpawn)
{
    StartServer(std::string(CLASSES) + "Answer SpawnRequest 0\n");
    CGameClient& client = Join("Refused");
    client.SendMessage(165);
    EXPECT_EQ(Ids(Mark()[0]), std::vector<int>({177}));
    EXPECT_TRUE(HasEvent("OnPlayerSpawnRequest 0"));
    EXPECT_EQ(Command("IsPlayerSpawned 0"), "0");
    // The plugin function does not ask the plugins.
    EXPECT_EQ(Command("SpawnPlayer 0"), "1");
    EXPECT_EQ(Ids(Mark()[0]), std::vector<int>({181}));
}

TEST_F(ClassTest, NoSpawnWhileStoreFilesMayStillBeDownloaded)
{
    m_Server.WriteFile("store/readme.txt", "offered to every client");
    StartServer(CLASSES);
    CGameClient& client = Join("Downloader");
    client.SendMessage(165);
    EXPECT_EQ(Ids(Mark()[0]), std::vector<int>({177}));
    EXPECT_TRUE(HasEvent("OnPlayerSpawnRequest 0"));
    EXPECT_EQ(Command("SpawnPlayer 0"), "1");
    EXPECT_TRUE(Mark()[0].empty());
}

namespace
{
class DeathTest : public CLifeTest
{
protected:
    // Killer and victim, spawned next to each other and seeing each other.
    void SetUp() override
    {
        StartServer(CLASSES);
        Join("Killer");
        Join("Victim");
        for (int i = 0; i < 2; i++)
        {
            SendBytes(Client(i), 164, {0});
            Spawn(i);
        }
        Command("SetPlayerColour 0 0x00ABCDEF");
        Command("SetPlayerColour 1 0xFF123456");
        WaitUntilTheySeeEachOther(0, 1);
    }

    // A step of spawn completion (166) needs his spawn pending first.
    void PrepareStep(const std::vector<uint8_t>& message)
    {
        if (message[0] != 166)
            return;
        Command("ForcePlayerClassSelection 1");
        Client(1).SendMessage(165);
        SReceived spawn;
        ASSERT_TRUE(Client(1).WaitFor(181, &spawn, WAIT_MS));
        Mark();
    }

    // The victim's client message, id first.
    void SendStep(const std::vector<uint8_t>& message)
    {
        Client(1).SendMessage(message[0], std::string(message.begin() + 1, message.end()));
    }

    // The spawn gives him his class colour back.
    void Respawn()
    {
        Spawn(1);
        Command("SetPlayerColour 1 0xFF123456");
        WaitUntilTheySeeEachOther(0, 1);
    }
};

struct SDeathCase
{
    uint8_t nReason;
    uint8_t nKiller;
    uint8_t nBodyPart;
    const char* szLine;
    int nReportedKiller;
};

const SDeathCase DEATH_CASES[] = {
    {25, 0, 6, "*> [#ABCDEF]Killer[$FF] killed [#123456]Victim[$FF] with an MP5 to head. <*", 0},
    {41, 0, 2, "*> [#ABCDEF]Killer[$FF] killed [#123456]Victim[$FF] with an explosion. <*", 0},
    {39, 255, 7, "*> [#123456]Victim[$FF] died in a car crash. <*", 255},
    {39, 255, 3, "*> [#123456]Victim[$FF] fell to death. <*", 255},
    // A killer id that names nobody is relayed as reported; the plugins get 255.
    {43, 77, 0, "*> [#123456]Victim[$FF] drowned. <*", 255},
    {200, 255, 0, "*> [#123456]Victim[$FF] died for some reason. <*", 255},
};
}

TEST_F(DeathTest, EachDeathIsAnnouncedNoticedAndStreamsTheDeadOut)
{
    for (const SDeathCase& c : DEATH_CASES)
    {
        SCOPED_TRACE(c.szLine);
        const std::string strDeath = "OnPlayerDeath 1 " + std::to_string(c.nReportedKiller) + " " +
                                     std::to_string(c.nReason) + " " + std::to_string(c.nBodyPart);
        const size_t nDeaths = EventCount(strDeath);
        SendBytes(Client(1), 167, {c.nReason, c.nKiller, c.nBodyPart});
        ASSERT_TRUE(WaitForEventCount(strDeath, nDeaths + 1));
        const std::vector<std::vector<SReceived>> received = Mark();
        for (int nReceiver = 0; nReceiver < 2; nReceiver++)
        {
            const std::vector<SReceived> messages = Only(received[nReceiver], {202, 155, 157});
            ASSERT_EQ(Ids(messages), std::vector<int>({202, 155, 157})) << "receiver " << nReceiver;
            CWireReader line(messages[0].payload);
            EXPECT_EQ(line.U32(), 0xB0B0B0FFu);
            EXPECT_EQ(line.Bytes(line.U32()), c.szLine);
            EXPECT_EQ(messages[1].payload, std::vector<uint8_t>({0, 0, 1, 1, c.nReason, c.nKiller, c.nBodyPart}));
            // Each loses sight of the other: the dead sees nobody.
            const uint32_t nOtherKey = nReceiver == 0 ? 0x101 : 0x100;
            EXPECT_EQ(CWireReader(messages[2].payload).U32(), nOtherKey);
        }
        EXPECT_EQ(Command("GetPlayerState 1"), "8");
        EXPECT_EQ(Command("IsPlayerCameraControlled 1"), "1");
        // A second report of the same death is ignored.
        SendBytes(Client(1), 167, {c.nReason, c.nKiller, c.nBodyPart});
        const std::vector<std::vector<SReceived>> after = Mark(1);
        EXPECT_TRUE(after[0].empty());
        EXPECT_TRUE(after[1].empty());
        Respawn();
    }
}

TEST_F(DeathTest, DeathLinesCanBeSwitchedOff)
{
    Command("SetDeathMessages 0");
    SendBytes(Client(1), 167, {25, 0, 6});
    ASSERT_TRUE(WaitForEvent("OnPlayerDeath 1 0 25 6"));
    EXPECT_EQ(Ids(Only(Mark()[0], {202, 155})), std::vector<int>({155}));
}

// Mended: only a spawned player can die. Class requests put an unspawned
// player on foot, which must not open the way to repeated death lines.
TEST_F(DeathTest, AReportFromAPlayerWhoIsNotSpawnedIsIgnored)
{
    CGameClient& idler = Join("Idler");
    SendBytes(idler, 164, {1});
    Mark(2);
    EXPECT_EQ(Command("GetPlayerState 2"), "1");
    for (int i = 0; i < 2; i++)
    {
        SendBytes(idler, 167, {25, 0, 6});
        for (const std::vector<SReceived>& messages : Mark(2))
            EXPECT_TRUE(Only(messages, {202, 155}).empty());
    }
    EXPECT_EQ(Events().find("OnPlayerDeath 2"), std::string::npos);
}

TEST_F(DeathTest, ForcedBackToClassSelectionWithoutAnnouncement)
{
    EXPECT_EQ(Command("ForcePlayerClassSelection 1"), "1");
    std::vector<std::vector<SReceived>> received = Mark();
    EXPECT_EQ(Ids(Only(received[1], {182, 155, 202, 179, 180, 189})), std::vector<int>({182}));
    EXPECT_EQ(Ids(Only(received[0], {182, 155, 202, 157})), std::vector<int>({157}));
    EXPECT_EQ(Command("IsPlayerSpawned 1"), "0");
    EXPECT_EQ(Command("GetPlayerSlotWeapon 1 3"), "0");
    EXPECT_EQ(Command("GetPlayerClassIndex 1"), "0");
    EXPECT_EQ(Events().find("OnPlayerDeath"), std::string::npos);

    EXPECT_EQ(Command("ForcePlayerClassSelection 7"), "0");
    EXPECT_EQ(Command("ForceAllClassSelection"), "1");
    received = Mark();
    EXPECT_EQ(Ids(Only(received[0], {182})), std::vector<int>({182}));
    EXPECT_EQ(Ids(Only(received[1], {182})), std::vector<int>({182}));
}

// Mended: an operation that fires an event and then goes on stops when a
// plugin removed the player inside the event.
struct SKickCase
{
    const char* szName;
    const char* szEvent;
    std::vector<uint8_t> message; // id first
    std::vector<int> expected;    // what the victim receives before his kick notice
};

class KickInsideEventTest : public DeathTest, public testing::WithParamInterface<SKickCase>
{
};

void PrintTo(const SKickCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

TEST_P(KickInsideEventTest, NothingFollowsTheEvent)
{
    const SKickCase& c = GetParam();
    PrepareStep(c.message);
    EXPECT_EQ(Command(std::string("KickOn ") + c.szEvent), "ok");
    SendStep(c.message);
    ASSERT_TRUE(Client(1).WaitForDisconnect(WAIT_MS));
    std::vector<int> ids;
    for (const SReceived& message : Client(1).TakeAll(50))
        if (!IsBackground(message.nId) && message.nId != 156 && message.nId != 157)
            ids.push_back(message.nId);
    const auto kick = std::find(ids.begin(), ids.end(), 178);
    ASSERT_NE(kick, ids.end());
    EXPECT_EQ(std::vector<int>(ids.begin(), kick), c.expected);
    // The others saw no death and no chat line, only his leaving.
    EXPECT_EQ(Ids(Only(Mark()[0], {155, 204, 153})), std::vector<int>({153}));
}

INSTANTIATE_TEST_SUITE_P(
    Events, KickInsideEventTest,
    testing::Values(SKickCase{"ClassRequest", "ClassRequest", {164, 1}, {194, 184, 158, 159, 160, 191, 191}},
                    SKickCase{"ClassRequestResetOnFoot", "StateChanged", {164, 1}, {194, 184}},
                    SKickCase{"SpawnRequest", "SpawnRequest", {165}, {}},
                    SKickCase{"SpawnCompletion", "StateChanged", {166}, {184}},
                    SKickCase{"Death", "StateChanged", {167, 25, 0, 6}, {}},
                    SKickCase{"Chat", "Chat", {161, 0, 2, 'h', 'i'}, {}}),
    [](const testing::TestParamInfo<SKickCase>& info) { return std::string(info.param.szName); });

// Mended: a plugin that sends the player back to class selection inside an
// event of spawn completion or of a class request ends that step there.
struct SForceCase
{
    const char* szName;
    const char* szEvent;
    std::vector<uint8_t> message; // id first
    std::vector<int> expected;    // what the player receives, the 182 of the forced selection last
    bool bSpawnedEvent;           // whether OnPlayerSpawned still fires
};

class ForceInsideEventTest : public DeathTest, public testing::WithParamInterface<SForceCase>
{
};

void PrintTo(const SForceCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

TEST_P(ForceInsideEventTest, NothingOfTheStepFollowsTheEvent)
{
    const SForceCase& c = GetParam();
    PrepareStep(c.message);
    const size_t nSpawnedBefore = EventCount("OnPlayerSpawned 1");
    const size_t nClassRequestsBefore = CountOf(Events(), "OnPlayerClassRequest 1 ");
    const size_t nForcesBefore = CountOf(Calls(), "ForcePlayerClassSelection 1 -> 1");
    EXPECT_EQ(Command(std::string("On ") + c.szEvent + " ForcePlayerClassSelection 1"), "ok");
    SendStep(c.message);
    ASSERT_TRUE(WaitFor([&] { return CountOf(Calls(), "ForcePlayerClassSelection 1 -> 1") > nForcesBefore; }));
    const std::vector<std::vector<SReceived>> received = Mark();
    std::vector<int> ids;
    for (const SReceived& message : received[1])
        if (message.nId != 156 && message.nId != 157)
            ids.push_back(message.nId);
    EXPECT_EQ(ids, c.expected);
    EXPECT_EQ(Command("IsPlayerSpawned 1"), "0");
    EXPECT_EQ(Command("GetPlayerState 1"), "8");
    EXPECT_EQ(EventCount("OnPlayerSpawned 1"), nSpawnedBefore + (c.bSpawnedEvent ? 1 : 0)) << Events();
    if (c.message[0] == 164)
    {
        EXPECT_EQ(CountOf(Events(), "OnPlayerClassRequest 1 "), nClassRequestsBefore) << Events();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Events, ForceInsideEventTest,
    testing::Values(SForceCase{"SpawnCompletionStateChanged", "StateChanged", {166}, {184, 182}, false},
                    SForceCase{"SpawnCompletionUpdate", "Update", {166}, {184, 182}, false},
                    SForceCase{"SpawnCompletionSpawned", "Spawned", {166}, {184, 187, 158, 159, 160, 191, 182}, true},
                    SForceCase{"ClassRequestWhileSpawned", "Update", {164, 1}, {194, 184, 182}, false}),
    [](const testing::TestParamInfo<SForceCase>& info) { return std::string(info.param.szName); });

// Mended: a player who is leaving cannot be taken as a spectate target, so the
// spectator never follows whoever joins in that slot next.
TEST_F(DeathTest, SpectateTargetThatIsLeavingCountsAsNone)
{
    EXPECT_EQ(Command("On Left SetPlayerSpectateTarget 0 1"), "ok");
    Client(1).SendMessage(153, std::string(1, '\1'));
    ASSERT_TRUE(Client(1).WaitForDisconnect(WAIT_MS));
    ASSERT_TRUE(WaitFor([&] { return Calls().find("SetPlayerSpectateTarget 0 1 -> ") != std::string::npos; }));
    EXPECT_NE(Calls().find("SetPlayerSpectateTarget 0 1 -> 1\n"), std::string::npos) << Calls();
    EXPECT_EQ(Command("GetPlayerSpectateTarget 0"), "-1");
    EXPECT_EQ(Events().find("OnPlayerSpectate 0 1"), std::string::npos) << Events();
    EXPECT_TRUE(Only(Mark()[0], {176}).empty());

    // The next player in slot 1 is not being spectated.
    CGameClient newcomer;
    ASSERT_TRUE(newcomer.Join(m_nPort, "Newcomer"));
    ASSERT_TRUE(WaitForEventCount("OnPlayerJoined 1", 2));
    EXPECT_EQ(Command("GetPlayerSpectateTarget 0"), "-1");
}

// Which entities each player event keeps locked while plugins run, seen from
// a plugin loaded after the one that kicks a player inside the event: a kick
// of a player the event locks for each call ends the event there; a player it
// holds (a killer, a spectate target, a renamed or leaving player) or does not
// lock (a private message's recipient) may be kicked and every plugin still
// sees the event. Player 0 types the commands; 1 and 2 are spawned.
struct SLockRuleCase
{
    const char* szName;
    const char* szEvent; // the driver's name for the event
    int nKicked;
    std::function<void(CLifeTest&)> trigger;
    const char* szLine; // as the recorders note the event
    bool bSeenAfter;
};

class ForwarderLockTest : public CLifeTest, public testing::WithParamInterface<SLockRuleCase>
{
protected:
    ForwarderLockTest() { m_bRecorderAfter = true; }
    void SetUp() override
    {
        StartServer(CLASSES);
        for (const char* szName : {"Typist", "Subject", "Other"})
            Join(szName);
        for (int i = 1; i < 3; i++)
        {
            SendBytes(Client(i), 164, {0});
            Spawn(i);
        }
        Mark();
    }

public:
    std::string After() const { return m_Server.ReadFile("events_after.txt"); }
    void Type163(int nPlayer, const std::string& strText) { Type(Client(nPlayer), 163, strText); }
    void Bytes(int nPlayer, int nId, std::initializer_list<uint8_t> bytes) { SendBytes(Client(nPlayer), nId, bytes); }
    void Run(const std::string& strCommand) { Command(strCommand); }
    // Back to class selection and through the spawn again.
    void Respawn(int nPlayer)
    {
        Command("ForcePlayerClassSelection " + std::to_string(nPlayer));
        Client(nPlayer).SendMessage(165);
        SReceived spawn;
        if (Client(nPlayer).WaitFor(181, &spawn, WAIT_MS))
            Client(nPlayer).SendMessage(166);
    }
    // A fourth player; he may be kicked before his join completes.
    void JoinLate()
    {
        m_pLate = std::make_unique<CGameClient>();
        m_pLate->Join(m_nPort, "Late");
    }

private:
    std::unique_ptr<CGameClient> m_pLate;
};

void PrintTo(const SLockRuleCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

TEST_P(ForwarderLockTest, KickInsideTheEventReachesLaterPluginsOrNot)
{
    const SLockRuleCase& c = GetParam();
    const std::string strKick = "KickPlayer " + std::to_string(c.nKicked);
    EXPECT_EQ(Command(std::string("On ") + c.szEvent + " " + strKick), "ok");
    const size_t nBefore = CountOf(Events(), c.szLine);
    const size_t nAfterBefore = CountOf(After(), c.szLine);
    c.trigger(*this);
    ASSERT_TRUE(WaitFor([&] { return Calls().find(strKick + " -> ") != std::string::npos; })) << Calls();
    ASSERT_TRUE(WaitFor([&] { return CountOf(Events(), c.szLine) > nBefore; })) << Events();
    Mark();
    EXPECT_EQ(CountOf(After(), c.szLine), nAfterBefore + (c.bSeenAfter ? 1 : 0)) << After();
}

INSTANTIATE_TEST_SUITE_P(
    Events, ForwarderLockTest,
    testing::Values(
        SLockRuleCase{"ChatLocksTheSpeaker", "Chat", 1,
                      [](CLifeTest& t) {
                          static_cast<ForwarderLockTest&>(t).Bytes(1, 161, {0, 2, 'h', 'i'});
                      },
                      "OnPlayerChat 1 hi", false},
        SLockRuleCase{"CommandLocksTheTypist", "Command", 1,
                      [](CLifeTest& t) { static_cast<ForwarderLockTest&>(t).Type163(1, "Mark typed"); },
                      "OnPlayerCommand 1 Mark typed", false},
        SLockRuleCase{"PrivateMessageLocksTheSender", "PrivateMessage", 1,
                      [](CLifeTest& t) {
                          static_cast<ForwarderLockTest&>(t).Bytes(1, 162, {2, 0, 2, 'h', 'i'});
                      },
                      "OnPlayerPrivateMessage 1 2 hi", false},
        SLockRuleCase{"PrivateMessageRecipientIsNotLocked", "PrivateMessage", 2,
                      [](CLifeTest& t) {
                          static_cast<ForwarderLockTest&>(t).Bytes(1, 162, {2, 0, 2, 'h', 'i'});
                      },
                      "OnPlayerPrivateMessage 1 2 hi", true},
        SLockRuleCase{"ClassRequestLocksThePlayer", "ClassRequest", 1,
                      [](CLifeTest& t) { static_cast<ForwarderLockTest&>(t).Bytes(1, 164, {1}); },
                      "OnPlayerClassRequest 1 ", false},
        SLockRuleCase{"SpawnCompletionLocksThePlayer", "Spawned", 1,
                      [](CLifeTest& t) { static_cast<ForwarderLockTest&>(t).Respawn(1); }, "OnPlayerSpawned 1", false},
        SLockRuleCase{"SpawnRequestLocksThePlayer", "SpawnRequest", 1,
                      [](CLifeTest& t) { static_cast<ForwarderLockTest&>(t).Bytes(1, 165, {}); },
                      "OnPlayerSpawnRequest 1", false},
        SLockRuleCase{"UpdateLocksThePlayer", "Update", 1,
                      [](CLifeTest& t) { static_cast<ForwarderLockTest&>(t).Run("SetPlayerPosition 1 100 200 30"); },
                      "OnPlayerUpdate 1 0", false},
        SLockRuleCase{"StateChangeLocksThePlayer", "StateChanged", 1,
                      [](CLifeTest& t) { static_cast<ForwarderLockTest&>(t).Run("ForcePlayerClassSelection 1"); },
                      "OnPlayerStateChanged 1 1 8", false},
        SLockRuleCase{"DeathLocksTheVictim", "Death", 1,
                      [](CLifeTest& t) {
                          static_cast<ForwarderLockTest&>(t).Bytes(1, 167, {25, 2, 6});
                      },
                      "OnPlayerDeath 1 2 25 6", false},
        SLockRuleCase{"DeathHoldsTheKiller", "Death", 2,
                      [](CLifeTest& t) {
                          static_cast<ForwarderLockTest&>(t).Bytes(1, 167, {25, 2, 6});
                      },
                      "OnPlayerDeath 1 2 25 6", true},
        SLockRuleCase{"SpectateLocksTheSpectator", "Spectate", 1,
                      [](CLifeTest& t) { static_cast<ForwarderLockTest&>(t).Run("SetPlayerSpectateTarget 1 2"); },
                      "OnPlayerSpectate 1 2", false},
        SLockRuleCase{"SpectateHoldsTheTarget", "Spectate", 2,
                      [](CLifeTest& t) { static_cast<ForwarderLockTest&>(t).Run("SetPlayerSpectateTarget 1 2"); },
                      "OnPlayerSpectate 1 2", true},
        SLockRuleCase{"RenameHoldsThePlayerThroughout", "NameChanged", 1,
                      [](CLifeTest& t) { static_cast<ForwarderLockTest&>(t).Run("SetPlayerName 1 Renamed"); },
                      "OnPlayerNameChanged 1 Subject Renamed", true},
        SLockRuleCase{"LeavingIsSeenByEveryPlugin", "Left", 1,
                      [](CLifeTest& t) { static_cast<ForwarderLockTest&>(t).Bytes(1, 153, {1}); }, "OnPlayerLeft 1 ",
                      true},
        SLockRuleCase{"JoinLocksTheNewcomer", "Joined", 3,
                      [](CLifeTest& t) { static_cast<ForwarderLockTest&>(t).JoinLate(); }, "OnPlayerJoined 3", false}),
    [](const testing::TestParamInfo<SLockRuleCase>& info) { return std::string(info.param.szName); });
