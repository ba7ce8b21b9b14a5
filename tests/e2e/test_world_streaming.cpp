// How objects, pickups, checkpoints and spheres stream: in when created near a
// player, out past their out distance, and only into the worlds a player sees.
#include "tests/e2e/test_world.h"

using namespace WorldTest;

namespace
{
class WorldStreamingTest : public CWorldTest
{
protected:
    std::vector<int> IdsOf(const std::vector<SReceived>& messages) const { return Ids(messages); }
};
}

TEST_F(WorldStreamingTest, EachKindStreamsInAtCreationAndOutPastItsOutDistance)
{
    StartWorld();
    SendAway(1);
    for (const SKind& kind : KINDS)
    {
        SCOPED_TRACE(kind.szName);
        const std::string strKind = std::to_string(kind.nPoolKind);
        Command("RunOn PoolCreated" + strKind + " Mark created" + strKind);

        // The player near it has it before the plugins hear of it.
        const std::string strId = Command(kind.Create(0, EastOfSpawn(kind.fIn - 40)));
        ASSERT_EQ(strId, "0");
        std::vector<std::vector<SReceived>> received = Mark();
        ASSERT_EQ(IdsOf(received[0]), (std::vector<int>{kind.nStreamIn, 202}));
        EXPECT_TRUE(IsMark(received[0][1], "mark created" + strKind));
        EXPECT_EQ(received[0][0].payload[0], 0) << "the id comes first, in two bytes";
        EXPECT_EQ(IdsOf(received[1]), (std::vector<int>{202})) << "the far player hears only the plugin's mark";

        struct SStep
        {
            float fDistance;
            std::vector<int> expected;
        };
        // Inside the out distance it stays; past it, it goes; back in range it comes again.
        const SStep STEPS[] = {
            {kind.fOut - 5, {kind.nPosition}},
            {kind.fOut + 5, {kind.nStreamOut}},
            {kind.fOut - 5, {}},
            {kind.fIn - 40, {kind.nStreamIn, kind.nPosition}},
        };
        for (const SStep& step : STEPS)
        {
            SCOPED_TRACE(step.fDistance);
            EXPECT_EQ(Command(std::string(kind.szSetPosition) + " 0 " + EastOfSpawn(step.fDistance)), "1");
            received = Mark();
            EXPECT_EQ(IdsOf(received[0]), step.expected);
            EXPECT_TRUE(received[1].empty());
        }
        EXPECT_EQ(Command(std::string(kind.szDelete) + " 0"), "1");
        EXPECT_EQ(IdsOf(Mark()[0]), (std::vector<int>{kind.nStreamOut}));
    }
}

TEST_F(WorldStreamingTest, EachKindStreamsOnlyIntoTheWorldsAPlayerSees)
{
    StartWorld(1);
    EXPECT_EQ(Command("SetPlayerWorld 0 5"), "1");
    EXPECT_EQ(Command("SetPlayerSecondaryWorld 0 7"), "1");
    struct SCase
    {
        int nWorld;
        const char* szStreamed;
    };
    // Every world, his own, his private world (10000 plus his id), his
    // secondary one; not another.
    const SCase CASES[] = {{0, "1"}, {5, "1"}, {10000, "1"}, {7, "1"}, {8, "0"}, {65535, "0"}};
    for (const SKind& kind : KINDS)
    {
        SCOPED_TRACE(kind.szName);
        for (const SCase& c : CASES)
        {
            SCOPED_TRACE(c.nWorld);
            const std::string strId = Command(kind.Create(c.nWorld, EastOfSpawn(10)));
            EXPECT_EQ(Command(std::string(kind.szIsStreamed) + " " + strId + " 0"), c.szStreamed);
            Command(std::string(kind.szDelete) + " " + strId);
        }
        // A world change re-streams at once; -1 keeps its low 16 bits.
        const std::string strId = Command(kind.Create(0, EastOfSpawn(10)));
        Drain();
        EXPECT_EQ(Command(std::string(kind.szSetWorld) + " " + strId + " -1"), "1");
        EXPECT_EQ(IdsOf(Mark()[0]), (std::vector<int>{kind.nStreamOut}));
        EXPECT_EQ(Command(std::string(kind.szGetWorld) + " " + strId), "65535");
        EXPECT_EQ(Command(std::string(kind.szSetWorld) + " " + strId + " 10000"), "1");
        EXPECT_EQ(IdsOf(Mark()[0]), (std::vector<int>{kind.nStreamIn}));
        Command(std::string(kind.szSetWorld) + " " + strId + " 10000");
        EXPECT_TRUE(Mark()[0].empty()) << "an unchanged world sends nothing";
        Command(std::string(kind.szDelete) + " " + strId);
        Drain();
    }
}
