// Radio stations and screen elements: ids out of range, long and missing
// texts, who the per-player senders reach, and what the plugins are told.
#include "tests/e2e/test_content.h"

using namespace ContentTest;

namespace
{
// Player 0 types, player 1 is the one that per-player calls name.
class ScreenAndRadioTest : public CContentTest
{
protected:
    void SetUp() override
    {
        StartServer();
        // The order of joining fixes the indexes: Typist is 0 and Target is 1.
        for (const char* szName : {"Typist", "Target"})
            Join(szName);
        // Drops events from the start and the joins, so tests can compare complete event lists.
        NewContentEvents();
    }

    // Gives the comparisons a typed empty list, since a bare {} has no type for EXPECT_EQ to
    // deduce.
    static std::vector<std::string> None() { return {}; }
};

std::string HexOf(const std::string& strText)
{
    return Hex(std::vector<uint8_t>(strText.begin(), strText.end()));
}
}

TEST_F(ScreenAndRadioTest, StationsOutsideTheRangeAreIgnored)
{
    // 10 and 31 lie just outside the stations, which run from 11 to 30. The calls still answer 1,
    // so the result does not tell whether a station was set.
    EXPECT_EQ(Run({"AddRadioStream 10 a b 1", "AddRadioStream 31 a b 1", "RemoveRadioStream 31"}),
              std::vector<std::string>({"1", "1", "1"}));
    EXPECT_EQ(Received()[0], None());
    EXPECT_EQ(NewContentEvents(), None());
}

TEST_F(ScreenAndRadioTest, LongRadioTextsAndNamesAreCut)
{
    const std::string strText(300, 't');
    const std::string strName(30, 'n');
    RunOne("AddRadioStream 20 " + strName + " " + strText + " 0");
    // 14 is station 20. The text comes first on the wire although the command names it last; it is
    // cut from 300 to 255 characters (FF), the name from 30 to 23 (17 hex).
    const std::string strExpected =
        "225: 14 FF " + HexOf(strText.substr(0, 255)) + " 17 " + HexOf(strName.substr(0, 23)) + " 00";
    for (const std::vector<std::string>& received : Received())
        EXPECT_EQ(received, std::vector<std::string>({strExpected}));
    // Events count stations from 0: 20 - 11 = 9.
    EXPECT_EQ(NewContentEvents(), std::vector<std::string>({"OnEntityPoolChange 4 9 0"}));
}

TEST_F(ScreenAndRadioTest, ReplacingAStationSendsItAgainWithoutADeleteEvent)
{
    Run({"AddRadioStream 11 abc xyz 1", "AddRadioStream 11 d e 0"});
    // Unlike key binds, two changes in one tick are not merged: both versions go out, in the order
    // of the calls.
    EXPECT_EQ(Received()[0],
              std::vector<std::string>({"225: 0B 03 78 79 7A 03 61 62 63 80", "225: 0B 01 65 01 64 00"}));
    EXPECT_EQ(NewContentEvents(), std::vector<std::string>({"OnEntityPoolChange 4 0 0", "OnEntityPoolChange 4 0 0"}));

    EXPECT_EQ(RunOne("RemoveRadioStream 11"), "1");
    // A removal uses the same message as a set, with text and name both of length 0.
    EXPECT_EQ(Received()[0], std::vector<std::string>({"225: 0B 00 00 00"}));
    EXPECT_EQ(NewContentEvents(), std::vector<std::string>({"OnEntityPoolChange 4 0 1"}));

    // Removing what is not set tells nobody.
    EXPECT_EQ(RunOne("RemoveRadioStream 11"), "1");
    EXPECT_EQ(Received()[0], None());
    EXPECT_EQ(NewContentEvents(), None());
}

TEST_F(ScreenAndRadioTest, AStationSetWithoutTextOrNameIsRemoved)
{
    RunOne("AddRadioStream 12 name text 0");
    Received();
    NewContentEvents();
    // A missing text turns the set into a removal, with the same message and delete event as
    // RemoveRadioStream.
    EXPECT_EQ(RunOne("AddRadioStream 12 name (null) 1"), "1");
    EXPECT_EQ(Received()[0], std::vector<std::string>({"225: 0C 00 00 00"}));
    EXPECT_EQ(NewContentEvents(), std::vector<std::string>({"OnEntityPoolChange 4 1 1"}));

    // Not set any more: a second one changes nothing and tells nobody.
    EXPECT_EQ(RunOne("AddRadioStream 12 (null) text 1"), "1");
    EXPECT_EQ(Received()[0], None());
    EXPECT_EQ(NewContentEvents(), None());

    // A newcomer does not get it either.
    Arrive("Late");
    // Late is client 2, behind the two players from SetUp.
    EXPECT_EQ(Received()[2], None());
}

