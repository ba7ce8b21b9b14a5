/*
 * Drives a running server through scripted clients and checks who is put in charge of reporting a
 * vehicle's state, what the server does with the reports, and when it respawns the vehicle. A
 * typical test joins and places players, creates vehicles and waits for a controller before it
 * sends any records. Results are read from three sides: the answers to commands, the recorded
 * events and the messages the clients received. Mark hands over the messages of all players at
 * once and uses them up, so checks on two players after one action share a single call.
 */
#include "tests/e2e/test_vehicles.h"

namespace VehicleTest
{
namespace
{
// Upper bound for a change of controller to show. The choice need not have been made when a spawn
// or move returns, so the tests poll for it.
constexpr int PASS_WAIT_MS = 4000;
}

// The nearest viewer syncs an empty vehicle; a rival takes it over only
// when clearly nearer, and nobody keeps it from farther than 105.
TEST_F(CVehicleTest, ProximityControllerKeepsUntilClearlyFartherThanTheCandidate)
{
    StartServer();
    Join("Alice");
    Join("Bob");
    SpawnAt(0, 10.0f, 0.0f, 10.0f);
    ASSERT_EQ(Create(0.0f, 0.0f, 10.0f), 1);
    ASSERT_TRUE(WaitFor([&] { return Command("GetVehicleSyncController 1") == "0"; }, PASS_WAIT_MS));
    // Types these tests meet: 0 for nobody, 1 for the driver, 3 for a passenger, 4 for a player
    // who is merely near.
    EXPECT_EQ(Command("GetVehicleSyncType 1"), "4");
    std::vector<std::string> seen = Described(Mark()[0], {ID_SYNC_GAINED, ID_SYNC_LOST});
    // Both messages start with the vehicle id, high byte first; 253 adds four bytes, all zero
    // here, while 252 ends after the id.
    EXPECT_TRUE(Matches({"253: 00 01 00 00 00 00"}, seen)) << JoinLines(seen);

    // A candidate at 5: the controller at 10 keeps it (not beyond 5 + 5).
    SpawnAt(1, -5.0f, 0.0f, 10.0f);
    // Keeping the controller gives no signal to wait for, so a fixed pause leaves time for a wrong
    // switch to happen. The limit itself still counts as near enough: 10 is not greater than 5 +
    // 5, but 10.01 is.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(Command("GetVehicleSyncController 1"), "0");
    // At 10.01 he loses it to the candidate.
    Command("SetPlayerPosition 0 10.01 0 10");
    ASSERT_TRUE(WaitFor([&] { return Command("GetVehicleSyncController 1") == "1"; }, PASS_WAIT_MS));
    std::vector<std::vector<SReceived>> all = Mark();
    seen = Described(all[0], {ID_SYNC_GAINED, ID_SYNC_LOST});
    EXPECT_TRUE(Matches({"252: 00 01"}, seen)) << JoinLines(seen);
    seen = Described(all[1], {ID_SYNC_GAINED, ID_SYNC_LOST});
    EXPECT_TRUE(Matches({"253: 00 01 00 00 00 00"}, seen)) << JoinLines(seen);

    // Alone: he keeps it at 105, and loses it at 106.
    Command("SetPlayerPosition 0 300 300 10");
    // Alice has to be gone before Bob moves out. With her still at 10.01, his 105 would exceed
    // 10.01 + 5 and she would take the vehicle, which would hide the limit of 105.
    Command("SetPlayerPosition 1 105 0 10");
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(Command("GetVehicleSyncController 1"), "1");
    Drain();
    Command("SetPlayerPosition 1 106 0 10");
    // With no rival in reach the vehicle is left without a controller, which reads as -1.
    ASSERT_TRUE(WaitFor([&] { return Command("GetVehicleSyncController 1") == "-1"; }, PASS_WAIT_MS));
    EXPECT_EQ(Command("GetVehicleSyncType 1"), "0");
    seen = Described(Mark()[1], {ID_SYNC_GAINED, ID_SYNC_LOST});
    EXPECT_TRUE(Matches({"252: 00 01"}, seen)) << JoinLines(seen);
}

TEST_F(CVehicleTest, DriverTakesOverAndHandsOnToThePassenger)
{
    StartServer();
    Join("Alice");
    Join("Bob");
    Join("Carol");
    SpawnAt(0, 8.0f, 0.0f, 10.0f);
    SpawnAt(1, 0.0f, 8.0f, 10.0f);
    SpawnAt(2, 0.0f, -8.0f, 10.0f);
    ASSERT_EQ(Create(0.0f, 0.0f, 10.0f), 1);
    ASSERT_TRUE(WaitFor([&] { return Command("GetVehicleSyncType 1") == "4"; }, PASS_WAIT_MS));
    // All three stand 8 from the vehicle, so the choice among them is a tie. The test notes who
    // won instead of assuming it.
    const std::string strProximity = Command("GetVehicleSyncController 1");
    Drain();

    // A driver over a proximity controller: 252 to him, then 253 to the driver.
    EnterAsDriver(1, 1, 0.0f, 0.0f, 10.0f);
    EXPECT_EQ(Command("GetVehicleSyncController 1"), "1");
    EXPECT_EQ(Command("GetVehicleSyncType 1"), "1");
    std::vector<std::vector<SReceived>> all = Mark();
    // If Bob already held the vehicle by being near, nobody loses it and there is no 252 to look
    // for. The 253 to him is expected in both cases, because the drain above removed any earlier
    // one.
    if (strProximity != "1")
    {
        const std::vector<std::string> lost = Described(all[std::stoi(strProximity)], {ID_SYNC_LOST});
        EXPECT_TRUE(Matches({"252: 00 01"}, lost)) << JoinLines(lost);
    }
    std::vector<std::string> seen = Described(all[1], {ID_SYNC_GAINED});
    EXPECT_TRUE(Matches({"253: 00 01 00 00 00 00"}, seen)) << JoinLines(seen);

    // Carol rides along in passenger seat 1.
    RequestEntry(Client(2), 1, 16, 2, 17);
    ASSERT_TRUE(WaitForEvent("OnVehicleEntryRequest 2 1 2"));
    // Getting in takes two steps: the request, then a first passenger record that completes it.
    // Waiting for the request event in between makes sure the server has handled the request
    // before the record is sent. Commands and events call this seat 2.
    SendPassengerSync(Client(2), 1, 1);
    ASSERT_TRUE(WaitForEvent("OnVehicleEntered 2 1 2"));
    EXPECT_EQ(Command("GetVehicleOccupant 1 2"), "2");
    EXPECT_EQ(Command("GetVehicleSyncController 1"), "1");
    Drain();

    // The driver gets out: the passenger syncs it now.
    EXPECT_EQ(Command("RemovePlayerFromVehicle 1"), "1");
    ASSERT_TRUE(WaitForEvent("OnVehicleLeft 1 1"));
    EXPECT_EQ(Command("GetVehicleSyncController 1"), "2");
    EXPECT_EQ(Command("GetVehicleSyncType 1"), "3");
    all = Mark();
    seen = Described(all[1], {ID_SYNC_GAINED, ID_SYNC_LOST, ID_SET_POSITION});
    // The filter also lets a position message through, so two messages are expected, with the loss
    // first. The count does not stop the test when it fails, hence the check for an empty list
    // before the first element is read.
    EXPECT_EQ(seen.size(), 2u) << JoinLines(seen);
    EXPECT_TRUE(!seen.empty() && seen[0] == "252: 00 01") << JoinLines(seen);
    seen = Described(all[2], {ID_SYNC_GAINED, ID_SYNC_LOST});
    EXPECT_TRUE(Matches({"253: 00 01 00 00 00 00"}, seen)) << JoinLines(seen);
}

// The controller's unoccupied sync is applied and relayed to the others once
// a tick; anybody else's, or one for an old spawn, is dropped.
TEST_F(CVehicleTest, UnoccupiedSyncFromTheControllerIsRelayed)
{
    StartServer();
    Join("Alice");
    Join("Bob");
    SpawnAt(0, 5.0f, 0.0f, 10.0f);
    ASSERT_EQ(Create(0.0f, 0.0f, 10.0f), 1);
    ASSERT_TRUE(WaitFor([&] { return Command("GetVehicleSyncController 1") == "0"; }, PASS_WAIT_MS));
    // Bob is placed only after Alice holds the vehicle, and at 50 against her 5 he is no candidate
    // for it, yet near enough to be sent the relay.
    SpawnAt(1, 50.0f, 0.0f, 10.0f);

    VehicleSyncData record = RecordAt(1.0f, 2.0f, 10.0f);
    // The flag and the two floats are set to values other than those of a plain record, so that
    // the comparison at the end can show that they were left out of the relay.
    record.m_nFlag = 1;
    const float afFloats[2] = {3.0f, 4.0f};
    memcpy(&record.m_vecFloats, afFloats, sizeof(afFloats));
    record.m_nValue16 = 0x1234;
    // From the non-controller, and for the wrong spawn: both ignored.
    SendUnoccupiedSync(Client(1), 1, 0, RecordAt(9.0f, 9.0f, 9.0f));
    // The argument after the vehicle id is the spawn the record belongs to: 0 is current here, 1
    // is not. The three records carry different positions, so the one read back tells which was
    // applied.
    SendUnoccupiedSync(Client(0), 1, 1, RecordAt(8.0f, 8.0f, 8.0f));
    SendUnoccupiedSync(Client(0), 1, 0, record);
    ASSERT_TRUE(WaitForEvent("OnVehicleUpdate 1 1"));
    // The leading 1 says that the vehicle exists; x, y and z follow.
    EXPECT_EQ(Command("GetVehiclePosition 1"), "1 1 2 10");
    EXPECT_EQ(Command("GetVehicleSyncFloats 1"), "1 3 4");
    std::vector<std::vector<SReceived>> all = Mark();
    // The sender gets no copy of his own record.
    EXPECT_TRUE(Only(all[0], {ID_UNOCCUPIED_SYNC}).empty());
    const std::vector<SReceived> relays = Only(all[1], {ID_UNOCCUPIED_SYNC});
    ASSERT_EQ(relays.size(), 1u);
    // Flag 0 and no floats in the relay; the int16 goes on.
    VehicleSyncData expected = RecordAt(1.0f, 2.0f, 10.0f);
    expected.m_nValue16 = 0x1234;
    // The expected payload is built with the same stream type, id first and then the record, so
    // the whole relay can be compared byte by byte.
    RakNet::BitStream stream;
    stream.Write(static_cast<uint16_t>(1));
    stream.Write(expected);
    EXPECT_EQ(Hex(relays[0].payload), Hex(Bytes(stream)));
}

// For 2000 ms after the server changes the damage word, the controller's
// records keep it.
TEST_F(CVehicleTest, DamageSetByTheServerOutlastsStaleRecords)
{
    StartServer();
    Join("Alice");
    SpawnAt(0, 5.0f, 0.0f, 10.0f);
    ASSERT_EQ(Create(0.0f, 0.0f, 10.0f), 1);
    ASSERT_TRUE(WaitFor([&] { return Command("GetVehicleSyncController 1") == "0"; }, PASS_WAIT_MS));
    Command("SetVehicleDamage 1 7");
    // 1500 ms is still inside the window of 2000. The record is accepted, as its update event
    // shows, but its damage of 99 is not taken over and 7 stays.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    VehicleSyncData record = RecordAt(0.0f, 0.0f, 10.0f);
    record.m_nDamage = 99;
    SendUnoccupiedSync(Client(0), 1, 0, record);
    ASSERT_TRUE(WaitForEventCount("OnVehicleUpdate 1 1", 1));
    EXPECT_EQ(Command("GetVehicleDamage 1"), "7");
    // Brings the time since the command to at least 2500 ms, past the window, so the same record
    // now sets 99. The wait below asks for a count of 2 because the first update would already
    // satisfy a plain wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    SendUnoccupiedSync(Client(0), 1, 0, record);
    ASSERT_TRUE(WaitForEventCount("OnVehicleUpdate 1 1", 2));
    EXPECT_EQ(Command("GetVehicleDamage 1"), "99");
}

TEST_F(CVehicleTest, ExplosionFromTheControllerOnceThenRespawnAfterFiveSeconds)
{
    StartServer();
    Join("Alice");
    Join("Bob");
    SpawnAt(0, 5.0f, 0.0f, 10.0f);
    SpawnAt(1, 40.0f, 0.0f, 10.0f);
    ASSERT_EQ(Create(0.0f, 0.0f, 10.0f), 1);
    ASSERT_TRUE(WaitFor([&] { return Command("GetVehicleSyncController 1") == "0"; }, PASS_WAIT_MS));
    Drain();
    // 178: vehicle id, a word and a byte the server ignores.
    const std::string strReport = std::string("\x00\x01\x00\x00\x00\x00\x00", 7);
    // Three reports must give one explosion: neither the one from Bob, who is not the controller,
    // nor the repeated one adds another.
    Client(1).SendMessage(ID_VEHICLE_EXPLODED, strReport);
    Client(0).SendMessage(ID_VEHICLE_EXPLODED, strReport);
    Client(0).SendMessage(ID_VEHICLE_EXPLODED, strReport);
    ASSERT_TRUE(WaitForEvent("OnVehicleExplode 1"));
    std::vector<std::vector<SReceived>> all = Mark();
    for (int nPlayer : {0, 1})
    {
        const std::vector<std::string> seen = Described(all[nPlayer], {ID_EXPLODE});
        EXPECT_TRUE(Matches({"254: 00 01"}, seen)) << JoinLines(seen);
    }
    EXPECT_EQ(EventCount("OnVehicleExplode 1"), 1u);
    EXPECT_EQ(Command("IsVehicleWrecked 1"), "1");
    EXPECT_EQ(Command("ExplodeVehicle 1"), "1");

    ASSERT_TRUE(WaitForEvent("OnVehicleRespawn 1", 7000));
    EXPECT_EQ(Command("IsVehicleWrecked 1"), "0");
    all = Mark();
    // A respawn takes the vehicle away from its viewers and streams it in again, after the
    // controller has been released. Gains are left out of the filter, so a new controller chosen
    // early or late does not upset the count of three.
    const std::vector<std::string> seen = Described(all[0], {ID_SYNC_LOST, ID_STREAM_OUT, ID_STREAM_IN});
    ASSERT_EQ(seen.size(), 3u) << JoinLines(seen);
    EXPECT_EQ(seen[0], "252: 00 01");
    EXPECT_EQ(seen[1], "239: 00 01");
    // Sixteen characters cover the message id, the vehicle id and the two bytes after it; the rest
    // of the stream-in is not compared.
    EXPECT_EQ(seen[2].substr(0, 16), "238: 00 01 00 01");
}

// Each vehicle tests one rule; all run side by side.
TEST_F(CVehicleTest, RespawnRulesForHeightIdlenessAndARaisedFlag)
{
    StartServer();
    Join("Alice");
    SpawnAt(0, 0.0f, 0.0f, 10.0f);
    struct SRuleCase
    {
        const char* szSetup;
        bool bRespawns;
    };
    // The height rows keep x and y and change only z, on both sides of each limit: -50.5 and 200.1
    // respawn, while exactly -50 and 200 do not. Vehicle 5 gets an idle time of 3000 ms. The
    // command for vehicle 6 only reads, which makes it the untouched one to compare with.
    const SRuleCase CASES[] = {
        {"SetVehiclePosition 1 0 0 5 -50.5", true},  {"SetVehiclePosition 2 0 5 5 -50", false},
        {"SetVehiclePosition 3 0 10 5 200.1", true}, {"SetVehiclePosition 4 0 15 5 200", false},
        {"SetVehicleIdleRespawnTime 5 3000", true},  {"GetVehicleModel 6", false},
    };
    int nVehicle = 1;
    for (const SRuleCase& c : CASES)
    {
        // Ids start at 1 and follow the order of the rows, so row i belongs to vehicle i + 1 in
        // the loop below.
        ASSERT_EQ(Create(static_cast<float>(nVehicle * 5 - 5), 5.0f, 10.0f), nVehicle);
        Command(c.szSetup);
        nVehicle++;
    }
    // Longer than the idle time of 3000 ms, and it also gives the rows that must not respawn a
    // chance to do so wrongly.
    std::this_thread::sleep_for(std::chrono::milliseconds(4500));
    for (int i = 0; i < 6; i++)
    {
        SCOPED_TRACE(CASES[i].szSetup);
        EXPECT_EQ(HasEvent("OnVehicleRespawn " + std::to_string(i + 1)), CASES[i].bRespawns);
    }
}

TEST_F(CVehicleTest, ARaisedSyncFlagRespawnsAnUnusedVehicleAfterEightSeconds)
{
    StartServer();
    Join("Alice");
    Join("Bob");
    SpawnAt(0, 5.0f, 0.0f, 10.0f);
    // About 141 from vehicle 1, beyond the 105 a controller may have, so Bob cannot take it from
    // Alice.
    SpawnAt(1, 100.0f, 100.0f, 10.0f);
    ASSERT_EQ(Create(0.0f, 0.0f, 10.0f), 1);
    ASSERT_EQ(Create(100.0f, 105.0f, 10.0f), 2);
    ASSERT_TRUE(WaitFor([&] { return Command("GetVehicleSyncController 1") == "0"; }, PASS_WAIT_MS));
    EnterAsDriver(1, 2, 100.0f, 105.0f, 10.0f);
    VehicleSyncData record = RecordAt(0.0f, 0.0f, 10.0f);
    record.m_nFlag = 1;
    SendUnoccupiedSync(Client(0), 1, 0, record);
    VehicleSyncData driven = RecordAt(100.0f, 105.0f, 10.0f);
    driven.m_nFlag = 1;
    SendDriverSync(Client(1), 2, driven);
    ASSERT_TRUE(WaitForEvent("OnVehicleRespawn 1", 10000));
    // In use by its driver: the eight seconds start again.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The driver's record was sent after the other one, so the extra half second lets its eight
    // seconds run out too before the absence is checked.
    EXPECT_FALSE(HasEvent("OnVehicleRespawn 2"));
}
}

