#pragma once

#include <cstdint>

#include "core/clock.h"

// When a player's timers run out. Each takes the stored tick time and the
// current one and compares them with the wrap-safe helpers of core/clock.h,
// so they keep working when the millisecond clock wraps after 49.7 days.
namespace PlayerTimers
{
constexpr uint32_t AWAY_AFTER_MS = 4000;
constexpr uint32_t RADAR_INTERVAL_MS = 1500;

// No sync for more than AWAY_AFTER_MS since the last one.
inline bool IsAwayDue(uint32_t nLastSync, uint32_t nNow)
{
    return HasIntervalElapsed(nLastSync, AWAY_AFTER_MS, nNow);
}

// Radar positions go out once more than RADAR_INTERVAL_MS have passed.
inline bool IsRadarDue(uint32_t nLastRadar, uint32_t nNow)
{
    return HasIntervalElapsed(nLastRadar, RADAR_INTERVAL_MS, nNow);
}

// Seat and entry deadlines: over once the deadline lies before now.
inline bool HasDeadlinePassed(uint32_t nDeadline, uint32_t nNow)
{
    return IsTimeBefore(nDeadline, nNow);
}

// A projectile slot is live up to and including its expiry; 0 marks a free slot.
inline bool IsProjectileLive(uint32_t nExpiry, uint32_t nNow)
{
    return nExpiry != 0 && !IsTimeBefore(nExpiry, nNow);
}

// The expiry of a projectile launched now; never 0, which marks a free slot.
inline uint32_t ProjectileExpiry(uint32_t nNow, uint32_t nLifetime)
{
    const uint32_t nExpiry = nNow + nLifetime;
    return nExpiry != 0 ? nExpiry : 1;
}
}
