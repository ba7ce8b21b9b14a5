// Pickup keys in a pool without a server, and the built-in effects by model.
#include <gtest/gtest.h>

#include <climits>

#include "world/pickupeffects.h"
#include "world/pickuppool.h"

namespace
{
using PickupEffects::EKind;

// Only the x coordinate varies, so a test can fill slots without caring about the rest. The result
// is whatever Create returns: the slot taken, or -1 when no pickup could be made.
int CreateAt(CPickupPool& pool, float fX)
{
    return pool.Create(1239, 0, 5, 255, false, fX, 0.0f, 0.0f);
}
}

TEST(PickupKeyTest, TheSlotCounterMovesOnWithEveryPickupOfTheSlotAndEveryRefresh)
{
    // A key is the slot's counter shifted left by 11 with the slot below it: slot 0 at counter 1
    // gives 2048, slot 1 at counter 1 gives 2049.
    CPickupPool pool;
    ASSERT_EQ(CreateAt(pool, 1.0f), 0);
    EXPECT_EQ(pool.Get(0)->GetKey(), 2048u) << "the first pickup of slot 0";
    ASSERT_EQ(CreateAt(pool, 2.0f), 1);
    EXPECT_EQ(pool.Get(1)->GetKey(), 2049u) << "every slot counts on its own";

    EXPECT_EQ(pool.Delete(0), 1);
    EXPECT_EQ(pool.Get(0), nullptr);
    // The freed slot 0 is taken again, but its counter goes on to 2, so the key is 2 << 11 = 4096
    // and the deleted pickup's key 2048 does not match the new one.
    ASSERT_EQ(CreateAt(pool, 3.0f), 0);
    EXPECT_EQ(pool.Get(0)->GetKey(), 4096u) << "the counter survives the deletion";
    // A refresh keeps pickup and slot and takes the next counter value, 3. Slot 1 must stay at
    // 2049.
    pool.Get(0)->Refresh();
    EXPECT_EQ(pool.Get(0)->GetKey(), 3u << 11);
    EXPECT_EQ(CPickupKeys::SlotOf(pool.Get(0)->GetKey()), 0);
    EXPECT_EQ(pool.Get(1)->GetKey(), 2049u);
    EXPECT_EQ(pool.Get(2000), nullptr);
    EXPECT_EQ(pool.Get(-1), nullptr);
}

TEST(PickupKeyTest, KeysKeepTheSlotInTheLowElevenBits)
{
    struct SCase
    {
        int nSlot;
        uint32_t nCounter;
        // Worked row: slot 1999 is 0x7CF, and counter 1 adds 0x800, which makes 0xFCF. Counter
        // 0x200000 shifted by 11 is 2^32, so nothing of it remains and the key is the bare slot 7.
        uint32_t nKey;
    };
    // Counter bits that do not fit in 32 are lost.
    const SCase CASES[] = {
        {0, 1, 0x800u}, {1999, 1, 0xFCFu}, {5, 2, 0x1005u}, {1999, 0x1FFFFFu, 0xFFFFFFCFu}, {7, 0x200000u, 7u},
    };
    for (const SCase& c : CASES)
    {
        SCOPED_TRACE(c.nSlot);
        EXPECT_EQ(CPickupKeys::MakeKey(c.nSlot, c.nCounter), c.nKey);
        EXPECT_EQ(CPickupKeys::SlotOf(c.nKey), c.nSlot);
    }
    // Next returns the counter itself and starts at 1, which leaves 0 free to report a slot out of
    // range. NextKey advances the same counter, hence 2 on the second call for slot 3.
    CPickupKeys keys;
    EXPECT_EQ(keys.Next(2000), 0u) << "outside the pool";
    EXPECT_EQ(keys.Next(-1), 0u);
    EXPECT_EQ(keys.Next(3), 1u);
    EXPECT_EQ(keys.NextKey(3), CPickupKeys::MakeKey(3, 2));
}

TEST(PickupKeyTest, APickupIsClampedToTheWorldAndKeepsItsFields)
{
    CPickupPool pool;
    // NaN needs its own handling: it compares false with both limits, so two plain comparisons
    // would let it through. Here it becomes 0, while 5000 and -500 stop at the limits 1550 and
    // -100.
    ASSERT_EQ(pool.Create(-7, 65535, -30, 17, true, 5000.0f, NAN, -500.0f), 0);
    const CPickup& pickup = *pool.Get(0);
    EXPECT_EQ(pickup.GetModel(), -7) << "any model is kept";
    EXPECT_EQ(pickup.GetWorld(), 65535);
    EXPECT_EQ(pickup.GetQuantity(), -30);
    EXPECT_EQ(pickup.GetAlpha(), 17);
    EXPECT_TRUE(pickup.IsAutomatic());
    EXPECT_EQ(pickup.GetPosition().x, 1550.0f);
    EXPECT_EQ(pickup.GetPosition().y, 0.0f);
    EXPECT_EQ(pickup.GetPosition().z, -100.0f);
    EXPECT_EQ(pickup.GetRespawnTime(), 0);
    EXPECT_FALSE(pickup.IsAwaitingRespawn());
}