namespace VehicleTest
{
namespace
{
// Every message up to the mark, the sync relays among them.
std::vector<SReceived> AllUntilMark(CGameClient& client, const std::string& strText)
{
    std::vector<SReceived> messages;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    while (std::chrono::steady_clock::now() < end)
        for (SReceived& message : client.TakeAll(20))
        {
            // The mark is a text message: colour, length, text. Other messages with this id fail
            // the comparison and are kept like the rest. The mark itself is not returned, nor is
            // anything behind it in the same batch.
            if (message.nId == 202)
            {
                CWireReader reader(message.payload);
                if (reader.U32() == MARK_COLOUR && reader.Bytes(reader.U32()) == strText)
                    return messages;
            }
            messages.push_back(std::move(message));
        }
    // Running out of time fails the test but still returns what came, so the caller's own checks
    // can report as well.
    ADD_FAILURE() << "no " << strText;
    return messages;
}
}

// Records that arrive within one tick give one relay to each viewer, built
// from the last of them. The main thread sleeps inside a command while the
// driver and the passenger send twenty records each, so that all of them are
// taken in the tick that ends the sleep.
TEST_F(CVehicleTest, DriverAndPassengerRelaysGoOutOncePerTick)
{
    constexpr int RECORDS = 20;
    StartServer();
    Join("Typist");
    Join("Driver");
    Join("Passenger");
    Join("Viewer");
    SpawnAt(1, 0.0f, 0.0f, 10.0f);
    SpawnAt(2, 0.0f, 3.0f, 10.0f);
    SpawnAt(3, 0.0f, 20.0f, 10.0f);
    ASSERT_EQ(Create(5.0f, 0.0f, 10.0f), 1);
    EnterAsDriver(1, 1, 5.0f, 0.0f, 10.0f);
    RequestEntry(Client(2), 1, 16, 2, 17);
    ASSERT_TRUE(WaitForEvent("OnVehicleEntryRequest 2 1 2"));
    SendPassengerSync(Client(2), 1, 1);
    ASSERT_TRUE(WaitForEvent("OnVehicleEntered 2 1 2"));
    // The viewer must see both riders before the records go out, or he might get no relay for
    // reasons that have nothing to do with the tick.
    WaitUntilTheySeeEachOther(1, 3);
    WaitUntilTheySeeEachOther(2, 3);

    // The answer comes before the sleep is over; otherwise the records below would be sent too
    // late to pile up.
    ASSERT_EQ(Command("Sleep 800"), "sleeping");
    for (int i = 1; i <= RECORDS; i++)
    {
        SendDriverSync(Client(1), 1, RecordAt(5.0f + static_cast<float>(i), 0.0f, 10.0f));
        // Falling health: a rise is a cheat.
        SendPassengerSync(Client(2), 1, 1, static_cast<uint8_t>(100 - i));
    }
    // The log entry shows that the sleep has ended. Marking only then puts the mark behind the
    // relays, so a second relay would be found in front of it.
    ASSERT_TRUE(WaitFor([&] { return Calls().find("Sleep 800 -> ok") != std::string::npos; }, WAIT_MS));
    Command("Mark relays");
    const std::vector<SReceived> seen = AllUntilMark(Client(3), "mark relays");

    const std::vector<SReceived> drives = Only(seen, {ID_DRIVER_SYNC});
    ASSERT_EQ(drives.size(), 1u);
    // The stream reads the payload in place, as the last argument asks for no copy, so the list of
    // relays must outlive it.
    RakNet::BitStream drive(const_cast<unsigned char*>(drives[0].payload.data()),
                            static_cast<unsigned int>(drives[0].payload.size()), false);
    uint8_t nDriver = 0;
    DriverSyncData driver;
    VehicleSyncData vehicle;
    ASSERT_TRUE(drive.Read(nDriver) && drive.Read(driver) && drive.Read(vehicle));
    EXPECT_EQ(nDriver, 1);
    // The x values run from 6 to 25, so 25 proves that the last record was used. The passenger's
    // health likewise falls from 99 to 80.
    EXPECT_EQ(vehicle.m_vecPosition.x, 5.0f + RECORDS);

    const std::vector<SReceived> rides = Only(seen, {ID_PASSENGER_SYNC});
    ASSERT_EQ(rides.size(), 1u);
    RakNet::BitStream ride(const_cast<unsigned char*>(rides[0].payload.data()),
                           static_cast<unsigned int>(rides[0].payload.size()), false);
    uint8_t nPassenger = 0;
    PassengerSyncData passenger;
    ASSERT_TRUE(ride.Read(nPassenger) && ride.Read(passenger));
    EXPECT_EQ(nPassenger, 2);
    EXPECT_EQ(passenger.m_nHealth, 100 - RECORDS);
    EXPECT_EQ(passenger.m_nSeat, 2);
}
}
