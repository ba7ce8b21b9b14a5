#pragma once

#include <cstdint>

#include "core/clock.h"

// The server tick's own timers, compared wrap-safely: the performance report,
// the sweep of connections that never identified, and their join deadline.
namespace TickTimers
{
constexpr uint32_t PERFORMANCE_REPORT_INTERVAL_MS = 30000;
constexpr uint32_t JOIN_SWEEP_INTERVAL_MS = 100;

// Once more than 30 s have passed since the last report.
inline bool IsReportDue(uint32_t nLastReport, uint32_t nNow)
{
    return HasIntervalElapsed(nLastReport, PERFORMANCE_REPORT_INTERVAL_MS, nNow);
}

// Once more than 100 ms have passed since the last sweep.
inline bool IsSweepDue(uint32_t nLastSweep, uint32_t nNow)
{
    return HasIntervalElapsed(nLastSweep, JOIN_SWEEP_INTERVAL_MS, nNow);
}

// A connection that has not identified by its deadline is dropped after it.
inline bool HasJoinTimedOut(uint32_t nDeadline, uint32_t nNow)
{
    return IsTimeBefore(nDeadline, nNow);
}
}
