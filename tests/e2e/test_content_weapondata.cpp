// Weapon data overrides through the slots: refused values, resets that find
// nothing, and the overrides a newcomer receives in batches of 20.
#include "tests/e2e/test_content.h"

using namespace ContentTest;

namespace
{
class WeaponDataSlotTest : public CContentTest
{
protected:
    // Host is client 0, so Received()[0] is what the server sent to a player already in the game.
    void SetUp() override
    {
        StartServer();
        Join("Host");
    }

    // Overrides of weapons nFrom.. (field 3 each, value = weapon), in lines
    // short enough to type.
    void Override(int nFrom, int nCount)
    {
        std::vector<std::string> commands;
        for (int i = 0; i < nCount; i++)
        {
            // Two consecutive numbers share a weapon and differ in field, so no pair repeats: 20
            // gives weapon 10 field 3, and 21 gives weapon 10 field 4.
            commands.push_back("SetWeaponDataField " + std::to_string((nFrom + i) / 2) + " " +
                               std::to_string(3 + (nFrom + i) % 2) + " " + std::to_string(nFrom + i));
            // Types a line after 12 commands and again for the rest: 20 overrides go out as 12 and
            // 8. Without the second condition the last 8 would never be typed.
            if (commands.size() == 12 || i == nCount - 1)
            {
                Run(commands);
                commands.clear();
            }
        }
        // Empties the inboxes of the 222s these sets sent to players already present.
        Received();
    }

    // The entry counts of the 222 messages in a newcomer's join data.
    std::vector<int> JoinBatches(const std::string& strName)
    {
        Arrive(strName);
        std::vector<int> counts;
        // Arrive() appends the newcomer, so the last inbox is his.
        for (const SReceived& message : Only(Mark().back(), {222}))
        {
            // One count byte, then six bytes per entry: weapon, field and a four-byte value. A
            // batch of 20 takes 121 bytes.
            EXPECT_EQ(message.payload.size(), 1u + 6u * message.payload[0]);
            counts.push_back(message.payload[0]);
        }
        return counts;
    }
};
}

TEST_F(WeaponDataSlotTest, RefusedValuesAreNeitherStoredNorSent)
{
    // Refused are values that are not finite, weapons 34 and -1, and fields 0 and 26, each one
    // step outside its range.
    EXPECT_EQ(Run({"SetWeaponDataField 12 2 nan", "SetWeaponDataField 12 3 inf", "SetWeaponDataField 12 2 -inf",
                   "SetWeaponDataField 34 1 1", "SetWeaponDataField -1 1 1", "SetWeaponDataField 0 0 1",
                   "SetWeaponDataField 0 26 1"}),
              std::vector<std::string>(7, "0"));
    EXPECT_EQ(Received()[0], std::vector<std::string>());
    EXPECT_EQ(RunOne("IsWeaponDataFieldModified 12 2"), "0");
    // 30 is the default, so the refused NaN and infinity left no trace.
    EXPECT_EQ(RunOne("GetWeaponDataField 12 2"), "30");
}

TEST_F(WeaponDataSlotTest, HugeValuesAreClampedToTheirField)
{
    // Huge but finite values are accepted. Field 3 holds an integer and stops at FF FF FF FF;
    // field 2 holds a float and stops at 7F 7F FF FF, the largest finite one.
    EXPECT_EQ(Run({"SetWeaponDataField 12 3 1e300", "SetWeaponDataField 12 2 1e300"}),
              std::vector<std::string>({"1", "1"}));
    EXPECT_EQ(Received()[0], std::vector<std::string>({"222: 01 0C 03 FF FF FF FF", "222: 01 0C 02 7F 7F FF FF"}));
    EXPECT_EQ(RunOne("GetWeaponDataField 12 3"), "4294967295");
    EXPECT_EQ(RunOne("GetWeaponDataField 12 2"), "3.4028234663852886e+38");
}

TEST_F(WeaponDataSlotTest, SlotsReadOverridesAndDefaults)
{
    EXPECT_EQ(RunOne("GetWeaponDataField 28 25"), "8");
    EXPECT_EQ(RunOne("GetWeaponDataField 40 1"), "0");
    EXPECT_EQ(RunOne("SetWeaponDataField 12 2 35.5"), "1");
    EXPECT_EQ(RunOne("GetWeaponDataField 12 2"), "35.5");
    EXPECT_EQ(RunOne("IsWeaponDataFieldModified 12 2"), "1");
    // A negative value in an integer field wraps around to 4294967295 and is not clamped to 0.
    EXPECT_EQ(RunOne("SetWeaponDataField 12 3 -1"), "1");
    EXPECT_EQ(RunOne("GetWeaponDataField 12 3"), "4294967295");
    Received();

    // Resets of what is not there answer 1 and send nothing.
    EXPECT_EQ(Run({"ResetWeaponDataField 12 4", "ResetWeaponDataFields 13", "ResetWeaponDataFields 2147483647",
                   "ResetWeaponDataFields -2147483648"}),
              std::vector<std::string>(4, "1"));
    // Weapon 12 has overrides in fields 2 and 3 but not in 4, and weapon 13 has none. The two int
    // limits name no weapon and are still answered with 1.
    EXPECT_EQ(Received()[0], std::vector<std::string>());

    // Reset all always tells the clients, also with nothing left to reset.
    EXPECT_EQ(Run({"ResetAllWeaponDataFields", "ResetAllWeaponDataFields"}), std::vector<std::string>({"1", "1"}));
    // Weapon FF with field 00 stands for all weapons, sent once per call.
    EXPECT_EQ(Received()[0], std::vector<std::string>(2, "222: 01 FF 00 FF FF FF FF"));
    EXPECT_EQ(RunOne("GetWeaponDataField 12 2"), "30");
}

TEST_F(WeaponDataSlotTest, NewcomersGetTheOverridesInBatchesOfTwenty)
{
    EXPECT_EQ(JoinBatches("None"), std::vector<int>());
    // Exactly one full batch: no empty message may follow it.
    Override(0, 20);
    EXPECT_EQ(JoinBatches("Twenty"), std::vector<int>({20}));
    Override(20, 1);
    EXPECT_EQ(JoinBatches("TwentyOne"), std::vector<int>({20, 1}));
    // 20 + 1 + 24 = 45 overrides, which split into 20, 20 and 5.
    Override(21, 24);
    const std::vector<int> expected = {20, 20, 5};
    EXPECT_EQ(JoinBatches("FortyFive"), expected);

    // In key order: weapon, then field; the value as stored.
    Arrive("Reader");
    // Joins the batches into one list without their count bytes, so the order is also checked
    // across batch borders.
    std::vector<uint8_t> entries;
    for (const SReceived& message : Only(Mark().back(), {222}))
        entries.insert(entries.end(), message.payload.begin() + 1, message.payload.end());
    ASSERT_EQ(entries.size(), 45u * 6u);
    // Entry 43 is weapon 21, field 4, value 43. The values stay below 256, so the last of the four
    // value bytes is enough to tell them apart.
    for (int i = 0; i < 45; i++)
    {
        EXPECT_EQ(entries[i * 6], i / 2) << i;
        EXPECT_EQ(entries[i * 6 + 1], 3 + i % 2) << i;
        EXPECT_EQ(entries[i * 6 + 5], i) << i;
    }
}
