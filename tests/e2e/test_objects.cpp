// Map objects: their messages, timed moves and rotations, the reports of
// shots and touches, and a player standing on one.
#include <chrono>
#include <thread>

#include "net/syncdata.h"
#include "tests/e2e/test_world.h"

using namespace WorldTest;

namespace
{
// Player 0 and player 1 stand at the spawn; object 0 is 50 units east of it.
class ObjectTest : public CWorldTest
{
protected:
    // Every test starts with object 0 in view of both players. Draining the queues removes its
    // first stream-in, so the messages a test reads afterwards are its own.
    void SetUp() override
    {
        StartWorld();
        ASSERT_EQ(Command("CreateObject 7 0 200 " + EastOfSpawn(50)), "0");
        Drain();
    }

    // The triple a position getter answered, after its result.
    static CVector Triple(const std::string& strResult)
    {
        // An answer looks like "1 150 200 30". The leading result has to be read as well, or the
        // coordinates would shift by one place.
        int nResult = 0;
        CVector vec;
        sscanf(strResult.c_str(), "%d %f %f %f", &nResult, &vec.x, &vec.y, &vec.z);
        return vec;
    }

    static void Sleep(int nMs) { std::this_thread::sleep_for(std::chrono::milliseconds(nMs)); }
};

// Object ids travel in 16 bits, so this is how the payloads about object 0 begin.
const std::string OBJECT_0 = "00 00";
const std::string IDENTITY = BeQuaternion(0, 0, 0, 1);
}

TEST_F(ObjectTest, StreamInCarriesTheWholeObject)
{
    // The report flag is set while player 1 is away, so he can learn of it from the stream-in
    // alone once he is back.
    SendAway(1);
    Command("SetObjectReportBit1 0 1");
    Command("SetPlayerPosition 1 " + EastOfSpawn(0));
    const std::vector<SReceived> messages = Only(Mark()[1], {206});
    ASSERT_EQ(messages.size(), 1u);
    // After the id come model 7 in 16 bits, C8 for the 200 given at creation, position and
    // rotation. Then 02 is report bit 1 and the last 00 says that no motion is running.
    EXPECT_EQ(Hex(messages[0].payload), OBJECT_0 + " 00 07 C8 " + BeVector(150, 200, 30) + " " + IDENTITY + " 02 00");
}

