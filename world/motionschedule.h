#pragma once

#include <cstdint>

#include "core/clock.h"

// When each entity of a pool next needs its per-tick step, by id. A tick
// reads this dense table instead of every entity, so entities that stand
// still, or whose next refresh is not due yet, cost nothing.
template <int N_COUNT> class TMotionSchedule
{
public:
    static constexpr int COUNT = N_COUNT;

    // The step of entity nIndex (0..COUNT-1) is due at nDueTime.
    void Set(int nIndex, uint32_t nDueTime)
    {
        if (!IsIndex(nIndex))
            return;
        m_anDueTime[nIndex] = nDueTime;
        m_abScheduled[nIndex] = true;
    }

    void Clear(int nIndex)
    {
        if (IsIndex(nIndex))
            m_abScheduled[nIndex] = false;
    }

    bool IsScheduled(int nIndex) const { return IsIndex(nIndex) && m_abScheduled[nIndex]; }
    uint32_t GetDueTime(int nIndex) const { return IsIndex(nIndex) ? m_anDueTime[nIndex] : 0; }

    // fn(index) for every entry due at nNow, in index order. fn may set or
    // clear any entry.
    template <class TFn> void ForEachDue(uint32_t nNow, TFn&& fn)
    {
        for (int i = 0; i < COUNT; i++)
            if (m_abScheduled[i] && !IsTimeBefore(nNow, m_anDueTime[i]))
                fn(i);
    }

private:
    static bool IsIndex(int nIndex) { return nIndex >= 0 && nIndex < COUNT; }

    uint32_t m_anDueTime[N_COUNT] = {};
    bool m_abScheduled[N_COUNT] = {};
};
