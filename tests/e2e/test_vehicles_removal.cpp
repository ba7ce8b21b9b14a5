// A plugin takes a driver out of his vehicle and removes him from the server
// inside the exit event that this fires.
#include "tests/e2e/test_vehicles.h"

using namespace VehicleTest;

TEST_F(CVehicleTest, DriverKickedInsideTheExitEventOfHisRemovalLeavesOnce)
{
    StartServer();
    Join("Alice");
    Join("Bob");
    SpawnAt(0, 0.0f, 0.0f, 10.0f);
    SpawnAt(1, 0.0f, 20.0f, 10.0f);
    ASSERT_EQ(Create(5.0f, 0.0f, 10.0f), 1);
    EnterAsDriver(0, 1, 5.0f, 0.0f, 10.0f);

    EXPECT_EQ(Command("KickOn VehicleLeft", 1), "ok");
    EXPECT_EQ(Command("RemovePlayerFromVehicle 0", 1), "1");
    ASSERT_TRUE(WaitForEvent("OnPlayerLeft 0 2"));
    EXPECT_EQ(EventCount("OnVehicleLeft 0 1"), 1u);
    EXPECT_EQ(Command("GetPlayerState 0", 1), "0");
    EXPECT_EQ(Command("GetVehicleOccupant 1 0", 1), "255");
    // A player on foot is not taken out of anything.
    EXPECT_EQ(Command("RemovePlayerFromVehicle 1", 1), "0");
}