TEST_F(ObjectTest, ChangesReachTheViewersWithTheirBytes)
{
    struct SCase
    {
        const char* szCommand;
        std::vector<std::string> expected;
    };
    // The rows run in order on the same object, and several depend on the state left by the one
    // before. Report value 5 switches the bit on, so the 1 after it changes nothing. Heights below
    // -100 are clamped, which is why -500 is sent as -100.
    const SCase CASES[] = {
        // The alpha goes out also when unchanged, with the low 16 bits of the fade.
        {"SetObjectAlpha 0 100 70000", {"208: " + OBJECT_0 + " 64 11 70"}},
        {"SetObjectAlpha 0 100 70000", {"208: " + OBJECT_0 + " 64 11 70"}},
        // The report flags only when they change.
        {"SetObjectReportBit0 0 0", {}},
        {"SetObjectReportBit0 0 5", {"209: " + OBJECT_0 + " 01"}},
        {"SetObjectReportBit0 0 1", {}},
        {"SetObjectReportBit1 0 1", {"209: " + OBJECT_0 + " 03"}},
        // No duration: at once, as the immediate messages.
        {"MoveObjectTo 0 0 150 200 -500", {"213: " + OBJECT_0 + " " + BeVector(150, 200, -100)}},
        {"MoveObjectTo 0 -5 150 200 40", {"213: " + OBJECT_0 + " " + BeVector(150, 200, 40)}},
        {"RotateObjectTo 0 0 0 0 0.7071068 0.7071068",
         {"212: " + OBJECT_0 + " " + BeQuaternion(0, 0, 0.7071068f, 0.7071068f)}},
        // A rotation that rotates nothing becomes the identity.
        {"RotateObjectTo 0 0 0 0 0 0", {"212: " + OBJECT_0 + " " + IDENTITY}},
        {"RotateObjectTo 0 0 nan 0 0 1", {"212: " + OBJECT_0 + " " + IDENTITY}},
        // A rotation by one is normalised; the one given to RotateTo is kept as it is.
        {"RotateObjectBy 0 -1 0 0 0 2", {"212: " + OBJECT_0 + " " + IDENTITY}},
        {"RotateObjectTo 0 0 0 0 0 2", {"212: " + OBJECT_0 + " " + BeQuaternion(0, 0, 0, 2)}},
        {"RotateObjectTo 0 0 0 0 0 1", {"212: " + OBJECT_0 + " " + IDENTITY}},
        {"SetObjectPosition 0 150 nan 30", {"213: " + OBJECT_0 + " " + BeVector(150, 0, 30)}},
        {"SetObjectWorld 0 0", {}},
    };
    for (const SCase& c : CASES)
    {
        SCOPED_TRACE(c.szCommand);
        ExpectViewersGet(c.szCommand, c.expected);
    }
    // Read back after the whole table, so these are the values left by the last row that touched
    // them.
    EXPECT_EQ(Command("GetObjectReportBit0 0"), "1");
    EXPECT_EQ(Command("GetObjectReportBit1 0"), "1");
    EXPECT_EQ(Command("GetObjectAlpha 0"), "100");
    EXPECT_EQ(Command("GetObjectModel 0"), "7");
    // The table had stored a quaternion with a w of 2 unchanged; the later rotation to the
    // identity is what is found here.
    EXPECT_EQ(Command("GetObjectRotation 0"), "1 0 0 0 1");
}

TEST_F(ObjectTest, ALongMoveTravelsSaturatedAndAStreamInGetsTheTimeLeft)
{
    SendAway(1);
    EXPECT_EQ(Command("MoveObjectTo 0 70000 150 260 30"), "1");
    const std::vector<SReceived> moves = Only(Mark()[0], {211});
    ASSERT_EQ(moves.size(), 1u);
    // 70000 ms does not fit the 16 bits and is sent as the largest value, 65535. The fade in the
    // alpha message is cut to its low 16 bits instead. Start and target follow.
    EXPECT_EQ(Hex(moves[0].payload), OBJECT_0 + " FF FF " + BeVector(150, 200, 30) + " " + BeVector(150, 260, 30));

    Sleep(10000);
    Command("SetPlayerPosition 1 " + EastOfSpawn(0));
    const std::vector<SReceived> streamIns = Only(Mark()[1], {206});
    ASSERT_EQ(streamIns.size(), 1u);
    CWireReader reader(streamIns[0].payload);
    // Steps over the id, the model and the one-byte distance.
    reader.Bytes(2 + 2 + 1);
    // Vectors arrive with z first. The declarators are evaluated from left to right, so the reads
    // keep that order.
    const float fZ = reader.F32(), fY = reader.F32(), fX = reader.F32();
    EXPECT_FLOAT_EQ(fX, 150);
    // After 10 of 70 s the object has covered 60 * 10 / 70, about 8.6 units. The tolerance of 1
    // unit equals a little over a second of travel.
    EXPECT_NEAR(fY, 200 + 60 * 10.0f / 70.0f, 1.0f) << "where the move stands now";
    EXPECT_FLOAT_EQ(fZ, 30);
    reader.Bytes(16);
    EXPECT_EQ(reader.U8(), 0) << "report flags";
    EXPECT_EQ(reader.U8(), 1) << "moving, not rotating";
    const uint32_t nLeft = reader.U32();
    // A stream-in carries the time left in 32 bits, so nothing is cut off: 70000 less the 10000
    // slept is at most 60000, with a second allowed for delays.
    EXPECT_GT(nLeft, 59000u);
    EXPECT_LE(nLeft, 60000u);
    EXPECT_EQ(Hex(std::vector<uint8_t>(streamIns[0].payload.end() - 12, streamIns[0].payload.end())),
              BeVector(150, 260, 30));
    // The target taken from the end of the payload is all that is left, so a move alone brings no
    // fields for a rotation.
    EXPECT_EQ(reader.Remaining(), 12u);
}

