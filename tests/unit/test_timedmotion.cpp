/*
 * Checks time-driven interpolation and the table that says when an entry needs attention, with
 * each clock reading passed in as a number so that nothing waits. Begin arms a motion, Advance
 * writes the current value into the caller's variable and clears the times at the end, and
 * NeedsRefresh and GetRefreshTime tell when an update is due. TMotionSchedule keeps a due time per
 * index and calls back for those that have come. Times are unsigned 32-bit milliseconds that wrap,
 * so a plain less-than between two readings would fail the cases that straddle the wrap.
 */
#include "world/motionschedule.h"
#include "world/timedmotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using CMove = TTimedMotion<CVector>;

void ExpectVector(const CVector& actual, float fX, float fY, float fZ)
{
    EXPECT_FLOAT_EQ(actual.x, fX);
    EXPECT_FLOAT_EQ(actual.y, fY);
    EXPECT_FLOAT_EQ(actual.z, fZ);
}
}

TEST(TimedMotionTest, MovesByTheElapsedFractionAndEndsAtTheTarget)
{
    struct SCase
    {
        uint32_t nStart;
        uint32_t nNow;
        float fExpectedX;
        bool bRunningAfter;
        uint32_t nTimeLeft;
    };
    // One move of 1000 ms from x 0 to x 10, read at different times; the
    // start at the top of the clock ends after it wraps.
    const SCase CASES[] = {
        {5000, 5000, 0.0f, true, 1000},
        {5000, 5250, 2.5f, true, 750},
        {5000, 5999, 9.99f, true, 1},
        {5000, 6000, 10.0f, false, 0},
        {5000, 90000, 10.0f, false, 0},
        {0xFFFFFF00u, 0xFFFFFF00u + 500, 5.0f, true, 500},
        {0xFFFFFF00u, 0x00000100u, 5.12f, true, 488},
        {0xFFFFFF00u, 0x000002E8u, 10.0f, false, 0},
    };
    // 0xFFFFFF00 lies 256 ms before the wrap. A reading of 0x100 is therefore 512 ms into the
    // move, giving x 5.12 with 488 ms left, and 0x2E8 (744) is exactly 1000 ms in.
    for (const SCase& c : CASES)
    {
        SCOPED_TRACE(testing::Message() << c.nStart << " read at " << c.nNow);
        CMove move;
        ASSERT_TRUE(move.Begin(c.nStart, 1000, CVector(), CVector(10, 0, 0)));
        // Has to be read before Advance, which clears the times once the move is over.
        EXPECT_EQ(move.GetTimeLeft(c.nNow), c.nTimeLeft);
        CVector position;
        // The call that reaches the end still returns true, so the caller learns that the final
        // position was written.
        EXPECT_TRUE(move.Advance(c.nNow, position));
        EXPECT_NEAR(position.x, c.fExpectedX, 1e-4f);
        EXPECT_EQ(move.IsRunning(), c.bRunningAfter);
        if (!c.bRunningAfter)
        {
            EXPECT_EQ(move.m_nStartTime, 0u);
            EXPECT_EQ(move.m_nEndTime, 0u);
            EXPECT_EQ(move.m_nLastTime, 0u);
        }
        else
            EXPECT_EQ(move.m_nLastTime, c.nNow);
    }
}

TEST(TimedMotionTest, ZeroOrNegativeDurationRunsNothing)
{
    // The sign has to be tested while the duration is still signed. As unsigned values, -1 would
    // be the longest possible run and the minimum would be 2^31 ms.
    for (int32_t nDuration : {0, -1, std::numeric_limits<int32_t>::min()})
    {
        CMove move;
        EXPECT_FALSE(move.Begin(1234, nDuration, CVector(), CVector(1, 2, 3))) << nDuration;
        EXPECT_FALSE(move.IsRunning());
        // A recognisable value shows that Advance leaves its output alone when nothing runs.
        CVector position(7, 7, 7);
        EXPECT_FALSE(move.Advance(2000, position));
        ExpectVector(position, 7, 7, 7);
    }
}

TEST(TimedMotionTest, MoveByBuildsOnThePendingTarget)
{
    CMove move;
    CVector position;
    // Idle: the offset counts from where the value stands.
    ExpectVector(move.PendingTarget(position), 0, 0, 0);
    // The pending target is worked out as an argument, before Begin replaces the old one.
    move.Begin(0, 1000, position, move.PendingTarget(position) + CVector(0, 0, 10));
    move.Advance(500, position);
    ExpectVector(position, 0, 0, 5);
    // Halfway through, the second move starts here and adds to the first target.
    move.Begin(500, 1000, position, move.PendingTarget(position) + CVector(0, 0, 10));
    ExpectVector(move.m_Start, 0, 0, 5);
    // The first target 10 plus the offset 10 gives 20. Adding to the current height of 5 would end
    // at 15 and lose the rest of the first move.
    ExpectVector(move.m_Target, 0, 0, 20);
    move.Advance(1500, position);
    ExpectVector(position, 0, 0, 20);
    EXPECT_FALSE(move.IsRunning());
}

