// Every value of a player's state set through the function table: the
// message, its bytes and who receives it.
#include "tests/e2e/test_playerlife.h"

using namespace PlayerLifeTest;

namespace
{
// Player 0 is set; player 1 stands next to him and sees him; player 2 has
// joined but sees nobody.
class StateTest : public CLifeTest
{
protected:
    void SetUp() override
    {
        // Both spawned players use this one class at 100, 200, 30, which puts them close enough to
        // see each other.
        StartServer("AddPlayerClass 1 0 0 100 200 30 0 0 0 0 0 0 0\n");
        // The order of joining gives the numbers the commands use: Subject is 0, Viewer 1,
        // Outsider 2.
        for (const char* szName : {"Subject", "Viewer", "Outsider"})
            Join(szName);
        // The loop stops before player 2, who stays connected but unspawned. That separates
        // messages sent to viewers from those sent to every connection.
        for (int i = 0; i < 2; i++)
        {
            SendBytes(Client(i), 164, {0});
            Spawn(i);
        }
        // Without this wait the first setters could run before player 1 counts as a viewer, and
        // his expected messages would be missing.
        WaitUntilTheySeeEachOther(0, 1);
    }
};

// One row: a command that must return "1", the exact messages each player then gets, and an
// optional read-back. An empty list means that player must receive nothing.
struct SSetterCase
{
    const char* szCommand;
    std::vector<std::string> subject;
    std::vector<std::string> viewer;
    std::vector<std::string> outsider;
    // Null skips the read-back, and szValue is then unused.
    const char* szGetter; // and what it then returns
    const char* szValue;
};

// The command asks for z -500; both the message and the getter show it raised to -100.
const std::string POSITION_CLAMPED = "184: " + BeVector(100, 200, -100);
const std::string SPEED = "185: " + BeVector(1, 2, 3);
// The message carries only the amount added, while the getter returns the sum: 1 2 3 plus 1 0 0
// reads back as 2 2 3.
const std::string SPEED_ADDED = "186: " + BeVector(1, 0, 0);
const std::string HEADING = "187: " + BeFloat(1.25f);
// Only the first vector is clamped, x from 9000 to 1550; the second keeps its -5000.
const std::string CAMERA = "194: " + BeVector(1550, 0, 0) + " " + BeVector(1, 2, -5000);

// The rows run in order against one server and build on each other, so moving one changes what
// later rows expect. Money goes from -5 by +10 to 5. Values are cut to their field: skin 300 is
// 0x12C and leaves 0x2C, or 44. In message 193 the first two bytes are the flags, high byte first,
// and the third is the option byte: setting bit 3 turns 0x1063 into 0x106B, clearing bit 12 gives
// 0x006B. Viewers get bit 12 alone in 166, as 0x1000 or 0. XX marks bytes of the sequence number,
// whose value is not fixed here.
const SSetterCase SETTER_CASES[] = {
    // To the viewers, then to himself.
    {"SetPlayerSkin 0 300", {"159: 00 2C"}, {"159: 00 2C"}, {}, "GetPlayerSkin 0", "44"},
    {"SetPlayerTeam 0 7", {"158: 00 07"}, {"158: 00 07"}, {}, "GetPlayerTeam 0", "7"},
    {"SetPlayerAlpha 0 300 70000", {"161: 00 FF C3 50"}, {"161: 00 FF C3 50"}, {}, "GetPlayerAlpha 0", "255"},
    {"SetPlayerAlpha 0 -5 -1", {"161: 00 00 00 00"}, {"161: 00 00 00 00"}, {}, "GetPlayerAlpha 0", "0"},
    {"SendPlayerEvent167 0 258 3", {"167: 00 00 01 00 02 03"}, {"167: 00 00 01 00 02 03"}, {}, nullptr, nullptr},
    // To every connection, the top byte cleared.
    {"SetPlayerColour 0 0xFF112233",
     {"160: 00 00 11 22 33"},
     {"160: 00 00 11 22 33"},
     {"160: 00 00 11 22 33"},
     "GetPlayerColour 0",
     "1122867"},
    // To himself only.
    {"SetPlayerMoney 0 -5", {"183: FF FF FF FB"}, {}, {}, "GetPlayerMoney 0", "-5"},
    {"GivePlayerMoney 0 10", {"183: 00 00 00 05"}, {}, {}, "GetPlayerMoney 0", "5"},
    {"SetPlayerMoney 0 2147483647", {"183: 7F FF FF FF"}, {}, {}, nullptr, nullptr},
    {"GivePlayerMoney 0 1", {"183: 80 00 00 00"}, {}, {}, "GetPlayerMoney 0", "-2147483648"},
    {"SetPlayerHealth 0 150.5", {"179: XX XX XX XX 96"}, {}, {}, "GetPlayerHealth 0", "150"},
    {"SetPlayerHealth 0 -1", {"179: XX XX XX XX FF"}, {}, {}, "GetPlayerHealth 0", "255"},
    {"SetPlayerHealth 0 256", {"179: XX XX XX XX 00"}, {}, {}, "GetPlayerHealth 0", "0"},
    {"SetPlayerHealth 0 nan", {"179: XX XX XX XX 00"}, {}, {}, "GetPlayerHealth 0", "0"},
    {"SetPlayerArmour 0 42.9", {"180: XX XX XX XX 2A"}, {}, {}, "GetPlayerArmour 0", "42"},
    {"SetPlayerOptionByte 0 0x1AB", {"193: 10 63 AB"}, {}, {}, "GetPlayerOptionByte 0", "171"},
    {"SetPlayerPosition 0 100 200 -500", {POSITION_CLAMPED}, {}, {}, "GetPlayerPosition 0", "1 100 200 -100"},
    {"SetPlayerSpeed 0 1 2 3", {SPEED}, {}, {}, nullptr, nullptr},
    {"AddPlayerSpeed 0 1 0 0", {SPEED_ADDED}, {}, {}, "GetPlayerSpeed 0", "1 2 2 3"},
    {"SetPlayerHeading 0 1.25", {HEADING}, {}, {}, "GetPlayerHeading 0", "1.25"},
    {"SetPlayerScriptByte 0 258", {"188: 02"}, {}, {}, "GetPlayerScriptByte 0", "2"},
    {"SetPlayerCamera 0 9000 0 0 1 2 -5000", {CAMERA}, {}, {}, "IsPlayerCameraControlled 0", "1"},
    {"RestorePlayerCamera 0", {"195: "}, {}, {}, "IsPlayerCameraControlled 0", "0"},
    // Nothing at all: clients read the score from the player list.
    {"SetPlayerScore 0 99", {}, {}, {}, "GetPlayerScore 0", "99"},
    // Option flags: a change goes to him; the bits viewers know of also to them.
    {"SetPlayerOptionBit3 0 1", {"193: 10 6B AB"}, {}, {}, "GetPlayerOptionBit3 0", "1"},
    {"SetPlayerOptionBit3 0 1", {}, {}, {}, nullptr, nullptr},
    {"SetPlayerOptionBit12 0 0", {"193: 00 6B AB"}, {"166: 00 00 00"}, {}, "GetPlayerOptionBit12 0", "0"},
    {"SetPlayerOptionBit12 0 1", {"193: 10 6B AB"}, {"166: 00 10 00"}, {}, nullptr, nullptr},
    // Bit 8 is stored inverted: "on" clears the flag, which is already clear.
    {"SetPlayerOptionBit8 0 1", {}, {}, {}, "GetPlayerOptionBit8 0", "1"},
    {"SetPlayerOptionBit8 0 0", {"193: 11 6B AB"}, {}, {}, "GetPlayerOptionBit8 0", "0"},
    // Bit 7 likewise: a value set reads back as set.
    {"SetPlayerOptionBit7 0 1", {}, {}, {}, "GetPlayerOptionBit7 0", "1"},
    {"SetPlayerOptionBit7 0 0", {"193: 11 EB AB"}, {}, {}, "GetPlayerOptionBit7 0", "0"},
};
}

