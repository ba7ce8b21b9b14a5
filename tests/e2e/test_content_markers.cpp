// Map markers: who receives them by world, what a world change sends, and
// replacing a marker in a used slot.
#include <algorithm>

#include "tests/e2e/test_content.h"

using namespace ContentTest;

namespace
{
class MapMarkerTest : public CContentTest
{
protected:
    void SetUp() override { StartServer(); }

    // The slot bytes of the messages with this id, in arrival order.
    static std::vector<int> Slots(const std::vector<std::string>& lines, int nId)
    {
        std::vector<int> slots;
        // The ids looked for have three digits, so the slot's two hex digits start at offset 5:
        // "223: 05 ..." gives 5.
        for (const std::string& strLine : lines)
            if (strLine.rfind(std::to_string(nId) + ": ", 0) == 0)
                slots.push_back(std::stoi(strLine.substr(5, 2), nullptr, 16));
        return slots;
    }
};
}

TEST_F(MapMarkerTest, MarkersReachThePlayersWhoSeeTheirWorld)
{
    for (const char* szName : {"One", "Three", "OneAndThree", "OthersPrivate", "Four"})
        Join(szName);
    // Players 0 and 4 keep their worlds. Player 1 moves to world 3, player 2 only gets it as
    // secondary world, and player 3 enters 10004.
    Run({"SetPlayerWorld 1 3", "SetPlayerSecondaryWorld 2 3", "SetPlayerWorld 3 10004"});
    Received();

    EXPECT_EQ(Run({"AddMapMarker 0 0 1 2 3 0 0 0", "AddMapMarker 1 3 1 2 3 0 0 0", "AddMapMarker 2 10004 1 2 3 0 0 0"}),
              std::vector<std::string>({"0", "1", "2"}));
    const std::vector<std::vector<std::string>> shown = Received();
    // World 0 reaches all five. The marker in world 10004 reaches player 3, who was put there, and
    // also player 4, who was never moved: that world counts as his own.
    const std::vector<int> expected[] = {{0}, {0, 1}, {0, 1}, {0, 2}, {0, 2}};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(Slots(shown[i], 223), expected[i]) << "player " << i;

    Run({"RemoveMapMarker 1", "RemoveMapMarker 2", "RemoveMapMarker 2"});
    const std::vector<std::vector<std::string>> hidden = Received();
    // Marker 2 is removed twice but hidden once. Player 0 gets nothing, because marker 0 stays and
    // he never saw the other two.
    const std::vector<int> expectedHidden[] = {{}, {1}, {1}, {2}, {2}};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(Slots(hidden[i], 224), expectedHidden[i]) << "player " << i;
}

TEST_F(MapMarkerTest, AWorldChangeHidesEverythingBeforeShowingAnything)
{
    Join("Traveller");
    Run({"AddMapMarker 0 0 1 2 3 0 0 0", "AddMapMarker 1 1 1 2 3 0 0 0", "AddMapMarker 2 2 1 2 3 0 0 0",
         "AddMapMarker 3 1 1 2 3 0 0 0"});
    // Marker 2 is in world 2, so it is not shown to a player in world 1.
    EXPECT_EQ(Slots(Received()[0], 223), std::vector<int>({0, 1, 3}));

    RunOne("SetPlayerWorld 0 2");
    const std::vector<std::string> lines = Received()[0];
    // Has to stop the test on a mismatch: the iterators below step three lines in, which is
    // invalid on a shorter list.
    ASSERT_EQ(lines.size(), 5u) << JoinLines(lines);
    // Marker 0 is visible before and after the move, yet it is hidden and shown again with the
    // rest. All three hides come before the two shows.
    EXPECT_EQ(Slots(std::vector<std::string>(lines.begin(), lines.begin() + 3), 224), std::vector<int>({0, 1, 3}));
    EXPECT_EQ(Slots(std::vector<std::string>(lines.begin() + 3, lines.end()), 223), std::vector<int>({0, 2}));

    // The same world again changes nothing.
    RunOne("SetPlayerWorld 0 2");
    EXPECT_EQ(Received()[0], std::vector<std::string>());
}

TEST_F(MapMarkerTest, ReplacingAMarkerHidesAndReportsTheOldOneFirst)
{
    Join("Watcher");
    NewContentEvents();
    RunOne("AddMapMarker 5 0 1 2 3 0 0 0");
    Received();
    // The last number is 0 for a created entry and 1 for a deleted one.
    EXPECT_EQ(NewContentEvents(), std::vector<std::string>({"OnEntityPoolChange 7 5 0"}));

    // The old marker is in world 0 and the new one in world 1. Watcher sees both, so he receives
    // the hide as well as the show.
    EXPECT_EQ(RunOne("AddMapMarker 5 1 9 8 7 1 2 3"), "5");
    EXPECT_EQ(Received()[0],
              std::vector<std::string>({"224: 05", "223: 05 " + BeVector(1, 2, 3) + " 09 00 00 00 08 07"}));
    EXPECT_EQ(NewContentEvents(), std::vector<std::string>({"OnEntityPoolChange 7 5 1", "OnEntityPoolChange 7 5 0"}));
}

TEST_F(MapMarkerTest, SlotsFindFreeIndexesAndGiveEveryFieldBack)
{
    Join("Reader");
    // -1 asks for the lowest free slot.
    EXPECT_EQ(Run({"AddMapMarker -1 0 0 0 0 0 0 0", "AddMapMarker -1 0 0 0 0 0 0 0", "AddMapMarker -1 0 0 0 0 0 0 0"}),
              std::vector<std::string>({"0", "1", "2"}));
    // 100 is past the last slot, and -2 is not taken as another way to ask for a free one; both
    // answer -1.
    EXPECT_EQ(Run({"AddMapMarker 100 0 0 0 0 0 0 0", "AddMapMarker -2 0 0 0 0 0 0 0"}),
              std::vector<std::string>({"-1", "-1"}));
    // Markers 0 to 2 are in world 0 and did reach him; dropping them here leaves the last check to
    // marker 4 alone.
    Received();

    EXPECT_EQ(RunOne("AddMapMarker 4 7 300 -1 9 1.5 2.5 -3.5"), "4");
    // The position comes back before the three values, the reverse of the order in the add
    // command. 300 and -1 return whole, although the wire carries the first value as a single
    // byte.
    EXPECT_EQ(RunOne("GetMapMarkerInfo 4"), "1 7 1.5 2.5 -3.5 300 -1 9");
    // Out of range or free: nothing is written.
    EXPECT_EQ(RunOne("GetMapMarkerInfo 3"), "0 77 77 77 77 77 77 77");
    EXPECT_EQ(RunOne("GetMapMarkerInfo 100"), "0 77 77 77 77 77 77 77");
    // A marker in world 7 is not his to see.
    EXPECT_EQ(Received()[0], std::vector<std::string>());
}
