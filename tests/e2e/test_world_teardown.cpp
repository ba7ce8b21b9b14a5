// Plugins delete, change and create objects, pickups, checkpoints and spheres
// from inside the events about them, also while the server shuts down: the
// server neither crashes nor reports anything twice, and exits cleanly.
#include "tests/e2e/test_world.h"

using namespace WorldTest;

namespace
{
class WorldTeardownTest : public CWorldTest
{
};
}

// The plugin's commands run inside the shot event. The test follows one deletion through the call
// log, the messages the player gets, and the event log after shutdown.
TEST_F(WorldTeardownTest, AnObjectDeletedInsideItsOwnEventGoesOnceTheEventIsOver)
{
    StartWorld(1);
    ASSERT_EQ(Command("CreateObject 7 0 255 " + EastOfSpawn(10)), "0");
    // In the logged calls $ has become the object's id, 0. The deletion is registered before the
    // move, so that the move meets an object already due to go.
    Command("RunOn ObjectShot DeleteObject $");
    Command("RunOn ObjectShot SetObjectPosition $ 1 2 3");
    // Creation near the player has already streamed the object in. Clearing those messages lets
    // the later check demand the stream-out alone.
    Drain();
    // The last byte, 24, returns as the last value of the OnObjectShot line counted at the end.
    SendBytes(Client(0), 181, {0, 0, 24});
    // The deletion follows the event, so once it is reported the plugin's calls are in the log and
    // can be checked.
    ASSERT_TRUE(WaitForEvent("OnEntityPoolChange 2 0 1"));
    EXPECT_NE(Calls().find("DeleteObject 0 -> 0"), std::string::npos) << "locked by the event: deleted after it";
    EXPECT_NE(Calls().find("SetObjectPosition 0 1 2 3 -> 1"), std::string::npos);
    const std::vector<SReceived> messages = Mark()[0];
    EXPECT_EQ(Ids(messages), (std::vector<int>{207})) << "no position for an object on its way out";
    EXPECT_EQ(Command("GetObjectModel 0"), "0");
    // The log is read after shutdown, so a second deletion report from the teardown would be
    // counted too.
    const std::string strEvents = StopServer();
    EXPECT_EQ(CountOf(strEvents, "OnObjectShot 0 0 24\n"), 1u);
    EXPECT_EQ(CountOf(strEvents, "OnEntityPoolChange 2 0 1\n"), 1u);
}

// Each of the three deletions runs all five PoolDeleted2 commands, so plugins touch the object
// being deleted, object 2 by its fixed id, and the pool itself.
TEST_F(WorldTeardownTest, PluginsActOnThePoolsWhileTheyAreTornDown)
{
    StartWorld(1);
    for (int i = 0; i < 3; i++)
        Command("CreateObject 7 0 255 " + EastOfSpawn(10));
    for (const char* szCommand :
         {"RunOn PoolDeleted2 DeleteObject $", "RunOn PoolDeleted2 SetObjectPosition $ 1 2 3",
          "RunOn PoolDeleted2 MoveObjectTo $ 500 1 2 3", "RunOn PoolDeleted2 DeleteObject 2",
          "RunOn PoolDeleted2 CreateObject 8 0 255 1 2 3", "RunOn PlayerLeft CreateObject 9 0 255 1 2 3",
          "RunOn PlayerLeft DeleteObject 1", "RunOn PlayerLeft GetObjectModel 1"})
        EXPECT_EQ(Command(szCommand), "ok");
    const std::string strEvents = StopServer();
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(CountOf(strEvents, "OnEntityPoolChange 2 " + std::to_string(i) + " 1\n"), 1u) << i;
    // Ids 0 to 2 are taken, so a new object would get 3. The text stops before the last value to
    // catch its creation as well as its deletion.
    EXPECT_EQ(CountOf(strEvents, "OnEntityPoolChange 2 3 "), 0u) << "nothing was created";
    const std::string strCalls = Calls();
    // One refused creation for each of the three deletions; the next check expects one more for
    // the single player leaving.
    EXPECT_EQ(CountOf(strCalls, "CreateObject 8 0 255 1 2 3 -> -1\n"), 3u);
    EXPECT_EQ(CountOf(strCalls, "CreateObject 9 0 255 1 2 3 -> -1\n"), 1u);
    EXPECT_EQ(CountOf(strCalls, "GetObjectModel 1 -> 0\n"), 1u) << "the pool is gone when the players leave";
    EXPECT_NE(strEvents.find("OnPlayerLeft 0"), std::string::npos);
}

