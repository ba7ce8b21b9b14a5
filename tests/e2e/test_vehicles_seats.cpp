#include "tests/e2e/test_vehicles.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace VehicleTest
{
// 163: key, vehicle, the three request bytes echoed, the code.
TEST_F(CVehicleTest, EntryRequestsAreRefusedWithTheirCode)
{
    StartServer();
    Join("Alice");
    SpawnAt(0, 0.0f, 0.0f, 10.0f);
    ASSERT_EQ(Create(5.0f, 0.0f, 10.0f), 1);
    ASSERT_EQ(Create(900.0f, 900.0f, 10.0f), 2);
    ASSERT_EQ(Create(0.0f, 5.0f, 10.0f, 136), 3);
    struct SRefusalCase
    {
        const char* szSetup;
        int nVehicle;
        uint8_t nStyle;
        uint8_t nDoor;
        uint8_t nSeat;
        int nCode;
    };
    const SRefusalCase CASES[] = {
        {nullptr, 9, 15, 1, 18, 2},
        // Out of his stream: asking from afar seizes nothing.
        {nullptr, 2, 15, 1, 18, 2},
        {nullptr, 1, 15, 1, 16, 3},
        {nullptr, 1, 1, 255, 17, 5},
        {"SetVehicleLocked 1 1", 1, 15, 1, 18, 50},
        {"SetVehicleLocked 1 0", 3, 15, 1, 18, 19},
        {"Answer EntryRequest 0", 1, 15, 1, 18, 70},
    };
    for (const SRefusalCase& c : CASES)
    {
        SCOPED_TRACE(testing::Message() << "vehicle " << c.nVehicle << " code " << c.nCode);
        if (c.szSetup)
            Command(c.szSetup);
        Drain();
        RequestEntry(Client(0), c.nVehicle, c.nStyle, c.nDoor, c.nSeat);
        std::vector<SReceived> refusals = Only(Mark()[0], {ID_REFUSED, ID_ENTERING});
        ASSERT_EQ(Ids(refusals), (std::vector<int>{ID_REFUSED}));
        char szTail[32];
        snprintf(szTail, sizeof(szTail), "%02X %02X %02X %02X %02X %02X", c.nVehicle >> 8, c.nVehicle & 0xFF, c.nStyle,
                 c.nDoor, c.nSeat, c.nCode);
        EXPECT_EQ(Hex(refusals[0].payload).substr(12), szTail);
    }
    // A plugin's refusal leaves the seats free.
    EXPECT_EQ(Command("GetVehicleOccupant 1 0"), "255");
    EXPECT_EQ(Command("IsPlayerInVehicle 0"), "0");
}

TEST_F(CVehicleTest, PutPlayerInVehicleAnswersWithNegativeCodes)
{
    StartServer();
    Join("Alice");
    Join("Bob");
    SpawnAt(0, 0.0f, 0.0f, 10.0f);
    SpawnAt(1, 0.0f, 10.0f, 10.0f);
    ASSERT_EQ(Create(5.0f, 0.0f, 10.0f), 1);
    ASSERT_EQ(Create(0.0f, 5.0f, 10.0f, 136), 2);
    ASSERT_EQ(Create(600.0f, 0.0f, 10.0f), 3);
    EXPECT_EQ(Command("PutPlayerInVehicle 7 1 0 0 0"), "-80");
    EXPECT_EQ(Command("PutPlayerInVehicle 0 9 0 0 0"), "-2");
    EXPECT_EQ(Command("PutPlayerInVehicle 0 1 5 0 0"), "-3");
    EXPECT_EQ(Command("PutPlayerInVehicle 0 2 1 0 0"), "-19");
    EXPECT_EQ(Command("PutPlayerInVehicle 0 1 0 0 0"), "0");
    EXPECT_EQ(Command("IsPlayerInVehicle 0"), "1");
    EXPECT_EQ(Command("GetPlayerVehicleId 0"), "1");
    EXPECT_EQ(Command("GetPlayerVehicleSeat 0"), "0");
    EXPECT_EQ(Command("PutPlayerInVehicle 1 1 0 0 0"), "-9");
    // Placed by a plugin, a vehicle out of his stream is streamed in for him.
    EXPECT_EQ(Command("PutPlayerInVehicle 1 3 2 0 1"), "0");
    EXPECT_EQ(Command("IsVehicleStreamedForPlayer 3 1"), "1");
    EXPECT_EQ(Command("GetPlayerVehicleSeat 1"), "2");
    // Forced: the driver leaves his seat to the newcomer.
    EXPECT_EQ(Command("PutPlayerInVehicle 1 1 0 1 0"), "0");
    EXPECT_EQ(Command("GetVehicleOccupant 1 0"), "1");
    EXPECT_EQ(Command("IsPlayerInVehicle 0"), "0");
}

TEST_F(CVehicleTest, AnEntryNotCompletedInTimeIsDroppedSilently)
{
    StartServer();
    Join("Alice");
    SpawnAt(0, 0.0f, 0.0f, 10.0f);
    ASSERT_EQ(Create(5.0f, 0.0f, 10.0f), 1);
    RequestEntry(Client(0), 1, 0, 255, 18);
    ASSERT_TRUE(WaitForEvent("OnVehicleEntryRequest 0 1 0"));
    std::vector<SReceived> entering = Only(Mark()[0], {ID_ENTERING});
    ASSERT_EQ(entering.size(), 1u);
    EXPECT_EQ(Command("IsPlayerInVehicle 0"), "1");
    // The direct form allows 2000 ms.
    ASSERT_TRUE(WaitFor([&] { return Command("IsPlayerInVehicle 0") == "0"; }, 3500));
    EXPECT_EQ(Command("GetVehicleOccupant 1 0"), "255");
    EXPECT_FALSE(HasEvent("OnVehicleLeft 0 1"));
}

TEST_F(CVehicleTest, SyncForAnotherPlayersSeatPutsTheSenderOnFootHigher)
{
    StartServer();
    Join("Alice");
    Join("Bob");
    SpawnAt(0, 0.0f, 0.0f, 10.0f);
    SpawnAt(1, 0.0f, 8.0f, 10.0f);
    ASSERT_EQ(Create(5.0f, 0.0f, 10.0f), 1);
    EnterAsDriver(0, 1, 5.0f, 0.0f, 10.0f);
    Drain();
    SendDriverSync(Client(1), 1, RecordAt(5.0f, 0.0f, 10.0f));
    const std::vector<std::string> seen = Described(Mark(1)[1], {ID_SET_POSITION});
    EXPECT_TRUE(Matches({"184: " + BeVector(0.0f, 8.0f, 12.0f)}, seen)) << JoinLines(seen);
    EXPECT_EQ(Command("GetVehicleOccupant 1 0"), "0");
}

TEST_F(CVehicleTest, DeletingADrivenVehicleTakesEverythingWithIt)
{
    StartServer();
    Join("Alice");
    Join("Bob");
    SpawnAt(0, 0.0f, 0.0f, 10.0f);
    SpawnAt(1, 0.0f, 20.0f, 10.0f);
    ASSERT_EQ(Create(5.0f, 0.0f, 10.0f), 1);
    ASSERT_EQ(Create(-5.0f, 0.0f, 10.0f), 2);
    EnterAsDriver(0, 1, 5.0f, 0.0f, 10.0f);
    EnterAsDriver(1, 2, -5.0f, 0.0f, 10.0f);
    Mark();
    EXPECT_EQ(Command("DeleteVehicle 1"), "1");
    ASSERT_TRUE(WaitForEvent("OnEntityPoolChange 1 1 1"));
    const std::string strEvents = EventsFrom("OnPlayerCommand 0 DeleteVehicle 1");
    EXPECT_LT(strEvents.find("OnVehicleLeft 0 1"), strEvents.find("OnEntityPoolChange 1 1 1"));
    std::vector<std::vector<SReceived>> all = Mark();
    std::vector<std::string> seen = Described(all[0], {ID_SYNC_LOST, ID_STREAM_OUT});
    EXPECT_TRUE(Matches({"252: 00 01", "239: 00 01"}, seen)) << JoinLines(seen);
    seen = Described(all[1], {ID_SYNC_LOST, ID_STREAM_OUT});
    EXPECT_TRUE(Matches({"239: 00 01"}, seen)) << JoinLines(seen);
    EXPECT_EQ(Command("IsPlayerInVehicle 0"), "0");

    // Another world: the driver is taken out, told he no longer syncs it.
    EXPECT_EQ(Command("SetVehicleWorld 2 5"), "1");
    ASSERT_TRUE(WaitForEvent("OnVehicleLeft 1 2"));
    // On his way out the search may offer it to him once more: what counts
    // is that the last word he hears is 252, with the vehicle gone from view.
    seen = Described(Mark()[1], {ID_SYNC_LOST, ID_SYNC_GAINED, ID_STREAM_OUT});
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "252: 00 02") << JoinLines(seen);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "239: 00 02"), seen.end()) << JoinLines(seen);
    EXPECT_EQ(Command("GetVehicleSyncController 2"), "-1");
}

