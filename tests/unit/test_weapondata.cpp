/*
 * Checks how per-weapon field overrides are encoded to 32-bit words, stored in the global map
 * g_mapWeaponData, read back and removed again. A value goes through SetWeaponDataValue into the
 * map as its encoded word, and GetWeaponDataValue decodes that word or falls back to the default
 * table when the key has no override. Weapons run 0..33 and fields 1..25, and the field number
 * alone decides whether a word is a float32 or an integer. Because the map is global, the fixture
 * empties it before and after a test.
 */
#include "content/weapondata.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "content/weapons.h"

namespace
{
class WeaponDataTest : public testing::Test
{
protected:
    // Without a network nothing is sent; only the map is exercised.
    void SetUp() override { g_mapWeaponData.clear(); }
    void TearDown() override { g_mapWeaponData.clear(); }
};

// Copies the bytes with memcpy, since reading a float through an integer pointer would break the
// aliasing rules.
uint32_t FloatBits(float fValue)
{
    uint32_t nBits;
    memcpy(&nBits, &fValue, sizeof(nBits));
    return nBits;
}

// One value followed through the whole round trip: the word it encodes to and the double that word
// decodes to, which differs from the input when precision, sign or range is lost.
struct SEncodeCase
{
    int nField;
    double dValue;
    uint32_t nWord;
    double dReadBack;
};

constexpr double INF = std::numeric_limits<double>::infinity();

// Finite values too large for a float field stop at plus or minus FLT_MAX instead of becoming
// infinite. The integer rows agree with clamping to a signed 64-bit range and then keeping the low
// 32 bits: 4294967296 + 5 leaves 5, 1e300 leaves 0xFFFFFFFF and -1e300 leaves 0.
const SEncodeCase ENCODE_CASES[] = {
    // Float fields keep the nearest float32.
    {2, 35.5, 0x420E0000, 35.5},
    {7, -1.0, 0xBF800000, -1.0},
    {13, 0.1, FloatBits(0.1f), static_cast<double>(0.1f)},
    {2, 1e300, FloatBits(FLT_MAX), static_cast<double>(FLT_MAX)},
    {2, -1e300, FloatBits(-FLT_MAX), -static_cast<double>(FLT_MAX)},
    // Integer fields truncate toward zero and read back unsigned.
    {3, 150.9, 150, 150.0},
    {3, -1.0, 0xFFFFFFFF, 4294967295.0},
    {25, -2.7, 0xFFFFFFFE, 4294967294.0},
    {24, 4294967296.0 + 5, 5, 5.0},
    {1, 1e300, 0xFFFFFFFF, 4294967295.0},
    {1, -1e300, 0, 0.0},
};
}

TEST_F(WeaponDataTest, ValuesEncodeByTheKindOfTheirField)
{
    for (const SEncodeCase& c : ENCODE_CASES)
    {
        SCOPED_TRACE(testing::Message() << "field " << c.nField << " value " << c.dValue);
        EXPECT_EQ(EncodeWeaponDataValue(c.nField, c.dValue), c.nWord);
        EXPECT_EQ(DecodeWeaponDataValue(c.nField, c.nWord), c.dReadBack);
        ASSERT_TRUE(SetWeaponDataValue(12, c.nField, c.dValue));
        EXPECT_EQ(GetWeaponDataValue(12, c.nField), c.dReadBack);
        // The map holds the encoded word under {weapon, field}, not the double that was passed in.
        EXPECT_EQ((g_mapWeaponData[{12, c.nField}]), c.nWord);
    }
}

TEST_F(WeaponDataTest, IntegerFieldsAreThoseOfTheMask)
{
    for (int nField = 0; nField <= 31; nField++)
    {
        // The loop runs over all 32 bit positions of a 32-bit mask, so field 0 and fields 26..31,
        // which do not exist, must answer false as well. The two checks after it use numbers by
        // which such a mask cannot be shifted.
        const bool bInteger =
            nField == 1 || (nField >= 3 && nField <= 6) || nField == 14 || (nField >= 22 && nField <= 25);
        EXPECT_EQ(IsWeaponDataIntegerField(nField), bInteger) << nField;
    }
    EXPECT_FALSE(IsWeaponDataIntegerField(-1));
    EXPECT_FALSE(IsWeaponDataIntegerField(INT_MAX));
}

