/*
 * Checks how handling rules are encoded into 32-bit words, stored per vehicle key, packed into
 * messages and given default values. Encoding and decoding are tested as a pair, with separate
 * treatment for integer and float rules. The message test fills a rule set, parses each outgoing
 * stream back into plain numbers and compares batch sizes and order. The default values are
 * checked twice: a few models exactly, then the whole model range against limits for each rule.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

#include "BitStream.h"
#include "world/vehiclehandling.h"

namespace
{
using namespace VehicleHandling;

// Copies the bytes, since reading a float through an integer pointer is undefined behaviour. For
// 1.0f the result is 0x3F800000.
uint32_t FloatBits(float fValue)
{
    uint32_t nBits;
    memcpy(&nBits, &fValue, sizeof(nBits));
    return nBits;
}

// One conversion there and back. For refused values the last two fields are not looked at.
struct SEncodeCase
{
    int nRule;
    double dValue;
    bool bAccepted;
    uint32_t nWord;
    double dReadBack;
};

TEST(VehicleHandlingTest, EncodesAndDecodesEachKindOfRule)
{
    const double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();
    const double INF = std::numeric_limits<double>::infinity();
    const float FLT_TOP = std::numeric_limits<float>::max();
    // Negative integers come back large because decoding is unsigned: -2 is stored as 0xFFFFFFFE
    // and reads as 4294967294. At the other end, -1e300 is clamped to the smallest 64-bit integer,
    // whose low half is 0. Float rules clamp to the largest float instead of becoming infinite,
    // and 0.1 returns as the double value of its nearest float.
    const SEncodeCase CASES[] = {
        // Integer rule 12: truncated toward zero, read back unsigned.
        {12, 7.9, true, 7u, 7.0},
        {12, -2.0, true, 0xFFFFFFFEu, 4294967294.0},
        {12, -1.0, true, 0xFFFFFFFFu, 4294967295.0},
        // Far beyond 64 bits: clamped, and the low half of INT64_MAX is all ones.
        {12, 1e300, true, 0xFFFFFFFFu, 4294967295.0},
        {12, -1e300, true, 0u, 0.0},
        {28, 142868484.0, true, 142868484u, 142868484.0},
        // Float rules: the nearest 32-bit float.
        {2, 0.1, true, FloatBits(0.1f), 0.10000000149011612},
        {2, -2.0, true, FloatBits(-2.0f), -2.0},
        {31, 1.0, true, 0x3F800000u, 1.0},
        {34, 2.5, true, FloatBits(2.5f), 2.5},
        {2, 1e300, true, FloatBits(FLT_TOP), static_cast<double>(FLT_TOP)},
        {2, -1e300, true, FloatBits(-FLT_TOP), -static_cast<double>(FLT_TOP)},
        // Not finite: refused for either kind.
        {2, NAN_VALUE, false, 0, 0},
        {12, NAN_VALUE, false, 0, 0},
        {2, INF, false, 0, 0},
        {12, -INF, false, 0, 0},
    };
    for (const SEncodeCase& c : CASES)
    {
        SCOPED_TRACE(testing::Message() << "rule " << c.nRule << " value " << c.dValue);
        // An arbitrary start value. A refused input must leave the output word as it was.
        int32_t nWord = 12345;
        // Fatal, because the checks that follow depend on whether the value was accepted.
        ASSERT_EQ(EncodeValue(c.nRule, c.dValue, nWord), c.bAccepted);
        if (!c.bAccepted)
        {
            EXPECT_EQ(nWord, 12345);
            continue;
        }
        EXPECT_EQ(static_cast<uint32_t>(nWord), c.nWord);
        // Compared exactly: widening a float or a 32-bit integer to double loses nothing.
        EXPECT_EQ(DecodeValue(c.nRule, nWord), c.dReadBack);
    }
}

TEST(VehicleHandlingTest, IntegerRulesAreExactlyTheMaskedOnes)
{
    std::set<int> integerRules;
    // Scans past both ends of the rule numbers, so negative and too large ones must also be
    // reported as not integer. Comparing the whole set catches extra members as well as missing
    // ones.
    for (int nRule = -5; nRule <= 40; nRule++)
        if (IsIntegerRule(nRule))
            integerRules.insert(nRule);
    EXPECT_EQ(integerRules, (std::set<int>{12, 15, 16, 28, 29, 30}));
}

// A parsed message. Each entry holds key, rule and word in that order, widened to int for easy
// comparison.
struct SMessage
{
    int nId;
    int nCount;
    std::vector<std::vector<int>> entries;
};

// Expects an id byte, a count byte and then records of 7 bytes: a 16-bit key, an 8-bit rule and a
// 32-bit word.
SMessage ReadMessage(RakNet::BitStream& stream)
{
    SMessage message{};
    // A second stream over the same bytes, without copying them, so the caller's read position
    // does not move. It must not outlive the original stream.
    RakNet::BitStream copy(stream.GetData(), stream.GetNumberOfBytesUsed(), false);
    uint8_t nId = 0;
    uint8_t nCount = 0;
    copy.Read(nId);
    copy.Read(nCount);
    message.nId = nId;
    message.nCount = nCount;
    uint16_t nKey;
    uint8_t nRule;
    int32_t nWord;
    // Reads until the data runs out and ignores nCount, so the test can compare the announced
    // count with the entries really present. An incomplete record at the end is not added.
    while (copy.Read(nKey) && copy.Read(nRule) && copy.Read(nWord))
        message.entries.push_back({nKey, nRule, nWord});
    return message;
}

TEST(VehicleHandlingTest, MapsGoOutInBatchesOfTwentyInMapOrder)
{
    CHandlingRules rules;
    // 45 entries over three keys, inserted out of order.
    for (int nRule = 15; nRule >= 1; nRule--)
    {
        rules.Set(10001, nRule, nRule);
        rules.Set(140, nRule, -nRule);
        rules.Set(131, nRule, 100 + nRule);
    }
    std::vector<SMessage> messages;
    // Each stream is turned into plain values inside the callback, so nothing refers to it
    // afterwards.
    rules.ForEachMessage([&](RakNet::BitStream& stream) { messages.push_back(ReadMessage(stream)); });
    ASSERT_EQ(messages.size(), 3u);
    // 45 entries at 20 per message: two full batches and a rest of 5.
    const int COUNTS[] = {20, 20, 5};
    std::vector<std::vector<int>> all;
    for (size_t i = 0; i < messages.size(); i++)
    {
        EXPECT_EQ(messages[i].nId, 220);
        EXPECT_EQ(messages[i].nCount, COUNTS[i]);
        EXPECT_EQ(static_cast<int>(messages[i].entries.size()), COUNTS[i]);
        all.insert(all.end(), messages[i].entries.begin(), messages[i].entries.end());
    }
    ASSERT_EQ(all.size(), 45u);
    // With 15 rules per key, index 0 opens key 131, index 15 opens key 140 and index 44 closes key
    // 10001.
    EXPECT_EQ(all[0], (std::vector<int>{131, 1, 101}));
    EXPECT_EQ(all[15], (std::vector<int>{140, 1, -1}));
    // Vehicle keys travel as their low 16 bits.
    EXPECT_EQ(all[44], (std::vector<int>{10001, 15, 15}));
    // Strictly ascending by key, then by rule, also across batch boundaries. This rules out
    // duplicates too.
    for (size_t i = 1; i < all.size(); i++)
        EXPECT_TRUE(all[i - 1][0] < all[i][0] || (all[i - 1][0] == all[i][0] && all[i - 1][1] < all[i][1]));

    // Without entries the callback is not called, so no message with a count of 0 goes out.
    CHandlingRules empty;
    int nSent = 0;
    empty.ForEachMessage([&](RakNet::BitStream&) { nSent++; });
    EXPECT_EQ(nSent, 0);
}

TEST(VehicleHandlingTest, EraseKeyTakesOnlyThatKey)
{
    CHandlingRules rules;
    rules.Set(130, 1, 1);
    rules.Set(131, 1, 2);
    rules.Set(131, 33, 3);
    rules.Set(132, 2, 4);
    // The result tells whether anything was removed; an unknown key is no error.
    EXPECT_FALSE(rules.EraseKey(150));
    EXPECT_TRUE(rules.EraseKey(131));
    // Key 131 held two of the four entries, and both go together.
    EXPECT_EQ(rules.GetCount(), 2u);
    EXPECT_TRUE(rules.Exists(130, 1));
    EXPECT_TRUE(rules.Exists(132, 2));
    int32_t nWord = 0;
    EXPECT_FALSE(rules.Find(131, 33, nWord));
}

TEST(VehicleHandlingTest, GivenDefaultRowsAreExact)
{
    const struct
    {
        int nModel;
        // Rule n sits at index n - 1, as rule numbers start at 1.
        double adRow[30];
    } ROWS[] = {
        {130, {1700, 2,   5,   2,  0,   0,    0,    85,   0.85, 0.85,  0.51, 5,    160,   20, 52,
               68,   6.2, 0.6, 35, 1.7, 0.08, 0.27, 0.23, 0.25, -0.15, 0.5,  0.25, 49163, 0,  1}},
        {165, {25500, 2.5, 7.7,  2.9, 0,   0,    0,   85, 0.58, 0.7,   0.46, 5, 140,    24, 52,
               68,    10,  0.45, 27,  1.2, 0.05, 0.2, 1,  0.47, -0.17, 0.5,  0, 131072, 0,  1}},
        {190, {5000, 1,    10,   0.8, 0, 0,    0,   5,   0.83, 25, 0.5, 1, 200,       1.7, 52,
               80,   0.01, 0.05, 24,  3, 0.75, 0.2, 0.5, 0.1,  0,  2,   0, 142868484, 0,   1}},
        {236, {1200, 2,    4.5,  1.4, 0,   0.1, -0.3, 70,   1.3,  0.89,  0.5, 5,   230,      32, 82,
               80,   11.1, 0.48, 30,  2.2, 0.2, 0.4,  0.54, 0.25, -0.16, 0.5, 0.3, 16810369, 0,  0}},
    };
    for (const auto& row : ROWS)
        for (int nRule = 1; nRule <= 30; nRule++)
        {
            SCOPED_TRACE(testing::Message() << "model " << row.nModel << " rule " << nRule);
            // Exact comparison with double literals: 0.85 must come back as the double 0.85, not
            // as a value rounded to float on the way.
            EXPECT_EQ(GetDefault(row.nModel, nRule, false, false, false), row.adRow[nRule - 1]);
        }
}

TEST(VehicleHandlingTest, EveryDefaultLiesWithinItsColumn)
{
    // Limits for one rule over all models, both ends included. An empty code set means there is no
    // further restriction.
    struct SColumn
    {
        double dMin;
        double dMax;
        bool bWhole;
        std::set<int> codes;
    };
    // Indexed by rule minus 1. Whole numbers are required in more columns than the integer rules:
    // rules 1, 5, 8, 13 and 19 are float rules with whole defaults. Rules 15 and 16 hold character
    // codes, so '4' is the number 52 and 'p' is 112.
    const SColumn COLUMNS[30] = {
        {100, 25500, true, {}},
        {0.8, 4.5, false, {}},
        {1, 19, false, {}},
        {0.2, 4.2, false, {}},
        {0, 0, true, {}},
        {-0.3, 1.5, false, {}},
        {-0.35, 0.5, false, {}},
        {5, 103, true, {}},
        {-4, 3.5, false, {}},
        {0.65, 25, false, {}},
        {0.35, 1, false, {}},
        {1, 5, true, {}},
        {75, 240, true, {}},
        {0.5, 50, false, {}},
        {52, 82, true, {'4', 'F', 'R'}},
        {68, 112, true, {'D', 'E', 'P', 'p'}},
        {0.01, 19, false, {}},
        {0, 0.8, false, {}},
        {20, 40, true, {}},
        {0.45, 5, false, {}},
        {0.03, 5, false, {}},
        {0.1, 1.12, false, {}},
        {0.05, 1.25, false, {}},
        {0.09, 15, false, {}},
        {-0.35, 0.5, false, {}},
        {0, 2.5, false, {}},
        {0, 0.6, false, {}},
        {0, 142868484, true, {}},
        {0, 2, true, {}},
        {0, 3, true, {}},
    };
    for (int nModel = FIRST_MODEL; nModel <= LAST_MODEL; nModel++)
        for (int nRule = 1; nRule <= 30; nRule++)
        {
            SCOPED_TRACE(testing::Message() << "model " << nModel << " rule " << nRule);
            const SColumn& column = COLUMNS[nRule - 1];
            const double dValue = GetDefault(nModel, nRule, false, false, false);
            EXPECT_GE(dValue, column.dMin);
            EXPECT_LE(dValue, column.dMax);
            if (column.bWhole)
            {
                EXPECT_EQ(dValue, std::floor(dValue));
            }
            if (!column.codes.empty())
            {
                // A value inside the limits can still be wrong here: 60 lies between 52 and 82 but
                // is none of the three codes.
                EXPECT_EQ(column.codes.count(static_cast<int>(dValue)), 1u);
            }
        }
}

TEST(VehicleHandlingTest, DefaultsOutsideTheTable)
{
    // One step outside each end: models 129 and 237, rules 0 and 34. All flags are set, so the
    // zeros cannot be due to a cleared flag.
    EXPECT_EQ(GetDefault(129, 1, true, true, true), 0.0);
    EXPECT_EQ(GetDefault(237, 1, true, true, true), 0.0);
    EXPECT_EQ(GetDefault(130, 0, true, true, true), 0.0);
    EXPECT_EQ(GetDefault(130, 34, true, true, true), 0.0);
    // Models no vehicle can have still carry defaults.
    EXPECT_EQ(GetDefault(165, 1, false, false, false), 25500.0);
    EXPECT_GT(GetDefault(180, 1, false, false, false), 0.0);
    // Rules 31..33 follow option bits 7, 8 and 3.
    EXPECT_EQ(GetDefault(200, 31, true, false, false), 1.0);
    // Each of these rules looks at its own flag alone: rule 31 stays 0 although the other two are
    // set.
    EXPECT_EQ(GetDefault(200, 31, false, true, true), 0.0);
    EXPECT_EQ(GetDefault(200, 32, false, true, false), 1.0);
    EXPECT_EQ(GetDefault(200, 33, false, false, true), 1.0);
    EXPECT_EQ(GetDefault(200, 33, true, true, false), 0.0);
}
}