TEST_F(StateTest, EachSetterSendsItsMessageToItsReceivers)
{
    for (const SSetterCase& c : SETTER_CASES)
    {
        SCOPED_TRACE(c.szCommand);
        EXPECT_EQ(Command(c.szCommand), "1");
        // Collected after every command, so that one row's messages are not counted against the
        // next. The result is indexed by player number.
        const std::vector<std::vector<SReceived>> received = Mark();
        // The order must match the player numbers, as the same index picks the expected and the
        // received list.
        const std::vector<std::string>* const aExpected[] = {&c.subject, &c.viewer, &c.outsider};
        for (int i = 0; i < 3; i++)
        {
            const std::vector<std::string> actual = Describe(received[i]);
            // Matches is used instead of plain equality because expected lines may hold XX for
            // bytes that vary.
            EXPECT_TRUE(Matches(*aExpected[i], actual))
                << "player " << i << " expected " << JoinLines(*aExpected[i]) << " got " << JoinLines(actual);
        }
        if (c.szGetter)
        {
            EXPECT_EQ(Command(c.szGetter), c.szValue) << c.szGetter;
        }
    }
}

// The counter is the first four bytes of messages 179, 180 and 191. Mixing the three kinds would
// expose a separate counter for any of them.
TEST_F(StateTest, HealthArmourAndWeaponsShareOneSequenceCounter)
{
    std::vector<uint32_t> sequences;
    for (const char* szCommand :
         {"SetPlayerHealth 0 50", "SetPlayerArmour 0 50", "SetPlayerWeapon 0 22 10", "SetPlayerHealth 0 60"})
    {
        Command(szCommand);
        const std::vector<SReceived> messages = Only(Mark()[0], {179, 180, 191});
        // Stops the test here, since the next line reads messages[0] and an empty list has no such
        // element.
        ASSERT_EQ(messages.size(), 1u) << szCommand;
        sequences.push_back(CWireReader(messages[0].payload).U32());
    }
    // Compares with the first number seen, so the counter may start anywhere: if it began at 7,
    // the rest must be 8, 9 and 10.
    for (size_t i = 1; i < sequences.size(); i++)
        EXPECT_EQ(sequences[i], sequences[0] + i);
}