TEST_F(WeaponDataTest, ValuesThatAreNotFiniteOrKeysOutOfRangeAreRefused)
{
    struct SRefused
    {
        int nWeapon;
        int nField;
        double dValue;
    };
    // NaN and infinity are tried on a float field (2) and an integer field (3). The keys sit just
    // outside the valid ranges, weapon -1 or 34 and field 0 or 26, followed by the extreme ints.
    const SRefused cases[] = {
        {12, 2, std::nan("")}, {12, 3, std::nan("")}, {12, 2, INF}, {12, 3, -INF},     {34, 1, 1.0},
        {-1, 1, 1.0},          {0, 0, 1.0},           {0, 26, 1.0}, {INT_MAX, 1, 1.0}, {0, INT_MIN, 1.0},
    };
    for (const SRefused& c : cases)
    {
        EXPECT_FALSE(SetWeaponDataValue(c.nWeapon, c.nField, c.dValue)) << c.nWeapon << " " << c.nField;
    }
    EXPECT_TRUE(g_mapWeaponData.empty());
    // NaN still has a defined word, should anything encode it.
    EXPECT_EQ(EncodeWeaponDataValue(3, std::nan("")), 0u);
}

TEST_F(WeaponDataTest, GivenDefaultRowsAreExact)
{
    struct SRow
    {
        int nWeapon;
        float afValues[WEAPON_DATA_FIELDS];
    };
    // Column i holds field i + 1, hence the nField - 1 below. The values are floats, so a default
    // such as 2.4 is expected as the double of 2.4f, not as 2.4 itself.
    const SRow rows[] = {
        {0, {0, 2.4f, 250, 100, 1000, 8,  -1, 0.6f, -1, -1, 0.1f,    0.65f, 0.3f,
             7, 0,    99,  6,   0,    99, 12, 99,   -1, -1, 1056768, 0}},
        {12, {2, 30, 100, 1, 1, 75, 0.25f, -1, 800, 1, 0, 0, 0, 22, 0, 99, 10, 0, 99, 6, 99, 270, -1, 9252, 2}},
        {28, {1, 100, 89, 1401, 1, 125, -1, -1, -1, -1, 0, 0.66f, 0.05f, 7, 12, 15, 14, 0, 10, 3, 99, 285, -1, 256, 8}},
        {31, {3,  5.1f, 100, 100, 500, 25, 0.65f, 0.075f, 1000, 3,  1.3f, 0, 0.56f,
              23, 12,   13,  12,  6,   7,  7,     25,     288,  -1, 30,   7}},
    };
    for (const SRow& row : rows)
        for (int nField = 1; nField <= WEAPON_DATA_FIELDS; nField++)
        {
            EXPECT_EQ(GetDefaultWeaponDataValue(row.nWeapon, nField), static_cast<double>(row.afValues[nField - 1]))
                << "weapon " << row.nWeapon << " field " << nField;
            // With no override the default comes back without passing through a word. That is why
            // field 22 of weapon 0 reads -1 here, while a -1 stored in an integer field reads back
            // as 4294967295.
            EXPECT_EQ(GetWeaponDataValue(row.nWeapon, nField), GetDefaultWeaponDataValue(row.nWeapon, nField));
        }
    EXPECT_EQ(GetWeaponDataValue(28, 25), 8.0);
    EXPECT_EQ(GetWeaponDataValue(40, 1), 0.0);
    EXPECT_EQ(GetDefaultWeaponDataValue(0, 26), 0.0);
    EXPECT_EQ(GetDefaultWeaponDataValue(-1, 1), 0.0);
}

