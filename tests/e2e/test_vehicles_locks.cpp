// OnVehicleLeft as a plugin loaded after the life driver sees it: a vehicle
// the driver deletes inside the event ends it there, whether the deletion
// happens at once or waits for the operation that holds the vehicle; an event
// that comes from the vehicle's own removal, or from the leaving player's,
// reaches every plugin. Player 0 types the commands; player 1 drives vehicle 1.
#include "tests/e2e/test_vehicles.h"

#include <functional>

namespace VehicleTest
{
namespace
{
constexpr const char* LEFT_LINE = "OnVehicleLeft 1 1";

struct SLeftCase
{
    const char* szName;
    std::function<void(CLifeTest&)> trigger;
    bool bSeenAfter;
};

void PrintTo(const SLeftCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}
}

class VehicleLeftLockTest : public CVehicleTest, public testing::WithParamInterface<SLeftCase>
{
protected:
    VehicleLeftLockTest() { m_bRecorderAfter = true; }
    void SetUp() override
    {
        StartServer();
        Join("Typist");
        Join("Driver");
        SpawnAt(1, 0.0f, 0.0f, 10.0f);
        ASSERT_EQ(Create(5.0f, 0.0f, 10.0f), 1);
        EnterAsDriver(1, 1, 5.0f, 0.0f, 10.0f);
        Mark();
    }

public:
    std::string After() const { return m_Server.ReadFile("events_after.txt"); }
    void Run(const std::string& strCommand) { Command(strCommand); }
    void Quit(int nPlayer) { SendBytes(Client(nPlayer), 153, {1}); }
};

TEST_P(VehicleLeftLockTest, ReachesTheLaterPluginOrNot)
{
    const SLeftCase& c = GetParam();
    c.trigger(*this);
    ASSERT_TRUE(WaitForEvent(LEFT_LINE)) << Events();
    Mark();
    EXPECT_EQ(CountOf(After(), std::string(LEFT_LINE) + "\n"), c.bSeenAfter ? 1u : 0u) << After();
    EXPECT_EQ(EventCount(LEFT_LINE), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Events, VehicleLeftLockTest,
    testing::Values(
        // The vehicle goes first and takes its driver out.
        SLeftCase{"DeletingTheDrivenVehicle",
                  [](CLifeTest& t) { static_cast<VehicleLeftLockTest&>(t).Run("DeleteVehicle 1"); }, true},
        SLeftCase{"RespawningTheDrivenVehicle",
                  [](CLifeTest& t) { static_cast<VehicleLeftLockTest&>(t).Run("RespawnVehicle 1"); }, true},
        // Deleted by the driver plugin inside the event: at once on the
        // event's unlock, or later, once the move that ejects him is done.
        SLeftCase{"DeletedInsideTheEvent",
                  [](CLifeTest& t)
                  {
                      auto& test = static_cast<VehicleLeftLockTest&>(t);
                      test.Run("DeleteVehicleOn Left");
                      test.Run("RemovePlayerFromVehicle 1");
                  },
                  false},
        SLeftCase{"DeletedInsideTheEventOfAnEjectingMove",
                  [](CLifeTest& t)
                  {
                      auto& test = static_cast<VehicleLeftLockTest&>(t);
                      test.Run("DeleteVehicleOn Left");
                      test.Run("SetVehiclePosition 1 1 6 0 10");
                  },
                  false},
        // The player goes: kicked inside the event, or quitting.
        SLeftCase{"LeaverKickedInsideTheEvent",
                  [](CLifeTest& t)
                  {
                      auto& test = static_cast<VehicleLeftLockTest&>(t);
                      test.Run("KickOn VehicleLeft");
                      test.Run("RemovePlayerFromVehicle 1");
                  },
                  true},
        SLeftCase{"LeaverQuits", [](CLifeTest& t) { static_cast<VehicleLeftLockTest&>(t).Quit(1); }, true}),
    [](const testing::TestParamInfo<SLeftCase>& info) { return std::string(info.param.szName); });

// The teardown destroys the vehicles before the players: the driver's leave
// reaches every plugin there too.
TEST_F(VehicleLeftLockTest, ShutdownWithADriverReachesEveryPlugin)
{
    StopAndExpectACleanExit();
    EXPECT_EQ(EventCount(LEFT_LINE), 1u) << Events();
    EXPECT_EQ(CountOf(After(), std::string(LEFT_LINE) + "\n"), 1u) << After();
}
}
