// Every timer of a player with the clock started just below its 2^32 ms wrap
// (49.7 days of uptime): each case starts a timer at the clock's reading and
// judges it a number of milliseconds later, when the clock has wrapped.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

#include "core/clock.h"
#include "core/ticktimers.h"
#include "players/anticheat.h"
#include "players/messagerate.h"
#include "players/playertimers.h"

namespace
{
constexpr uint32_t BELOW_WRAP = 0xFFFFFFFFu - 999u; // the clock wraps 1000 ms after it starts

enum class ETimer
{
    TrustGrace, // the client's report counts without an acknowledgement
    Away,       // no sync for too long
    Deadline,   // a seat or entry deadline set DELAY ms ahead
    Radar,      // radar positions are due
    Projectile, // a projectile with a lifetime of DELAY ms is still live
    Report,     // the tick's performance report is due
    Sweep,      // the tick's sweep of unidentified connections is due
    JoinTimeout // a connection with a join deadline DELAY ms ahead is dropped
};

struct STimerCase
{
    const char* szName;
    ETimer eTimer;
    uint32_t nDelay; // the deadline or lifetime, from the start
    uint32_t nLater; // when it is judged, from the start
    bool bExpected;
};

bool Judge(const STimerCase& c, uint32_t nStart)
{
    const uint32_t nNow = nStart + c.nLater;
    switch (c.eTimer)
    {
    case ETimer::TrustGrace:
        // Issued as number 7 at the start; the client has acknowledged only 6.
        return AntiCheat::IsTrusted(7, nStart, 6, nNow);
    case ETimer::Away:
        return PlayerTimers::IsAwayDue(nStart, nNow);
    case ETimer::Deadline:
        return PlayerTimers::HasDeadlinePassed(nStart + c.nDelay, nNow);
    case ETimer::Radar:
        return PlayerTimers::IsRadarDue(nStart, nNow);
    case ETimer::Projectile:
        return PlayerTimers::IsProjectileLive(PlayerTimers::ProjectileExpiry(nStart, c.nDelay), nNow);
    case ETimer::Report:
        return TickTimers::IsReportDue(nStart, nNow);
    case ETimer::Sweep:
        return TickTimers::IsSweepDue(nStart, nNow);
    case ETimer::JoinTimeout:
        return TickTimers::HasJoinTimedOut(nStart + c.nDelay, nNow);
    }
    return false;
}
}

TEST(Timers, HoldAcrossTheClockWrap)
{
    SetTimeOrigin(BELOW_WRAP);
    const uint32_t nStart = GetTimeMs();
    ASSERT_GE(nStart, BELOW_WRAP);
    ASSERT_LT(nStart - BELOW_WRAP, 500u) << "the clock must start just below its wrap";

    const STimerCase cases[] = {
        // An unacknowledged change is trusted again only after 3000 ms, not at once.
        {"TrustGraceJustStarted", ETimer::TrustGrace, 0, 1, false},
        {"TrustGraceAcrossTheWrap", ETimer::TrustGrace, 0, 3000, false},
        {"TrustGraceOver", ETimer::TrustGrace, 0, 3001, true},
        // Away only after more than 4000 ms without sync, and not every tick.
        {"AwayJustSynced", ETimer::Away, 0, 1, false},
        {"AwayAcrossTheWrap", ETimer::Away, 0, 4000, false},
        {"AwayOver", ETimer::Away, 0, 4001, true},
        // A deadline beyond the wrap is not over before the wrap.
        {"DeadlineAheadBeforeTheWrap", ETimer::Deadline, 2000, 10, false},
        {"DeadlineAheadAfterTheWrap", ETimer::Deadline, 2000, 1500, false},
        {"DeadlineReached", ETimer::Deadline, 2000, 2000, false},
        {"DeadlinePassed", ETimer::Deadline, 2000, 2001, true},
        {"DeadlineBeforeTheWrapPassed", ETimer::Deadline, 500, 1200, true},
        // Radar every 1500 ms, not every tick.
        {"RadarJustSent", ETimer::Radar, 0, 5, false},
        {"RadarAcrossTheWrap", ETimer::Radar, 0, 1500, false},
        {"RadarDue", ETimer::Radar, 0, 1501, true},
        // A projectile lives out its lifetime across the wrap, then expires.
        {"ProjectileLaunched", ETimer::Projectile, 2000, 0, true},
        {"ProjectileLiveAcrossTheWrap", ETimer::Projectile, 2000, 1500, true},
        {"ProjectileLastMillisecond", ETimer::Projectile, 2000, 2000, true},
        {"ProjectileExpired", ETimer::Projectile, 2000, 2001, false},
        // The tick: a report after more than 30 s, a sweep after more than
        // 100 ms, a join deadline of 2.5 s over only once it lies behind.
        {"ReportAtThirtySeconds", ETimer::Report, 0, 30000, false},
        {"ReportAfterThirtySeconds", ETimer::Report, 0, 30001, true},
        {"ReportRightAfterTheLast", ETimer::Report, 0, 1, false},
        {"SweepAtTheInterval", ETimer::Sweep, 0, 100, false},
        {"SweepAfterTheInterval", ETimer::Sweep, 0, 101, true},
        {"JoinAtItsDeadline", ETimer::JoinTimeout, 2500, 2500, false},
        {"JoinAfterItsDeadline", ETimer::JoinTimeout, 2500, 2501, true},
        {"JoinJustConnected", ETimer::JoinTimeout, 2500, 1, false},
        {"ProjectileExpiringOnTheWrap", ETimer::Projectile, 1000 - (nStart - BELOW_WRAP), 1000 - (nStart - BELOW_WRAP),
         true},
    };
    for (const STimerCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(Judge(c, nStart), c.bExpected);
    }
}

// The clock itself counts on through the wrap.
TEST(Timers, ClockCountsOnThroughTheWrap)
{
    SetTimeOrigin(0xFFFFFFFFu);
    const uint32_t nFirst = GetTimeMs();
    uint32_t nNow = nFirst;
    for (int i = 0; i < 200 && nNow == nFirst; i++)
    {
        timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
        nNow = GetTimeMs();
    }
    EXPECT_LT(nNow, 1000u);
    EXPECT_TRUE(HasIntervalPassed(nFirst, 1, nNow));
}

// The allowance for requests every connection hears of: a burst, then the
// rate, also when the clock wraps in between.
TEST(Timers, RequestAllowanceRefillsAtItsRate)
{
    const struct
    {
        const char* szName;
        uint32_t nStart;
        uint32_t nLater; // ms after the burst was used up
        int nTried;
        int nAllowed;
    } cases[] = {
        {"RightAfterTheBurst", 1000, 0, 5, 0},
        {"FiftyMillisecondsGiveOne", 1000, 50, 5, 1},
        {"HalfASecondGivesTen", 1000, 500, 50, 10},
        {"ALongPauseGivesOnlyTheBurst", 1000, 60000, 100, 20},
        {"HalfASecondAcrossTheWrap", BELOW_WRAP + 800, 500, 50, 10},
        {"ALongPauseAcrossTheWrap", BELOW_WRAP, 60000, 100, 20},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        CMessageRate rate;
        int nBurst = 0;
        for (int i = 0; i < 100; i++)
            nBurst += rate.Allow(c.nStart) ? 1 : 0;
        EXPECT_EQ(nBurst, static_cast<int>(CMessageRate::BURST));
        int nAllowed = 0;
        for (int i = 0; i < c.nTried; i++)
            nAllowed += rate.Allow(c.nStart + c.nLater) ? 1 : 0;
        EXPECT_EQ(nAllowed, c.nAllowed);
    }
}