TEST(TimedMotionTest, WireDurationSaturatesAtSixteenBits)
{
    struct SCase
    {
        int32_t nDuration;
        uint16_t nWire;
    };
    // Plain truncation to 16 bits would turn 65536 into 0 and 70000 into 4464, so long moves are
    // capped at 65535 instead.
    const SCase CASES[] = {{1, 1}, {65535, 65535}, {65536, 65535}, {70000, 65535}, {0x7FFFFFFF, 65535}};
    for (const SCase& c : CASES)
    {
        CMove move;
        move.Begin(100, c.nDuration, CVector(), CVector());
        EXPECT_EQ(move.GetWireDuration(), c.nWire) << c.nDuration;
        EXPECT_EQ(move.GetDuration(), static_cast<uint32_t>(c.nDuration)) << "the server keeps the full duration";
    }
}

TEST(TimedMotionTest, RefreshIsDueAfterTheIntervalOrAtTheEnd)
{
    CMove move;
    move.Begin(1000, 2000, CVector(), CVector(1, 0, 0));
    // The interval must be exceeded, not just reached: 300 ms after the start is too early and 301
    // is due.
    EXPECT_FALSE(move.NeedsRefresh(1300, 300));
    EXPECT_TRUE(move.NeedsRefresh(1301, 300));
    CVector position;
    // Advancing restarts the interval from 1301, so 1601 is again exactly 300 ms later and not yet
    // due.
    move.Advance(1301, position);
    EXPECT_FALSE(move.NeedsRefresh(1601, 300));
    // Only 1699 ms have passed since the last update, less than the interval of 3000, so it is the
    // end of the move that makes this due.
    EXPECT_TRUE(move.NeedsRefresh(3000, 3000)) << "at its end";
    move.Stop();
    EXPECT_FALSE(move.NeedsRefresh(9000, 300)) << "idle";
}

// The target is a quarter turn about z. Halfway is a turn of 45 degrees, and a quaternion stores
// half the angle, 22.5 degrees or 0.3926991 radians. Blending the components linearly would give z
// 0.354 and w 0.854 instead of 0.383 and 0.924, well outside the tolerance.
TEST(TimedMotionTest, RotationInterpolatesAlongTheArc)
{
    TTimedMotion<CQuaternion> rotate;
    const float fHalf = std::sqrt(0.5f);
    rotate.Begin(0, 1000, CQuaternion(), CQuaternion(0, 0, fHalf, fHalf));
    const CQuaternion quatHalfway = rotate.ValueAt(500);
    EXPECT_NEAR(quatHalfway.z, std::sin(0.3926991f), 1e-5f);
    EXPECT_NEAR(quatHalfway.w, std::cos(0.3926991f), 1e-5f);
    const CQuaternion quatEnd = rotate.ValueAt(1000);
    EXPECT_FLOAT_EQ(quatEnd.z, fHalf);
}

// A quaternion of zero length describes no rotation, and one NaN or infinity would spread through
// the interpolation, so these are replaced as a whole. The comparisons are exact because the other
// values must come back unchanged, even at length 2 or with a negative w.
TEST(TimedMotionTest, UnusableRotationsBecomeTheIdentity)
{
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    struct SCase
    {
        CQuaternion given;
        CQuaternion stored;
    };
    const SCase CASES[] = {
        {CQuaternion(0, 0, 0, 0), CQuaternion()},
        {CQuaternion(fNan, 0, 0, 1), CQuaternion()},
        {CQuaternion(0, 0, fInf, 1), CQuaternion()},
        {CQuaternion(0, 0, 0, -fInf), CQuaternion()},
        // Kept as given, not normalised.
        {CQuaternion(0, 0, 0, 2), CQuaternion(0, 0, 0, 2)},
        {CQuaternion(0.5f, 0.5f, 0.5f, 0.5f), CQuaternion(0.5f, 0.5f, 0.5f, 0.5f)},
        {CQuaternion(0, 0, 0, -1), CQuaternion(0, 0, 0, -1)},
    };
    for (const SCase& c : CASES)
    {
        const CQuaternion quat = UsableRotation(c.given);
        SCOPED_TRACE(testing::Message() << c.given.x << " " << c.given.y << " " << c.given.z << " " << c.given.w);
        EXPECT_EQ(quat.x, c.stored.x);
        EXPECT_EQ(quat.y, c.stored.y);
        EXPECT_EQ(quat.z, c.stored.z);
        EXPECT_EQ(quat.w, c.stored.w);
    }
}

