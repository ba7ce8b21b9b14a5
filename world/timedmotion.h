#pragma once

#include <cstdint>

#include "core/clock.h"
#include "core/quaternion.h"
#include "core/vector.h"

// The value a motion passes through at a fraction of its way.
inline CVector Interpolate(const CVector& vecFrom, const CVector& vecTo, float fFraction)
{
    return vecFrom + (vecTo - vecFrom) * fFraction;
}

inline CQuaternion Interpolate(const CQuaternion& quatFrom, const CQuaternion& quatTo, float fFraction)
{
    CQuaternion quat;
    quat.Slerp(quatFrom, quatTo, fFraction);
    return quat;
}

// A rotation a plugin hands over: one that is not finite or has no length
// rotates nothing, so it becomes the identity; any other is kept as given.
CQuaternion UsableRotation(const CQuaternion& quat);

// A change of one value from a start to a target over a number of
// milliseconds of the tick clock. Idle, all three times are 0. Progress is
// the time elapsed since the start compared with the duration, both as
// unsigned differences, so a motion whose end lies past the clock's wrap runs
// like any other.
template <class TValue> struct TTimedMotion
{
    static constexpr uint16_t MAX_WIRE_DURATION = 0xFFFF;

    uint32_t m_nStartTime = 0;
    uint32_t m_nEndTime = 0;
    uint32_t m_nLastTime = 0;
    TValue m_Start{};
    TValue m_Target{};

    bool IsRunning() const { return m_nEndTime != m_nStartTime; }
    uint32_t GetDuration() const { return m_nEndTime - m_nStartTime; }
    bool IsDue(uint32_t nNow) const { return HasIntervalPassed(m_nStartTime, GetDuration(), nNow); }

    // What a MoveBy or RotateBy builds on: the pending target while running,
    // otherwise where the value stands.
    const TValue& PendingTarget(const TValue& current) const { return IsRunning() ? m_Target : current; }

    // From where the value stands now to the target. False when the duration
    // is 0 or negative: nothing runs and the caller sets the target at once.
    bool Begin(uint32_t nNow, int32_t nDuration, const TValue& from, const TValue& target)
    {
        m_Start = from;
        m_Target = target;
        m_nStartTime = nNow;
        m_nEndTime = nDuration > 0 ? nNow + static_cast<uint32_t>(nDuration) : nNow;
        m_nLastTime = nNow;
        if (IsRunning())
            return true;
        Stop();
        return false;
    }

    void Stop()
    {
        m_nStartTime = 0;
        m_nEndTime = 0;
        m_nLastTime = 0;
    }

    // The value at nNow, without changing the motion.
    TValue ValueAt(uint32_t nNow) const
    {
        if (IsDue(nNow))
            return m_Target;
        const float fFraction =
            static_cast<float>(static_cast<uint32_t>(nNow - m_nStartTime)) / static_cast<float>(GetDuration());
        return Interpolate(m_Start, m_Target, fFraction);
    }

    // Brings a running motion up to date: value := its value at nNow, and the
    // motion ends once due. False when it was not running.
    bool Advance(uint32_t nNow, TValue& value)
    {
        if (!IsRunning())
            return false;
        value = ValueAt(nNow);
        if (IsDue(nNow))
            Stop();
        else
            m_nLastTime = nNow;
        return true;
    }

    // Whether a running motion is due a refresh: more than nInterval ms since
    // the last one, or at its end.
    bool NeedsRefresh(uint32_t nNow, uint32_t nInterval) const
    {
        return IsRunning() && (HasIntervalElapsed(m_nLastTime, nInterval, nNow) || IsDue(nNow));
    }

    // The first time at which NeedsRefresh holds, for a running motion: just
    // past the interval since the last refresh, or the end if that comes first.
    uint32_t GetRefreshTime(uint32_t nInterval) const
    {
        const uint32_t nLeft = GetDuration() - static_cast<uint32_t>(m_nLastTime - m_nStartTime);
        return nLeft <= nInterval ? m_nEndTime : m_nLastTime + nInterval + 1;
    }

    uint32_t GetTimeLeft(uint32_t nNow) const
    {
        return IsRunning() && !IsDue(nNow) ? GetDuration() - static_cast<uint32_t>(nNow - m_nStartTime) : 0;
    }

    // The duration as its 16-bit wire field carries it: longer ones saturate,
    // so they are not taken for a short or instant one.
    uint16_t GetWireDuration() const
    {
        return GetDuration() > MAX_WIRE_DURATION ? MAX_WIRE_DURATION : static_cast<uint16_t>(GetDuration());
    }
};
