// The pools of objects, pickups, checkpoints and spheres as plugins see them:
// lowest free ids, a full pool, the pool events and what absent ids answer.
#include "tests/e2e/test_world.h"

using namespace WorldTest;

namespace
{
// Adds to a shared kind what only the pool test needs: its size and the answers expected for ids
// that hold nothing.
struct SPoolKind
{
    // A reference into the shared table, which exists for the whole run, so no copy of the row is
    // made.
    const SKind& kind;
    int nCapacity;
    // Getters of a free slot and what they answer.
    std::vector<std::pair<std::string, std::string>> absent;
};

// The rows use id 5, which the test frees just before it asks, and ids just outside the range: -1
// and the capacity itself, since 3000 slots end at id 2999. They hold only while slot 5 is empty.
// Answers with several values start with 0 to say that there was nothing to read.
const SPoolKind POOL_KINDS[] = {
    {KINDS[0],
     3000,
     {{"GetObjectWorld 5", "-1"},
      {"GetObjectModel 5", "0"},
      {"GetObjectAlpha 5", "0"},
      {"GetObjectReportBit0 5", "0"},
      {"GetObjectReportBit1 5", "0"},
      {"IsObjectStreamedForPlayer 5 0", "0"},
      {"GetObjectPosition 5", "0 -1 -1 -1"},
      {"GetObjectRotation 5", "0 -1 -1 -1 -1"},
      {"GetObjectRotationEuler 5", "0 -1 -1 -1"},
      {"SetObjectPosition 5 1 2 3", "0"},
      {"MoveObjectTo 5 100 1 2 3", "0"},
      {"SetObjectAlpha 5 1 1", "0"},
      {"DeleteObject 5", "0"},
      {"GetObjectWorld -1", "-1"},
      {"GetObjectModel 3000", "0"}}},
    {KINDS[1],
     2000,
     {{"GetPickupWorld 5", "-1"},
      {"GetPickupRespawnTime 5", "-1"},
      {"GetPickupModel 5", "0"},
      {"GetPickupAlpha 5", "0"},
      {"GetPickupQuantity 5", "0"},
      {"IsPickupAutomatic 5", "0"},
      {"IsPickupStreamedForPlayer 5 0", "0"},
      {"GetPickupPosition 5", "0 -1 -1 -1"},
      {"SetPickupPosition 5 1 2 3", "0"},
      {"SetPickupWorld 5 1", "0"},
      {"SetPickupAlpha 5 1", "0"},
      {"SetPickupAutomatic 5 1", "0"},
      {"SetPickupRespawnTime 5 100", "0"},
      {"RefreshPickup 5", "0"},
      {"DeletePickup 5", "0"},
      {"GetPickupWorld -1", "-1"},
      {"GetPickupModel 2000", "0"}}},
    {KindNamed("checkpoints"),
     2000,
     {{"GetCheckpointWorld 5", "-1"},
      {"GetCheckpointOwner 5", "-1"},
      {"GetCheckpointRadius 5", "0"},
      {"GetCheckpointColour 5", "0 7 7 7 7"},
      {"GetCheckpointPosition 5", "0 -1 -1 -1"},
      {"IsCheckpointStreamedForPlayer 5 0", "0"},
      {"SetCheckpointWorld 5 1", "0"},
      {"SetCheckpointColour 5 1 2 3 4", "0"},
      {"SetCheckpointPosition 5 1 2 3", "0"},
      {"SetCheckpointRadius 5 1", "0"},
      {"DeleteCheckpoint 5", "0"},
      {"GetCheckpointWorld 2000", "-1"},
      {"GetCheckpointOwner -1", "-1"},
      {"GetCheckpointRadius 2000", "0"}}},
    {KindNamed("spheres"),
     2000,
     {{"GetSphereWorld 5", "-1"},
      {"GetSphereOwner 5", "-1"},
      {"GetSphereRadius 5", "0"},
      {"GetSphereColour 5", "0 7 7 7 7"},
      {"GetSpherePosition 5", "0 -1 -1 -1"},
      {"IsSphereStreamedForPlayer 5 0", "0"},
      {"SetSphereWorld 5 1", "0"},
      {"SetSphereColour 5 1 2 3", "0"},
      {"SetSpherePosition 5 1 2 3", "0"},
      {"SetSphereRadius 5 1", "0"},
      {"DeleteSphere 5", "0"},
      {"GetSphereWorld 2000", "-1"},
      {"GetSphereOwner -1", "-1"},
      {"GetSphereRadius 2000", "0"}}},
};

class WorldPoolTest : public CWorldTest
{
};
}

TEST_F(WorldPoolTest, PoolsHandOutTheLowestFreeIdAndRefuseWhenFull)
{
    // One player is enough, as he is only needed to show that a refused creation sends nothing.
    StartWorld(1);
    for (const SPoolKind& pool : POOL_KINDS)
    {
        const SKind& kind = pool.kind;
        SCOPED_TRACE(kind.szName);
        const std::string strKind = std::to_string(kind.nPoolKind);
        // Far outside every streaming distance of the player, so filling a pool does not flood him
        // with messages.
        const std::string strFar = kind.Create(0, FAR_AWAY);
        for (int i = 0; i < 10; i++)
            EXPECT_EQ(Command(strFar), std::to_string(i));
        // A hole in the middle tells the lowest free id, 5, apart from the next unused one, 10.
        EXPECT_EQ(Command(std::string(kind.szDelete) + " 5"), "1");
        EXPECT_EQ(Command(std::string(kind.szDelete) + " 5"), "0") << "already gone";
        // The event gives the pool's kind, the id, and 0 for a creation or 1 for a deletion.
        EXPECT_TRUE(HasEvent("OnEntityPoolChange " + strKind + " 9 0"));
        EXPECT_TRUE(HasEvent("OnEntityPoolChange " + strKind + " 5 1"));
        // Has to run before the next creation fills slot 5 again.
        for (const auto& [strCommand, strResult] : pool.absent)
            EXPECT_EQ(Command(strCommand), strResult) << strCommand;
        EXPECT_EQ(Command(strFar), "5") << "the lowest free id again";

        // Ids 0 to 9 are taken again, so capacity - 10 more fill the pool. For objects that is
        // 2990 creations, and the answer is that of the last, 2999.
        EXPECT_EQ(Command("Repeat " + std::to_string(pool.nCapacity - 10) + " " + strFar),
                  std::to_string(pool.nCapacity - 1));
        Drain();
        // Placed 10 from the player, well within the shortest stream-in distance of 150, so an
        // entity created by mistake would reach him. From far away his silence would prove
        // nothing.
        EXPECT_EQ(Command(kind.Create(0, EastOfSpawn(10))), "-1");
        EXPECT_TRUE(Mark()[0].empty()) << "a refused creation sends nothing";
        // The last slot was announced once, and the refused creation did not announce it again.
        EXPECT_EQ(EventCount("OnEntityPoolChange " + strKind + " " + std::to_string(pool.nCapacity - 1) + " 0"), 1u);
    }
}