// The kind, model and slot columns follow the weapons they describe.
TEST_F(WeaponDataTest, DefaultColumnsAgreeWithTheWeapons)
{
    // Model of the pickup that gives each weapon; 13 shares 12's.
    const int anModel[WEAPON_DATA_WEAPONS] = {-1,  259, 260, 261, 262, 263, 264, 265, 266, 267, 268, 269,
                                              270, 270, 271, 272, 273, 274, 275, 277, 278, 279, 281, 282,
                                              283, 284, 280, 276, 285, 286, 287, 288, 289, 290};
    for (int w = 0; w < WEAPON_DATA_WEAPONS; w++)
    {
        SCOPED_TRACE(w);
        // Kind 1 is what remains for weapons 17..29, 32 and 33 after the ranges below have taken
        // theirs.
        int nKind = 1;
        if (w <= 11)
            nKind = 0;
        else if ((w >= 12 && w <= 16) || w == 30)
            nKind = 2;
        else if (w == 31)
            nKind = 3;
        EXPECT_EQ(GetDefaultWeaponDataValue(w, 1), nKind);
        EXPECT_EQ(GetDefaultWeaponDataValue(w, 22), anModel[w]);
        EXPECT_EQ(GetDefaultWeaponDataValue(w, 23), w == 13 ? 291 : w == 33 ? 294 : -1);
        EXPECT_EQ(GetDefaultWeaponDataValue(w, 25), GetWeaponSlot(w));
        for (int nField = 1; nField <= WEAPON_DATA_FIELDS; nField++)
        {
            if (IsWeaponDataIntegerField(nField))
            {
                // A fraction in an integer field would be cut off on encoding, so sending a
                // default back through SetWeaponDataValue would change it.
                EXPECT_EQ(std::trunc(GetDefaultWeaponDataValue(w, nField)), GetDefaultWeaponDataValue(w, nField));
            }
        }
    }
    for (int w : {0, 1})
        EXPECT_EQ(GetDefaultWeaponDataValue(w, 24), 1056768);
    for (int w = 12; w <= 16; w++)
        EXPECT_EQ(GetDefaultWeaponDataValue(w, 24), 9252);
    for (int w : {28, 29})
        EXPECT_EQ(GetDefaultWeaponDataValue(w, 24), 256);
}

TEST_F(WeaponDataTest, OverridesAreKeptUntilReset)
{
    ASSERT_TRUE(SetWeaponDataValue(12, 2, 35.5));
    ASSERT_TRUE(SetWeaponDataValue(12, 3, 7));
    ASSERT_TRUE(SetWeaponDataValue(13, 2, 1));
    EXPECT_TRUE(IsWeaponDataValueModified(12, 2));
    EXPECT_FALSE(IsWeaponDataValueModified(12, 4));
    EXPECT_FALSE(IsWeaponDataValueModified(-5, INT_MAX));

    // Resetting a field that has no override still reports 1, the same result as removing a real
    // one.
    EXPECT_EQ(ResetWeaponDataValue(12, 4), 1);
    EXPECT_EQ(ResetWeaponDataValue(12, 2), 1);
    EXPECT_FALSE(IsWeaponDataValueModified(12, 2));
    EXPECT_EQ(GetWeaponDataValue(12, 2), 30.0);

    // Field 3 is the one override weapon 12 has left. Weapon 13 must keep its own, so the removal
    // has to stop at the end of weapon 12's keys.
    EXPECT_EQ(ResetWeaponData(12), 1);
    EXPECT_FALSE(IsWeaponDataValueModified(12, 3));
    EXPECT_TRUE(IsWeaponDataValueModified(13, 2));
    // Weapons out of range also report 1 but must remove nothing. INT_MAX is the one for which
    // weapon + 1 would overflow.
    for (int nWeapon : {INT_MAX, INT_MIN, -1, 34})
        EXPECT_EQ(ResetWeaponData(nWeapon), 1);
    EXPECT_TRUE(IsWeaponDataValueModified(13, 2));

    ResetAllWeaponData();
    EXPECT_TRUE(g_mapWeaponData.empty());
}
