/*
 * Exercises the global key bind table: storing and reading slots, finding a free one, and the
 * dirty flags on slots and table. Setting a bind raises both flags, a flush clears both, and a
 * reset empties the slots. The table is shared by all tests here, so the fixture resets it around
 * each one.
 */
#include "content/keybinds.h"

#include <gtest/gtest.h>

namespace
{
class KeyBindTableTest : public testing::Test
{
protected:
    // Without a network the reset only clears the table.
    void SetUp() override { ResetKeyBinds(); }
    void TearDown() override
    {
        ResetKeyBinds();
        // Cleared by hand, because the table flag can still be 1 after ResetKeyBinds.
        g_bKeyBindsDirty = 0;
    }
};
}

TEST_F(KeyBindTableTest, CodesAreKeptWholeAndSlotsOutOfRangeRefused)
{
    // 300 does not fit in a byte; a code cut to eight bits would come back as 44.
    EXPECT_EQ(SetKeyBind(4, true, 300, 18, 19), 1);
    CKeyBind bind;
    EXPECT_EQ(GetKeyBind(4, &bind), 1);
    EXPECT_EQ(bind.m_bOnRelease, 1);
    EXPECT_EQ(bind.m_nKey1, 300u);
    EXPECT_EQ(bind.m_nKey2, 18u);
    EXPECT_EQ(bind.m_nKey3, 19u);
    EXPECT_EQ(bind.m_bDirty, 1);
    EXPECT_EQ(g_bKeyBindsDirty, 1);

    for (int nSlot : {-1, 50, 1000})
    {
        EXPECT_EQ(SetKeyBind(nSlot, true, 1, 2, 3), 0);
        // Filled with non-zero values first, so the checks prove that a refused read clears the
        // caller's struct.
        bind = CKeyBind{1, 1, 7, 7, 7};
        EXPECT_EQ(GetKeyBind(nSlot, &bind), 0);
        EXPECT_EQ(bind.m_bOnRelease, 0);
        EXPECT_FALSE(bind.IsUsed());
    }
}

TEST_F(KeyBindTableTest, AnySingleCodeMakesASlotUsed)
{
    EXPECT_EQ(GetFreeKeyBindSlot(), 0);
    SetKeyBind(0, false, 0, 0, 5);
    // The release flag alone does not occupy a slot: slot 1 has no code and remains the first free
    // one.
    SetKeyBind(1, true, 0, 0, 0);
    EXPECT_EQ(GetFreeKeyBindSlot(), 1);
    for (int i = 0; i < MAX_KEY_BINDS; i++)
        SetKeyBind(i, false, 0, 1, 0);
    EXPECT_EQ(GetFreeKeyBindSlot(), -1);
    SetKeyBind(30, true, 0, 0, 0);
    EXPECT_EQ(GetFreeKeyBindSlot(), 30);
}

TEST_F(KeyBindTableTest, FlushClearsTheDirtyFlagsAndResetKeepsTheTableFlag)
{
    SetKeyBind(3, false, 1, 2, 3);
    FlushKeyBinds();
    EXPECT_EQ(g_bKeyBindsDirty, 0);
    EXPECT_EQ(g_aKeyBinds[3].m_bDirty, 0);
    EXPECT_TRUE(g_aKeyBinds[3].IsUsed());

    SetKeyBind(5, false, 1, 2, 3);
    ResetKeyBinds();
    EXPECT_EQ(g_aKeyBinds[5].m_bDirty, 0);
    EXPECT_FALSE(g_aKeyBinds[5].IsUsed());
    // A set table flag does not mean that some slot is dirty: after the reset slot 5 is clean and
    // the flag is still 1.
    EXPECT_EQ(g_bKeyBindsDirty, 1);
}