TEST_F(ObjectTest, AStreamInDuringBothMotionsCarriesEachTimeLeftAndTarget)
{
    SendAway(1);
    const float fHalf = 0.7071068f;
    EXPECT_EQ(Command("MoveObjectTo 0 20000 150 260 30"), "1");
    EXPECT_EQ(Command("RotateObjectTo 0 20000 0 0 0.7071068 0.7071068"), "1");
    const std::vector<SReceived> rotations = Only(Mark()[0], {210});
    ASSERT_EQ(rotations.size(), 1u);
    // 4E 20 is 20000 ms, which fits the 16 bits. The rotation it starts from comes before the
    // target.
    EXPECT_EQ(Hex(rotations[0].payload), OBJECT_0 + " 4E 20 " + IDENTITY + " " + BeQuaternion(0, 0, fHalf, fHalf));

    Command("SetPlayerPosition 1 " + EastOfSpawn(0));
    const std::vector<SReceived> streamIns = Only(Mark()[1], {206});
    ASSERT_EQ(streamIns.size(), 1u);
    CWireReader reader(streamIns[0].payload);
    reader.Bytes(2 + 2 + 1 + 12);
    // Quaternions are reversed like vectors, so w comes first and z second; the 8 bytes skipped
    // next are y and x.
    const float fW = reader.F32(), fZ = reader.F32();
    reader.Bytes(8);
    // On the way to the target z rises from 0 to 0.707 and w falls from 1 to 0.707. Early in the
    // 20 s both are still near their start.
    EXPECT_GT(fZ, 0.0f) << "the rotation is on its way";
    EXPECT_LT(fZ, 0.5f);
    EXPECT_GT(fW, 0.8f);
    EXPECT_EQ(reader.U8(), 0) << "report flags";
    // Bit 1 stands for the move and bit 2 for the rotation, so both together give 3.
    EXPECT_EQ(reader.U8(), 3) << "moving and rotating";
    // Each running motion adds its time left and then its target, the move first: three floats in
    // the first round, four in the second.
    for (int i = 0; i < 2; i++)
    {
        const uint32_t nLeft = reader.U32();
        EXPECT_GT(nLeft, 15000u) << i;
        EXPECT_LE(nLeft, 20000u) << i;
        const std::string strTarget = i == 0 ? BeVector(150, 260, 30) : BeQuaternion(0, 0, fHalf, fHalf);
        std::vector<uint8_t> target(4 * static_cast<size_t>(3 + i));
        for (uint8_t& nByte : target)
            nByte = reader.U8();
        EXPECT_EQ(Hex(target), strTarget) << i;
    }
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST_F(ObjectTest, ACreationKeepsItsCoordinatesUnclampedButZeroesNonFiniteOnes)
{
    struct SCase
    {
        const char* szAt;
        const char* szStored;
    };
    // A height of -500 is stored as given here, although a move to it would be clamped to -100.
    // NaN and infinite parts become 0 one by one and leave the others alone.
    const SCase CASES[] = {
        {"150 200 -500", "1 150 200 -500"}, {"9000 -9000 30000", "1 9000 -9000 30000"},
        {"nan 200 30", "1 0 200 30"},       {"inf -inf 30", "1 0 0 30"},
        {"150 200 -nan", "1 150 200 0"},
    };
    for (const SCase& c : CASES)
    {
        SCOPED_TRACE(c.szAt);
        const std::string strId = Command(std::string("CreateObject 7 0 200 ") + c.szAt);
        // Each row deletes its object at the end, so the free id 1 is handed out again.
        ASSERT_EQ(strId, "1");
        EXPECT_EQ(Command("GetObjectPosition 1"), c.szStored);
        EXPECT_EQ(Command("DeleteObject 1"), "1");
    }
    // One made 100 units from the players at a coordinate no float holds
    // reaches them at 0 in their stream-in.
    Drain();
    ASSERT_EQ(Command("CreateObject 7 0 200 nan 200 30"), "1");
    const std::vector<SReceived> streamIns = Only(Mark()[0], {206});
    ASSERT_EQ(streamIns.size(), 1u);
    EXPECT_EQ(Hex(streamIns[0].payload), "00 01 00 07 C8 " + BeVector(0, 200, 30) + " " + IDENTITY + " 00 00");
}

TEST_F(ObjectTest, PositionFollowsTheMoveToItsClampedTarget)
{
    EXPECT_EQ(Command("MoveObjectTo 0 3000 150 200 -500"), "1");
    const std::vector<SReceived> moves = Only(Mark()[0], {211});
    ASSERT_EQ(moves.size(), 1u);
    // 0B B8 is 3000 ms, and the target is already clamped when the message goes out.
    EXPECT_EQ(Hex(moves[0].payload), OBJECT_0 + " 0B B8 " + BeVector(150, 200, 30) + " " + BeVector(150, 200, -100));
    std::vector<float> heights;
    // The move sinks 130 units in 3 s, about 6.5 between two samples 150 ms apart. The four
    // samples end well before the move does.
    for (int i = 0; i < 4; i++)
    {
        heights.push_back(Triple(Command("GetObjectPosition 0")).z);
        Sleep(150);
    }
    for (size_t i = 1; i < heights.size(); i++)
        EXPECT_LT(heights[i], heights[i - 1]) << "it sinks step by step";
    EXPECT_LT(heights.front(), 30.0f);
    EXPECT_GT(heights.back(), -100.0f);
    ASSERT_TRUE(WaitFor([&] { return Command("GetObjectPosition 0") == "1 150 200 -100"; }));
    // Gives a late message time to arrive before the queue is checked for being empty.
    Sleep(400);
    EXPECT_TRUE(Mark()[0].empty()) << "the end of a move sends nothing";
}

TEST_F(ObjectTest, AMovingObjectStreamsToThePlayerItMovesTo)
{
    // Nobody reads its position: its own refreshes carry it through the grid.
    SendAway(1);
    EXPECT_EQ(Command("MoveObjectTo 0 1500 -2000 -1750 30"), "1");
    SReceived streamIn;
    ASSERT_TRUE(Client(1).WaitFor(206, &streamIn, WAIT_MS));
    CWireReader reader(streamIn.payload);
    EXPECT_EQ(reader.U16(), 0);
    reader.Bytes(3);
    const float fZ = reader.F32(), fY = reader.F32(), fX = reader.F32();
    // The object is seen from up to 200 units. It covers nearly 2000 units a second here, so it
    // may come some way closer before a refresh notices it; the bound of 260 is looser for that
    // reason.
    EXPECT_LT(std::hypot(fX + 2000, fY + 1800), 260.0f) << fX << " " << fY;
    EXPECT_FLOAT_EQ(fZ, 30);
    SReceived streamOut;
    ASSERT_TRUE(Client(0).WaitFor(207, &streamOut, WAIT_MS)) << "and leaves the player it moved away from";
    EXPECT_EQ(Hex(streamOut.payload), OBJECT_0);
}

TEST_F(ObjectTest, TwoMovesByAddUpOnThePendingTarget)
{
    EXPECT_EQ(Command("MoveObjectBy 0 1000 0 0 10"), "1");
    Sleep(500);
    EXPECT_EQ(Command("MoveObjectBy 0 1000 0 0 10"), "1");
    const std::vector<SReceived> moves = Only(Mark()[0], {211});
    ASSERT_EQ(moves.size(), 2u);
    CWireReader reader(moves[1].payload);
    // Steps over the id and the 16-bit duration to the start position, whose z comes first. The 8
    // bytes skipped later are its y and x.
    reader.Bytes(4);
    const float fStartZ = reader.F32();
    reader.Bytes(8);
    EXPECT_GT(fStartZ, 31.0f) << "the second starts on the way";
    EXPECT_LT(fStartZ, 39.0f);
    // 30 + 10 + 10 makes 50. Adding the offset to the height reached halfway would give about 45.
    EXPECT_EQ(reader.F32(), 50.0f) << "and ends at the first target plus the offset";
    ASSERT_TRUE(WaitFor([&] { return Command("GetObjectPosition 0") == "1 150 200 50"; }));
}

TEST_F(ObjectTest, ReportsCountOnlyFromAPlayerWhoSeesTheObject)
{
    SendAway(1);
    // Both players send the same reports, the one who is away first. Whatever is counted below
    // must then come from player 0 alone.
    for (int nPlayer : {1, 0})
    {
        SendBytes(Client(nPlayer), 181, {0, 0, 31});
        SendBytes(Client(nPlayer), 182, {0, 0});
        // A report of an object that does not exist is ignored as well.
        SendBytes(Client(nPlayer), 181, {0, 9, 31});
    }
    Mark(1);
    Mark(0);
    // The event lists the object, the player and the 31 from the report. Exactly one is expected,
    // so neither the distant player nor the missing object 9 adds to it.
    EXPECT_EQ(EventCount("OnObjectShot 0 0 31"), 1u);
    EXPECT_EQ(EventCount("OnObjectTouched 0 0"), 1u);
    EXPECT_EQ(Events().find("OnObjectShot 0 1"), std::string::npos);
    EXPECT_EQ(Events().find("OnObjectTouched 0 1"), std::string::npos);
    EXPECT_EQ(Events().find("OnObjectShot 9"), std::string::npos);
}

TEST_F(ObjectTest, APlayerStandsOnAMovingObject)
{
    EXPECT_EQ(Command("GetPlayerSurfObject 0"), "-1");
    EXPECT_EQ(Command("MoveObjectTo 0 500 150 220 30"), "1");
    OnFootSyncData record;
    record.m_vecPosition = CVector(1, 2, 3);
    // 1001 refers to object 0, as the server's answer below shows. The position in the record is
    // then an offset from the object.
    record.m_nSurfID = 1001;
    record.m_nHealth = 100;
    RakNet::BitStream stream;
    CTestClient::WriteMessageId(stream, 147);
    stream.Write(static_cast<uint32_t>(0));
    stream.Write(record);
    // Longer than the 500 ms of the move, so the object rests at its target and the sum below is
    // exact.
    Sleep(700);
    Client(0).Send(stream);
    ASSERT_TRUE(WaitFor([&] { return Command("GetPlayerSurfObject 0") == "0"; }));
    // The target 150 220 30 plus the offset 1 2 3.
    EXPECT_EQ(Command("GetPlayerPosition 0"), "1 151 222 33") << "on the object where its move ended";

    // The viewers get the offset, since he sees the object himself.
    SReceived relay;
    ASSERT_TRUE(Client(1).WaitFor(147, &relay, WAIT_MS));
    // One byte stands before the record in the relayed message, so reading starts at offset 1.
    ASSERT_EQ(relay.payload.size(), 1 + sizeof(OnFootSyncData));
    OnFootSyncData relayed;
    // The last argument tells BitStream not to copy, so relay has to outlive this stream.
    RakNet::BitStream in(relay.payload.data() + 1, sizeof(OnFootSyncData), false);
    in.Read(relayed);
    EXPECT_EQ(relayed.m_vecPosition.x, 1);
    EXPECT_EQ(relayed.m_vecPosition.y, 2);
    EXPECT_EQ(relayed.m_vecPosition.z, 3);
    EXPECT_EQ(relayed.m_nSurfID, 1001);

    EXPECT_EQ(Command("DeleteObject 0"), "1");
    // The very same record, sent once the object is gone, must no longer put the player on it.
    Client(0).Send(stream);
    ASSERT_TRUE(WaitFor([&] { return Command("GetPlayerSurfObject 0") == "-1"; }));
}