TEST(PickupKeyTest, AFullPoolAndATornDownPoolCreateNothing)
{
    CPickupPool pool;
    for (int i = 0; i < PICKUP_COUNT; i++)
        ASSERT_EQ(CreateAt(pool, 0.0f), i);
    EXPECT_EQ(CreateAt(pool, 0.0f), -1);
    EXPECT_EQ(pool.Delete(1500), 1);
    // With 1500 as the one free slot, the pool must find exactly that one, and the key shows the
    // slot's second use.
    EXPECT_EQ(CreateAt(pool, 0.0f), 1500);
    EXPECT_EQ(pool.Get(1500)->GetKey(), CPickupKeys::MakeKey(1500, 2));
    pool.DeleteAll();
    EXPECT_EQ(pool.Get(0), nullptr);
    // DeleteAll does not just empty the pool: although the slots are gone, a later Create is still
    // refused.
    EXPECT_EQ(CreateAt(pool, 0.0f), -1);
}

TEST(PickupEffectTest, EachModelHasItsEffect)
{
    struct SCase
    {
        int32_t nModel;
        EKind eKind;
        int32_t nWeapon;
    };
    // The weapon is not a fixed offset from the model: 270 gives 12 but 271 gives 14, and 276 and
    // 280 break the sequence. The last row guards the full width of the model, since 259 + 65536
    // cut to 16 bits would look like 259.
    const SCase CASES[] = {
        {258, EKind::NONE, 0},         {259, EKind::SET_WEAPON, 1},   {264, EKind::SET_WEAPON, 6},
        {269, EKind::SET_WEAPON, 11},  {270, EKind::GIVE_WEAPON, 12}, {271, EKind::GIVE_WEAPON, 14},
        {272, EKind::GIVE_WEAPON, 15}, {273, EKind::GIVE_WEAPON, 16}, {274, EKind::GIVE_WEAPON, 17},
        {275, EKind::GIVE_WEAPON, 18}, {276, EKind::GIVE_WEAPON, 27}, {277, EKind::GIVE_WEAPON, 19},
        {278, EKind::GIVE_WEAPON, 20}, {279, EKind::GIVE_WEAPON, 21}, {280, EKind::GIVE_WEAPON, 26},
        {281, EKind::GIVE_WEAPON, 22}, {282, EKind::GIVE_WEAPON, 23}, {283, EKind::GIVE_WEAPON, 24},
        {284, EKind::GIVE_WEAPON, 25}, {285, EKind::GIVE_WEAPON, 28}, {286, EKind::GIVE_WEAPON, 29},
        {287, EKind::GIVE_WEAPON, 30}, {288, EKind::GIVE_WEAPON, 31}, {289, EKind::GIVE_WEAPON, 32},
        {290, EKind::GIVE_WEAPON, 33}, {291, EKind::NONE, 0},         {337, EKind::MONEY, 0},
        {366, EKind::HEALTH, 0},       {367, EKind::NONE, 0},         {368, EKind::ARMOUR, 0},
        {0, EKind::NONE, 0},           {-259, EKind::NONE, 0},        {259 + 65536, EKind::NONE, 0},
    };
    for (const SCase& c : CASES)
    {
        SCOPED_TRACE(c.nModel);
        const PickupEffects::SEffect effect = PickupEffects::Of(c.nModel);
        EXPECT_EQ(effect.eKind, c.eKind);
        if (c.eKind == EKind::SET_WEAPON || c.eKind == EKind::GIVE_WEAPON)
        {
            EXPECT_EQ(effect.nWeapon, c.nWeapon);
        }
    }
    for (int32_t nModel = 259; nModel <= 290; nModel++)
        EXPECT_NE(PickupEffects::Of(nModel).nWeapon, 13) << "weapon 13 comes from no pickup";
}

TEST(PickupEffectTest, HealthAndArmourRiseToAtMostAHundredAndNeverFall)
{
    struct SCase
    {
        uint8_t nCurrent;
        int32_t nQuantity;
        bool bChanges;
        uint8_t nResult;
    };
    const SCase CASES[] = {
        {80, 30, true, 100}, {50, 30, true, 80},       {100, 30, false, 0},     {69, 30, true, 99},
        {70, 30, true, 100}, {0, 1, true, 1},          {50, 0, false, 0},       {50, -30, false, 0},
        {150, 30, false, 0}, {255, INT_MAX, false, 0}, {1, INT_MAX, true, 100}, {0, INT_MIN, false, 0},
        {99, 1, true, 100},
    };
    for (const SCase& c : CASES)
    {
        SCOPED_TRACE(std::to_string(c.nCurrent) + " + " + std::to_string(c.nQuantity));
        // No row expects 7 as a result, so finding it afterwards proves that TopUp did not write.
        // INT_MAX added to 1 does not fit in an int, so the sum cannot simply be formed in 32
        // bits.
        uint8_t nNew = 7;
        EXPECT_EQ(PickupEffects::TopUp(c.nCurrent, c.nQuantity, &nNew), c.bChanges);
        EXPECT_EQ(nNew, c.bChanges ? c.nResult : 7) << "untouched when nothing changes";
    }
}