// Plugins delete vehicles from inside every vehicle event; the server
// finishes what it was doing without touching them, and each goes once.
TEST_F(CVehicleTest, VehiclesDeletedInsideTheirOwnEvents)
{
    StartServer();
    Join("Alice");
    Join("Bob");
    SpawnAt(0, 0.0f, 0.0f, 10.0f);
    SpawnAt(1, 0.0f, 30.0f, 10.0f);
    for (int i = 1; i <= 8; i++)
        ASSERT_EQ(Create(static_cast<float>(i), 5.0f, 10.0f), i);

    Command("DeleteVehicleOn EntryRequest");
    RequestEntry(Client(0), 1, 15, 1, 18);
    std::vector<SReceived> answer = Only(Mark()[0], {ID_REFUSED});
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].payload.back(), 2);

    Command("DeleteVehicleOn Entered");
    RequestEntry(Client(0), 2, 15, 1, 18);
    ASSERT_TRUE(WaitForEvent("OnVehicleEntryRequest 0 2 0"));
    SendDriverSync(Client(0), 2, RecordAt(2.0f, 5.0f, 10.0f));
    ASSERT_TRUE(WaitForEvent("OnEntityPoolChange 1 2 1"));

    EnterAsDriver(0, 3, 3.0f, 5.0f, 10.0f);
    Command("DeleteVehicleOn Left");
    Command("RemovePlayerFromVehicle 0");
    ASSERT_TRUE(WaitForEvent("OnEntityPoolChange 1 3 1"));

    Command("DeleteVehicleOn Explode");
    Command("ExplodeVehicle 4");
    ASSERT_TRUE(WaitForEvent("OnEntityPoolChange 1 4 1"));

    Command("DeleteVehicleOn Respawn");
    Command("RespawnVehicle 5");
    ASSERT_TRUE(WaitForEvent("OnEntityPoolChange 1 5 1"));

    Command("DeleteVehicleOn Update");
    Command("SetVehicleHealth 6 300");
    ASSERT_TRUE(WaitForEvent("OnEntityPoolChange 1 6 1"));

    // Another vehicle's event deletes vehicle 8 ahead of it in the walk.
    Command("DeleteVehicleOn Update 8");
    Command("SetVehicleColours 7 1 1");
    ASSERT_TRUE(WaitForEvent("OnEntityPoolChange 1 8 1"));
    EXPECT_EQ(Command("GetVehicleModel 7"), "140");

    for (int i = 1; i <= 8; i++)
        if (i != 7)
        {
            EXPECT_EQ(EventCount("OnEntityPoolChange 1 " + std::to_string(i) + " 1"), 1u) << i;
        }
    EXPECT_EQ(Command("IsPlayerInVehicle 0"), "0");
}

