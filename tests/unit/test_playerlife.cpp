// The pure rules of a player's life: death lines and their name tables,
// ammunition, money and the float health a plugin passes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/server.h"
#include "players/announcements.h"
#include "players/playerlife.h"

namespace
{
// A null pKiller selects the line without a killer. Returning a std::string makes the comparisons
// below look at the text and not at pointers.
std::string DeathLine(const SDeathParty& victim, const SDeathParty* pKiller, int32_t nReason, int32_t nBodyPart)
{
    char szLine[256];
    FormatDeathLine(szLine, sizeof(szLine), victim, pKiller, nReason, nBodyPart);
    return szLine;
}

// The colours have a zero top byte and six different digits, so swapped parties or a wrong digit
// order show up in the expected text.
const SDeathParty VICTIM{0x00123456, "Vic"};
const SDeathParty KILLER{0x00ABCDEF, "Kil"};
}

TEST(DeathLines, WithAKillerNameTheWeaponAndWhereItHit)
{
    // The body part is appended except for reasons such as 41, 14 and 31. Numbers outside a table
    // still give a full line: part 9 prints "unknown", and reasons 70 and -1 print "unknown" as
    // the weapon but keep "to torso".
    const struct
    {
        int32_t nReason;
        int32_t nBodyPart;
        const char* szLine;
    } cases[] = {
        {25, 6, "*> [#ABCDEF]Kil[$FF] killed [#123456]Vic[$FF] with an MP5 to head. <*"},
        {0, 7, "*> [#ABCDEF]Kil[$FF] killed [#123456]Vic[$FF] with fists hitting his car. <*"},
        {17, 9, "*> [#ABCDEF]Kil[$FF] killed [#123456]Vic[$FF] with a Colt 45 unknown. <*"},
        {41, 2, "*> [#ABCDEF]Kil[$FF] killed [#123456]Vic[$FF] with an explosion. <*"},
        {14, 0, "*> [#ABCDEF]Kil[$FF] killed [#123456]Vic[$FF] with tear gas. <*"},
        {31, 0, "*> [#ABCDEF]Kil[$FF] killed [#123456]Vic[$FF] with fire. <*"},
        {70, 1, "*> [#ABCDEF]Kil[$FF] killed [#123456]Vic[$FF] with unknown to torso. <*"},
        {-1, 1, "*> [#ABCDEF]Kil[$FF] killed [#123456]Vic[$FF] with unknown to torso. <*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeathLine(VICTIM, &KILLER, c.nReason, c.nBodyPart), c.szLine) << c.nReason;
}

TEST(DeathLines, WithoutAKillerTheFirstMatchingRuleWins)
{
    // The body part matters for reason 39 alone: part 7 makes it a car crash, another part a fall.
    // Reason 40 with part 7 is still a fall, and 25 to the head gets the fallback, since no part
    // is printed without a killer.
    const struct
    {
        int32_t nReason;
        int32_t nBodyPart;
        const char* szEnding;
    } cases[] = {
        {43, 3, "drowned"},
        {50, 0, "drowned"},
        {70, 0, "committed suicide"},
        {41, 0, "exploded"},
        {51, 7, "exploded"},
        {39, 7, "died in a car crash"},
        {39, 3, "fell to death"},
        {40, 7, "fell to death"},
        {44, 0, "fell to death"},
        {31, 0, "burned to death"},
        {14, 0, "choked to death"},
        {25, 6, "died for some reason"},
        {200, 0, "died for some reason"},
        {-5, 0, "died for some reason"},
    };
    // Reason 39 occurs twice, so the failure message needs the body part as well to tell the rows
    // apart.
    for (const auto& c : cases)
        EXPECT_EQ(DeathLine(VICTIM, nullptr, c.nReason, c.nBodyPart),
                  std::string("*> [#123456]Vic[$FF] ") + c.szEnding + ". <*")
            << c.nReason << " " << c.nBodyPart;
}

// Mended: only the colour bits are printed, so the markup always has six digits.
TEST(DeathLines, TheColourTopByteIsLeftOut)
{
    // 0xFFFFFFFF must print as FFFFFF, not as eight digits, and 0x7F000001 as 000001 with its
    // leading zeros kept.
    const SDeathParty unset{0xFFFFFFFF, "New"};
    const SDeathParty dark{0x7F000001, "Dim"};
    EXPECT_EQ(DeathLine(unset, &dark, 25, 6), "*> [#000001]Dim[$FF] killed [#FFFFFF]New[$FF] with an MP5 to head. <*");
}

TEST(NameTables, BodyPartsAndWeapons)
{
    // The valid indices are 0 to 7. The rows 8 and -1 lie just outside on either side and must
    // yield a name rather than read past the table.
    const std::pair<int, const char*> bodyParts[] = {
        {0, "to body"},      {1, "to torso"}, {2, "to left arm"},     {3, "to right arm"}, {4, "to left leg"},
        {5, "to right leg"}, {6, "to head"},  {7, "hitting his car"}, {8, "unknown"},      {-1, "unknown"}};
    for (const auto& [nIndex, szName] : bodyParts)
        EXPECT_STREQ(GetBodyPartName(nIndex), szName) << nIndex;

    // Several numbers share a name, such as 43 and 50 for water or 44 and 51 for collision, so a
    // name cannot be turned back into a number. Gaps like 37, 45 and 68 give "unknown" just as
    // numbers out of range do.
    const std::pair<int, const char*> weapons[] = {
        {0, "fists"},      {12, "a grenade"}, {16, "a rocket"}, {30, "a rocket"},  {34, "a detonator"},
        {36, "a camera"},  {37, "unknown"},   {39, "a car"},    {40, "a car"},     {43, "water"},
        {44, "collision"}, {45, "unknown"},   {50, "water"},    {51, "collision"}, {60, "helicopter blades"},
        {68, "unknown"},   {69, "nothing"},   {70, "unknown"},  {-1, "unknown"},
    };
    for (const auto& [nIndex, szName] : weapons)
        EXPECT_STREQ(CServer::GetWeaponName(nIndex), szName) << nIndex;

    // The range starts below 0 and runs past the last named weapon, so unknown reasons are covered
    // too: they count as having a body part, which is why the line for reason -1 above ends in "to
    // torso".
    for (int nReason = -2; nReason < 80; nReason++)
    {
        const bool bWithout = nReason == 14 || nReason == 31 || nReason == 39 || nReason == 40 || nReason == 41 ||
                              nReason == 44 || nReason == 51;
        EXPECT_EQ(ReasonHasBodyPart(nReason), !bWithout) << nReason;
    }
}

TEST(PlayerValues, AmmunitionIsClampedInWideArithmetic)
{
    // INT32_MAX + 50000 is 2147533647, which would wrap to a negative number in 32 bits and then
    // be clamped to 0. Taken as int64_t it ends at the upper limit of 50000.
    const std::pair<int64_t, uint16_t> cases[] = {
        {0, 0},  {30, 30},       {50000, 50000}, {50001, 50000}, {60000, 50000}, {int64_t(INT32_MAX) + 50000, 50000},
        {-1, 0}, {INT32_MIN, 0},
    };
    for (const auto& [nAmmo, nStored] : cases)
        EXPECT_EQ(PlayerLife::ClampAmmo(nAmmo), nStored) << nAmmo;
}

TEST(PlayerValues, MoneyWrapsAroundAt32Bits)
{
    // Signed overflow is undefined in C++, so the addition must not be done directly on int32_t.
    // In the last row the sum is -2^32, whose low 32 bits are 0.
    EXPECT_EQ(PlayerLife::AddMoney(5, -10), -5);
    EXPECT_EQ(PlayerLife::AddMoney(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(PlayerLife::AddMoney(INT32_MIN, -1), INT32_MAX);
    EXPECT_EQ(PlayerLife::AddMoney(INT32_MIN, INT32_MIN), 0);
}

TEST(PlayerValues, FloatHealthKeepsTheLowByteOfItsTruncation)
{
    // The fraction is dropped towards zero first, then the low byte is kept: 257.7 becomes 257 and
    // then 1, -1 becomes 255, -0.5 becomes 0. Converting NaN, an infinity or 1e20 to an integer is
    // undefined in C++, so these must be caught before the conversion and give 0.
    const std::pair<float, uint8_t> cases[] = {
        {100.9f, 100},
        {150.5f, 150},
        {256.0f, 0},
        {-1.0f, 255},
        {-0.5f, 0},
        {257.7f, 1},
        {1e20f, 0},
        {-1e20f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 0},
        {-std::numeric_limits<float>::infinity(), 0},
    };
    for (const auto& [fValue, nStored] : cases)
        EXPECT_EQ(PlayerLife::FloatToByte(fValue), nStored) << fValue;
}

TEST(PlayerValues, AlphaAndFadeTimeAreClamped)
{
    // The second argument is the upper limit; the lower one is fixed at 0, as the row with -5
    // shows.
    EXPECT_EQ(PlayerLife::ClampToRange(300, PlayerLife::MAX_ALPHA), 255);
    EXPECT_EQ(PlayerLife::ClampToRange(-5, PlayerLife::MAX_ALPHA), 0);
    EXPECT_EQ(PlayerLife::ClampToRange(70000, PlayerLife::MAX_FADE_TIME_MS), 50000);
    EXPECT_EQ(PlayerLife::ClampToRange(1234, PlayerLife::MAX_FADE_TIME_MS), 1234);
}
