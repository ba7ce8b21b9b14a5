#pragma once

#include <cstdint>

// Milliseconds since the first call, from a monotonic source; wraps after 2^32 ms.
uint32_t GetTimeMs();

// For tests: makes the current reading nOrigin, later ones counting on from
// it, so the clock can be started just below its wrap.
void SetTimeOrigin(uint32_t nOrigin);

// Seconds since the previous call (0 on the first), for the frame event.
double GetFrameDeltaSeconds();

// Microseconds from the network library's clock, for stage timings.
uint64_t GetTimeMicroseconds();

// Wrap-safe timer test: true once at least nInterval ms lie between nStart and nNow.
inline bool HasIntervalPassed(uint32_t nStart, uint32_t nInterval, uint32_t nNow)
{
    return static_cast<uint32_t>(nNow - nStart) >= nInterval;
}

// Wrap-safe "more than nInterval ms have passed since nStart".
inline bool HasIntervalElapsed(uint32_t nStart, uint32_t nInterval, uint32_t nNow)
{
    return static_cast<uint32_t>(nNow - nStart) > nInterval;
}

// Wrap-safe "nTime lies before nNow" for deadlines within half the clock's range.
inline bool IsTimeBefore(uint32_t nTime, uint32_t nNow)
{
    return static_cast<int32_t>(nTime - nNow) < 0;
}
