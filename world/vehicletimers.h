#pragma once

#include <cstdint>

#include "core/clock.h"

// The timers of a vehicle's per-tick step and of its damage window. Each
// compares the time elapsed since its start, so every one holds across the
// wrap of the 32-bit tick clock, and none depends on a deadline that could
// come out as 0.
namespace VehicleTimers
{
constexpr uint32_t HEIGHT_CHECK_INTERVAL_MS = 500;
constexpr uint32_t HEIGHT_CHECK_UNUSED_MS = 3000;
constexpr uint32_t SYNC_FLAG_RESPAWN_MS = 8000;
constexpr uint32_t DAMAGE_IGNORE_MS = 2000;

// A wreck respawns once more than the delay has passed since it exploded.
inline bool IsWreckRespawnDue(uint32_t nWreckedAt, uint32_t nDelay, uint32_t nNow)
{
    return HasIntervalElapsed(nWreckedAt, nDelay, nNow);
}

// The height is looked at once more than 500 ms have passed since the last look.
inline bool IsHeightCheckDue(uint32_t nLastCheck, uint32_t nNow)
{
    return HasIntervalElapsed(nLastCheck, HEIGHT_CHECK_INTERVAL_MS, nNow);
}

// Out of the height band, a vehicle respawns only when unused for more than 3000 ms.
inline bool IsUnusedForHeightRespawn(uint32_t nLastUsed, uint32_t nNow)
{
    return HasIntervalElapsed(nLastUsed, HEIGHT_CHECK_UNUSED_MS, nNow);
}

// Idle respawn: more than its idle time unused; 0 never.
inline bool IsIdleRespawnDue(uint32_t nLastUsed, uint32_t nIdleTime, uint32_t nNow)
{
    return nIdleTime != 0 && HasIntervalElapsed(nLastUsed, nIdleTime, nNow);
}

// A raised sync flag counts once 8000 ms have passed since it rose.
inline bool IsSyncFlagDue(uint32_t nRaisedAt, uint32_t nNow)
{
    return HasIntervalPassed(nRaisedAt, SYNC_FLAG_RESPAWN_MS, nNow);
}

// Records may change the damage word again 2000 ms after the server set it.
inline bool IsDamageWindowOver(uint32_t nChangedAt, uint32_t nNow)
{
    return HasIntervalPassed(nChangedAt, DAMAGE_IGNORE_MS, nNow);
}
}