TEST_F(ScreenAndRadioTest, CreatingSendsNothingAndReplacingReportsTheOldElement)
{
    // Images and texts have separate ranges: 128 is refused for an image while 255 is still valid
    // for a text. -1 takes the lowest free id, here 2.
    EXPECT_EQ(Run({"AddScreenImage 0 a 0 0 0 0 0 0 0", "AddScreenImage 1 a 0 0 0 0 0 0 0",
                   "AddScreenImage -1 a 0 0 0 0 0 0 0", "AddScreenImage 128 a 0 0 0 0 0 0 0",
                   "AddScreenText 255 a 0 0 0 0", "AddScreenText 256 a 0 0 0 0"}),
              std::vector<std::string>({"0", "1", "2", "-1", "255", "-1"}));
    EXPECT_EQ(Received()[0], None());
    // Images report as pool 5 and texts as pool 6; the refused ids report nothing.
    EXPECT_EQ(NewContentEvents(), std::vector<std::string>({"OnEntityPoolChange 5 0 0", "OnEntityPoolChange 5 1 0",
                                                            "OnEntityPoolChange 5 2 0", "OnEntityPoolChange 6 255 0"}));

    // A used id: hidden from everybody and reported deleted, then created again.
    EXPECT_EQ(RunOne("AddScreenImage 0 b 0 0 0 0 0 0 0"), "0");
    // The hide goes out although image 0 was never shown: the server sends it for any replaced
    // element.
    EXPECT_EQ(Received()[1], std::vector<std::string>({"227: 00"}));
    EXPECT_EQ(NewContentEvents(), std::vector<std::string>({"OnEntityPoolChange 5 0 1", "OnEntityPoolChange 5 0 0"}));

    // Only the first removal finds something; the repeated one and the one for an unused image are
    // silent.
    Run({"RemoveScreenText 255", "RemoveScreenText 255", "RemoveScreenImage 3"});
    EXPECT_EQ(Received()[1], std::vector<std::string>({"234: FF"}));
    EXPECT_EQ(NewContentEvents(), std::vector<std::string>({"OnEntityPoolChange 6 255 1"}));
}

TEST_F(ScreenAndRadioTest, TextsAreCutToFitTheirLengthByte)
{
    const std::string strLong(300, 'a');
    EXPECT_EQ(
        Run({"AddScreenText 1 " + strLong + " 0 0 0 0", "AddScreenImage 2 (null) 0 0 0 0 0 0 0",
             "AddScreenText 3 (null) 0 0 0 0", "ShowScreenText 1 -1", "ShowScreenImage 2 -1", "ShowScreenText 3 -1"}),
        std::vector<std::string>({"1", "2", "3", "done", "done", "done"}));
    // The length byte counts a closing zero, so 300 characters are cut to 254 and 254 + 1 = 255 is
    // FF. A (null) text becomes length 1 with just that zero. The remaining zeros are the
    // element's other fields.
    const std::vector<std::string> expected = {
        "233: 01 FF " + HexOf(strLong.substr(0, 254)) + " 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
        "226: 02 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
        "233: 03 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
    };
    EXPECT_EQ(Received()[1], expected);
}

TEST_F(ScreenAndRadioTest, ShowAndSettersActOnlyOnElementsInUse)
{
    // For an unused id a show has no content to send, to one player or to all, and a change
    // addressed to everybody (-1) is dropped as well.
    Run({"ShowScreenImage 9 -1", "ShowScreenImage 9 1", "ShowScreenText 7 1", "UpdateScreenImageFloat 9 -1 1.5",
         "UpdateScreenImagePairA 9 -1 1 2", "UpdateScreenTextPair 7 -1 1 2", "UpdateScreenTextValue 7 -1 1",
         "UpdateScreenTextFlag 7 -1 1"});
    for (const std::vector<std::string>& received : Received())
        EXPECT_EQ(received, None());
}

TEST_F(ScreenAndRadioTest, PerPlayerSendersReachThatPlayerWhetherOrNotTheIdIsInUse)
{
    // Image 4 is the only element in use; ids 7, 9 and 200 below are not.
    RunOne("AddScreenImage 4 img 1 2 3 4 0.5 6 1");
    Received();
    // Changes and hides for one player are sent without looking the element up, so even 200, which
    // no image can have, goes out as C8. The value 258 arrives whole as 00 00 01 02, and flag 5
    // becomes 01.
    Run({"UpdateScreenImageFloat 9 1 1.5", "UpdateScreenImagePairB 200 1 1 2", "UpdateScreenImageByteA 4 1 9",
         "UpdateScreenTextValue 7 1 258", "UpdateScreenTextFlag 7 1 5", "HideScreenText 7 1", "ShowScreenImage 4 1",
         "HideScreenImage 200 -1"});
    const std::vector<std::vector<std::string>> received = Received();
    // Typist gets only the hide addressed to everybody, which needs no element in use either.
    EXPECT_EQ(received[0], std::vector<std::string>({"227: C8"}));
    // Nothing was stored: the show still carries byte A 06.
    EXPECT_EQ(received[1],
              std::vector<std::string>(
                  {"230: 09 3F C0 00 00", "229: C8 00 01 00 02", "231: 04 09", "236: 07 00 00 01 02", "232: 07 01",
                   "234: 07", "226: 04 04 69 6D 67 00 00 01 00 02 00 03 00 04 3F 00 00 00 06 01", "227: C8"}));

    // Ids that do not fit the id byte, and players that do not exist, get nothing.
    Run({"HideScreenImage 300 -1", "HideScreenImage -1 -1", "HideScreenText 256 1", "HideScreenImage 300 1",
         "UpdateScreenImageFloat 256 1 1.5", "UpdateScreenTextPair -1 1 1 2", "UpdateScreenImageByteB 4 7 1",
         "ShowScreenImage 4 7", "HideScreenImage 4 -2"});
    // 300 must not be cut to its low byte 2C, which would hide another element. Player 7 does not
    // exist, and -2 does not mean everybody as -1 does.
    for (const std::vector<std::string>& all : Received())
        EXPECT_EQ(all, None());
}