// Player 2 has no viewers, yet the setter still succeeds and he is told of his own change.
TEST_F(StateTest, APlayerNobodyStreamsGetsHisOwnMessageOnly)
{
    EXPECT_EQ(Command("SetPlayerSkin 2 9"), "1");
    const std::vector<std::vector<SReceived>> received = Mark();
    EXPECT_TRUE(received[0].empty());
    EXPECT_TRUE(received[1].empty());
    EXPECT_EQ(Describe(received[2]), std::vector<std::string>({"159: 02 09"}));
}

// Failure is not one common value: a colour gives -1, a vector getter a 0 flag followed by three
// zeros, the others here a plain 0.
TEST_F(StateTest, AbsentPlayersGiveTheSlotsFailureValues)
{
    // Numbers 50, 100 and -1 name no joined player. The two rows for player 0 test the slot
    // instead: he exists, but slots 10 and -1 do not.
    const std::pair<const char*, const char*> cases[] = {
        {"SetPlayerSkin 50 1", "0"},
        {"GetPlayerSkin 50", "0"},
        {"GetPlayerColour 50", "-1"},
        {"GetPlayerHealth 50", "0"},
        {"GetPlayerPosition 50", "0 0 0 0"},
        {"GetPlayerSpeed -1", "0 0 0 0"},
        {"SpawnPlayer 50", "0"},
        {"ForcePlayerClassSelection 100", "0"},
        {"GivePlayerWeapon 50 22 1", "0"},
        {"GetPlayerSlotWeapon 0 10", "0"},
        {"GetPlayerSlotAmmo 0 -1", "0"},
        {"SetPlayerOptionBit0 50 1", "0"},
        {"GetPlayerClassIndex 50", "0"},
        {"IsPlayerCameraControlled 50", "0"},
    };
    for (const auto& [szCommand, szResult] : cases)
        EXPECT_EQ(Command(szCommand), szResult) << szCommand;
    // A colour never set reads as -1 as well.
    EXPECT_EQ(Command("GetPlayerColour 2"), "-1");
}
