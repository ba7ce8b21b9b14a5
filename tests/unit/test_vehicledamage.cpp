#include <gtest/gtest.h>

#include <cstdint>

#include "world/vehicle.h"

namespace
{
// A vehicle outside any server: it never enters the world, and the damage
// parts need nothing else.
class VehicleDamageTest : public testing::Test
{
protected:
    VehicleDamageTest() : m_pVehicle(new CVehicle(m_Slots, 1, 140, 1, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f)) {}
    ~VehicleDamageTest() override { m_pVehicle->RequestDelete(); }

    CVehicleSlots m_Slots;
    CVehicle* m_pVehicle;
};

TEST_F(VehicleDamageTest, PartIndexesWrapOntoTheSameBits)
{
    struct SPartCase
    {
        bool bUpper;
        int nIndex;
        int nValue;
        uint32_t nWord;  // the whole word after the set, from 0
        int nLowerAlias; // the lower index naming the same bits
    };
    const SPartCase CASES[] = {
        {false, 0, 3, 0x00000003u, 0},
        {false, 16, 2, 0x00000002u, 0}, // 16 wraps to 0
        {false, 15, 1, 0x40000000u, 15},
        {false, -1, 1, 0x40000000u, 15}, // unsigned: -1 names the top part, never a negative shift
        {false, -16, 3, 0x00000003u, 0},
        {true, 0, 2, 0x00800000u, 11}, // upper 0 is lower 11
        {true, 4, 1, 0x40000000u, 15},
        {true, 5, 3, 0x00000003u, 0}, // (22 + 10) wraps to 0
        {true, -11, 1, 0x00000001u, 0},
        {false, 7, 7, 0x0000C000u, 7}, // only the low 2 bits of the value
    };
    for (const SPartCase& c : CASES)
    {
        SCOPED_TRACE(testing::Message() << (c.bUpper ? "upper " : "lower ") << c.nIndex);
        m_pVehicle->SetDamage(0);
        if (c.bUpper)
            m_pVehicle->SetUpperDamagePart(c.nIndex, c.nValue);
        else
            m_pVehicle->SetDamagePart(c.nIndex, c.nValue);
        EXPECT_EQ(m_pVehicle->GetDamage(), c.nWord);
        EXPECT_EQ(m_pVehicle->GetDamagePart(c.nLowerAlias), c.nValue & 3);
        EXPECT_EQ(c.bUpper ? m_pVehicle->GetUpperDamagePart(c.nIndex) : m_pVehicle->GetDamagePart(c.nIndex),
                  c.nValue & 3);
    }
}

TEST_F(VehicleDamageTest, ModelKindsAndStartingState)
{
    EXPECT_EQ(CVehicle::GetModelKindOf(136), MODEL_KIND_SINGLE_SEAT);
    EXPECT_EQ(CVehicle::GetModelKindOf(223), MODEL_KIND_SINGLE_SEAT);
    EXPECT_EQ(CVehicle::GetModelKindOf(166), MODEL_KIND_TWO_SEATER);
    EXPECT_EQ(CVehicle::GetModelKindOf(198), MODEL_KIND_TWO_SEATER);
    EXPECT_EQ(CVehicle::GetModelKindOf(140), MODEL_KIND_ORDINARY);
    EXPECT_NE(m_pVehicle->GetRadio(), 9);
    EXPECT_LE(m_pVehicle->GetRadio(), 10);
    EXPECT_EQ(m_pVehicle->GetHealth(), 1000.0f);
    EXPECT_EQ(m_pVehicle->GetSyncController(), 255);
    EXPECT_EQ(m_pVehicle->GetSyncType(), VehicleSync::NONE);
}
}
