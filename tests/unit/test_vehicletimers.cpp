// The vehicle timers judged with their start just below the 32-bit wrap of
// the tick clock (and once at 0), so that the judgement falls after it.
#include <gtest/gtest.h>

#include <cstdint>

#include "world/vehicletimers.h"

namespace
{
using namespace VehicleTimers;

constexpr uint32_t BELOW_WRAP = 0xFFFFFFFFu - 999u;

enum class ETimer
{
    Wreck,
    HeightCheck,
    Unused,
    Idle,
    SyncFlag,
    DamageWindow
};

struct SVehicleTimerCase
{
    const char* szName;
    ETimer eTimer;
    uint32_t nStart;
    uint32_t nLater; // the judgement, this long after the start
    bool bExpected;
};

bool Judge(const SVehicleTimerCase& c)
{
    const uint32_t nNow = c.nStart + c.nLater;
    switch (c.eTimer)
    {
    case ETimer::Wreck:
        return IsWreckRespawnDue(c.nStart, 5000, nNow);
    case ETimer::HeightCheck:
        return IsHeightCheckDue(c.nStart, nNow);
    case ETimer::Unused:
        return IsUnusedForHeightRespawn(c.nStart, nNow);
    case ETimer::Idle:
        return IsIdleRespawnDue(c.nStart, 3000, nNow);
    case ETimer::SyncFlag:
        return IsSyncFlagDue(c.nStart, nNow);
    case ETimer::DamageWindow:
        return IsDamageWindowOver(c.nStart, nNow);
    }
    return false;
}

TEST(VehicleTimersTest, HoldAcrossTheClockWrap)
{
    const SVehicleTimerCase CASES[] = {
        // Exploded 5000 ms before the wrap's far side: 5000 + now would be
        // a respawn time past 0, still judged by the time elapsed.
        {"WreckAtTheDelay", ETimer::Wreck, BELOW_WRAP, 5000, false},
        {"WreckAfterTheDelay", ETimer::Wreck, BELOW_WRAP, 5001, true},
        {"WreckWhoseRespawnTimeWrapsToZero", ETimer::Wreck, 0xFFFFFFFFu - 4999u, 5001, true},
        {"WreckJustExploded", ETimer::Wreck, BELOW_WRAP, 10, false},
        {"HeightCheckAtTheInterval", ETimer::HeightCheck, BELOW_WRAP, 500, false},
        {"HeightCheckAfterTheInterval", ETimer::HeightCheck, BELOW_WRAP, 1501, true},
        {"UnusedAtThreeSeconds", ETimer::Unused, BELOW_WRAP, 3000, false},
        {"UnusedAfterThreeSeconds", ETimer::Unused, BELOW_WRAP, 3001, true},
        {"IdleAtItsTime", ETimer::Idle, BELOW_WRAP, 3000, false},
        {"IdleAfterItsTime", ETimer::Idle, BELOW_WRAP, 3001, true},
        {"SyncFlagBeforeEightSeconds", ETimer::SyncFlag, BELOW_WRAP, 7999, false},
        {"SyncFlagAtEightSeconds", ETimer::SyncFlag, BELOW_WRAP, 8000, true},
        {"DamageWindowOpen", ETimer::DamageWindow, BELOW_WRAP, 1999, false},
        {"DamageWindowOver", ETimer::DamageWindow, BELOW_WRAP, 2000, true},
        // A vehicle made at tick time 0 is judged like any other.
        {"DamageWindowFromZero", ETimer::DamageWindow, 0, 1500, false},
        {"UnusedFromZero", ETimer::Unused, 0, 3001, true},
    };
    for (const SVehicleTimerCase& c : CASES)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(Judge(c), c.bExpected);
    }
    EXPECT_FALSE(IsIdleRespawnDue(BELOW_WRAP, 0, BELOW_WRAP + 100000));
}
}