TEST(TimedMotionTest, RefreshTimeIsTheFirstMomentARefreshIsDue)
{
    struct SCase
    {
        uint32_t nStart;
        int32_t nDuration;
        uint32_t nLast; // when it was last brought up to date
        uint32_t nExpected;
    };
    // The expected time is the earlier of last + 301 and the end. From 2698 that is 2999, from
    // 2699 both give 3000, and from 2800 the end wins. Across the wrap, 0xFFFFFF00 + 301 is 45, or
    // 0x2D.
    const SCase CASES[] = {
        {1000, 2000, 1000, 1301},
        {1000, 2000, 2800, 3000}, // the end comes first
        {1000, 2000, 2699, 3000},
        {1000, 2000, 2698, 2999},
        {1000, 100, 1000, 1100},
        {0xFFFFFF00u, 2000, 0xFFFFFF00u, 0x0000002Du}, // past the wrap
        {0xFFFFFF00u, 2000, 0x00000600u, 0x000006D0u},
    };
    for (const SCase& c : CASES)
    {
        SCOPED_TRACE(testing::Message() << c.nStart << " last " << c.nLast);
        CMove move;
        ASSERT_TRUE(move.Begin(c.nStart, c.nDuration, CVector(), CVector(1, 0, 0)));
        // Set directly so that a case can choose the last update without running Advance.
        move.m_nLastTime = c.nLast;
        EXPECT_EQ(move.GetRefreshTime(300), c.nExpected);
        // One millisecond earlier must not be due, which proves the returned time is the first one
        // and ties both methods to the same rule.
        EXPECT_FALSE(move.NeedsRefresh(c.nExpected - 1, 300));
        EXPECT_TRUE(move.NeedsRefresh(c.nExpected, 300));
    }
}

TEST(MotionScheduleTest, VisitsOnlyTheEntriesThatAreDue)
{
    struct SCase
    {
        uint32_t nNow;
        std::vector<int> due;
    };
    const auto Visited = [](TMotionSchedule<8>& schedule, uint32_t nNow)
    {
        std::vector<int> visited;
        schedule.ForEachDue(nNow, [&](int nIndex) { visited.push_back(nIndex); });
        return visited;
    };

    TMotionSchedule<8> schedule;
    schedule.Set(1, 100);
    schedule.Set(3, 50);
    schedule.Set(7, 100);
    schedule.Clear(7);
    schedule.Set(-1, 0); // outside the table: ignored
    schedule.Set(8, 0);
    // Visiting does not remove an entry: index 3 is reported at 50 and again at 100. Indices come
    // in ascending order, not by due time.
    for (const SCase& c : {SCase{49, {}}, SCase{50, {3}}, SCase{100, {1, 3}}})
        EXPECT_EQ(Visited(schedule, c.nNow), c.due) << c.nNow;
    EXPECT_FALSE(schedule.IsScheduled(7));
    EXPECT_FALSE(schedule.IsScheduled(8));

    // Due times on both sides of the clock's wrap.
    TMotionSchedule<8> wrapping;
    // The two entries are due 16 ms before and 16 ms after the wrap. At 0xFFFFFFEF a plain
    // comparison would already report index 6, whose due time is the smaller number.
    wrapping.Set(5, 0xFFFFFFF0u);
    wrapping.Set(6, 0x00000010u);
    for (const SCase& c :
         {SCase{0xFFFFFFEFu, {}}, SCase{0xFFFFFFF0u, {5}}, SCase{0x0000000Fu, {5}}, SCase{0x00000010u, {5, 6}}})
        EXPECT_EQ(Visited(wrapping, c.nNow), c.due) << c.nNow;
    EXPECT_EQ(wrapping.GetDueTime(6), 0x10u);
}

TEST(MotionScheduleTest, AnEntryMayBeChangedWhileItIsVisited)
{
    TMotionSchedule<4> schedule;
    for (int i = 0; i < 4; i++)
        schedule.Set(i, 10);
    std::vector<int> visited;
    // The callback changes the table during the walk. Clearing index 1 from index 0 takes effect
    // at once, so 1 is skipped, while moving the current entry to 20 neither repeats it nor
    // disturbs 2 and 3.
    schedule.ForEachDue(10,
                        [&](int nIndex)
                        {
                            visited.push_back(nIndex);
                            if (nIndex == 0)
                                schedule.Clear(1);
                            schedule.Set(nIndex, 20);
                        });
    EXPECT_EQ(visited, (std::vector<int>{0, 2, 3}));
    visited.clear();
    // At 19 the three rescheduled entries are still 1 ms away and index 1 is cleared, so nothing
    // may be visited.
    schedule.ForEachDue(19, [&](int nIndex) { visited.push_back(nIndex); });
    EXPECT_TRUE(visited.empty());
}
