// The content part of the join data, in its place after the present players.
#include "tests/e2e/test_content.h"

using namespace ContentTest;

namespace
{
class ContentJoinTest : public CContentTest
{
protected:
    // No client joins here: the tests choose who is present before content exists and who arrives
    // after it.
    void SetUp() override { StartServer(); }
};
}

TEST_F(ContentJoinTest, NewcomersGetWeaponDataMarkersBindsAndStationsAfterThePlayers)
{
    Join("Present");
    // Station 13 is added before 12, so sorted output cannot come from the order of insertion.
    // Marker 5 is in world 7, which the newcomer does not see.
    Run({"SetWeaponDataField 12 2 35.5", "AddMapMarker 3 0 1 2 3 0 0 0", "AddMapMarker 4 1 1 2 3 0 0 0",
         "AddMapMarker 5 7 1 2 3 0 0 0", "RegisterKeyBind 2 0 65 0 0", "AddRadioStream 13 n t 1",
         "AddRadioStream 12 m u 0", "AddScreenImage 0 shown 0 0 0 0 0 0 0", "ShowScreenImage 0 -1"});
    Received();

    Arrive("Newcomer");
    const std::vector<SReceived> joinData = Mark().back();
    // Two 223s stand for markers 3 and 4. The 224 and 226 let through by the filter would show up
    // here if a hide or a screen image were sent.
    const std::vector<int> expected = {152, 222, 223, 223, 221, 225, 225};
    EXPECT_EQ(Ids(Only(joinData, {152, 221, 222, 223, 224, 225, 226})), expected);
    // The markers of his worlds, the stations in id order; no screen element.
    EXPECT_EQ(
        Describe(ContentOnly(joinData)),
        std::vector<std::string>({"222: 01 0C 02 42 0E 00 00", "223: 03 " + BeVector(0, 0, 0) + " 01 00 00 00 02 03",
                                  "223: 04 " + BeVector(0, 0, 0) + " 01 00 00 00 02 03", "221: 01 02 00 41 00 00",
                                  "225: 0C 01 75 01 6D 00", "225: 0D 01 74 01 6E 80"}));
}

TEST_F(ContentJoinTest, WithoutContentTheJoinDataHasNone)
{
    // Without content the messages are left out altogether, not sent with a count of zero.
    Join("Present");
    Arrive("Newcomer");
    EXPECT_EQ(Describe(ContentOnly(Mark().back())), std::vector<std::string>());
}