TEST_F(WorldTeardownTest, APickupDeletedInsideTheClaimGivesNothingAndGoesAfterIt)
{
    StartWorld(1);
    // Starting from zero, any payout by the claim would show in the balance read later.
    EXPECT_EQ(Command("SetPlayerMoney 0 0"), "1");
    ASSERT_EQ(Command("CreatePickup 337 0 50 255 1 " + EastOfSpawn(5)), "0");
    // The claim needs a key that is read from this stream-in message, so it must be picked out
    // before Drain discards the rest.
    const std::vector<SReceived> streamIns = Only(Mark()[0], {214});
    ASSERT_EQ(streamIns.size(), 1u);
    EXPECT_EQ(Command("SetPickupRespawnTime 0 5000"), "1");
    Command("RunOn PickupAttempt DeletePickup $");
    Command("RunOn PickupAttempt SetPickupAlpha $ 9");
    Drain();
    ClaimPickup(Client(0), PickupKeyOf(streamIns[0]));
    ASSERT_TRUE(WaitForEvent("OnEntityPoolChange 3 0 1"));
    EXPECT_NE(Calls().find("DeletePickup 0 -> 0"), std::string::npos) << "locked by the claim: deleted after it";
    EXPECT_NE(Calls().find("SetPickupAlpha 0 9 -> 1"), std::string::npos);
    EXPECT_EQ(Ids(Mark()[0]), (std::vector<int>{215})) << "no money, no alpha, no refresh";
    EXPECT_EQ(Command("GetPlayerMoney 0"), "0");
    EXPECT_EQ(Command("GetPickupModel 0"), "0");
    const std::string strEvents = StopServer();
    EXPECT_EQ(CountOf(strEvents, "OnPickupAttempt 0 0\n"), 1u);
    // With no ids or line end in the text, this rules out a taken event for any pickup or player.
    EXPECT_EQ(CountOf(strEvents, "OnPickupTaken"), 0u);
    EXPECT_EQ(CountOf(strEvents, "OnEntityPoolChange 3 0 1\n"), 1u);
}

TEST_F(WorldTeardownTest, PluginsActOnPickupsWhileTheirPoolIsTornDown)
{
    StartWorld(1);
    for (int i = 0; i < 3; i++)
        Command("CreatePickup 1239 0 1 255 0 " + EastOfSpawn(10));
    // RefreshPickup 2 comes before DeletePickup 2, so the refresh is also tried before this script
    // asks for that pickup's deletion.
    for (const char* szCommand :
         {"RunOn PoolDeleted3 DeletePickup $", "RunOn PoolDeleted3 SetPickupPosition $ 1 2 3",
          "RunOn PoolDeleted3 RefreshPickup $", "RunOn PoolDeleted3 RefreshPickup 2",
          "RunOn PoolDeleted3 DeletePickup 2", "RunOn PoolDeleted3 CreatePickup 8 0 1 255 0 1 2 3",
          "RunOn PlayerLeft CreatePickup 9 0 1 255 0 1 2 3", "RunOn PlayerLeft DeletePickup 1",
          "RunOn PlayerLeft GetPickupModel 1"})
        EXPECT_EQ(Command(szCommand), "ok");
    const std::string strEvents = StopServer();
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(CountOf(strEvents, "OnEntityPoolChange 3 " + std::to_string(i) + " 1\n"), 1u) << i;
    EXPECT_EQ(CountOf(strEvents, "OnEntityPoolChange 3 3 "), 0u) << "nothing was created";
    const std::string strCalls = Calls();
    EXPECT_EQ(CountOf(strCalls, "CreatePickup 8 0 1 255 0 1 2 3 -> -1\n"), 3u);
    EXPECT_EQ(CountOf(strCalls, "CreatePickup 9 0 1 255 0 1 2 3 -> -1\n"), 1u);
    EXPECT_EQ(CountOf(strCalls, "GetPickupModel 1 -> 0\n"), 1u) << "the pool is gone when the players leave";
    EXPECT_NE(strEvents.find("OnPlayerLeft 0"), std::string::npos);
}
