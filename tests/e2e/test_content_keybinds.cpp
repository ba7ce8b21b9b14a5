// Key binds: one update per tick with each slot's last values, the reset at
// once, the table for newcomers, and the key reports that reach the plugins.
#include "tests/e2e/test_content.h"

using namespace ContentTest;

namespace
{
class KeyBindTest : public CContentTest
{
protected:
    // Presser becomes client 0, the one Report() sends as and whose index the expected events
    // carry.
    void SetUp() override
    {
        StartServer();
        Join("Presser");
    }

    // Sends the raw message, so a test can report slots that were never bound or do not exist, and
    // down values other than 0 and 1.
    void Report(uint8_t nSlot, uint8_t nDown) { SendBytes(Client(0), 183, {nSlot, nDown}); }
};
}

TEST_F(KeyBindTest, ChangesOfOneTickReachTheClientsTogether)
{
    // Both calls hit slot 3 within one tick, so only the second one's values go out: count 01,
    // slot 03, flag 01, keys 04 05 06.
    Run({"RegisterKeyBind 3 0 1 2 3", "RegisterKeyBind 3 1 4 5 6"});
    EXPECT_EQ(Received()[0], std::vector<std::string>({"221: 01 03 01 04 05 06"}));

    // The reset also drops the change still waiting for the end of the tick; otherwise a 221 for
    // slot 3 would follow the FF.
    Run({"RegisterKeyBind 3 0 1 2 3", "RemoveAllKeyBinds"});
    EXPECT_EQ(Received()[0], std::vector<std::string>({"221: FF"}));

    // A tick without changes sends nothing.
    WaitTick();
    EXPECT_EQ(Received()[0], std::vector<std::string>());
}

TEST_F(KeyBindTest, NewcomersGetTheSlotsInUseOnly)
{
    // With no bind in use there is no 221 at all.
    Arrive("Early");
    // Early is client 1, since Presser holds index 0.
    EXPECT_EQ(Received()[1], std::vector<std::string>());

    EXPECT_EQ(Run({"RegisterKeyBind 7 0 10 0 0", "RegisterKeyBind 8 1 300 0 20"}),
              std::vector<std::string>({"1", "1"}));
    Received();
    EXPECT_EQ(RunOne("RemoveKeyBind 7"), "1");
    // A removal travels as an ordinary entry with flag and keys zero.
    EXPECT_EQ(Received()[0], std::vector<std::string>({"221: 01 07 00 00 00 00"}));

    Arrive("Late");
    // Slot 7 is free again and left out. Key 300 is 0x012C and only its low byte 2C goes on the
    // wire, while the server still reads back 300 below.
    EXPECT_EQ(Received()[2], std::vector<std::string>({"221: 01 08 01 2C 00 14"}));
    EXPECT_EQ(RunOne("GetKeyBindData 8"), "1 1 300 0 20");
}

TEST_F(KeyBindTest, ReportsFireTheEventTheirBindAsksFor)
{
    Run({"RegisterKeyBind 2 0 65 0 0", "RegisterKeyBind 4 1 66 0 0", "RegisterKeyBind 6 1 0 0 0"});
    Received();
    // Discards earlier events, so each case below sees only what its own report caused.
    NewContentEvents();

    struct SReportCase
    {
        uint8_t nSlot;
        uint8_t nDown;
        const char* szEvent; // null: nothing fires
    };
    // Slot 2 was bound with flag 0 and fires on press only; slot 4 with flag 1 fires on release
    // too, and there a down value of 2 counts as a release. Slot 6 is bound without keys and stays
    // silent, as do the slots without a bind.
    const SReportCase cases[] = {
        {2, 1, "OnKeyBindPressed 0 2"},
        {2, 0, nullptr},
        {2, 2, nullptr},
        {4, 1, "OnKeyBindPressed 0 4"},
        {4, 0, "OnKeyBindReleased 0 4"},
        {4, 2, "OnKeyBindReleased 0 4"},
        {6, 1, nullptr},
        {9, 1, nullptr},
        {50, 1, nullptr},
        {255, 0, nullptr},
    };
    for (const SReportCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "slot " << int(c.nSlot) << " down " << int(c.nDown));
        Report(c.nSlot, c.nDown);
        // The mark is typed after the report, so the report has been handled.
        Mark();
        const std::vector<std::string> expected =
            c.szEvent ? std::vector<std::string>{c.szEvent} : std::vector<std::string>{};
        EXPECT_EQ(NewContentEvents(), expected);
    }
}

TEST_F(KeyBindTest, SlotsAnswerThroughTheirOwnPointers)
{
    EXPECT_EQ(RunOne("GetFreeKeyBindId"), "0");
    EXPECT_EQ(RunOne("RegisterKeyBind 4 1 17 18 19"), "1");
    EXPECT_EQ(RunOne("GetKeyBindData 4"), "1 1 17 18 19");
    // A free slot in range answers 1 with zeros, whereas 50 and -1 answer 0.
    EXPECT_EQ(RunOne("GetKeyBindData 5"), "1 0 0 0 0");
    EXPECT_EQ(RunOne("GetKeyBindData 50"), "0 0 0 0 0");
    EXPECT_EQ(RunOne("GetKeyBindData -1"), "0 0 0 0 0");
    EXPECT_EQ(RunOne("RegisterKeyBind 50 1 1 1 1"), "0");
    EXPECT_EQ(RunOne("RemoveKeyBind -1"), "0");
    EXPECT_EQ(RunOne("RegisterKeyBind 0 0 1 0 0"), "1");
    EXPECT_EQ(RunOne("GetFreeKeyBindId"), "1");
    // Registering without keys succeeds and overwrites the old keys, but keeps the flag it was
    // given.
    EXPECT_EQ(RunOne("RegisterKeyBind 4 1 0 0 0"), "1");
    EXPECT_EQ(RunOne("GetKeyBindData 4"), "1 1 0 0 0");
}
