/*
 * Checks the world settings object through its getters and through the bytes of the messages it
 * builds: 170 for game settings, 171 for the clock, 172 for the auxiliary block and 174 for join
 * information. Setters change the object, and the Write methods serialise its current state into a
 * BitStream that the helpers turn into a byte vector. Multi-byte values are big-endian on the
 * wire. Time is passed in as a 32-bit millisecond count, so the clock tests run without waiting.
 * Sends leave a trace even without a network, in the return values and the last clock broadcast
 * time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "BitStream.h"
#include "content/serverfilelist.h"
#include "net/netserver.h"
#include "players/worldsettings.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// Copies the whole bytes used so far, so the result stays valid after the stream is gone.
Bytes StreamBytes(const RakNet::BitStream& stream)
{
    const uint8_t* pData = stream.GetData();
    return Bytes(pData, pData + stream.GetNumberOfBytesUsed());
}

Bytes GameSettingsBytes(const CWorldSettings& world)
{
    RakNet::BitStream stream;
    world.WriteGameSettings(stream);
    return StreamBytes(stream);
}

Bytes ClockBytes(const CWorldSettings& world)
{
    RakNet::BitStream stream;
    world.WriteClock(stream);
    return StreamBytes(stream);
}

Bytes AuxBytes(const CWorldSettings& world)
{
    RakNet::BitStream stream;
    world.WriteAuxSettings(stream);
    return StreamBytes(stream);
}

// Joins the parts in the order given, so an expected message can be written field by field with
// text in between.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes result;
    for (const Bytes& part : parts)
        result.insert(result.end(), part.begin(), part.end());
    return result;
}

// Gives the characters alone, without a length or a terminating zero; the length byte is written
// separately in the expected messages.
Bytes Text(const std::string& str)
{
    return Bytes(str.begin(), str.end());
}

// With no network server every sender writes nothing to the wire; the tests
// read the messages through the builders instead.
class WorldSettingsTest : public testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a live
    // server.
    void SetUp() override { ASSERT_EQ(g_pNetServer, nullptr); }

    // GoogleTest builds a new fixture for each test, so a test starts from the default settings.
    CWorldSettings world;
};
}

// Read back from the bytes, the defaults are byte 0, float 4 = 10000, float 3 = 6, float 2 = 1,
// float 1 = 0.008 and flags 0x2620, which means bits 5, 9, 10 and 13 are set.
TEST_F(WorldSettingsTest, GameSettingsMessageWithDefaults)
{
    // Id, then the block reversed: byte, float 4, 3, 2, 1, option flags.
    const Bytes expected = {170,  0x00, 0x46, 0x1c, 0x40, 0x00, 0x40, 0xc0, 0x00, 0x00, 0x3f,
                            0x80, 0x00, 0x00, 0x3c, 0x03, 0x12, 0x6f, 0x00, 0x00, 0x26, 0x20};
    EXPECT_EQ(GameSettingsBytes(world), expected);
}

TEST_F(WorldSettingsTest, ClockMessageWithDefaultsAndSetValues)
{
    // Rate (int16), minute, hour, extra byte.
    EXPECT_EQ(ClockBytes(world), Bytes({171, 0x00, 0x00, 0x00, 12, 0x00}));

    world.SetTimeRate(1000, 0);
    ASSERT_EQ(world.SetHour(13, 0), 1);
    ASSERT_EQ(world.SetMinute(5, 0), 1);
    world.SetClockExtra(7, 0);
    // The rate 1000 is 0x03e8, high byte first. Minute 5 comes before hour 13 on the wire, so
    // swapping the two would show here.
    EXPECT_EQ(ClockBytes(world), Bytes({171, 0x03, 0xe8, 5, 13, 7}));
}

// The fields are written last to first. The bytes decode to aux 7 = 2000, aux 6 = 4000, aux 5 =
// 0x00c8c8c8, aux 4 = 3.0, aux 3 = 2.0, aux 2 = 2048 and aux 1 = 4096.
TEST_F(WorldSettingsTest, AuxSettingsMessageWithDefaults)
{
    // Aux 7, 6, 5, 4, 3, 2, 1.
    const Bytes expected = {172,  0x00, 0x00, 0x07, 0xd0, 0x00, 0x00, 0x0f, 0xa0, 0x00, 0xc8, 0xc8, 0xc8, 0x40, 0x40,
                            0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x10, 0x00};
    EXPECT_EQ(AuxBytes(world), expected);
}

TEST_F(WorldSettingsTest, SetAuxSettingsCopiesTheBlockInAndOut)
{
    // All seven values differ, so two swapped fields cannot cancel out, and 0x01020304 makes the
    // byte order visible. The -1 in aux 1 travels as four 0xff bytes.
    AuxSettingsBlock block;
    block.m_nAux1 = -1;
    block.m_nAux2 = 2;
    block.m_fAux3 = 0.5f;
    block.m_fAux4 = -7.25f;
    block.m_nAux5 = 0x01020304;
    block.m_nAux6 = 6;
    block.m_nAux7 = 0x7f000001;
    world.SetAuxSettings(block);

    AuxSettingsBlock out;
    world.GetAuxSettings(out);
    EXPECT_EQ(memcmp(&out, &block, sizeof(block)), 0);
    const Bytes expected = {172,  0x7f, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x01, 0x02, 0x03, 0x04, 0xc0, 0xe8,
                            0x00, 0x00, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xff, 0xff, 0xff, 0xff};
    EXPECT_EQ(AuxBytes(world), expected);
}

TEST_F(WorldSettingsTest, GameFloatsAndByteLandInTheirPlaces)
{
    // A different value for each float shows which position it lands in: 100 is 0x42c80000, 3 is
    // 0x40400000, 2 is 0x40000000 and 1 is 0x3f800000. The flags at the end must keep their
    // default 0x2620.
    world.SetGameFloat1(1.0f);
    world.SetGameFloat2(2.0f);
    world.SetGameFloat3(3.0f);
    world.SetGameFloat4(100.0f);
    world.SetGameByte(0x5a);
    EXPECT_EQ(world.GetGameFloat1(), 1.0f);
    EXPECT_EQ(world.GetGameFloat2(), 2.0f);
    EXPECT_EQ(world.GetGameFloat3(), 3.0f);
    EXPECT_EQ(world.GetGameFloat4(), 100.0f);
    EXPECT_EQ(world.GetGameByte(), 0x5a);
    const Bytes expected = {170,  0x5a, 0x42, 0xc8, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x40,
                            0x00, 0x00, 0x00, 0x3f, 0x80, 0x00, 0x00, 0x00, 0x00, 0x26, 0x20};
    EXPECT_EQ(GameSettingsBytes(world), expected);
}

TEST_F(WorldSettingsTest, JoinInfoWithEmptyStore)
{
    // The file list is a global that the join message reads, so it is set to null here and put
    // back at the end. Use EXPECT rather than ASSERT in between: a failed ASSERT returns at once
    // and would leave the null pointer behind for later tests.
    CServerFileList* pSavedFileList = g_pServerFileList;
    g_pServerFileList = nullptr;

    RakNet::BitStream stream;
    // The player name is passed before the server name but written after it. The bounds go out as
    // max X, min X, max Y, min Y, here 1550, -2350, 1950 and -1950. Both names carry a length byte
    // and no terminator, and the closing 0 is what a null file list leaves.
    world.WriteJoinInfo(stream, 0x00000305, "Bob", "My Server");
    const Bytes expected = Concat({{174, 0x00, 0x00, 0x03, 0x05},
                                   {0x44, 0xc1, 0xc0, 0x00, 0xc5, 0x12, 0xe0, 0x00},
                                   {0x44, 0xf3, 0xc0, 0x00, 0xc4, 0xf3, 0xc0, 0x00},
                                   {9},
                                   Text("My Server"),
                                   {3},
                                   Text("Bob"),
                                   {0}});
    EXPECT_EQ(StreamBytes(stream), expected);

    // The bounds travel as set; names that do not fit a length byte are cut.
    world.SetWorldBounds(2.0f, -2.0f, 3.0f, -7.25f);
    const std::string strLong(300, 'n');
    RakNet::BitStream second;
    world.WriteJoinInfo(second, 0xfffffffe, "", strLong.c_str());
    // The 300 characters become a length byte of 255 and the first 255 of them. Length and text
    // must be cut together, or the reader would take the rest of the name for the fields that
    // follow. An empty player name is just its length byte 0.
    const Bytes expectedSecond = Concat({{174, 0xff, 0xff, 0xff, 0xfe},
                                         {0x40, 0x00, 0x00, 0x00, 0xc0, 0x00, 0x00, 0x00},
                                         {0x40, 0x40, 0x00, 0x00, 0xc0, 0xe8, 0x00, 0x00},
                                         {255},
                                         Text(strLong.substr(0, 255)),
                                         {0},
                                         {0}});
    EXPECT_EQ(StreamBytes(second), expectedSecond);

    g_pServerFileList = pSavedFileList;
}

TEST_F(WorldSettingsTest, WorldBoundsGetterSkipsNullPointers)
{
    world.SetWorldBounds(10.0f, -20.0f, 30.0f, -40.0f);
    float fMaxX = 0.0f, fMaxY = 0.0f;
    // A caller may ask for some of the bounds by passing null for the others; the values it does
    // get must not shift into a neighbour's place.
    world.GetWorldBounds(&fMaxX, nullptr, &fMaxY, nullptr);
    EXPECT_EQ(fMaxX, 10.0f);
    EXPECT_EQ(fMaxY, 30.0f);
    float afAll[4] = {};
    world.GetWorldBounds(&afAll[0], &afAll[1], &afAll[2], &afAll[3]);
    EXPECT_EQ(afAll[1], -20.0f);
    EXPECT_EQ(afAll[3], -40.0f);
}

TEST_F(WorldSettingsTest, ClockRunsOneMinutePerRateAndCarriesFractions)
{
    // A start other than 0 shows that minutes are counted from the time given to ResetGameClock,
    // not from the raw tick value.
    const uint32_t nStart = 5000;
    world.ResetGameClock(nStart);
    world.SetTimeRate(1000, nStart);

    // At 999 ms no whole minute has passed. At 1500 ms one has, and 500 ms stay behind as a
    // remainder.
    world.ProcessGameClock(nStart + 999);
    EXPECT_EQ(world.GetMinute(), 0);
    world.ProcessGameClock(nStart + 1500);
    EXPECT_EQ(world.GetMinute(), 1);
    // The half minute left over at 1500 ms counts towards the next step.
    world.ProcessGameClock(nStart + 2000);
    EXPECT_EQ(world.GetMinute(), 2);

    // Ticking every 5 ms up to 60 s from 12:00.
    for (uint32_t nNow = nStart + 2000; nNow <= nStart + 60000; nNow += 5)
        world.ProcessGameClock(nNow);
    // From 12:00, 60000 ms at 1000 ms per minute are 60 minutes. A 5 ms tick is far below one
    // minute, so the clock would stand still in the loop if a tick threw its fraction away.
    EXPECT_EQ(world.GetHour(), 13);
    EXPECT_EQ(world.GetMinute(), 0);
}

TEST_F(WorldSettingsTest, LargeStepCountsKeepTheirHours)
{
    struct SCase
    {
        uint32_t nElapsed; // at rate 1, one minute per millisecond
        uint8_t nHour;
        uint8_t nMinute;
    };
    // Minutes are carried into hours and hours wrap at 24, starting from 12:00. For 1000000
    // minutes that is 16666 hours and 40 minutes; 16666 leaves 10 after whole days, giving 22:40.
    // Narrowing the step count to a byte too early would turn 300 into 44 and lose the five hours.
    const SCase cases[] = {
        {59, 12, 59},
        {60, 13, 0},
        {300, 17, 0},                                   // more steps than the minute byte holds
        {1000000, 22, 40},                              // 16666 hours and 40 minutes
        {std::numeric_limits<uint32_t>::max(), 16, 15}, // 71582788 h (4 h past whole days) and 15 min
    };
    for (const SCase& c : cases)
    {
        // A new object for each case, because elapsed time would otherwise add up from one case to
        // the next.
        CWorldSettings fresh;
        fresh.ResetGameClock(0);
        fresh.SetTimeRate(1, 0);
        fresh.ProcessGameClock(c.nElapsed);
        EXPECT_EQ(fresh.GetHour(), c.nHour) << c.nElapsed;
        EXPECT_EQ(fresh.GetMinute(), c.nMinute) << c.nElapsed;
    }
}

TEST_F(WorldSettingsTest, RateZeroStopsTheClock)
{
    world.ResetGameClock(0);
    world.SetTimeRate(1000, 0);
    // 90000 ms at 1000 ms per minute are 90 minutes, from 12:00 to 13:30.
    world.ProcessGameClock(90000);
    ASSERT_EQ(world.GetHour(), 13);
    ASSERT_EQ(world.GetMinute(), 30);

    // Setting the rate to 0 is itself broadcast, at 95000. After that a tick must neither move the
    // clock nor send anything, however late it comes, and the rate must not be used as a divisor.
    world.SetTimeRate(0, 95000);
    EXPECT_EQ(world.GetLastClockBroadcast(), 95000u);
    world.ProcessGameClock(500000);
    EXPECT_EQ(world.GetHour(), 13);
    EXPECT_EQ(world.GetMinute(), 30);
    EXPECT_EQ(world.GetLastClockBroadcast(), 95000u);
}

TEST_F(WorldSettingsTest, ClockBroadcastsOnlyAfterMoreThanTenSeconds)
{
    world.ResetGameClock(5000);
    // Resetting the clock does not count as a broadcast, so the time is still 0.
    EXPECT_EQ(world.GetLastClockBroadcast(), 0u);
    world.SetTimeRate(1000, 5000); // a setter broadcasts at once
    EXPECT_EQ(world.GetLastClockBroadcast(), 5000u);

    struct SStep
    {
        uint32_t nNow;
        uint32_t nLastBroadcast;
    };
    // A tick broadcasts when two things hold: it advanced at least one whole minute and more than
    // 10000 ms have passed since the last broadcast. At 26000 exactly 10000 ms have passed since
    // 16000, so the next broadcast waits for 27000.
    const SStep steps[] = {
        {6000, 5000},   // a minute passed, but not 10 s
        {15000, 5000},  // exactly 10 s is not enough
        {15001, 5000},  // no whole minute in this tick, so no broadcast either
        {16000, 16000}, // 11 s and a step
        {26000, 16000}, {27000, 27000},
    };
    for (const SStep& step : steps)
    {
        world.ProcessGameClock(step.nNow);
        EXPECT_EQ(world.GetLastClockBroadcast(), step.nLastBroadcast) << step.nNow;
    }

    // Sends to one player leave the interval alone.
    world.SendClock(3, 28000);
    EXPECT_EQ(world.GetLastClockBroadcast(), 27000u);
    // Player -1 addresses everybody and so restarts the interval, unlike the send to player 3
    // above.
    world.SendClock(-1, 28000);
    EXPECT_EQ(world.GetLastClockBroadcast(), 28000u);
}

TEST_F(WorldSettingsTest, ClockSurvivesTheMillisecondWrap)
{
    // This start lies 4096 ms before the wrap, so 60000 ms later the counter reads 55904. Unsigned
    // subtraction still gives 60000 elapsed, while a comparison of the raw times would see the
    // clock run backwards.
    const uint32_t nStart = 0xfffff000u;
    world.ResetGameClock(nStart);
    world.SetTimeRate(1000, nStart);
    const uint32_t nNow = nStart + 60000; // wraps past 0
    world.ProcessGameClock(nNow);
    EXPECT_EQ(world.GetHour(), 13);
    EXPECT_EQ(world.GetMinute(), 0);
    // The broadcast interval is measured across the wrap in the same way: 60000 ms is more than 10
    // s, so this tick sends.
    EXPECT_EQ(world.GetLastClockBroadcast(), nNow);
}

TEST_F(WorldSettingsTest, TimeRateIsClampedToItsField)
{
    struct SCase
    {
        int32_t nRate;
        uint32_t nStored;
        uint8_t nHigh, nLow;
    };
    // The message carries the rate as an int16, so 32767 is the largest value that fits and larger
    // ones stop there. Negative rates become 0, which halts the clock, instead of turning into
    // huge unsigned ones.
    const SCase cases[] = {
        {-5, 0, 0x00, 0x00},        {0, 0, 0x00, 0x00},
        {1000, 1000, 0x03, 0xe8},   {32767, 32767, 0x7f, 0xff},
        {32768, 32767, 0x7f, 0xff}, {std::numeric_limits<int32_t>::max(), 32767, 0x7f, 0xff},
    };
    for (const SCase& c : cases)
    {
        world.SetTimeRate(c.nRate, 0);
        EXPECT_EQ(world.GetTimeRate(), c.nStored) << c.nRate;
        const Bytes bytes = ClockBytes(world);
        EXPECT_EQ(bytes[1], c.nHigh) << c.nRate;
        EXPECT_EQ(bytes[2], c.nLow) << c.nRate;
    }
}

TEST_F(WorldSettingsTest, HourAndMinuteRefuseValuesOutOfRange)
{
    // Pointers to members let one table drive the hour and the minute through the same checks.
    struct SCase
    {
        uint8_t (CWorldSettings::*pSetter)(int, uint32_t);
        uint8_t (CWorldSettings::*pGetter)() const;
        int nValue;
        uint8_t nResult;
    };
    const SCase cases[] = {
        {&CWorldSettings::SetHour, &CWorldSettings::GetHour, 0, 1},
        {&CWorldSettings::SetHour, &CWorldSettings::GetHour, 23, 1},
        {&CWorldSettings::SetHour, &CWorldSettings::GetHour, 24, 0},
        {&CWorldSettings::SetHour, &CWorldSettings::GetHour, -1, 0},
        {&CWorldSettings::SetHour, &CWorldSettings::GetHour, 256 + 5, 0}, // not taken as its low byte
        {&CWorldSettings::SetMinute, &CWorldSettings::GetMinute, 0, 1},
        {&CWorldSettings::SetMinute, &CWorldSettings::GetMinute, 59, 1},
        {&CWorldSettings::SetMinute, &CWorldSettings::GetMinute, 60, 0},
        {&CWorldSettings::SetMinute, &CWorldSettings::GetMinute, -1, 0},
    };
    uint32_t nNow = 1000;
    for (const SCase& c : cases)
    {
        const uint8_t nBefore = (world.*c.pGetter)();
        const uint32_t nLastBroadcast = world.GetLastClockBroadcast();
        // The time moves on for each case, so an accepted value has a broadcast time of its own
        // and a refused one can be seen to have left the old time in place.
        ++nNow;
        EXPECT_EQ((world.*c.pSetter)(c.nValue, nNow), c.nResult) << c.nValue;
        if (c.nResult)
        {
            EXPECT_EQ((world.*c.pGetter)(), c.nValue);
            EXPECT_EQ(world.GetLastClockBroadcast(), nNow);
        }
        else
        {
            EXPECT_EQ((world.*c.pGetter)(), nBefore) << c.nValue;
            EXPECT_EQ(world.GetLastClockBroadcast(), nLastBroadcast) << c.nValue; // nothing sent
        }
    }
}

TEST_F(WorldSettingsTest, NamedOptionBitsUseTheirMasks)
{
    struct SBit
    {
        uint8_t (CWorldSettings::*pSetter)(uint8_t);
        uint8_t (CWorldSettings::*pGetter)() const;
    };
    // Entry n must pair the setter and getter of bit n, because the loop below derives the
    // expected mask from the index.
    const SBit bits[CWorldSettings::OPTION_BIT_COUNT] = {
        {&CWorldSettings::SetOptionBit0, &CWorldSettings::GetOptionBit0},
        {&CWorldSettings::SetOptionBit1, &CWorldSettings::GetOptionBit1},
        {&CWorldSettings::SetOptionBit2, &CWorldSettings::GetOptionBit2},
        {&CWorldSettings::SetOptionBit3, &CWorldSettings::GetOptionBit3},
        {&CWorldSettings::SetOptionBit4, &CWorldSettings::GetOptionBit4},
        {&CWorldSettings::SetOptionBit5, &CWorldSettings::GetOptionBit5},
        {&CWorldSettings::SetOptionBit6, &CWorldSettings::GetOptionBit6},
        {&CWorldSettings::SetOptionBit7, &CWorldSettings::GetOptionBit7},
        {&CWorldSettings::SetOptionBit8, &CWorldSettings::GetOptionBit8},
        {&CWorldSettings::SetOptionBit9, &CWorldSettings::GetOptionBit9},
        {&CWorldSettings::SetOptionBit10, &CWorldSettings::GetOptionBit10},
        {&CWorldSettings::SetOptionBit11, &CWorldSettings::GetOptionBit11},
        {&CWorldSettings::SetOptionBit12, &CWorldSettings::GetOptionBit12},
        {&CWorldSettings::SetOptionBit13, &CWorldSettings::GetOptionBit13},
        {&CWorldSettings::SetOptionBit14, &CWorldSettings::GetOptionBit14},
        {&CWorldSettings::SetOptionBit15, &CWorldSettings::GetOptionBit15},
    };
    for (int n = 0; n < CWorldSettings::OPTION_BIT_COUNT; ++n)
    {
        const uint32_t nMask = 1u << n;
        // The expected default comes from the same 0x2620 that the default message carries: bits
        // 5, 9, 10 and 13 give 1, the others 0.
        const uint8_t bDefault = (0x2620u & nMask) ? 1 : 0;
        EXPECT_EQ((world.*bits[n].pGetter)(), bDefault) << n;

        // Flipping the bit changes exactly that mask in 170 and reports a send.
        EXPECT_EQ((world.*bits[n].pSetter)(!bDefault), 1) << n;
        EXPECT_EQ((world.*bits[n].pGetter)(), !bDefault) << n;
        const Bytes bytes = GameSettingsBytes(world);
        // The flags start at byte 18, after the id, the game byte and four floats (1 + 1 + 16).
        // For n = 5 the result is 0x2620 ^ 0x20 = 0x2600.
        const uint32_t nFlags =
            (uint32_t(bytes[18]) << 24) | (uint32_t(bytes[19]) << 16) | (uint32_t(bytes[20]) << 8) | bytes[21];
        EXPECT_EQ(nFlags, 0x2620u ^ nMask) << n;

        // Puts the default back, so the next bit is again tested against 0x2620 and the final
        // comparison with a new object can hold.
        EXPECT_EQ((world.*bits[n].pSetter)(bDefault), 1) << n;
    }
    EXPECT_EQ(GameSettingsBytes(CWorldSettings()), GameSettingsBytes(world));
}

TEST_F(WorldSettingsTest, OptionFlagSendsOnlyOnChange)
{
    struct SCase
    {
        uint32_t nMask;
        uint8_t bValue;
        uint8_t nResult; // 1: changed and 170 sent
        uint32_t nFlagsAfter;
    };
    // One sequence from the defaults 0x2620.
    const SCase cases[] = {
        {0x8, 1, 1, 0x2628},   {0x8, 1, 0, 0x2628},                        // already set: nothing
        {0x8, 2, 0, 0x2628},                                               // any non-zero value means set
        {0x20, 0, 1, 0x2608},  {0x20, 0, 0, 0x2608}, {0x21, 1, 1, 0x2629}, // neither bit set: both are set
        {0x201, 1, 0, 0x2629},                                             // one bit of the mask set counts as set
        {0x201, 0, 1, 0x2428},                                             // clearing clears every bit of the mask
    };
    // The cases depend on their order, each starting from the flags the previous one left. Setting
    // 0x8 gives 0x2620 | 0x8 = 0x2628, clearing 0x20 then gives 0x2608, and setting 0x21 gives
    // 0x2629. A result of 0 goes with unchanged flags.
    for (const SCase& c : cases)
    {
        EXPECT_EQ(world.SetOptionFlag(c.nMask, c.bValue), c.nResult) << std::hex << c.nMask;
        RakNet::BitStream stream;
        world.WriteGameSettings(stream);
        const Bytes bytes = StreamBytes(stream);
        const uint32_t nFlags =
            (uint32_t(bytes[18]) << 24) | (uint32_t(bytes[19]) << 16) | (uint32_t(bytes[20]) << 8) | bytes[21];
        EXPECT_EQ(nFlags, c.nFlagsAfter) << std::hex << c.nMask;
    }
    EXPECT_EQ(world.GetOptionFlag(0x6), 0);

    // Indexed bits outside 0..15 do nothing.
    EXPECT_EQ(world.SetOptionBit(16, 1), 0);
    EXPECT_EQ(world.SetOptionBit(-1, 1), 0);
    EXPECT_EQ(world.GetOptionBit(16), 0);
    // Bit 16 is still clear, so the refused SetOptionBit(16, 1) did not reach the flag word by way
    // of a shift.
    EXPECT_EQ(world.GetOptionFlag(0x10000), 0);
}

TEST_F(WorldSettingsTest, ClassListHoldsFiftyAndCopiesRecords)
{
    EXPECT_EQ(world.GetPlayerClassCount(), 0);
    EXPECT_EQ(world.GetPlayerClass(0), nullptr);

    // AddPlayerClass returns the index of the new record, which counts up from 0 and is what
    // GetPlayerClass takes. The fields vary with i or hold unusual values, so a record stored in
    // the wrong place or only in part fails the byte comparison.
    for (int i = 0; i < CWorldSettings::MAX_PLAYER_CLASSES; ++i)
    {
        PlayerClassData data;
        data.m_nSkin = static_cast<uint8_t>(i);
        data.m_nTeam = 3;
        data.m_nColour = -i;
        data.m_vecSpawnPos = CVector(1.0f, 2.0f, static_cast<float>(i));
        data.m_fSpawnHeading = 0.5f;
        data.m_aWeapon[2] = 24;
        data.m_aAmmo[2] = 0xbeef;
        ASSERT_EQ(world.AddPlayerClass(data), i);
        const PlayerClassData* pStored = world.GetPlayerClass(i);
        ASSERT_NE(pStored, nullptr);
        EXPECT_EQ(memcmp(pStored, &data, sizeof(data)), 0) << i;
    }

    PlayerClassData extra;
    extra.m_nSkin = 99;
    // The list is full at 50, so the next record is refused with -1. Record 49 must keep its skin
    // rather than be overwritten by the 99 of the refused one.
    EXPECT_EQ(world.AddPlayerClass(extra), -1);
    EXPECT_EQ(world.GetPlayerClassCount(), 50);
    EXPECT_EQ(world.GetPlayerClass(49)->m_nSkin, 49);
    EXPECT_EQ(world.GetPlayerClass(50), nullptr);
    EXPECT_EQ(world.GetPlayerClass(-1), nullptr);
}

TEST_F(WorldSettingsTest, ClassSelectPositionsAreClampedToTheWorld)
{
    using Setter = void (CWorldSettings::*)(float, float, float);
    using Getter = const CVector& (CWorldSettings::*)() const;
    // The three positions go through the same checks, so they must share the same limits.
    const std::pair<Setter, Getter> positions[] = {
        {&CWorldSettings::SetClassSelectPlayerPos, &CWorldSettings::GetClassSelectPlayerPos},
        {&CWorldSettings::SetClassSelectCameraPos, &CWorldSettings::GetClassSelectCameraPos},
        {&CWorldSettings::SetClassSelectCameraLookAt, &CWorldSettings::GetClassSelectCameraLookAt},
    };
    for (const auto& [pSetter, pGetter] : positions)
    {
        (world.*pSetter)(5000.0f, -5000.0f, NAN);
        // X stops at 1550 and Y at -1950. NaN compares false with any limit and would slip through
        // a plain min/max clamp, so it has to be caught separately; it becomes 0.
        EXPECT_EQ((world.*pGetter)().x, 1550.0f);
        EXPECT_EQ((world.*pGetter)().y, -1950.0f);
        EXPECT_EQ((world.*pGetter)().z, 0.0f);

        (world.*pSetter)(-10.5f, 20.25f, 30000.0f);
        // Values inside the limits are kept exactly, fractions included. Height has its own upper
        // limit of 20000, far above the horizontal ones.
        EXPECT_EQ((world.*pGetter)().x, -10.5f);
        EXPECT_EQ((world.*pGetter)().y, 20.25f);
        EXPECT_EQ((world.*pGetter)().z, 20000.0f);
    }
}

TEST_F(WorldSettingsTest, DefaultsOfTheOtherWorldFields)
{
    float afBounds[4] = {};
    // The order is max X, min X, max Y, min Y, the same as in SetWorldBounds and the join message.
    world.GetWorldBounds(&afBounds[0], &afBounds[1], &afBounds[2], &afBounds[3]);
    EXPECT_EQ(afBounds[0], 1550.0f);
    EXPECT_EQ(afBounds[1], -2350.0f);
    EXPECT_EQ(afBounds[2], 1950.0f);
    EXPECT_EQ(afBounds[3], -1950.0f);

    // Exact comparison is fine here because both sides are the same float literal, with no
    // arithmetic in between.
    EXPECT_EQ(world.GetClassSelectPlayerPos().x, 475.755f);
    EXPECT_EQ(world.GetClassSelectPlayerPos().y, -1717.149f);
    EXPECT_EQ(world.GetClassSelectPlayerPos().z, 63.102f);
    EXPECT_EQ(world.GetClassSelectCameraPos().x, 477.508f);
    EXPECT_EQ(world.GetClassSelectCameraPos().y, -1720.071f);
    EXPECT_EQ(world.GetClassSelectCameraPos().z, 65.049f);
    EXPECT_EQ(world.GetClassSelectCameraLookAt().x, 475.755f);
    EXPECT_EQ(world.GetClassSelectCameraLookAt().z, 63.102f);

    EXPECT_EQ(world.GetUseClasses(), 1);
    EXPECT_EQ(world.GetVehicleRespawnHeight(), 200.0f);
    EXPECT_EQ(world.GetDeathMessages(), 1);
    EXPECT_EQ(world.GetJoinMessages(), 1);
    EXPECT_EQ(world.GetDefaultOptionBit8(), 0);
    EXPECT_EQ(world.GetTimeRate(), 0u);
    EXPECT_EQ(world.GetClockExtra(), 0);

    // Each field is set to something other than its default, so a setter that does nothing is
    // noticed. The respawn height accepts a negative value as it is, unlike the clamped positions.
    world.SetUseClasses(0);
    world.SetVehicleRespawnHeight(-3.0f);
    world.SetDeathMessages(0);
    world.SetJoinMessages(0);
    world.SetDefaultOptionBit8(1);
    EXPECT_EQ(world.GetUseClasses(), 0);
    EXPECT_EQ(world.GetVehicleRespawnHeight(), -3.0f);
    EXPECT_EQ(world.GetDeathMessages(), 0);
    EXPECT_EQ(world.GetJoinMessages(), 0);
    EXPECT_EQ(world.GetDefaultOptionBit8(), 1);
}