TEST_F(CVehicleTest, ShutdownWithPluginsActingOnTheVehiclesGoingAway)
{
    StartServer();
    Join("Alice");
    SpawnAt(0, 0.0f, 0.0f, 10.0f);
    ASSERT_EQ(Create(5.0f, 0.0f, 10.0f), 1);
    ASSERT_EQ(Create(6.0f, 0.0f, 10.0f), 2);
    EnterAsDriver(0, 1, 5.0f, 0.0f, 10.0f);
    Command("ActOnPoolChange");
    m_Clients.clear();
    StopAndExpectACleanExit();
    EXPECT_EQ(EventCount("OnEntityPoolChange 1 1 1"), 1u);
    EXPECT_EQ(EventCount("OnEntityPoolChange 1 2 1"), 1u);
    // Deleting or changing a vehicle that is going does nothing more, and no
    // new one is made.
    EXPECT_NE(Calls().find("PoolChange 1 -> 0 1 0"), std::string::npos) << Calls();
    EXPECT_EQ(EventCount("OnEntityPoolChange 1 3 0"), 0u);
}

// A viewer who still sees the driver keeps the vehicle, however far it is.
TEST_F(CVehicleTest, NoStreamOutWhileTheViewerSeesAnOccupant)
{
    StartServer();
    Join("Driver");
    Join("Viewer");
    SpawnAt(0, 0.0f, 0.0f, 10.0f);
    SpawnAt(1, 0.0f, 250.0f, 10.0f);
    ASSERT_EQ(Create(0.0f, 5.0f, 10.0f), 1);
    EnterAsDriver(0, 1, 0.0f, 5.0f, 10.0f);
    WaitUntilTheySeeEachOther(0, 1);
    ASSERT_EQ(Command("IsVehicleStreamedForPlayer 1 1"), "1");
    // 315 from the vehicle, beyond its 300; 315 from the driver, within 340.
    Command("SetPlayerPosition 1 0 320 10");
    EXPECT_TRUE(Only(Mark()[1], {ID_STREAM_OUT}).empty());
    EXPECT_EQ(Command("IsVehicleStreamedForPlayer 1 1"), "1");
    EXPECT_EQ(Command("IsPlayerStreamedForPlayer 0 1"), "1");
}
}

