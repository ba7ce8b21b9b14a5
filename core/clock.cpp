/*
 * Derives a wrapping millisecond clock and the time between frames from one monotonic source, each
 * with a static starting point of its own taken on first use.
 */
#include "core/clock.h"

#include <ctime>

#include "GetTime.h"

namespace
{
struct SClockReading
{
    int64_t nSeconds;
    int64_t nMicroseconds;
};

SClockReading ReadMonotonic()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return {static_cast<int64_t>(ts.tv_sec), static_cast<int64_t>(ts.tv_nsec / 1000)};
}

uint32_t s_nTimeOffset = 0;

uint32_t ElapsedMs()
{
    static const SClockReading s_Base = ReadMonotonic();
    const SClockReading now = ReadMonotonic();
    // The microsecond part may be negative: from 10.9 s to 12.1 s the sum is 2000 - 800 = 1200 ms.
    const int64_t nMs = 1000 * (now.nSeconds - s_Base.nSeconds) + (now.nMicroseconds - s_Base.nMicroseconds) / 1000;
    return static_cast<uint32_t>(static_cast<uint64_t>(nMs));
}
}

uint32_t GetTimeMs()
{
    return ElapsedMs() + s_nTimeOffset;
}

void SetTimeOrigin(uint32_t nOrigin)
{
    // Unsigned arithmetic wraps, so this also holds when nOrigin is the smaller.
    s_nTimeOffset = nOrigin - ElapsedMs();
}

double GetFrameDeltaSeconds()
{
    static bool s_bHavePrevious = false;
    static SClockReading s_Previous;
    const SClockReading now = ReadMonotonic();
    if (!s_bHavePrevious)
    {
        s_bHavePrevious = true;
        // With the previous reading set to now, the first difference is exactly 0.
        s_Previous = now;
    }
    const double fDelta = static_cast<double>(now.nSeconds - s_Previous.nSeconds) +
                          static_cast<double>(now.nMicroseconds - s_Previous.nMicroseconds) / 1000000.0;
    s_Previous = now;
    return fDelta;
}

uint64_t GetTimeMicroseconds()
{
    return RakNet::GetTimeUS();
}
