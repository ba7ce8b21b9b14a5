// Plugins delete, change and create objects, pickups, checkpoints and spheres
// from inside the events about them, also while the server shuts down: the
// server neither crashes nor reports anything twice, and exits cleanly.
#include <csignal>

#include "tests/e2e/test_world.h"

using namespace WorldTest;

namespace
{
class WorldTeardownTest : public CWorldTest
{
protected:
    // Stops the server and returns its events once it has exited.
    std::string StopServer()
    {
        m_Server.Signal(SIGINT);
        int nStatus = -1;
        EXPECT_TRUE(m_Server.WaitExit(&nStatus, 20000));
        EXPECT_EQ(nStatus, 0);
        EXPECT_EQ(m_Server.Stderr(), "");
        return Events();
    }
};
}

TEST_F(WorldTeardownTest, AnObjectDeletedInsideItsOwnEventGoesOnceTheEventIsOver)
{
    StartWorld(1);
    ASSERT_EQ(Command("CreateObject 7 0 255 " + EastOfSpawn(10)), "0");
    Command("RunOn ObjectShot DeleteObject $");
    Command("RunOn ObjectShot SetObjectPosition $ 1 2 3");
    Drain();
    SendBytes(Client(0), 181, {0, 0, 24});
    ASSERT_TRUE(WaitForEvent("OnEntityPoolChange 2 0 1"));
    EXPECT_NE(Calls().find("DeleteObject 0 -> 0"), std::string::npos) << "locked by the event: deleted after it";
    EXPECT_NE(Calls().find("SetObjectPosition 0 1 2 3 -> 1"), std::string::npos);
    const std::vector<SReceived> messages = Mark()[0];
    EXPECT_EQ(Ids(messages), (std::vector<int>{207})) << "no position for an object on its way out";
    EXPECT_EQ(Command("GetObjectModel 0"), "0");
    const std::string strEvents = StopServer();
    EXPECT_EQ(CountOf(strEvents, "OnObjectShot 0 0 24\n"), 1u);
    EXPECT_EQ(CountOf(strEvents, "OnEntityPoolChange 2 0 1\n"), 1u);
}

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
    EXPECT_EQ(CountOf(strEvents, "OnEntityPoolChange 2 3 "), 0u) << "nothing was created";
    const std::string strCalls = Calls();
    EXPECT_EQ(CountOf(strCalls, "CreateObject 8 0 255 1 2 3 -> -1\n"), 3u);
    EXPECT_EQ(CountOf(strCalls, "CreateObject 9 0 255 1 2 3 -> -1\n"), 1u);
    EXPECT_EQ(CountOf(strCalls, "GetObjectModel 1 -> 0\n"), 1u) << "the pool is gone when the players leave";
    EXPECT_NE(strEvents.find("OnPlayerLeft 0"), std::string::npos);
}
