/*
 * Drives a running server with text commands and checks three records: the answer to a command,
 * the log of plugin calls and events, and the bytes the clients received. Tests start the server,
 * join a player, often spawn him at a known spot, then create vehicles around him. Mark and Drain
 * separate one step's traffic from the next, so one left out would let earlier messages fail a
 * later comparison. Vehicle ids count up from 1 on a fresh server, and the tests write those ids
 * straight into commands and expected bytes.
 */
#include "tests/e2e/test_vehicles.h"

#include <cstdlib>

namespace VehicleTest
{
namespace
{
// The 238 a vehicle made by Create (model 140, colours 3 and 4) sends.
std::string StreamInBytes(int nVehicle, uint16_t nSequence, float fX, float fY, float fZ)
{
    // After the position come the rotation as four floats starting with 1.0, the colours 03 04,
    // and the health 44 7A 00 00, which is 1000.0. Model and colours are fixed in the text, so a
    // vehicle made with another model needs its own bytes.
    return "238: " + Be16(static_cast<uint16_t>(nVehicle)) + " " + Be16(nSequence) + " 8C " + BeVector(fX, fY, fZ) +
           " 3F 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 03 04 44 7A 00 00 00 00 00 00 00 00";
}

int Count(const std::string& strText, const std::string& strNeedle)
{
    int nCount = 0;
    // The search resumes one character after a hit, not after the whole needle, so overlapping
    // hits would count separately.
    for (size_t nAt = strText.find(strNeedle); nAt != std::string::npos; nAt = strText.find(strNeedle, nAt + 1))
        nCount++;
    return nCount;
}
}

TEST_F(CVehicleTest, CreationRefusesBadModelsAndAFullPoolAndReusesTheLowestId)
{
    std::string strInit;
    for (int nModel : {165, 180, 181, 129, 237})
        strInit += "CreateVehicle " + std::to_string(nModel) + " 1 0 0 0 0 0 0\n";
    // One more than the pool holds: ids 1 to 1000 are given out and the last creation is refused
    // with 0. This also shows that the five refused models before it used up no id.
    for (int i = 0; i < 1001; i++)
        strInit += "CreateVehicle 236 1 0 0 0 0 0 0\n";
    // With the pool full, the freed id 7 is the one place left, so the next creation must get it.
    strInit += "DeleteVehicle 7\nCreateVehicle 130 1 0 0 0 0 0 0\n";
    StartServer(strInit);
    Join("Alice");
    const std::string strCalls = Calls();
    for (int nModel : {165, 180, 181, 129, 237})
        EXPECT_NE(strCalls.find("CreateVehicle " + std::to_string(nModel) + " 1 0 0 0 0 0 0 -> 0\n"),
                  std::string::npos);
    EXPECT_NE(strCalls.find("CreateVehicle 236 1 0 0 0 0 0 0 -> 1000\n"), std::string::npos);
    EXPECT_EQ(Count(strCalls, "CreateVehicle 236 1 0 0 0 0 0 0 -> 0\n"), 1);
    EXPECT_NE(strCalls.find("DeleteVehicle 7 -> 1\nCreateVehicle 130 1 0 0 0 0 0 0 -> 7\n"), std::string::npos);
    // One creation event per vehicle made, none for a refusal.
    EXPECT_EQ(Count(Events(), "OnEntityPoolChange 1 "), 1002);
    EXPECT_EQ(Command("GetVehicleModel 7"), "130");
    // Valid ids run from 1 to 1000; the ids just outside that range answer -1.
    EXPECT_EQ(Command("GetVehicleWorld 0"), "-1");
    EXPECT_EQ(Command("GetVehicleWorld 1001"), "-1");
}

TEST_F(CVehicleTest, VehiclesStreamInAt280AndOutBeyond300)
{
    StartServer();
    Join("Alice");
    SpawnAt(0, 0.0f, 0.0f, 10.0f);
    // The player stands at the origin, so this vehicle is 270 away, inside 280. The next one, at
    // 290, lies between the two limits and is not streamed in.
    EXPECT_EQ(Create(270.0f, 0.0f, 10.0f), 1);
    EXPECT_EQ(Create(0.0f, 290.0f, 10.0f), 2);
    std::vector<std::string> seen = Describe(Mark()[0]);
    EXPECT_TRUE(Matches({StreamInBytes(1, 0, 270.0f, 0.0f, 10.0f)}, seen)) << JoinLines(seen);
    // 238 reaches him before the plugins hear of the vehicle.
    EXPECT_EQ(Command("IsVehicleStreamedForPlayer 1 0"), "1");
    EXPECT_EQ(Command("IsVehicleStreamedForPlayer 2 0"), "0");

    // At 295 the vehicle is past the distance for streaming in but short of 300, so a player who
    // already has it keeps it and gets the move.
    Command("SetVehiclePosition 1 0 295 0 10");
    seen = Describe(Mark()[0]);
    EXPECT_TRUE(Matches({"240: 00 01 " + BeVector(295.0f, 0.0f, 10.0f)}, seen)) << JoinLines(seen);
    // Beyond 300 he gets the stream-out alone; the new position is not sent to him as well.
    Command("SetVehiclePosition 1 0 310 0 10");
    seen = Describe(Mark()[0]);
    EXPECT_TRUE(Matches({"239: 00 01"}, seen)) << JoinLines(seen);
    EXPECT_TRUE(HasEvent("OnVehicleUpdate 1 2"));
}

// The players in range have the vehicle before the plugins hear of it: a
// line sent from inside the pool event reaches the player after its 238.
TEST_F(CVehicleTest, StreamInGoesOutBeforeThePoolEvent)
{
    StartServer();
    Join("Alice");
    SpawnAt(0, 0.0f, 0.0f, 10.0f);
    EXPECT_EQ(Command("On PoolChange Mark inside"), "ok");
    EXPECT_EQ(Create(20.0f, 0.0f, 10.0f), 1);
    // The inner call is logged first because it finishes while CreateVehicle is still running,
    // which proves the mark was sent from inside the event.
    EXPECT_NE(Calls().find("Mark inside -> 1\nCreateVehicle 140 1 3 4 20.000 0.000 10.000 0 -> 1\n"), std::string::npos)
        << Calls();
    // Reading stops at the mark sent inside the event, so a 238 that arrived after it would be
    // missing here.
    const std::vector<std::string> seen = Described(UntilMark(Client(0), "mark inside"), {ID_STREAM_IN});
    EXPECT_TRUE(Matches({StreamInBytes(1, 0, 20.0f, 0.0f, 10.0f)}, seen)) << JoinLines(seen);
    EXPECT_TRUE(HasEvent("OnEntityPoolChange 1 1 0"));
}

TEST_F(CVehicleTest, WorldsAtCreationAndAfter)
{
    StartServer();
    Join("Alice");
    // The ids follow this order, 1 to 5. Creation turns 0 and negative worlds into world 1.
    for (const char* szWorld : {"0", "-5", "65536", "70000", "3"})
        Command(std::string("CreateVehicle 140 ") + szWorld + " 0 0 0 0 0 0");
    EXPECT_EQ(Command("GetVehicleWorld 1"), "1");
    EXPECT_EQ(Command("GetVehicleWorld 2"), "1");
    // Cut to 16 bits, 65536 would be world 0, seen from nowhere else.
    EXPECT_EQ(Command("GetVehicleWorld 3"), "1");
    // Larger numbers are cut to 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(Command("GetVehicleWorld 4"), "4464");
    EXPECT_EQ(Command("GetVehicleWorld 5"), "3");
    // Unlike creation, the setter accepts world 0 and keeps it.
    EXPECT_EQ(Command("SetVehicleWorld 5 0"), "1");
    EXPECT_EQ(Command("GetVehicleWorld 5"), "0");
    EXPECT_EQ(Command("SetVehicleWorld 9 0"), "0");
}

TEST_F(CVehicleTest, SettersSendTheirBytesToTheirAudience)
{
    StartServer();
    Join("Alice");
    Join("Bob");
    SpawnAt(0, 0.0f, 0.0f, 10.0f);
    SpawnAt(1, 0.0f, 30.0f, 10.0f);
    ASSERT_EQ(Create(10.0f, 0.0f, 10.0f), 1);
    // Entering makes player 0 the vehicle's controller, while player 1, about 32 away, merely sees
    // it. The two expected lists below depend on these roles.
    EnterAsDriver(0, 1, 10.0f, 0.0f, 10.0f);
    Mark();

    struct SSetterCase
    {
        const char* szCommand;
        std::vector<std::string> toDriver; // the controller
        std::vector<std::string> toViewer; // a player who only sees it
        const char* szEvent;               // the update event, or none
    };
    const std::string strOne = BeFloat(1.0f);
    const std::string strTwo = BeFloat(2.0f);
    const std::string strThree = BeFloat(3.0f);
    // The speed commands take 1 2 3, and the message carries the components in reverse, 3 2 1.
    const std::string strV = strThree + " " + strTwo + " " + strOne;
    // The cases run in order on one vehicle, so a later one relies on the state left before it.
    // Damage holds two bits per part: in the word 5 part 0 is already 1, and upper part 0 set to 3
    // adds 3 << 22, giving 00 C0 00 05. Radio 200 is stored as 30 (1E), which is why setting 30
    // next sends nothing; the lock adds the top bit, 80.
    const SSetterCase CASES[] = {
        {"SetVehicleColours 1 7 8", {"242: 00 01 07 08"}, {"242: 00 01 07 08"}, "OnVehicleUpdate 1 5"},
        {"SetVehicleColours 1 7 8", {"242: 00 01 07 08"}, {"242: 00 01 07 08"}, "OnVehicleUpdate 1 5"},
        {"SetVehicleHealth 1 500", {"249: 00 01 43 FA 00 00"}, {"249: 00 01 43 FA 00 00"}, "OnVehicleUpdate 1 4"},
        {"SetVehicleRotation 1 0 0 0 1",
         {"241: 00 01 3F 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
         {"241: 00 01 3F 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
         "OnVehicleUpdate 1 6"},
        {"SetVehicleSpeed 1 1 2 3", {"243: 00 01 " + strV}, {}, nullptr},
        {"AddVehicleSpeed 1 1 2 3", {"244: 00 01 " + strV}, {}, nullptr},
        {"AddVehicleRelativeSpeed 1 1 2 3", {"245: 00 01 " + strV}, {}, nullptr},
        {"SetVehicleTurnSpeed 1 1 2 3", {"246: 00 01 " + strV}, {}, nullptr},
        {"AddVehicleTurnSpeed 1 1 2 3", {"247: 00 01 " + strV}, {}, nullptr},
        {"AddVehicleRelativeTurnSpeed 1 1 2 3", {"248: 00 01 " + strV}, {}, nullptr},
        {"SetVehicleDamage 1 5", {"250: 00 01 00 00 00 05"}, {}, nullptr},
        // The same word again changes nothing.
        {"SetVehicleDamage 1 5", {}, {}, nullptr},
        // A part set to what it holds still sends.
        {"SetVehicleDamagePart 1 0 1", {"250: 00 01 00 00 00 05"}, {}, nullptr},
        {"SetVehicleUpperDamagePart 1 0 3", {"250: 00 01 00 C0 00 05"}, {}, nullptr},
        {"SetVehicleFlagBit1 1 1", {"251: 00 01 02 00"}, {"251: 00 01 02 00"}, nullptr},
        {"SetVehicleFlagBit1 1 1", {}, {}, nullptr},
        {"SetVehicleExtraByte 1 9", {"251: 00 01 02 09"}, {"251: 00 01 02 09"}, nullptr},
        {"SetVehicleExtraByte 1 9", {"251: 00 01 02 09"}, {"251: 00 01 02 09"}, nullptr},
        {"SetVehicleRadio 1 200", {"255: 00 01 1E 00"}, {}, nullptr},
        {"SetVehicleRadio 1 30", {}, {}, nullptr},
        {"SetVehicleRadioLocked 1 1", {"255: 00 01 1E 80"}, {}, nullptr},
        {"SetVehicleLocked 1 1", {}, {}, nullptr},
        {"SetVehicleSpawnPosition 1 5 5 5", {}, {}, nullptr},
    };
    for (const SSetterCase& c : CASES)
    {
        SCOPED_TRACE(c.szCommand);
        // Counted beforehand because a case can repeat an event seen earlier, as the second colour
        // change does. A case without an event makes no claim that none was fired.
        const size_t nEvents = c.szEvent ? EventCount(c.szEvent) : 0;
        EXPECT_EQ(Command(c.szCommand), "1");
        const std::vector<std::vector<SReceived>> all = Mark();
        const std::vector<std::string> toDriver = Describe(all[0]);
        const std::vector<std::string> toViewer = Describe(all[1]);
        EXPECT_TRUE(Matches(c.toDriver, toDriver)) << JoinLines(toDriver);
        EXPECT_TRUE(Matches(c.toViewer, toViewer)) << JoinLines(toViewer);
        if (c.szEvent)
        {
            EXPECT_EQ(EventCount(c.szEvent), nEvents + 1);
        }
    }
    // Sixteen two-bit parts fill the word, so index 16 is one past the last; it answers 1, the
    // value part 0 holds.
    EXPECT_EQ(Command("GetVehicleDamagePart 1 16"), "1");
    // Upper part 0 is part 11 of the same word, bits 22 and 23.
    EXPECT_EQ(Command("GetVehicleUpperDamagePart 1 0"), Command("GetVehicleDamagePart 1 11"));
    EXPECT_EQ(Command("GetVehicleSpawnPosition 1"), "1 5 5 5 0");
    // The answer is the occupant's player id, here 0. An empty seat answers 255 and a seat number
    // that does not exist -1.
    EXPECT_EQ(Command("GetVehicleOccupant 1 0"), "0");
    EXPECT_EQ(Command("GetVehicleOccupant 1 3"), "255");
    EXPECT_EQ(Command("GetVehicleOccupant 1 9"), "-1");
}

TEST_F(CVehicleTest, HandlingRulesReachJoiningPlayersAndViewers)
{
    // The first three rules are accepted. The other three fail on the model, the rule number and
    // the value, and must leave no trace in the join data.
    StartServer("SetHandlingRule 150 2 1.5\nSetHandlingRule 131 12 7.9\nSetHandlingRule 131 2 0.5\n"
                "SetHandlingRule 300 5 1.0\nSetHandlingRule 130 34 1.0\nSetHandlingRule 130 2 nan\n");
    Join("Alice");
    // The join data went by in Join; a second player shows it.
    m_Clients.push_back(std::make_unique<CGameClient>());
    CGameClient& bob = *m_Clients.back();
    ASSERT_TRUE(bob.Join(m_nPort, "Bob"));
    std::vector<SReceived> joinData = Only(bob.TakeAll(1000), {ID_HANDLING});
    ASSERT_EQ(joinData.size(), 1u);
    // A count of 3, then seven bytes per rule: model, rule, value. They are ordered by model and
    // rule, not by when they were set: 131 (83) before 150 (96). Rule 12 is an integer, so 7.9
    // went out as 7.
    EXPECT_EQ(Hex(joinData[0].payload), "03 00 83 02 3F 00 00 00 00 83 0C 00 00 00 07 00 96 02 3F C0 00 00");
    EXPECT_EQ(Command("IsHandlingRuleSet 300 5"), "0");
    EXPECT_EQ(Command("IsHandlingRuleSet 130 34"), "0");
    EXPECT_EQ(Command("IsHandlingRuleSet 130 2"), "0");
    EXPECT_EQ(Command("GetHandlingRule 131 12"), "7");
    // No rule 1 was set for model 130, so this is the model's default.
    EXPECT_EQ(Command("GetHandlingRule 130 1"), "1700");

    // An integer rule set to -1 is a reset on the clients, and here too.
    EXPECT_EQ(Command("SetHandlingRule 131 12 -1.0"), "1");
    EXPECT_EQ(Command("IsHandlingRuleSet 131 12"), "0");
    std::vector<std::string> seen = Described(Mark()[0], {ID_HANDLING});
    EXPECT_TRUE(Matches({"220: 01 00 83 0C FF FF FF FF"}, seen)) << JoinLines(seen);

    // A vehicle's own rules follow its 238, twenty to a message.
    SpawnAt(0, 0.0f, 0.0f, 10.0f);
    // Created far out of the player's range, so that the rules set next are held back until the
    // vehicle streams in.
    ASSERT_EQ(Create(1500.0f, 0.0f, 10.0f), 1);
    for (int nRule = 1; nRule <= 21; nRule++)
        EXPECT_EQ(Command("SetInstHandlingRule 1 " + std::to_string(nRule) + " 1.0"), "1");
    // The command answers 1 even for a rule number it does not take, so only the query below shows
    // that nothing was stored.
    EXPECT_EQ(Command("SetInstHandlingRule 1 35 1.0"), "1");
    EXPECT_EQ(Command("IsInstHandlingRuleSet 1 35"), "0");
    Drain();
    Command("SetVehiclePosition 1 0 10 0 10");
    std::vector<SReceived> messages = Only(Mark()[0], {ID_STREAM_IN, ID_HANDLING});
    ASSERT_EQ(Ids(messages), (std::vector<int>{ID_STREAM_IN, ID_HANDLING, ID_HANDLING}));
    EXPECT_EQ(messages[1].payload[0], 20);
    EXPECT_EQ(messages[2].payload[0], 1);
    // The model field reads 27 11, which is 10001: 10000 plus vehicle id 1. Rule 21 (15) is the
    // one left over after the first twenty.
    EXPECT_EQ(Hex(messages[2].payload), "01 27 11 15 3F 80 00 00");
    // Seen now: each change goes to him at once.
    EXPECT_EQ(Command("SetInstHandlingRule 1 34 2.5"), "1");
    EXPECT_EQ(Command("GetInstHandlingRule 1 34"), "2.5");
    EXPECT_EQ(Command("ResetInstHandlingRule 1 34"), "1");
    EXPECT_EQ(Command("GetInstHandlingRule 1 34"), "0");
    seen = Described(Mark()[0], {ID_HANDLING});
    EXPECT_TRUE(Matches({"220: 01 27 11 22 40 20 00 00", "220: 01 27 11 22 FF FF FF FF"}, seen)) << JoinLines(seen);
    EXPECT_EQ(Command("ResetModelHandlingRules 199"), "1");
    EXPECT_EQ(Command("ResetAllHandlingRules"), "1");
    seen = Described(Mark()[0], {ID_HANDLING});
    // One record with model 0 and rule 0 resets everything. The reset of model 199, which had no
    // rules, sent nothing.
    EXPECT_TRUE(Matches({"220: 01 00 00 00 FF FF FF FF"}, seen)) << JoinLines(seen);
    // The vehicle's own 1.0 for rule 2 is gone too, so the answer falls back to its model's value.
    EXPECT_EQ(Command("GetInstHandlingRule 1 2"), Command("GetHandlingRule 140 2"));
    EXPECT_EQ(Command("GetInstHandlingRule 5 2"), "0");
    EXPECT_EQ(Command("ResetInstHandlingRules 5"), "0");
}
}