namespace VehicleTest
{
namespace
{
constexpr uint32_t BROKEN_COLOUR = 0xFFFFFFFF;

// The texts of the 202 lines in that colour.
std::vector<std::string> BrokenLines(const std::vector<SReceived>& messages)
{
    std::vector<std::string> lines;
    for (const SReceived& message : Only(messages, {202}))
    {
        CWireReader reader(message.payload);
        if (reader.U32() == BROKEN_COLOUR)
            lines.push_back(reader.Bytes(reader.U32()));
    }
    return lines;
}
}

// A player on his way out keeps his seat record while the vehicle he sits in
// is deleted and a new one takes its id: his leave then finds a vehicle that
// does not hold him, which every player is told about, line by line. Each
// subject types the kick, deletion and creation himself, so that he lives on
// until his own command is over.
TEST_F(CVehicleTest, ASeatRecordTheVehicleDoesNotMatchIsReported)
{
    StartServer();
    Join("Watcher");
    const auto Request = [this](uint8_t nStyle, uint8_t nDoor, uint8_t nSeat, int nEventSeat)
    {
        return [=, this](int n)
        {
            RequestEntry(Client(n), n, nStyle, nDoor, nSeat);
            const std::string strIds = std::to_string(n) + " " + std::to_string(n) + " ";
            ASSERT_TRUE(WaitForEvent("OnVehicleEntryRequest " + strIds + std::to_string(nEventSeat)));
        };
    };
    const auto Ride = [this](int n)
    {
        RequestEntry(Client(n), n, 16, 2, 17);
        const std::string strIds = std::to_string(n) + " " + std::to_string(n) + " ";
        ASSERT_TRUE(WaitForEvent("OnVehicleEntryRequest " + strIds + "2"));
        SendPassengerSync(Client(n), n, 1);
        ASSERT_TRUE(WaitForEvent("OnVehicleEntered " + strIds + "2"));
    };
    struct SBrokenCase
    {
        const char* szName;
        int nModel;
        std::function<void(int nPlayer)> seat; // into vehicle nPlayer
        bool bSeated;                          // the lines name his vehicle, else 0
        std::vector<std::string> codes;
    };
    const SBrokenCase CASES[] = {
        {"SeatedDriver", 140, [this](int n) { EnterAsDriver(n, n, 5.0f * n, 0.0f, 10.0f); }, true, {"Z1502Q"}},
        {"EnteringDriver", 140, Request(15, 1, 18, 0), false, {"A9514D", "Z1502Q"}},
        {"EnteringPassenger", 140, Request(16, 2, 17, 2), false, {"A9514D", "U5970H"}},
        {"SeatedPassenger", 140, Ride, true, {"U5970H"}},
        // No door to hand back on a single seat.
        {"EnteringSingleSeat", 136, Request(0, 0, 0, 0), false, {"Z1502Q"}},
    };
    const int nCases = static_cast<int>(std::size(CASES));
    for (int i = 1; i <= nCases; i++)
    {
        Join("Subject" + std::to_string(i));
        SpawnAt(i, 5.0f * i, 3.0f, 10.0f);
        ASSERT_EQ(Create(5.0f * i, 0.0f, 10.0f, CASES[i - 1].nModel), i);
    }
    for (int i = 1; i <= nCases; i++)
    {
        const SBrokenCase& c = CASES[i - 1];
        SCOPED_TRACE(c.szName);
        c.seat(i);
        Drain();
        const std::string strId = std::to_string(i);
        const std::string strCreate = "CreateVehicle 140 1 3 4 " + std::to_string(5 * i) + " 0 10 0";
        Type(Client(i), 163, "KickPlayer " + strId + ";DeleteVehicle " + strId + ";" + strCreate);
        ASSERT_TRUE(WaitForEvent("OnPlayerLeft " + strId + " 2"));
        EXPECT_NE(Calls().find("DeleteVehicle " + strId + " -> 1\n" + strCreate + " -> " + strId + "\n"),
                  std::string::npos)
            << Calls();
        std::vector<std::string> expected;
        for (const std::string& strCode : c.codes)
            expected.push_back(strId + " (Subject" + strId + ") " + (c.bSeated ? strId : "0") + " Broken " + strCode);
        EXPECT_EQ(BrokenLines(Mark()[0]), expected);
    }
}

// Plugin code in the leave that starts a request places the player in
// another vehicle's passenger seat; the request gives that up and reserves the
// driver seat it asked for. He counts as that vehicle's driver, and leaving it
// frees the driver seat: nothing of the passenger seat he held a moment goes
// with him.
TEST_F(CVehicleTest, ADriverSeatReservedAfterAPassengerPlacementIsTheOneHeLeaves)
{
    StartServer();
    Join("Alice");
    SpawnAt(0, 0.0f, 0.0f, 10.0f);
    ASSERT_EQ(Create(5.0f, 0.0f, 10.0f), 1);
    ASSERT_EQ(Create(-5.0f, 0.0f, 10.0f), 2);
    ASSERT_EQ(Create(0.0f, 5.0f, 10.0f), 3);
    EnterAsDriver(0, 2, -5.0f, 0.0f, 10.0f);
    EXPECT_EQ(Command("On VehicleLeft PutPlayerInVehicle 0 3 2 0 0"), "ok");
    RequestEntry(Client(0), 1, 15, 1, 18);
    ASSERT_TRUE(WaitForEvent("OnVehicleEntryRequest 0 1 0"));
    EXPECT_NE(Calls().find("PutPlayerInVehicle 0 3 2 0 0 -> 0\n"), std::string::npos) << Calls();
    // The placement is given up for the request, as any earlier seat is.
    EXPECT_EQ(Command("GetVehicleOccupant 3 2"), "255");
    SendDriverSync(Client(0), 1, RecordAt(5.0f, 0.0f, 10.0f));
    ASSERT_TRUE(WaitForEvent("OnVehicleEntered 0 1 0"));
    EXPECT_EQ(Command("GetPlayerVehicleSeat 0"), "0");
    EXPECT_EQ(Command("GetVehicleSyncType 1"), "1");
    Drain();

    EXPECT_EQ(Command("RemovePlayerFromVehicle 0"), "1");
    ASSERT_TRUE(WaitForEvent("OnVehicleLeft 0 1"));
    EXPECT_EQ(BrokenLines(Mark()[0]), std::vector<std::string>());
    EXPECT_EQ(Command("GetVehicleOccupant 1 0"), "255");
    EXPECT_EQ(Command("GetPlayerVehicleSeat 0"), "-1");
}

// A driver a plugin takes out again inside OnVehicleEntered is not made the
// vehicle's driver-syncing controller afterwards.
TEST_F(CVehicleTest, ADriverRemovedInsideTheEnteredEventIsNotGivenTheSync)
{
    StartServer();
    Join("Alice");
    SpawnAt(0, 0.0f, 0.0f, 10.0f);
    ASSERT_EQ(Create(5.0f, 0.0f, 10.0f), 1);
    EXPECT_EQ(Command("On VehicleEntered RemovePlayerFromVehicle 0"), "ok");
    EnterAsDriver(0, 1, 5.0f, 0.0f, 10.0f);
    ASSERT_TRUE(WaitForEvent("OnVehicleLeft 0 1"));
    Drain();
    EXPECT_EQ(Command("IsPlayerInVehicle 0"), "0");
    EXPECT_EQ(Command("GetVehicleOccupant 1 0"), "255");
    // Nobody in it: unsynced, or synced by its nearest viewer, never by a driver.
    const std::string strType = Command("GetVehicleSyncType 1");
    EXPECT_TRUE(strType == "0" || strType == "4") << strType;
}
}
